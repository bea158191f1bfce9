#include "stations/Varo_Dlg_Pack.h"

#include "ui_Varo_Dlg_Pack.h"

#include "printing/Varo_PrintConfig.h"
#include "service/records/Accessory.h"
#include "service/records/FreightOrder.h"
#include "service/records/InventoryItem.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/InventoryItemFindRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/OutboundPassPackRequest.h"
#include "stations/Varo_ScanPass.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum Column {
    NameColumn = 0,
    CodeColumn,
    NumberColumn,
    SpecCodeColumn,
    SpecNameColumn,
    UomColumn,
    QuantityColumn,
    DeleteColumn,
    ColumnCount
};

// Decimal integers only; anything else counts as 0.
int intIn(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

Varo_Dlg_Pack::Varo_Dlg_Pack(const QString &count, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Pack_Class)
{
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    m_frame->setCountDisplay(ui->lbl_count, count, NotPackCountOutboundRequest());
    Varo_StationFrame::styleSwitch(ui->btn_accesory);
    ui->btn_accesory->setChecked(false);
    m_frame->setUpBatch(ui->btn_batchCommit, ui->stackedWidget, ui->verticalLayout_list, isPackBatchCommit,
                        setPackBatchCommit);
    m_frame->setScanField(ui->ledt_freight_number, [this](const QString &number) { packEntered(number); });
    // Every commit that got past the empty list refreshes the count.
    m_frame->setCommit([this](const QString &number) { return packFreightOrder(number); },
                       QStringLiteral("请先添加要打包的物流单!"),
                       [this](bool) {
                           m_frame->refreshCount();
                           activateWindow();
                       });

    // The accessory panel floats over the dialog instead of living on a page.
    ui->widget_accesory->setParent(this);
    ui->widget_accesory->hide();
    ui->btn_cancel->hide();
    // Accessories are scanned, like the waybill: a scan at any pace is looked
    // up, one scanned while a cover lay over the panel comes back to it, and
    // one kept while the work led to the panel is looked up there, and one a
    // quantity cell refused comes back to it, never over the parcel's waybill.
    m_frame->addScanField(
        ui->ledt_accesory, [this](const QString &) { on_ledt_accesory_returnPressed(); }, ui->widget_accesory);
    ui->ledt_accesory->installEventFilter(this);
    ui->ledt_freight_number->setFocus();
}

Varo_Dlg_Pack::~Varo_Dlg_Pack()
{
    delete ui;
}

void Varo_Dlg_Pack::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F5) {
        emit ui->btn_comfirm->clicked();
        return;
    }
    // In accessory mode Enter opens the panel whatever the number field
    // holds; the number is packed by the confirm button or F5.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->btn_accesory->isChecked() && !m_frame->isBatchMode()
        && !m_frame->isWorking()) {
        openAccessoryPanel();
        return;
    }
    m_frame->handleKey(event);
}

// Tab leaves the keyboard in the accessory field: pressed amid a barcode, it
// would carry the rest (or, during a scan, all of it) into the waybill's field,
// which F5 then packs. The quantities are a click away.
bool Varo_Dlg_Pack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->ledt_accesory || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

void Varo_Dlg_Pack::slot_btn_main_clicked()
{
    done(-1);
}

void Varo_Dlg_Pack::packEntered(const QString &number)
{
    if (packFreightOrder(number))
        m_frame->refreshCount();
    // Back from the busy overlay and messages: the next scan lands here.
    activateWindow();
}

