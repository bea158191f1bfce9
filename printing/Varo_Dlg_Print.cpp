#include "printing/Varo_Dlg_Print.h"

#include "ui_Varo_Dlg_Print.h"

#include "printing/Varo_PrintOrderDlg.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

const QString kReprintCaption = QStringLiteral("二次打印");
const QString kPrintCaption = QStringLiteral("确认打印");
const QString kCellStyle = QStringLiteral("font: 12pt \"微软雅黑\"; color: rgb(0, 0, 0);");
const QString kTreeStyle = QStringLiteral(
    "QHeaderView::section{height: 40px; background-color: rgb(221, 221, 221); color: rgb(50, 50, 50);"
    " font: 12pt \"微软雅黑\"; border: none;}"
    "QTreeWidget{background: transparent; border: none;}"
    "QTreeWidget::item{background-color: rgb(255, 255, 255); border: 1px solid #dcdcdc; margin-top: 10px;}"
    "QTreeWidget::item:first{padding-left: 10px;}"
    "QScrollBar:vertical{width: 16px; background: url(:/Other/Resources/Other/scrollbar_bg.png);}"
    "QScrollBar::handle:vertical{min-height: 20px; border-image: url(:/Other/Resources/Other/scrollbar_normal.png);}");
constexpr int kNumberLineHeight = 40;
constexpr int kPlainRowHeight = 40;
constexpr int kPickRowHeight = 50;

// A row height as a cell's size hint. Width 0, not -1: Qt drops a hint whose
// size is not valid, and with it the height.
QSize rowHeight(int height)
{
    return QSize(0, height);
}

// Several document numbers in one cell, one line each. Local to the print
// centre: the waybill list has a cell of its own by that name.
QListWidget *makeNumberListCell(const QStringList &texts)
{
    auto *list = new QListWidget();
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setStyleSheet(
        QStringLiteral("QListWidget{border: none; padding-left: 1px;}"
                       "QListWidget::item{border-bottom: 1px solid #dcdcdc; font: 14px \"微软雅黑\"; height: 40px;}"));
    for (const QString &text : texts) {
        auto *entry = new QListWidgetItem(list);
        entry->setSizeHint(rowHeight(kNumberLineHeight));
        auto *label = new LabelClicked();
        label->setText(text);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(kCellStyle);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // After the flags, which would give the label click focus.
        label->setFocusPolicy(Qt::NoFocus);
        list->setItemWidget(entry, label);
    }
    const int n = texts.size();
    list->setFixedHeight(qMax(n, 1) * kNumberLineHeight + n);
    return list;
}

// The records a tab shows: all in the given order when no ids are set, else
// for each id in order every record whose key is that id.
template <typename Record, typename KeyOf>
QVector<Record> filterByIds(const QVector<Record> &records, const QStringList &ids, KeyOf keyOf)
{
    if (ids.isEmpty())
        return records;
    QVector<Record> shown;
    for (const QString &id : ids)
        for (const Record &record : records)
            if (keyOf(record) == id)
                shown.append(record);
    return shown;
}

// The caption of the pick and outbound tabs: reprint only when every
// document given was printed before.
template <typename Record> QString captionForAllPrinted(const QVector<Record> &records)
{
    for (const Record &record : records)
        if (!record.isPrinted())
            return kPrintCaption;
    return kReprintCaption;
}

template <typename Record> QVector<Record> treeRecords(const QTreeWidget *tree)
{
    QVector<Record> records;
    records.reserve(tree->topLevelItemCount());
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        records.append(Record(tree->topLevelItem(i)->data(0, Varo_Dlg_Print::RecordRole).toJsonObject()));
    return records;
}

void setColumns(QTreeWidget *tree, const QVector<int> &widths, int stretchColumn)
{
    for (int i = 0; i < widths.size(); ++i)
        tree->setColumnWidth(i, widths[i]);
    tree->header()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
}

// One row: the record in column 0's data, the row number and the given cells
// as labels, and the number list (if any) in column 3 setting the height.
QTreeWidgetItem *appendRow(QTreeWidget *tree, QObject *receiver, const QJsonObject &json, int row,
                           const QStringList &cells)
{
    auto *item = new QTreeWidgetItem(tree);
    item->setData(0, Varo_Dlg_Print::RecordRole, json);
    QFont font = tree->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    const QStringList texts = QStringList{QString::number(row + 1)} + cells;
    for (int column = 0; column < texts.size(); ++column) {
        const Qt::Alignment alignment = column == 0 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
        tree->setItemWidget(item, column,
                            Varo_WidgetHelpers::makeCellLabelWithFont(item, texts[column], font, alignment, kCellStyle,
                                                                      tree->header()->sectionSize(column), receiver,
                                                                      nullptr));
    }
    return item;
}

