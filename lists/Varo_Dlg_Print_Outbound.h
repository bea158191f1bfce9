#pragma once
// The outbound-order print list: outbound orders found page by page under
// filters (customer, carrier, store, batch, state, numbers), switched between
// unprinted and printed ones. Checks survive a new query of the same rows;
// the checked orders go to the print centre in row order.

#include "service/records/OutboundHead.h"
#include "widgets/Varo_ListRows.h"

#include <QDialog>

namespace Ui {
class Varo_Dlg_Print_Outbound_Class;
}

class QTreeWidget;
class QTreeWidgetItem;
class Varo_ListFrame;

class Varo_Dlg_Print_Outbound : public QDialog
{
    Q_OBJECT

public:
    // Rows keep the order's id and its whole JSON object in column 0.
    static constexpr int IdRole = Varo_ListRole::Id;
    static constexpr int RecordRole = Varo_ListRole::Record;

    explicit Varo_Dlg_Print_Outbound(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Outbound() override;

    // Remembers the checks, then queries `page` (kept inside 1..last).
    void findByPage(int page);
    void fillOutboundRow(QTreeWidget *tree, QTreeWidgetItem *item, const OutboundHead &record);

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void slot_btn_main_clicked();
    void on_btn_print_clicked();

private:
    void fillFilters();
    int queryPage(int page, int pageSize);

    Ui::Varo_Dlg_Print_Outbound_Class *ui; // owned
    Varo_ListFrame *m_frame;               // child
};