bool Varo_Dlg_Pack::packFreightOrder(const QString &number)
{
    if (number.trimmed().isEmpty())
        return false;
    // The number is outside text: joined, never used as a format.
    const QString shown = QStringLiteral("[") + number + QStringLiteral("]");

    FreightOrderFindRequest query;
    query.setIsNeedAllOutbound(false);
    query.setIsNeedAllPicking(false);
    query.setFreightOrderNumber(number);
    const QString queryFailed = QStringLiteral("查询物流单") + shown + QStringLiteral("失败! ");
    Varo_Call::Options options;
    options.number = number;
    const Varo_CallResult found = Varo_Call::run(query, QStringLiteral("物流单查询中..."), queryFailed, options);
    if (!found.ok()) {
        m_frame->clearScan(number);
        return false;
    }
    if (found.result.isEmpty()) {
        Varo_StationFrame::tellNotFound(queryFailed, number);
        m_frame->clearScan(number);
        return false;
    }
    // Several freight orders: the first decides.
    const FreightOrder order(found.result.first().toObject());
    if (order.id().isEmpty()) {
        Varo_Call::showInfo(Varo_Call::unusableReplyText(queryFailed));
        m_frame->clearScan(number);
        return false;
    }
    if (!order.isScaned()) {
        Varo_Call::showInfo(QStringLiteral("打包失败, 物流单") + shown + QStringLiteral("未扫描!"));
        m_frame->keepScan();
        return false;
    }
    if (order.isPacked()) {
        Varo_Call::showInfo(QStringLiteral("打包失败, 物流单") + shown + QStringLiteral("已打包!"));
        m_frame->keepScan();
        return false;
    }
    if (order.isReturnChanged()) {
        switch (Varo_ScanPass::offerRefundHold(number, QStringLiteral("该单为退款单,是否拦截?"))) {
        case Varo_ScanPass::RefundHold::Held:
            m_frame->clearScan(number);
            return false;
        case Varo_ScanPass::RefundHold::HoldFailed:
            m_frame->keepScan();
            return false;
        case Varo_ScanPass::RefundHold::Declined:
            break; // packed all the same
        }
    }

    OutboundPassPackRequest pack;
    pack.setFeightOrderNumber(number);
    if (ui->btn_accesory->isChecked())
        pack.set(QStringLiteral("accessoryList"), accessoryList());
    const Varo_CallResult packed =
        Varo_Call::run(pack, QStringLiteral("打包确认中..."), QStringLiteral("打包确认失败!"), options);
    if (!packed.ok()) {
        // The accessories stay for another try.
        m_frame->clearScan(number);
        return false;
    }
    m_frame->playSuccess();
    m_frame->clearScan(number);
    clearAccessories();
    ui->widget_accesory->hide();
    return true;
}

void Varo_Dlg_Pack::on_btn_comfirm_clicked()
{
    if (m_frame->isWorking())
        return;
    {
        Varo_StationFrame::Work work(m_frame);
        packFreightOrder(ui->ledt_freight_number->text().trimmed());
    }
    activateWindow();
}

// ---- Accessories ----

void Varo_Dlg_Pack::openAccessoryPanel()
{
    const int countBottom = ui->wg_count->mapTo(this, QPoint(0, ui->wg_count->height() - 1)).y();
    ui->widget_accesory->setGeometry(10, countBottom + 10, width() - 20, height() - countBottom - 10);
    ui->widget_accesory->show();
    ui->widget_accesory->raise();
    ui->ledt_accesory->setFocus();
    ui->treeWidget->header()->setDefaultSectionSize(ui->treeWidget->width() / ColumnCount);
}

void Varo_Dlg_Pack::on_ledt_accesory_returnPressed()
{
    const QString barcode = ui->ledt_accesory->text();
    // A Return in the empty field (out of habit) looks nothing up.
    if (barcode.trimmed().isEmpty())
        return;
    InventoryItemFindRequest request;
    request.set(QStringLiteral("barcodes"), QJsonArray{barcode});
    const QString failure = QStringLiteral("辅料查询失败!");
    Varo_CallResult call;
    QVector<InventoryItem> items;
    {
        // A carton scanned meanwhile is the next accessory, not a waybill.
        Varo_StationFrame::Work work(m_frame);
        call = Varo_Call::run(request, QStringLiteral("辅料查询中..."), failure);
        // A carton scanned during the lookup is the next one: it is looked up
        // and counted once this one is done, before a key pressed after it.
        m_frame->home()->openingDone();
        items = jsonArrayToRecords<InventoryItem>(call.result);
        // A scan that added nothing is told, refused or not found; so is an
        // item without the id the pack would send for it.
        if (call.ok() && items.isEmpty())
            Varo_StationFrame::tellNotFound(failure, barcode.trimmed(), QStringLiteral("辅料"));
        else if (call.ok() && items.size() == 1 && items.first().id().isEmpty()) {
            Varo_Call::showInfo(Varo_Call::unusableReplyText(failure));
            items.clear();
        }
    }
    if (call.ok() && items.size() == 1) {
        const QString wanted = barcode.trimmed();
        bool counted = false;
        for (int row = 0; row < ui->treeWidget->topLevelItemCount() && !counted; ++row) {
            QTreeWidgetItem *item = ui->treeWidget->topLevelItem(row);
            if (InventoryItem(item->data(NameColumn, ItemJsonRole).toJsonObject()).barcode() != wanted)
                continue;
            auto *quantity = qobject_cast<QLineEdit *>(ui->treeWidget->itemWidget(item, QuantityColumn));
            quantity->setText(QString::number(intIn(quantity->text()) + 1));
            counted = true;
        }
        if (!counted)
            addAccessoryRow(items.first());
    }
    // Back from the busy overlay: the next accessory scan lands here.
    activateWindow();
    ui->ledt_accesory->setFocus();
    ui->ledt_accesory->clear();
}

