/*
 * Builds the outbound-order print list on a Varo_ListFrame: the constructor hands the frame the
 * form's list widgets, a page query and the batch filter, then fills the filter combos. Each query
 * reads every filter into an OutboundPickingFindRequest, runs it through the frame and adds one
 * row per returned order, keeping the order's JSON in column 0. Printing rebuilds OutboundHead
 * records from the checked rows' JSON and hands them to a modal print centre.
 */
#include "lists/Varo_Dlg_Print_Outbound.h"

#include "lists/Varo_DocumentLists.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListFrame.h"
#include "ui_Varo_Dlg_Print_Outbound.h"

#include <QRegularExpressionValidator>

namespace {

// These texts are both shown and compared: queryPage tells the state filter by its current text,
// so fillFilters must add these same strings.
const QString kAll = QStringLiteral("所有");
const QString kNotOut = QStringLiteral("未出库");
const QString kOut = QStringLiteral("已出库");

// "所有" with no data, then one item per record: its name, its id as data.
template <typename Record> void fillIdCombo(QComboBox *combo, const QList<Record> &records)
{
    // Clearing first lets a refill run without doubling items; the first item carries no data, so
    // its null currentData leaves that filter out of the query.
    combo->clear();
    combo->addItem(kAll);
    for (const Record &record : records)
        combo->addItem(record.name(), record.id());
}

} // namespace

Varo_Dlg_Print_Outbound::Varo_Dlg_Print_Outbound(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Print_Outbound_Class)
{
    // Comes before setupUi, which loads the form's pictures from the registered resources.
    initDocumentListResources();
    ui->setupUi(this);
    Varo_KeyGuard::markScanField(ui->ledt_freight_number);
    // What the list keeps or is handed is a document's number: the
    // outbound order's.
    m_frame = new Varo_ListFrame(
        this,
        documentListWidgets(ui, ui->ledt_outbound_number,
                            {ui->cb_select_all, ui->lbl_customer, ui->lbl_carrier, ui->lbl_logistics_number,
                             ui->lbl_outboundState, ui->lbl_type, ui->lbl_outbound_number}),
        SLOT(slot_btn_main_clicked()));
    m_frame->setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });

    ui->btn_preview->hide();
    // The page size must be a digit from 1 to 9 followed by more digits, so "20" passes and "05"
    // does not.
    ui->ledt_page_size->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]+$")), ui->ledt_page_size));
    fillFilters();
    m_frame->setBatchFilter(ui->combx_batch_index, ui->lineEdit_batch);
    activateWindow();
}

Varo_Dlg_Print_Outbound::~Varo_Dlg_Print_Outbound()
{
    delete ui;
}

void Varo_Dlg_Print_Outbound::fillFilters()
{
    fillIdCombo(ui->combx_carrier, carrierList);
    // Without store choice the store combo holds one disabled item with no data, so no store id is
    // sent.
    if (choosesStore()) {
        fillIdCombo(ui->combx_store, storeList);
    } else {
        ui->combx_store->clear();
        ui->combx_store->setEnabled(false);
        ui->combx_store->addItem(QStringLiteral("不可用"));
    }
    ui->combx_outboundState->clear();
    ui->combx_outboundState->addItems({kAll, kNotOut, kOut});
    // The list opens on orders not yet out.
    ui->combx_outboundState->setCurrentText(kNotOut);
    fillIdCombo(ui->combx_customer, customerList);
}

void Varo_Dlg_Print_Outbound::findByPage(int page)
{
    m_frame->pages().goTo(page);
}

int Varo_Dlg_Print_Outbound::queryPage(int page, int pageSize)
{
    OutboundPickingFindRequest request;
    // Emptiness is tested on the raw text and the trimmed text is sent, so " 123 " sends "123".
    if (!ui->ledt_outbound_number->text().isEmpty())
        request.setNumber(ui->ledt_outbound_number->text().trimmed());
    if (!ui->ledt_freight_number->text().isEmpty())
        request.setFeightOrderNumber(ui->ledt_freight_number->text().trimmed());
    if (const QVariant id = ui->combx_customer->currentData(); !id.isNull())
        request.setCustomerId(id.toString());
    if (const QVariant id = ui->combx_carrier->currentData(); !id.isNull())
        request.setCarrierId(id.toString());
    if (const QVariant id = ui->combx_store->currentData(); !id.isNull())
        request.setStoreId(id.toString());
    if (QString batch; m_frame->batchNumber(&batch))
        request.setBatchNumber(batch);
    const QString state = ui->combx_outboundState->currentText();
    // Only the two named states set isOut: "已出库" sends true, "未出库" false, and "所有" sends nothing.
    if (state == kNotOut || state == kOut)
        request.setIsOut(state == kOut);
    request.setIsPrint(m_frame->printedMode());
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult call =
        m_frame->runQuery(request, QStringLiteral("出库单查询中..."), QStringLiteral("出库单查询失败!"));
    // -1 marks a failed call; no rows are added and endRows is not reached.
    if (!call.ok())
        return -1;
    for (const QJsonValue &element : Varo_PagedList::pageRows(call.result, pageSize))
        fillOutboundRow(ui->treeWidget, new QTreeWidgetItem(ui->treeWidget), OutboundHead(element.toObject()));
    m_frame->endRows();
    return Varo_ListFrame::totalCount(call);
}

void Varo_Dlg_Print_Outbound::fillOutboundRow(QTreeWidget *, QTreeWidgetItem *item, const OutboundHead &record)
{
    // Column 0 holds the id and the whole JSON; visible text starts at column 1.
    item->setData(0, IdRole, record.id());
    item->setData(0, RecordRole, record.toJson());
    m_frame->checks()->addRow(item, record.id());
    Varo_ListRows::setCells(item, 1,
                            {
                                record.number(),
                                Varo_Helpers::typeDisplayName(record.type()),
                                record.freightOrderNumber(),
                                record.isShiped() ? kOut : kNotOut,
                                record.carrierName(),
                                record.customerName(),
                            });
}

void Varo_Dlg_Print_Outbound::on_btn_print_clicked()
{
    // Records come from the JSON stored in the rows, so the print centre gets the data of the last
    // query, not fresh data.
    QVector<OutboundHead> records;
    for (QTreeWidgetItem *item : m_frame->checkedItems())
        records.append(OutboundHead(item->data(0, RecordRole).toJsonObject()));
    if (records.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的出库单不能为零个, 请选择需要打印的出库单!"));
        return;
    }
    {
        // Scoped so the modal print centre is destroyed before this list is brought back to the
        // front.
        Varo_Dlg_Print centre(nullptr);
        centre.fillOutboundOrders(records);
        centre.exec();
    }
    activateWindow();
}

void Varo_Dlg_Print_Outbound::slot_btn_main_clicked()
{
    done(0);
}

bool Varo_Dlg_Print_Outbound::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    // The frame sees native messages first; when it claims one, QDialog's handler is skipped.
    return m_frame->handleNative(eventType, message) || QDialog::nativeEvent(eventType, message, result);
}
