#include "lists/Varo_Dlg_Print_Picking.h"

#include <QJsonArray>
#include <QJsonObject>

#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/Batch.h"
#include "service/records/PickingOutboundRow.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "widgets/Varo_Call.h"
#include "ui_Varo_Dlg_Print_Picking.h"

namespace {

const QString kAll = QStringLiteral("所有");
const QString kNotPicked = QStringLiteral("未拣货");
const QString kPicked = QStringLiteral("已拣货");

} // namespace

Varo_Dlg_Print_Picking::Varo_Dlg_Print_Picking(QWidget *parent)
    : Varo_Dlg_PrintList(parent)
    , ui(new Ui::Varo_Dlg_Print_Picking_Class)
{
    ui->setupUi(this);
    setUpList({ui->vl_main,
               ui->treeWidget,
               {ui->cb_select_all, ui->lbl_number, ui->lbl_owner_user, ui->lbl_outboundState, ui->lbl_carrier_name,
                ui->lbl_logistics_number, ui->lbl_outbound_type, ui->lbl_outbound_number},
               ui->cb_select_all,
               ui->lbl_check_count,
               ui->lbl_totalCount,
               ui->lbl_total_page,
               ui->ledt_page_size,
               ui->ledt_page_number,
               ui->btn_switch,
               ui->lbl_search_type,
               ui->btn_search,
               ui->btn_preview});

    ui->combx_carrier->clear();
    ui->combx_carrier->addItem(kAll);
    for (const Carrier &carrier : carrierList)
        ui->combx_carrier->addItem(carrier.name(), carrier.id());

    ui->combx_outboundState->clear();
    ui->combx_outboundState->addItems({kAll, kNotPicked, kPicked});
    ui->combx_outboundState->setCurrentText(kNotPicked);

    if (typesBatchNumber()) {
        // The free-text field is the batch filter; the combo box is gone for
        // good and never reached again.
        ui->combx_batch_index->hide();
        ui->combx_batch_index->deleteLater();
        ui->combx_batch_index = nullptr;
    } else {
        ui->lineEdit_batch->hide();
        loadBatches();
    }
    activateWindow();
}

Varo_Dlg_Print_Picking::~Varo_Dlg_Print_Picking()
{
    delete ui;
}

// The batches offered for choice; a failure leaves the box empty unsaid.
void Varo_Dlg_Print_Picking::loadBatches()
{
    ui->combx_batch_index->clear();
    BatchFindRequest request;
    request.setIsPrintFreihgtorder(true);
    Varo_Call::Options options;
    options.tellFailure = false;
    const Varo_CallResult result =
        Varo_Call::run(request, QStringLiteral("批次查询中..."), QStringLiteral("批次查询失败"), options);
    if (result.ok()) {
        for (const Batch &batch : jsonArrayToRecords<Batch>(result.result))
            ui->combx_batch_index->addItem(batch.batchNumber());
    }
    ui->combx_batch_index->setCurrentText(QString());
}

int Varo_Dlg_Print_Picking::queryPage(int page, int pageSize)
{
    PickingHeadAssociateOutboundHeadFindRequest request;
    if (!ui->ledt_outbound_number->text().isEmpty())
        request.setOutNumber(ui->ledt_outbound_number->text().trimmed());
    const QVariant carrierId = ui->combx_carrier->currentData();
    if (!carrierId.isNull())
        request.setCarrierId(carrierId.toString());
    if (!ui->ledt_picking_number->text().isEmpty())
        request.setNumber(ui->ledt_picking_number->text().trimmed());
    if (!ui->combx_batch_index) {
        request.setBatchNumber(ui->lineEdit_batch->text());
    } else if (!ui->combx_batch_index->currentText().isEmpty()) {
        request.setBatchNumber(ui->combx_batch_index->currentText());
    }
    const QString state = ui->combx_outboundState->currentText();
    if (state == kNotPicked || state == kPicked)
        request.setIsPosted(state == kPicked);
    request.setIsPrinted(printedMode());
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult result =
        runPageQuery(request, QStringLiteral("拣货单查询中..."), QStringLiteral("拣货单查询失败!"));
    if (!result.ok())
        return -1;
    for (const PickingOutboundRow &row :
         jsonArrayToRecords<PickingOutboundRow>(Varo_PagedList::pageRows(result.result, pageSize))) {
        addRow(row.toJson(), row.id(),
               {row.number(), row.ownerUserName(), row.isPosted() ? kPicked : kNotPicked, row.carrierName(),
                row.freightOrderNumber(), Varo_Helpers::typeDisplayName(row.outboundType()), row.outNumber()})
            ->setData(0, IdRole, row.id());
    }
    endRows();
    return totalCount(result);
}

void Varo_Dlg_Print_Picking::on_btn_print_clicked()
{
    QStringList freightOrderIds;
    QVector<PickingOutboundRow> rows;
    for (const QJsonObject &record : checkedRecords()) {
        const PickingOutboundRow row(record);
        if (!freightOrderIds.contains(row.freightOrderId()))
            freightOrderIds.append(row.freightOrderId());
        rows.append(row);
    }
    if (rows.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的拣货单不能为零个, 请选择需要打印的拣货单!"));
        return;
    }
    {
        Varo_Dlg_Print printCentre;
        printCentre.setFreightOrderIds(freightOrderIds);
        printCentre.fillPickingOrders(toPickingRecords(rows));
        printCentre.exec();
    }
    activateWindow();
}
