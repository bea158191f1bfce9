#include "lists/Varo_Dlg_Print_Outbound.h"

#include "lists/Varo_DocumentLists.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/Batch.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_SearchKey.h"
#include "ui_Varo_Dlg_Print_Outbound.h"

#include <QCheckBox>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

const QString kAll = QStringLiteral("所有");
const QString kNotOut = QStringLiteral("未出库");
const QString kOut = QStringLiteral("已出库");

// "所有" with no data, then one item per record: its name, its id as data.
template <typename Record> void fillIdCombo(QComboBox *combo, const QList<Record> &records)
{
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
    initDocumentListResources();
    ui->setupUi(this);

    m_header = setUpListWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    ui->btn_preview->hide();
    ui->ledt_page_size->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]+$")), ui->ledt_page_size));

    m_checks = new Varo_ListChecks(ui->treeWidget, ui->cb_select_all, ui->lbl_check_count, 0, this);
    m_pages.setFields({ui->ledt_page_size, ui->ledt_page_number, ui->lbl_totalCount, ui->lbl_total_page});
    m_pages.setPageCountText(pageCountText);
    m_pages.setBeforeQuery([this] { m_checks->remember(); });
    m_pages.setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });

    fillFilters();
    ui->treeWidget->clear();
    ui->treeWidget->installEventFilter(this);
    loadBatches();

    ui->lbl_check_count->setText(QStringLiteral("0"));
    ui->lbl_totalCount->setText(QStringLiteral("0"));
    Varo_SearchKey::install(this, ui->btn_search);
    activateWindow();
}

Varo_Dlg_Print_Outbound::~Varo_Dlg_Print_Outbound()
{
    delete ui;
}

void Varo_Dlg_Print_Outbound::fillFilters()
{
    fillIdCombo(ui->combx_carrier, carrierList);
    if (choosesStore()) {
        fillIdCombo(ui->combx_store, storeList);
    } else {
        ui->combx_store->clear();
        ui->combx_store->setEnabled(false);
        ui->combx_store->addItem(QStringLiteral("不可用"));
    }
    ui->combx_outboundState->clear();
    ui->combx_outboundState->addItems({kAll, kNotOut, kOut});
    ui->combx_outboundState->setCurrentText(kNotOut);
    fillIdCombo(ui->combx_customer, customerList);
}

void Varo_Dlg_Print_Outbound::loadBatches()
{
    if (typesBatchNumber()) {
        ui->combx_batch_index->hide();
        ui->combx_batch_index->deleteLater();
        ui->combx_batch_index = nullptr;
        return;
    }
    ui->lineEdit_batch->hide();
    ui->combx_batch_index->clear();
    BatchFindRequest request;
    request.setIsPrintFreihgtorder(true);
    Varo_Call::Options options;
    options.tellFailure = false; // the batch can still be typed
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("批次查询中..."), QStringLiteral("批次查询失败!"), options);
    if (call.ok()) {
        for (const Batch &batch : jsonArrayToRecords<Batch>(call.result))
            ui->combx_batch_index->addItem(batch.batchNumber());
    }
    ui->combx_batch_index->setEditText(QString());
}

void Varo_Dlg_Print_Outbound::findByPage(int page)
{
    m_pages.goTo(page);
}

int Varo_Dlg_Print_Outbound::queryPage(int page, int pageSize)
{
    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    m_checks->beginFill();

    OutboundPickingFindRequest request;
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
    if (!ui->combx_batch_index)
        request.setBatchNumber(ui->lineEdit_batch->text());
    else if (!ui->combx_batch_index->currentText().isEmpty())
        request.setBatchNumber(ui->combx_batch_index->currentText());
    const QString state = ui->combx_outboundState->currentText();
    if (state == kNotOut || state == kOut)
        request.setIsOut(state == kOut);
    request.setIsPrint(ui->btn_switch->isChecked());
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("出库单查询中..."), QStringLiteral("出库单查询失败!"));
    if (!call.ok()) {
        m_checks->endFill();
        activateWindow();
        return -1;
    }
    for (const QJsonValue &element : Varo_PagedList::pageRows(call.result, pageSize)) {
        auto *item = new QTreeWidgetItem(tree);
        fillOutboundRow(tree, item, OutboundHead(element.toObject()));
    }
    m_checks->endFill();
    const QJsonValue total = call.reply.value(QStringLiteral("totalCount"));
    return total.isDouble() ? total.toInt() : 0;
}