// Makes a tab the current page, checks its button and empties its tree.
QTreeWidget *openTab(QStackedWidget *pages, QWidget *page, QAbstractButton *button, QTreeWidget *tree)
{
    pages->setCurrentWidget(page);
    button->setChecked(true);
    tree->clear();
    return tree;
}

// The numbers in column 3, one line each, setting the row's height; without
// numbers the row keeps the plain height, set on plainColumn.
void setNumberListCell(QTreeWidget *tree, QTreeWidgetItem *item, const QStringList &numbers, int plainColumn)
{
    if (numbers.isEmpty()) {
        item->setSizeHint(plainColumn, rowHeight(kPlainRowHeight));
        return;
    }
    QListWidget *cell = makeNumberListCell(numbers);
    tree->setItemWidget(item, 3, cell);
    cell->move(0, 0);
    item->setSizeHint(3, rowHeight(cell->height() + 11));
}

} // namespace

// The window's pictures live in the static core library's resources, which
// must be registered by a call (outside any namespace).
static void initPrintCentreResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(printcentre);
        return true;
    }();
    Q_UNUSED(registered);
}

Varo_Dlg_Print::Varo_Dlg_Print(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Print_Class)
{
    initPrintCentreResources();
    ui->setupUi(this);
    // No number field here: what is scanned while it prints or asks goes
    // back to the list it was opened from.
    new Varo_ScanHome(this);
    Varo_WindowMode::showWindowByEdition(this, isFullScreenEdition());
    setMergeButtonsVisible(false);

    setColumns(ui->treeWidget_freightOrder, {150, 200, 200}, 3);
    setColumns(ui->treeWidget_pickOrder, {150, 200, 100, 200, 200, 200}, 4);
    setColumns(ui->treeWidget_outboundOrder, {150, 200, 200}, 3);
    setColumns(ui->treeWidget_putawayOrder, {150, 200, 200, 200}, 4);
    for (QTreeWidget *tree : {ui->treeWidget_freightOrder, ui->treeWidget_pickOrder, ui->treeWidget_outboundOrder,
                              ui->treeWidget_putawayOrder}) {
        tree->setStyleSheet(kTreeStyle);
        tree->headerItem()->setTextAlignment(0, Qt::AlignCenter);
        tree->clear();
        if (tree != ui->treeWidget_freightOrder) {
            tree->setFocusPolicy(Qt::WheelFocus);
            tree->setIndentation(20);
        }
    }

    // One tab at a time, and a tab button shows its own page: what print
    // and preview act on is always what the operator sees.
    m_tabGroup = new QButtonGroup(this);
    const QList<QPair<QAbstractButton *, QWidget *>> tabs = {
        {ui->btn_freightOrder, ui->page_freightOrder},
        {ui->btn_outboundOrder, ui->page_outboundOrder},
        {ui->btn_pickOrder, ui->page_pickOrder},
        {ui->btn_putawayOrder, ui->page_putawayOrder},
    };
    for (const auto &tab : tabs) {
        m_tabGroup->addButton(tab.first);
        QWidget *page = tab.second;
        connect(tab.first, &QAbstractButton::clicked, this,
                [this, page] { ui->stackedWidget->setCurrentWidget(page); });
    }
}

Varo_Dlg_Print::~Varo_Dlg_Print()
{
    delete ui;
}

void Varo_Dlg_Print::setMergeButtonsVisible(bool visible)
{
    ui->btn_mergePickOrder->setVisible(visible);
    ui->btn_previewMergePickOrder->setVisible(visible);
}

void Varo_Dlg_Print::setFreightOrderIds(const QStringList &ids)
{
    m_freightOrderIds = ids;
}