void Varo_Dlg_Pack::addAccessoryRow(const InventoryItem &found)
{
    auto *item = new QTreeWidgetItem(ui->treeWidget);
    item->setData(NameColumn, ItemJsonRole, found.toJson());
    const quint64 rowKey = ++m_nextRowKey;
    item->setData(NameColumn, RowKeyRole, rowKey);
    item->setText(NameColumn, found.name());
    item->setText(CodeColumn, found.number() + found.specCode());
    item->setText(NumberColumn, found.number());
    item->setText(SpecCodeColumn, found.specCode());
    item->setText(SpecNameColumn, found.specName());
    item->setText(UomColumn, found.uom());

    auto *quantity = new QLineEdit;
    quantity->setValidator(new QIntValidator(1, 99999, quantity));
    quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    quantity->setStyleSheet(QStringLiteral("QLineEdit { border:none; background-color:transparent; "
                                           "padding-right:30px; font: 12pt \"微软雅黑\";}"));
    quantity->setText(QStringLiteral("1"));
    ui->treeWidget->setItemWidget(item, QuantityColumn, quantity);

    const int width = ui->treeWidget->columnWidth(DeleteColumn);
    auto *cell = new QWidget;
    cell->setFixedSize(width, 20);
    auto *remove = new QPushButton(cell);
    remove->setFixedSize(20, 20);
    remove->move((width - 20) / 2, 0);
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/Other/Resources/Other/close2.png);}"
                       "QPushButton::pressed{border-image:url(:/Other/Resources/Other/close_normal.png);}"));
    remove->setProperty("rowKey", rowKey);
    connect(remove, &QPushButton::clicked, this, &Varo_Dlg_Pack::slot_deleted_clicked);
    ui->treeWidget->setItemWidget(item, DeleteColumn, cell);
}

void Varo_Dlg_Pack::slot_deleted_clicked()
{
    const QObject *button = sender();
    if (!button)
        return;
    // Read before the question: the row and its button may be gone after it.
    const quint64 rowKey = button->property("rowKey").toULongLong();
    const bool remove = Varo_Call::ask(QStringLiteral("是否删除本行辅料信息？"));
    activateWindow();
    if (!remove)
        return;
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row) {
        if (ui->treeWidget->topLevelItem(row)->data(NameColumn, RowKeyRole).toULongLong() == rowKey) {
            delete ui->treeWidget->takeTopLevelItem(row);
            return;
        }
    }
}

QJsonArray Varo_Dlg_Pack::accessoryList() const
{
    QJsonArray list;
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = ui->treeWidget->topLevelItem(row);
        auto *quantity = qobject_cast<QLineEdit *>(ui->treeWidget->itemWidget(item, QuantityColumn));
        Accessory accessory;
        accessory.setItemId(InventoryItem(item->data(NameColumn, ItemJsonRole).toJsonObject()).id());
        // An emptied field is sent as 0.
        accessory.setQuantity(quantity ? quantity->text().toDouble() : 0.0);
        list.append(accessory.toJson());
    }
    return list;
}

void Varo_Dlg_Pack::clearAccessories()
{
    ui->treeWidget->clear();
    // A barcode left there (put back after a lookup) was this parcel's: the
    // next parcel's field starts empty.
    ui->ledt_accesory->clear();
}

// ---- Mode switches (the batch switch's page and setting are the frame's) ----

void Varo_Dlg_Pack::on_btn_batchCommit_released()
{
    if (ui->btn_batchCommit->isChecked() && ui->btn_accesory->isChecked())
        ui->btn_accesory->click();
}

void Varo_Dlg_Pack::on_btn_accesory_released()
{
    if (!ui->btn_accesory->isChecked()) {
        clearAccessories();
        ui->widget_accesory->hide();
        return;
    }
    if (ui->btn_batchCommit->isChecked())
        ui->btn_batchCommit->click();
}