void Varo_Dlg_Print_Outbound::fillOutboundRow(QTreeWidget *tree, QTreeWidgetItem *item, const OutboundHead &record)
{
    item->setData(0, IdRole, record.id());
    item->setData(0, RecordRole, record.toJson());
    m_checks->addRowBox(item, makeRowCheckBox(), record.id());

    const QStringList cells = {
        record.number(),
        Varo_Helpers::typeDisplayName(record.type()),
        record.freightOrderNumber(),
        record.isShiped() ? kOut : kNotOut,
        record.carrierName(),
        record.customerName(),
    };
    for (int i = 0; i < cells.size(); ++i)
        setCellLabel(tree, item, i + 1, cells.at(i), this, SLOT(slot_labelClicked()));
}

void Varo_Dlg_Print_Outbound::on_btn_search_clicked()
{
    // A second search cannot start inside the first.
    const QSignalBlocker block(ui->btn_search);
    m_pages.search();
}

void Varo_Dlg_Print_Outbound::on_btn_print_clicked()
{
    QVector<OutboundHead> records;
    for (QTreeWidgetItem *item : m_checks->checkedItems())
        records.append(OutboundHead(item->data(0, RecordRole).toJsonObject()));
    if (records.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的出库单不能为零个, 请选择需要打印的出库单!"));
        return;
    }
    {
        Varo_Dlg_Print centre(nullptr);
        centre.fillOutboundOrders(records);
        centre.exec();
    }
    activateWindow();
}

void Varo_Dlg_Print_Outbound::on_btn_switch_clicked()
{
    ui->treeWidget->clear();
    m_checks->clear();
    m_pages.reset();
    ui->lbl_search_type->setText(ui->btn_switch->isChecked() ? QStringLiteral("查询已打印")
                                                             : QStringLiteral("查询未打印"));
}

void Varo_Dlg_Print_Outbound::on_btn_next_clicked()
{
    m_pages.next();
}

void Varo_Dlg_Print_Outbound::on_btn_pre_clicked()
{
    m_pages.previous();
}

void Varo_Dlg_Print_Outbound::on_btn_first_clicked()
{
    m_pages.first();
}

void Varo_Dlg_Print_Outbound::on_btn_last_clicked()
{
    m_pages.last();
}

void Varo_Dlg_Print_Outbound::on_ledt_page_size_returnPressed()
{
    m_pages.search();
}

void Varo_Dlg_Print_Outbound::on_ledt_page_number_returnPressed()
{
    m_pages.search();
}

void Varo_Dlg_Print_Outbound::slot_labelClicked()
{
    selectRowOfLabel(ui->treeWidget, sender());
}

void Varo_Dlg_Print_Outbound::slot_btn_main_clicked()
{
    done(0);
}

bool Varo_Dlg_Print_Outbound::eventFilter(QObject *, QEvent *)
{
    return false;
}

void Varo_Dlg_Print_Outbound::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    matchColumnsToHeader(ui->treeWidget,
                         {ui->cb_select_all, ui->lbl_customer, ui->lbl_carrier, ui->lbl_logistics_number,
                          ui->lbl_outboundState, ui->lbl_type, ui->lbl_outbound_number});
}

bool Varo_Dlg_Print_Outbound::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    if (Varo_SearchKey::handleNative(eventType, message, ui->btn_search))
        return true;
    return QDialog::nativeEvent(eventType, message, result);
}