void Varo_Dlg_Print::fillFreightOrders(const QVector<FreightOrder> &orders)
{
    // An empty hand-over keeps the caption: there is no first order to ask.
    if (!orders.isEmpty() && orders.first().isPrinted())
        ui->btn_print->setText(kReprintCaption);
    ui->btn_preview->hide();
    setMergeButtonsVisible(false);
    QTreeWidget *tree =
        openTab(ui->stackedWidget, ui->page_freightOrder, ui->btn_freightOrder, ui->treeWidget_freightOrder);
    const QVector<FreightOrder> shown =
        filterByIds(orders, m_freightOrderIds, [](const FreightOrder &o) { return o.id(); });
    for (int i = 0; i < shown.size(); ++i) {
        const FreightOrder &order = shown[i];
        QTreeWidgetItem *item = appendRow(tree, this, order.toJson(), i, {order.carrierName(), order.number()});
        item->setData(0, FreightIdRole, order.id());
        QStringList numbers;
        for (const QJsonValue &head : order.toJson().value(QStringLiteral("outboundHeadList")).toArray())
            numbers.append(head.toObject().value(QStringLiteral("number")).toString());
        setNumberListCell(tree, item, numbers, 1);
    }
    activateWindow();
}

void Varo_Dlg_Print::fillPickingOrders(const QVector<Picking> &pickings)
{
    ui->btn_print->setText(captionForAllPrinted(pickings));
    ui->btn_preview->show();
    if (pickings.size() > 1)
        setMergeButtonsVisible(true);
    QTreeWidget *tree = openTab(ui->stackedWidget, ui->page_pickOrder, ui->btn_pickOrder, ui->treeWidget_pickOrder);
    const QVector<Picking> shown =
        filterByIds(pickings, m_freightOrderIds, [](const Picking &p) { return p.freightOrderId(); });
    for (int i = 0; i < shown.size(); ++i) {
        const Picking &picking = shown[i];
        QTreeWidgetItem *item = appendRow(tree, this, picking.toJson(), i,
                                          {picking.number(), picking.ownerUserName(), picking.carrierName(),
                                           picking.freightOrderNumber(), picking.outboundNumber()});
        item->setSizeHint(1, rowHeight(kPickRowHeight));
    }
    activateWindow();
}

void Varo_Dlg_Print::fillOutboundOrders(const QVector<OutboundHead> &heads)
{
    ui->btn_print->setText(captionForAllPrinted(heads));
    setMergeButtonsVisible(false);
    QTreeWidget *tree =
        openTab(ui->stackedWidget, ui->page_outboundOrder, ui->btn_outboundOrder, ui->treeWidget_outboundOrder);
    const QVector<OutboundHead> shown =
        filterByIds(heads, m_freightOrderIds, [](const OutboundHead &h) { return h.freightOrderId(); });
    for (int i = 0; i < shown.size(); ++i) {
        const OutboundHead &head = shown[i];
        QTreeWidgetItem *item = appendRow(tree, this, head.toJson(), i, {head.number(), head.freightOrderNumber()});
        QStringList numbers;
        for (const PickingHead &picking : head.pickingHeadList())
            numbers.append(picking.number());
        setNumberListCell(tree, item, numbers, 3);
    }
}

void Varo_Dlg_Print::fillPutawayOrders(const QVector<PutawayHead> &heads)
{
    ui->btn_preview->hide();
    setMergeButtonsVisible(false);
    QTreeWidget *tree =
        openTab(ui->stackedWidget, ui->page_putawayOrder, ui->btn_putawayOrder, ui->treeWidget_putawayOrder);
    for (int i = 0; i < heads.size(); ++i) {
        const PutawayHead &head = heads[i];
        QTreeWidgetItem *item = appendRow(tree, this, head.toJson(), i,
                                          {head.number(), head.ownerUserName(), head.inboundOrderNumber(),
                                           Varo_Helpers::typeDisplayName(head.type())});
        item->setSizeHint(1, rowHeight(kPlainRowHeight));
    }
}

QVector<Picking> Varo_Dlg_Print::pickingRecords() const
{
    return treeRecords<Picking>(ui->treeWidget_pickOrder);
}

QVector<OutboundHead> Varo_Dlg_Print::outboundRecords() const
{
    return treeRecords<OutboundHead>(ui->treeWidget_outboundOrder);
}

void Varo_Dlg_Print::on_btn_close_clicked()
{
    done(-1);
}

void Varo_Dlg_Print::on_btn_print_clicked()
{
    runBusy(ui->btn_print, SLOT(on_btn_print_clicked()), QStringLiteral("打印请求处理中..."), Action::Print);
}

