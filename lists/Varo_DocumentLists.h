#pragma once
// What the document lists (invoice, outbound, picking and putaway print
// lists) share beyond the list frame: their pictures, registered by a call
// once before a list's form is set up, and the frame's widgets taken from
// their forms, which name them alike.

#include "widgets/Varo_ListFrame.h"

// The shared list pictures and the title icons of the invoice and outbound
// lists.
void initDocumentListResources();

// The shared list pictures and those of the picking and putaway lists.
void initPrintListResources();

// The list frame's widgets of a document list's form; `number` is the
// field the list's scans are for, `columnHeads` the header bar's widgets
// over columns 0.. .
template <class Form>
Varo_ListFrame::Widgets documentListWidgets(Form *ui, QLineEdit *number, const QList<QWidget *> &columnHeads)
{
    return {ui->vl_main,         ui->treeWidget,     columnHeads,          ui->cb_select_all,
            ui->lbl_check_count, ui->ledt_page_size, ui->ledt_page_number, ui->lbl_totalCount,
            ui->lbl_total_page,  ui->btn_first,      ui->btn_pre,          ui->btn_next,
            ui->btn_last,        ui->btn_search,     ui->btn_switch,       ui->lbl_search_type,
            number};
}
