/*
 * Builds the picking print list on a Varo_ListFrame, the same way as the outbound list: the
 * constructor wires the frame and fills the carrier and picking-state filters, and queryPage turns
 * the filters into a PickingHeadAssociateOutboundHeadFindRequest and adds one row per returned
 * pick list. Printing collects the checked rows' stored JSON and the distinct freight order ids
 * among them, and hands both to a modal print centre.
 */
#include "lists/Varo_Dlg_Print_Picking.h"

#include <QJsonArray>
#include <QJsonObject>

#include "lists/Varo_DocumentLists.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/PickingOutboundRow.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListFrame.h"
#include "ui_Varo_Dlg_Print_Picking.h"

namespace {

const QString kAll = QStringLiteral("所有");
const QString kNotPicked = QStringLiteral("未拣货");
const QString kPicked = QStringLiteral("已拣货");

} // namespace

Varo_Dlg_Print_Picking::Varo_Dlg_Print_Picking(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Print_Picking_Class)
{
    initPrintListResources();
    ui->setupUi(this);
    // Scans go to the outbound-number field, while the frame's number field is the pick list
    // number.
    Varo_KeyGuard::markScanField(ui->ledt_outbound_number);
    m_frame =
        new Varo_ListFrame(this,
                           documentListWidgets(ui, ui->ledt_picking_number,
                                               {ui->cb_select_all, ui->lbl_number, ui->lbl_owner_user,
                                                ui->lbl_outboundState, ui->lbl_carrier_name, ui->lbl_logistics_number,
                                                ui->lbl_outbound_type, ui->lbl_outbound_number}),
                           SLOT(slot_btn_main_clicked()));
    m_frame->setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });
    ui->btn_preview->hide();

    // "所有" has no data, so choosing it sends no carrier id; each carrier item carries its id.
    ui->combx_carrier->clear();
    ui->combx_carrier->addItem(kAll);
    for (const Carrier &carrier : carrierList)
        ui->combx_carrier->addItem(carrier.name(), carrier.id());

    ui->combx_outboundState->clear();
    ui->combx_outboundState->addItems({kAll, kNotPicked, kPicked});
    // The list opens on pick lists not yet picked.
    ui->combx_outboundState->setCurrentText(kNotPicked);

    m_frame->setBatchFilter(ui->combx_batch_index, ui->lineEdit_batch);
    activateWindow();
}

Varo_Dlg_Print_Picking::~Varo_Dlg_Print_Picking()
{
    delete ui;
}

int Varo_Dlg_Print_Picking::queryPage(int page, int pageSize)
{
    PickingHeadAssociateOutboundHeadFindRequest request;
    // Emptiness is tested on the raw text and the trimmed text is sent.
    if (!ui->ledt_outbound_number->text().isEmpty())
        request.setOutNumber(ui->ledt_outbound_number->text().trimmed());
    const QVariant carrierId = ui->combx_carrier->currentData();
    if (!carrierId.isNull())
        request.setCarrierId(carrierId.toString());
    if (!ui->ledt_picking_number->text().isEmpty())
        request.setNumber(ui->ledt_picking_number->text().trimmed());
    if (QString batch; m_frame->batchNumber(&batch))
        request.setBatchNumber(batch);
    const QString state = ui->combx_outboundState->currentText();
    // "已拣货" sends isPosted true and "未拣货" false; "所有" leaves it unsent.
    if (state == kNotPicked || state == kPicked)
        request.setIsPosted(state == kPicked);
    request.setIsPrinted(m_frame->printedMode());
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult result =
        m_frame->runQuery(request, QStringLiteral("拣货单查询中..."), QStringLiteral("拣货单查询失败!"));
    if (!result.ok())
        return -1;
    // A failed call returned -1 above, so only a successful reply's page rows are turned into
    // records here.
    for (const PickingOutboundRow &row :
         jsonArrayToRecords<PickingOutboundRow>(Varo_PagedList::pageRows(result.result, pageSize))) {
        QTreeWidgetItem *item = m_frame->addRow(
            row.id(), {row.number(), row.ownerUserName(), row.isPosted() ? kPicked : kNotPicked, row.carrierName(),
                       row.freightOrderNumber(), Varo_Helpers::typeDisplayName(row.outboundType()), row.outNumber()});
        // Column 0 also keeps the id and the row's whole JSON, which printing reads back.
        item->setData(0, Varo_ListRole::Id, row.id());
        item->setData(0, Varo_ListRole::Record, row.toJson());
    }
    m_frame->endRows();
    return Varo_ListFrame::totalCount(result);
}

void Varo_Dlg_Print_Picking::on_btn_print_clicked()
{
    QStringList freightOrderIds;
    QVector<PickingOutboundRow> rows;
    for (QTreeWidgetItem *item : m_frame->checkedItems()) {
        const PickingOutboundRow row(item->data(0, Varo_ListRole::Record).toJsonObject());
        // Freight ids keep first-seen order without repeats: checked rows with freight orders F1,
        // F2, F1 give [F1, F2], while all three rows are still printed.
        if (!freightOrderIds.contains(row.freightOrderId()))
            freightOrderIds.append(row.freightOrderId());
        rows.append(row);
    }
    if (rows.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的拣货单不能为零个, 请选择需要打印的拣货单!"));
        return;
    }
    {
        // Scoped so the print centre is gone before this list is activated again.
        Varo_Dlg_Print printCentre;
        printCentre.setFreightOrderIds(freightOrderIds);
        printCentre.fillPickingOrders(toPickingRecords(rows));
        printCentre.exec();
    }
    activateWindow();
}

void Varo_Dlg_Print_Picking::slot_btn_main_clicked()
{
    done(0);
}

bool Varo_Dlg_Print_Picking::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return m_frame->handleNative(eventType, message) || QDialog::nativeEvent(eventType, message, result);
}