void Varo_Dlg_Print::on_btn_preview_clicked()
{
    runBusy(ui->btn_preview, SLOT(on_btn_preview_clicked()), QStringLiteral("预览请求处理中..."), Action::Preview);
}

void Varo_Dlg_Print::on_btn_previewMergePickOrder_clicked()
{
    runBusy(ui->btn_previewMergePickOrder, SLOT(on_btn_previewMergePickOrder_clicked()),
            QStringLiteral("预览请求处理中..."), Action::PreviewMerged);
}

void Varo_Dlg_Print::runBusy(QPushButton *button, const char *slot, const QString &note, Action action)
{
    // A click queued before the note is up, or made while the work waits in
    // a nested loop, must not start the same work again.
    disconnect(button, SIGNAL(clicked()), this, slot);
    // The window may go while events run here or in the calls' loops.
    QPointer<Varo_Dlg_Print> self(this);
    QPointer<QPushButton> guardedButton(button);
    Varo_Dlg_Message busy(Varo_Dlg_Message::TYPE_NOTE, note, nullptr);
    busy.setModal(true);
    busy.show();
    QCoreApplication::processEvents();

    if (self)
        dispatch(action);
    if (!self)
        return;

    activateWindow();
    if (guardedButton)
        connect(guardedButton.data(), SIGNAL(clicked()), this, slot);
}

void Varo_Dlg_Print::dispatch(Action action)
{
    // The page on screen decides; its tab button is the checked one.
    const QWidget *page = ui->stackedWidget->currentWidget();
    if (action == Action::PreviewMerged) {
        if (page == ui->page_pickOrder)
            previewMergedPickingOrders();
        return;
    }
    if (action == Action::Print) {
        // Keys typed during the print, or just after it, press nothing: a
        // Return out of habit would print and report everything again, or
        // answer a question nobody has read.
        const Varo_KeyGuard::SyncStep printing;
        if (page == ui->page_freightOrder)
            printFreightOrders();
        else if (page == ui->page_pickOrder)
            printPickOrders();
        else if (page == ui->page_outboundOrder)
            printOutboundHeads();
        else if (page == ui->page_putawayOrder)
            printPutawayHeads();
        return;
    }
    // The preview of the freight and putaway tabs would print; those tabs
    // have nothing to preview, so preview does nothing there.
    if (page == ui->page_pickOrder)
        previewPickingOrders();
    else if (page == ui->page_outboundOrder)
        previewOutboundOrders();
}

void Varo_Dlg_Print::on_btn_mergePickOrder_clicked()
{
    // As for 确认打印: nothing typed or clicked meanwhile acts.
    const Varo_KeyGuard::SyncStep printing;
    const QVector<Picking> pickings = pickingRecords();
    const QVector<Picking> merged = mergePickingOrders(pickings);
    // The service marks the lists the operator sees, not the merged ones.
    if (!merged.isEmpty() && PrintOrder::Varo_PrintOrderDlg::printPickingOrders(merged)
        && reportPickingPrinted(pickings))
        continueToOutboundOrders(pickings);
    activateWindow();
}

namespace {

// One preview window, built for the length of one preview. An empty list is
// refused with a message unless `previewEmpty`.
template <typename Record>
bool runPreview(QWidget *window, const QVector<Record> &records,
                void (PrintOrder::Varo_PrintOrderDlg::*preview)(const QVector<Record> &), bool previewEmpty)
{
    if (records.isEmpty() && !previewEmpty) {
        Varo_Call::showInfo(QStringLiteral("请先选择要预览的订单!"));
        return false;
    }
    PrintOrder::Varo_PrintOrderDlg dialog(nullptr);
    (dialog.*preview)(records);
    window->activateWindow();
    return true;
}

} // namespace

bool Varo_Dlg_Print::previewPickingOrders()
{
    return runPreview(this, pickingRecords(), &PrintOrder::Varo_PrintOrderDlg::previewPickingOrders, false);
}

bool Varo_Dlg_Print::previewMergedPickingOrders()
{
    // A failed merge has told the operator; its empty preview opens all the same.
    return runPreview(this, mergePickingOrders(pickingRecords()), &PrintOrder::Varo_PrintOrderDlg::previewPickingOrders,
                      true);
}

bool Varo_Dlg_Print::previewOutboundOrders()
{
    return runPreview(this, outboundRecords(), &PrintOrder::Varo_PrintOrderDlg::previewOutboundOrders, false);
}
