/*
 * Lists freight orders for printing in a dialog. The filter fields become a
 * FreightOrderFindRequest, and Varo_ListFrame runs the paged query and brackets the rebuilding of
 * rows. Each record fills one row of a movable-header tree whose columns follow kHeaderCells.
 * Selecting a row fills a detail tree with the order's outbound lines, a short click on one of
 * three named captions re-sorts, and the context menu copies or selects a cell of either tree.
 * Printing validates the checked rows, opens Varo_Dlg_Print modal and then refreshes with the last
 * search's filters.
 */
#include "lists/Varo_Dlg_Print_Freight.h"

#include "lists/Varo_ListResources.h"

#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/Batch.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListFrame.h"
#include "widgets/Varo_ListRows.h"
#include "widgets/Varo_Wg_Header.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidget>

// Shared by every instance and filled by the first dialog built; QMap keeps keys sorted, so the
// combo boxes list priorities "0" to "4" and types CAINIAO, ELECTRONIC, PAPER in that order.
QMap<QString, QString> priorityNames;
QMap<QString, QString> freightTypeNames;

namespace {


// Time stamp (ms) of the last mouse press on a filtered object; a release
// within kClickMs of it on a sortable caption is a click, a longer one a drag.
qint64 headerPressTime = 0;
// Longest hold, in the events' milliseconds, between press and release that still counts as a sort
// click.
constexpr quint64 kClickMs = 500;

// Pictures of an unchecked and a checked row box, given to the list delegate in buildFrame; the
// select-all box's style sheet names the same two files.
const QString kCheckOff = QStringLiteral(":/Logistics/Resources/打印物流单/check_normal.png");
const QString kCheckOn = QStringLiteral(":/Logistics/Resources/打印物流单/check_press.png");
// A list cell's strings, for the "共N张" of its shortened text.
constexpr int kPartsRole = Qt::UserRole + 2;
// Badge colours in the 打印状态 column: the first for a step already printed, the second for one still
// open.
const QColor kBadgeDone(47, 200, 105);
const QColor kBadgeOpen(220, 69, 0);

// The three captions a short click sorts by, and what each sends.
const QList<QPair<QString, QString>> kSortCaptions = {
    {QStringLiteral("物流单号"), QStringLiteral("NUMBER")},
    {QStringLiteral("店铺"), QStringLiteral("SHOP_NAME")},
    {QStringLiteral("物流公司"), QStringLiteral("CARRIER_NAME")},
};

// One caption of the result header, in column order after the select-all box; buildHeader adds the
// cells and buildFreightRow fills the matching columns in the same order.
struct HeaderCell
{
    const char *caption;
    int width;      // fixed width; 0 = minimum 420, grows
    bool named;     // object name + dialog as event filter
    bool inNarrowList; // the narrow waybill list shows it
};
// Cell i here is tree column i + 1, since column 0 holds the check. In the narrow list 店铺, 库房 and
// 平台单号 are dropped, leaving 14 columns after the check.
const HeaderCell kHeaderCells[] = {
    {"打印状态", 160, true, true},   {"会员名称", 150, true, true},     {"收件人", 150, false, true},
    {"会员ID", 150, false, true},    {"优先级", 60, false, true},       {"是否出库", 80, false, true},
    {"物流公司", 120, true, true},   {"店铺", 180, true, false},        {"库房", 150, false, false},
    {"物流单类型", 90, false, true}, {"平台单号", 300, false, false},   {"物流单号", 200, true, true},
    {"批次号", 200, false, true},    {"来源发货单号", 200, true, true}, {"订单号", 300, true, true},
    {"出库单类型", 90, false, true}, {"出库单号", 0, false, true},
};

// Detail pane widths for columns 0 (row number) to 11: row 0 for the wide list, row 1 for the
// narrow one.
const int kDetailWidths[2][12] = {
    {30, 160, 150, 150, 150, 80, 120, 120, 150, 150, 50, 300},
    {30, 160, 150, 150, 150, 80, 120, 120, 50, 120, 180, 120},
};

// QString::split on an empty string returns one empty entry, which would show as 共1张; this keeps
// an empty field at zero parts.
QStringList splitList(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(',');
}

// Copies the view's font so its other settings stay, then fixes the family and the 10-point size
// used by both trees' delegates.
QFont cellFont(const QWidget *view)
{
    QFont font = view->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    return font;
}

// The row of a cell index of a list whose rows are all top-level.
QTreeWidgetItem *rowOf(QTreeWidget *tree, const QModelIndex &index)
{
    // The model check stops an index taken from the other tree from naming a row here.
    return index.isValid() && index.model() == tree->model() ? tree->topLevelItem(index.row()) : nullptr;
}

} // namespace

Varo_Dlg_Print_Freight::Varo_Dlg_Print_Freight(QWidget *parent)
    : QDialog(parent)
{
    initListResources();
    ui.setupUi(this);
    for (QLineEdit *field :
         {ui.ledt_outbound_number, ui.ledt_order_number, ui.ledt_source_number, ui.ledt_platOrderNumber})
        Varo_KeyGuard::markScanField(field);

    if (priorityNames.isEmpty()) {
        priorityNames = {{"0", "无"}, {"1", "高"}, {"2", "中"}, {"3", "普通"}, {"4", "低"}};
    }
    if (freightTypeNames.isEmpty())
        freightTypeNames = {{"CAINIAO", "菜鸟网络"}, {"ELECTRONIC", "电子面单"}, {"PAPER", "纸质面单"}};

    ui.combx_carrier->clear();
    // The 所有 entry carries no data, so filters() reads a null currentData and sends no carrier.
    ui.combx_carrier->addItem(QStringLiteral("所有"));
    for (const Carrier &carrier : carrierList)
        ui.combx_carrier->addItem(carrier.name(), carrier.id());

    ui.combx_level->clear();
    // No 所有 entry here: key "0" sorts first, is the default, and filters() treats it as no
    // priority filter.
    for (auto it = priorityNames.cbegin(); it != priorityNames.cend(); ++it)
        ui.combx_level->addItem(it.value(), it.key());

    ui.combx_outboundState->clear();
    ui.combx_outboundState->addItems({QStringLiteral("所有"), QStringLiteral("未出库"), QStringLiteral("已出库")});
    // Index 1, 未出库, is the default, so a first search lists only unshipped orders, even while
    // on_btn_more_clicked hides this box.
    ui.combx_outboundState->setCurrentIndex(1);

    ui.combx_type->clear();
    // The 所有 entry has no data, which reads as an empty string and so as no type filter.
    ui.combx_type->addItem(QStringLiteral("所有"));
    for (auto it = freightTypeNames.cbegin(); it != freightTypeNames.cend(); ++it)
        ui.combx_type->addItem(it.value(), it.key());

    ui.combx_storeName->clear();
    // Matched by text in filters(): 所有 sends nothing, and any other entry sends its displayed
    // name, not its id.
    ui.combx_storeName->addItem(QStringLiteral("所有"));
    for (const EcommerceStore &store : storeList)
        ui.combx_storeName->addItem(store.name(), store.id());

    ui.label_totalPageNumber->setText(QStringLiteral("0"));
    // The page fields handed to the frame in buildFrame start at ten rows per page and page 1.
    ui.lineEdit_pageSize->setText(QStringLiteral("10"));
    ui.lineEdit_pageNumber->setText(QStringLiteral("1"));

    // buildHeader must run first: buildFrame hands the frame the tree and select-all box that
    // buildHeader creates.
    buildHeader();
    buildFrame();
    setUpDetailPane();
    // The full-screen edition types its batch: the box leaves the form.
    if (typesBatchNumber())
        ui.horizontalLayout_2->removeWidget(ui.combx_batch_index);
    m_frame->setBatchFilter(ui.combx_batch_index, ui.lineEdit_batch);

    // Restoring the saved column layout waits for the event loop, after the constructor has
    // returned.
    QTimer::singleShot(1, this, &Varo_Dlg_Print_Freight::solt_init);

    ui.btn_fillElectronic->hide();
    activateWindow();
    // Applies the more-filters button's current checked state, so the extra filter widgets start
    // shown or hidden to match it.
    on_btn_more_clicked();
}

Varo_Dlg_Print_Freight::~Varo_Dlg_Print_Freight() = default;

// ---------------------------------------------------------------- header ---

QLabel *Varo_Dlg_Print_Freight::makeHeaderLabel(const QString &caption, Qt::Alignment alignment, const QSize &fixed,
                                                const QSize &minimum)
{
    // A QSize() is empty, so passing it skips the minimum, or, for `fixed`, makes the label
    // stretch instead of taking a fixed size.
    auto *label = new QLabel;
    if (!minimum.isEmpty())
        label->setMinimumSize(minimum);
    if (fixed.isEmpty())
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        label->setFixedSize(fixed);
    label->setAlignment(alignment);
    label->setText(caption);
    return label;
}

// The name under which the movable header saves and restores its column layout.
QString Varo_Dlg_Print_Freight::columnLayoutFile()
{
    return QStringLiteral("printFreight.json");
}

void Varo_Dlg_Print_Freight::buildHeader()
{
    // The tree sits inside a MoveHeaderTreeWidget; its own horizontal bar is off, and the scroll
    // area set up at the end holds the whole widget.
    resultsList = new MoveHeaderTreeWidget(this);
    QTreeWidget *tree = resultsList->treeWidget();
    tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section{border:none; height:40px; color:rgb(50, 50, 50); font:12pt \"微软雅黑\";"
            " background-color:rgb(220, 220, 220);}\n"
            "QTreeView{border:none; color:rgb(50, 50, 50); font:10pt \"微软雅黑\"; background:transparent;}\n"
            "QTreeView::item{height:42px; margin-top:5px; margin-bottom:5px; border-top:1px solid #dcdcdc;"
            " border-bottom:1px solid #dcdcdc; font:12pt \"微软雅黑\"; background-color:rgb(255, 255, 255);}\n"
            "QTreeView::item:selected{background-color:rgb(115, 122, 255);}\n"));
    connect(tree, &QTreeWidget::itemSelectionChanged, this,
            &Varo_Dlg_Print_Freight::on_treeWidget_itemSelectionChanged);

    MoveHeader *header = resultsList->moveHeader();
    header->setStyleSheet(QStringLiteral("font: 10pt \"微软雅黑\"; background-color: rgb(220, 220, 220);"));
    header->setConfigName(columnLayoutFile());

    // Added as the first header cell, over check column 0; buildFrame hands it to the frame as the
    // select-all box.
    cb_select_all = new QCheckBox;
    cb_select_all->setFixedSize(60, 60);
    cb_select_all->setStyleSheet(
        QStringLiteral("QCheckBox{padding-left:10px; color:#5c5c5c;}\n"
                       "QCheckBox::indicator{image:url(:/Logistics/Resources/打印物流单/check_normal.png);}\n"
                       "QCheckBox::indicator:checked{image:url(:/Logistics/Resources/打印物流单/check_press.png);}"));
    header->addCell(cb_select_all);

    for (const HeaderCell &cell : kHeaderCells) {
        if (isNarrowWaybillList() && !cell.inNarrowList)
            continue;
        const QString caption = QString::fromUtf8(cell.caption);
        // Width 0 applies only to 出库单号: a label at least 420 by 60 that takes the spare room.
        // Every other label is fixed at its width and 60 high.
        QLabel *label = cell.width ? makeHeaderLabel(caption, Qt::AlignVCenter, QSize(cell.width, 60), QSize())
                                   : makeHeaderLabel(caption, Qt::AlignVCenter, QSize(), QSize(420, 60));
        // The object name equals the caption, so updateSortIndicators can find the label with
        // findChild and eventFilter can match it by name.
        if (cell.named) {
            label->setObjectName(caption);
            label->installEventFilter(this);
        }
        header->addCell(label);
    }

    header->setFixedHeight(60);
    resultsList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea.setWidgetResizable(true);
    scrollArea.setWidget(resultsList);
    // Index 0 puts the list above whatever verticalLayout_2 already holds from the form.
    ui.verticalLayout_2->insertWidget(0, &scrollArea);
}

void Varo_Dlg_Print_Freight::buildFrame()
{
    Varo_ListFrame::Widgets widgets;
    widgets.mainLayout = ui.vl_main;
    widgets.tree = resultsList->treeWidget(); // its columns follow the movable header
    widgets.selectAll = cb_select_all;
    widgets.checkCount = ui.label_checkedCount;
    widgets.pageSize = ui.lineEdit_pageSize;
    widgets.pageNumber = ui.lineEdit_pageNumber;
    widgets.totalCount = ui.label_totalCount;
    widgets.pageCount = ui.label_totalPageNumber;
    widgets.first = ui.btn_first;
    widgets.previous = ui.btn_pre;
    widgets.next = ui.btn_next;
    widgets.last = ui.btn_last;
    widgets.search = ui.btn_search;
    widgets.printedSwitch = ui.btn_switch;
    widgets.switchCaption = ui.lbl_search_type;
    widgets.number = ui.ledt_freight_number;
    // The frame's main button is bound by the SLOT string, so renaming slot_btn_main_clicked
    // breaks that binding only at run time.
    m_frame = new Varo_ListFrame(this, widgets, SLOT(slot_btn_main_clicked()));
    titleBar = m_frame->header();
    // The page count is shown as the bare number.
    m_frame->pages().setPageCountText([](int pages) { return QString::number(pages); });
    // Every page the frame loads comes through queryPage, which returns the total or -1.
    m_frame->setQuery([this](int page, int size) { return queryPage(page, size); });
    connect(m_frame, &Varo_ListFrame::listReset, ui.treeWidget_detail, &QWidget::hide);

    Varo_ListRows *rows = m_frame->rows();
    Varo_ListDelegate *delegate = rows->delegate();
    delegate->setCellFont(cellFont(resultsList->treeWidget()));
    delegate->setCheckLook(QSize(40, 38), 10, kCheckOff, kCheckOn);
    delegate->setStarPictures(QStringLiteral(":/Logistics/Resources/打印物流单/icon_collection_unchecked.png"),
                              QStringLiteral(":/Logistics/Resources/打印物流单/icon_collection_checked.png"));
    // A list cell is shortened to its column with the count of its strings.
    const auto elideList = [](const QModelIndex &index, const QFontMetrics &metrics, int width) {
        return elideListText(index.data(kPartsRole).toStringList(), metrics, width);
    };
    const QStringList listCaptions = {QStringLiteral("平台单号"), QStringLiteral("来源发货单号"),
                                      QStringLiteral("订单号"), QStringLiteral("出库单号")};
    MoveHeader *header = resultsList->moveHeader();
    // Header cell i is tree column i, so each list caption's column gets the elider; captions are
    // matched by text here, before any sort arrow is appended.
    for (int i = 0; i < header->cellCount(); ++i) {
        auto *label = qobject_cast<QLabel *>(header->cellAt(i));
        if (label && listCaptions.contains(label->text()))
            delegate->setElider(i, elideList);
    }
    // Toggling the star in column 1 and asking for a cell's context menu both come back to this
    // dialog.
    connect(rows, &Varo_ListRows::starToggled, this, &Varo_Dlg_Print_Freight::slot_collection_toggled);
    connect(rows, &Varo_ListRows::cellMenuRequested, this, &Varo_Dlg_Print_Freight::slot_contextMenu);
}

void Varo_Dlg_Print_Freight::setUpDetailPane()
{
    QTreeWidget *detail = ui.treeWidget_detail;
    detail->hide();
    detail->header()->show();
    // Columns of their own widths (set at every resize): stretched evenly,
    // a phone number ran into the address beside it.
    detail->header()->setStretchLastSection(true);
    // A row helper of its own for the detail tree, so both trees can share slot_contextMenu and
    // the copy and select slots.
    m_detailRows = new Varo_ListRows(detail, this);
    m_detailRows->delegate()->setCellFont(cellFont(detail));
    // The address is cut short of its column; its tool tip holds it whole.
    m_detailRows->delegate()->setElider(3, [](const QModelIndex &index, const QFontMetrics &metrics, int width) {
        // Elided to ten pixels less than the column: a 300 px column shows at most 290 px of
        // address, then an ellipsis.
        return metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width - 10);
    });
    // A click on the address leaves the detail rows' selection alone.
    m_detailRows->setClickSelectsRow(false);
    connect(m_detailRows, &Varo_ListRows::cellClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 3)
            m_detailRows->selectRow(item);
    });
    connect(m_detailRows, &Varo_ListRows::cellMenuRequested, this, &Varo_Dlg_Print_Freight::slot_contextMenu);
}

void Varo_Dlg_Print_Freight::solt_init()
{
    // Loads the layout saved under columnLayoutFile().
    resultsList->moveHeader()->restoreLayout();
}

void Varo_Dlg_Print_Freight::setSort(const QString &column)
{
    // A new column starts descending and the same column flips; clicking 店铺 twice sends SHOP_NAME
    // DESC, then ASC.
    if (column != sortColumn) {
        sortType = QStringLiteral("DESC");
        sortColumn = column;
    } else {
        sortType = sortType == QLatin1String("DESC") ? QStringLiteral("ASC") : QStringLiteral("DESC");
    }
    // Reloads the current page with the new order rather than going back to page 1.
    findByPage(m_frame->pages().currentPage());
}

void Varo_Dlg_Print_Freight::updateSortIndicators()
{
    // Rewrites all three captions so only the active sort column carries an arrow; a caption
    // absent in this edition, such as 店铺 in the narrow list, is skipped.
    for (const auto &caption : kSortCaptions) {
        auto *label = findChild<QLabel *>(caption.first);
        if (!label)
            continue;
        QString text = caption.first;
        if (sortColumn == caption.second)
            text += sortType == QLatin1String("DESC") ? QStringLiteral("↓") : QStringLiteral("↑");
        label->setText(text);
    }
}

// ----------------------------------------------------------------- query ---

void Varo_Dlg_Print_Freight::findByPage(int page)
{
    // Moves the frame's page bar to `page`; the frame's query is queryPage, set in buildFrame.
    m_frame->pages().goTo(page);
}

QJsonObject Varo_Dlg_Print_Freight::filters() const
{
    // Only a scratch request: its params() are returned as JSON, which queryPage copies into the
    // request it sends.
    FreightOrderFindRequest request;
    // Emptiness is tested before trimming, so a field holding only spaces still sets its filter,
    // to an empty string.
    auto text = [&request](QLineEdit *edit, void (FreightOrderFindRequest::*set)(const QString &)) {
        if (!edit->text().isEmpty())
            (request.*set)(edit->text().trimmed());
    };
    text(ui.ledt_freight_number, &FreightOrderFindRequest::setNumber);
    text(ui.ledt_source_number, &FreightOrderFindRequest::setSourceNumber);
    text(ui.ledt_order_number, &FreightOrderFindRequest::setOrderNumber);
    text(ui.ledt_outbound_number, &FreightOrderFindRequest::setOutboundNumber);
    const QVariant carrier = ui.combx_carrier->currentData();
    if (!carrier.isNull())
        request.setCarrierId(carrier.toString());
    if (ui.combx_storeName->currentText() != QStringLiteral("所有"))
        request.setStoreName(ui.combx_storeName->currentText());
    text(ui.ledt_storeroomName, &FreightOrderFindRequest::setStoreHouseName);
    text(ui.ledt_platOrderNumber, &FreightOrderFindRequest::setPlatOrderNumber);
    text(ui.ledt_itemNumber, &FreightOrderFindRequest::setItemNumber);
    // Always sent, taken from the printed/unprinted switch.
    request.setIsPrinted(ui.btn_switch->isChecked());
    const QString priority = ui.combx_level->currentData().toString();
    // Key "0", the first priority entry, means no priority filter.
    if (priority != QLatin1String("0"))
        request.setPriority(priority);
    const QString type = ui.combx_type->currentData().toString();
    if (!type.isEmpty())
        request.setType(type);
    QString batch;
    // Set only when the frame reports a batch number from the batch box or field it was given in
    // the constructor.
    if (m_frame->batchNumber(&batch))
        request.setBatchNumber(batch);
    const QString shipped = ui.combx_outboundState->currentText();
    // 所有 leaves isShipped out; the other two entries send false or true.
    if (shipped == QStringLiteral("未出库") || shipped == QStringLiteral("已出库"))
        request.setIsShipped(shipped == QStringLiteral("已出库"));
    return request.params();
}

void Varo_Dlg_Print_Freight::refreshList()
{
    // m_refreshing is true only during the click below and is restored on return, which tells
    // queryPage to reuse the last filters.
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    // Not a search for what stands in 物流单号: a person's typing there stays theirs to go on from.
    const bool typing = ui.ledt_freight_number->isModified();
    // The click resets the sort through on_btn_search_clicked and starts the frame's search.
    ui.btn_search->click();
    ui.ledt_freight_number->setModified(typing);
}

int Varo_Dlg_Print_Freight::queryPage(int page, int pageSize)
{
    // The captions tell the sort of the page asked for, whatever it brings.
    updateSortIndicators();
    ui.treeWidget_detail->hide();
    // A refresh keeps the last search's filters, so text typed into the fields since then does not
    // change what is reloaded; any other query reads the fields anew.
    if (!m_refreshing || m_lastFilters.isEmpty())
        m_lastFilters = filters();
    FreightOrderFindRequest request;
    for (auto it = m_lastFilters.constBegin(); it != m_lastFilters.constEnd(); ++it)
        request.set(it.key(), it.value());
    request.setIsNeedAllPicking(true);
    request.setSortType(sortType);
    request.setSortColumn(sortColumn);
    // Page size and number are sent as strings.
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult reply =
        m_frame->runQuery(request, QStringLiteral("物流单查询中..."), QStringLiteral("物流单查询失败!"));
    // -1 marks a failed page, and no rows are filled.
    if (!reply.ok())
        return -1;
    // pageRows takes from the reply the rows of one page of pageSize.
    fillRows(Varo_PagedList::pageRows(reply.result, pageSize));
    // A total beyond an int reads as 0, as every list reads it: never wrapped.
    return Varo_ListFrame::totalCount(reply);
}

void Varo_Dlg_Print_Freight::fillRows(const QJsonArray &records)
{
    QTreeWidget *tree = resultsList->treeWidget();
    // Rows are rebuilt between beginRows and endRows; the checks' addRow links each new row to its
    // order id.
    m_frame->beginRows();
    for (const QJsonValue &value : records) {
        const FreightOrder order(value.toObject());
        // Logs every record as one line of compact JSON.
        qDebug().noquote() << QJsonDocument(order.toJson()).toJson(QJsonDocument::Compact);
        auto *item = new QTreeWidgetItem(tree);
        m_frame->checks()->addRow(item, order.id());
        buildFreightRow(tree, item, order);
    }
    m_frame->endRows();
}

QList<QTreeWidgetItem *> Varo_Dlg_Print_Freight::checkedItems() const
{
    return m_frame->checkedItems();
}

QList<FreightOrder> Varo_Dlg_Print_Freight::checkedRecords() const
{
    // Each record is rebuilt from the JSON that buildFreightRow stored in column 0, in the order
    // the frame returns the checked rows.
    QList<FreightOrder> records;
    for (QTreeWidgetItem *item : checkedItems())
        records.append(FreightOrder(item->data(0, Varo_ListRole::Record).toJsonObject()));
    return records;
}

void Varo_Dlg_Print_Freight::slot_btn_main_clicked()
{
    // Closes the dialog with result 0.
    done(0);
}

void Varo_Dlg_Print_Freight::on_btn_search_clicked()
{
    // Runs before the list frame's own search of the same click: a search
    // drops any header sort.
    sortColumn = QStringLiteral("CREATION_TIME");
    sortType = QStringLiteral("DESC");
}

void Varo_Dlg_Print_Freight::on_btn_more_clicked()
{
    // The eight listed widgets follow the button's checked state; hidden filters still count in
    // filters(), so a hidden 未出库 still limits the list.
    const bool show = ui.btn_more->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui.label_21), static_cast<QWidget *>(ui.ledt_storeroomName),
                       static_cast<QWidget *>(ui.label_14), static_cast<QWidget *>(ui.combx_outboundState),
                       static_cast<QWidget *>(ui.label_6), static_cast<QWidget *>(ui.combx_level),
                       static_cast<QWidget *>(ui.label_24), static_cast<QWidget *>(ui.ledt_platOrderNumber)})
        w->setVisible(show);
}

bool Varo_Dlg_Print_Freight::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    // The frame sees each native event first; only what it leaves goes to QDialog.
    if (m_frame && m_frame->handleNative(eventType, message))
        return true;
    return QDialog::nativeEvent(eventType, message, result);
}

// ------------------------------------------------------------------ rows ---

QString Varo_Dlg_Print_Freight::elideListText(const QStringList &parts, const QFontMetrics &metrics, int width)
{
    // If the joined text fits, it is returned unchanged. Otherwise 8 more characters are dropped
    // before the ellipsis (U+2026) and 共N张 is added: "12345678901…" (12 characters) with 3 parts
    // becomes "1234…共3张".
    const QString elided = metrics.elidedText(parts.join(','), Qt::ElideRight, width);
    if (!elided.endsWith(QChar(0x2026)))
        return elided;
    QString kept = elided.size() >= 8 ? elided.left(elided.size() - 8) : elided;
    return kept + QChar(0x2026) + QStringLiteral("共") + QString::number(parts.size()) + QStringLiteral("张");
}

void Varo_Dlg_Print_Freight::buildFreightRow(QTreeWidget *tree, QTreeWidgetItem *item, const FreightOrder &order)
{
    Q_UNUSED(tree)
    item->setData(0, Varo_ListRole::Record, order.toJson());
    int column = 1; // column 0 holds the row's check

    const QList<OutboundHead> heads = order.outboundHeadList();
    // Both start true and are ANDed over every outbound head and picking head, so an order with
    // none shows both badges as done.
    bool picked = true;
    bool outbound = true;
    for (const OutboundHead &head : heads) {
        outbound = outbound && head.isPrinted();
        for (const PickingHead &pick : head.pickingHeadList())
            picked = picked && pick.isPrinted();
    }
    const auto badge = [](const QString &text, bool done) {
        return Varo_Badge{text, done ? kBadgeDone : kBadgeOpen};
    };
    // The three badges and the star share column 1, the 打印状态 column; column then moves on to 2.
    Varo_ListRows::setBadges(item, column,
                             {badge(QStringLiteral("快"), order.isPrinted()), badge(QStringLiteral("拣"), picked),
                              badge(QStringLiteral("出"), outbound)});
    // Set, not toggled: filling rows never rewrites print.config.
    Varo_ListRows::setStar(item, column++, isCollectionFreight(order.id()));

    // Every cell shows its text whole as its tool tip.
    const auto place = [&](const QString &text) { Varo_ListRows::setCell(item, column++, text, text); };
    const auto placeList = [&](const QStringList &parts) {
        const QString joined = parts.join(',');
        // The parts are kept for the list elider, which counts them for 共N张.
        item->setData(column, kPartsRole, parts);
        Varo_ListRows::setCell(item, column++, joined, joined);
    };

    // Without outbound heads the three member columns stay empty but are still skipped, so later
    // cells keep their places.
    if (!heads.isEmpty()) {
        place(heads.first().customerName());
        place(order.shipToContactName());
        place(heads.first().memberName());
    } else {
        column += 3;
    }
    // The narrow list has no 店铺, 库房 or 平台单号 column, so those places are skipped to match
    // kHeaderCells.
    const bool duranza = isNarrowWaybillList();
    // A code missing from the map shows an empty cell.
    place(priorityNames.value(order.priority()));
    place(order.isShipped() ? QStringLiteral("已出库") : QStringLiteral("未出库"));
    place(order.carrierName());
    if (!duranza) {
        place(order.shopName());
        place(order.storeHouseName());
    }
    place(freightTypeNames.value(order.type()));
    if (!duranza)
        placeList(splitList(order.platOrderNumber()));
    place(order.number());
    place(order.batchNumber());
    placeList(splitList(order.sourceNumber()));
    placeList(order.orderNumberList());
    place(Varo_Helpers::typeDisplayName(order.sourceType()));
    // One outbound number per head, in the order of the head list.
    QStringList outboundNumbers;
    for (const OutboundHead &head : heads)
        outboundNumbers << head.number();
    placeList(outboundNumbers);
}

void Varo_Dlg_Print_Freight::slot_collection_toggled(QTreeWidgetItem *item, bool checked)
{
    // The star's state is stored by order id, read from the record in column 0.
    const QString id = FreightOrder(item->data(0, Varo_ListRole::Record).toJsonObject()).id();
    if (checked)
        addCollectionFreight(id);
    else
        removeCollectionFreight(id);
}

// ---------------------------------------------------------------- detail ---

void Varo_Dlg_Print_Freight::on_treeWidget_itemSelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = resultsList->treeWidget()->selectedItems();
    // Nothing selected hides the pane; otherwise only the first selected order is shown.
    if (selected.isEmpty()) {
        ui.treeWidget_detail->hide();
        return;
    }
    QTreeWidget *detail = ui.treeWidget_detail;
    detail->show();
    // Cleared so that a new selection replaces the old lines instead of adding to them.
    detail->clear();
    const FreightOrder order(selected.first()->data(0, Varo_ListRole::Record).toJsonObject());
    // Joined without separators, from province down to street address.
    const QString address = order.shipToProvinceName() + order.shipToCityName() + order.shipToDistrictName()
                            + order.shipToTownName() + order.shipToAddress();
    for (const OutboundLine &line : order.outboundLineList()) {
        auto *item = new QTreeWidgetItem(detail, 0);
        // The count after insertion, so lines are numbered from 1.
        item->setText(0, QString::number(detail->topLevelItemCount()));
        // Eleven texts for columns 1 to 11; the quantity has no decimals, so 2.0 shows as 2 and
        // 2.6 rounds to 3.
        const QString texts[] = {order.shipToContactName(),
                                 order.shipToContactPhone(),
                                 address,
                                 line.itemNumber(),
                                 line.itemName(),
                                 line.itemSpecCode(),
                                 line.itemSpecName(),
                                 line.itemUom(),
                                 QString::number(line.quantity(), 'f', 0),
                                 order.sourceSummary(),
                                 order.remark()};
        for (int column = 1; column <= 11; ++column)
            Varo_ListRows::setCell(item, column, texts[column - 1], texts[column - 1]);
    }
}

void Varo_Dlg_Print_Freight::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Row 1 of kDetailWidths for the narrow list, row 0 otherwise.
    const int *widths = kDetailWidths[isNarrowWaybillList() ? 1 : 0];
    // Never narrower than the caption.
    QHeaderView *header = ui.treeWidget_detail->header();
    for (int i = 0; i < 12; ++i)
        header->resizeSection(i, qMax(widths[i], header->sectionSizeHint(i)));
}

void Varo_Dlg_Print_Freight::slot_contextMenu(QTreeWidgetItem *item, int column, const QPoint &globalPos)
{
    QTreeWidget *tree = item->treeWidget();
    // The clicked cell is kept as an index of whichever tree opened the menu; the menu slots use
    // it to act on that tree only.
    m_menuCell = tree->model()->index(tree->indexOfTopLevelItem(item), column);
    QMenu menu;
    const QPair<QString, void (Varo_Dlg_Print_Freight::*)()> items[] = {
        {QStringLiteral("复制"), &Varo_Dlg_Print_Freight::slot_menuCopy},
        {QStringLiteral("全选"), &Varo_Dlg_Print_Freight::slot_menuSelectAll},
        {QStringLiteral("修改"), &Varo_Dlg_Print_Freight::slot_menuEdit},
    };
    for (const auto &entry : items) {
        QAction *action = menu.addAction(entry.first);
        connect(action, &QAction::triggered, this, entry.second);
    }
    // Blocks until the menu closes, so m_menuCell still names this cell when an action runs.
    menu.exec(globalPos);
}

QTreeWidgetItem *Varo_Dlg_Print_Freight::menuRow() const
{
    // Only a cell of the result list gives a row; a detail cell gives null.
    return rowOf(resultsList->treeWidget(), m_menuCell);
}

void Varo_Dlg_Print_Freight::slot_menuCopy()
{
    // rowOf ties the stored index to one tree by its model, so only the tree the menu opened on
    // copies.
    for (Varo_ListRows *rows : {m_frame->rows(), m_detailRows}) {
        if (QTreeWidgetItem *item = rowOf(rows->tree(), m_menuCell))
            rows->copyCell(item, m_menuCell.column());
    }
}

void Varo_Dlg_Print_Freight::slot_menuSelectAll()
{
    // The same match as copying: only the tree the menu opened on selects the cell's text.
    for (Varo_ListRows *rows : {m_frame->rows(), m_detailRows}) {
        if (QTreeWidgetItem *item = rowOf(rows->tree(), m_menuCell))
            rows->selectCellText(item, m_menuCell.column());
    }
}

// ---------------------------------------------------------------- header ---

bool Varo_Dlg_Print_Freight::eventFilter(QObject *watched, QEvent *event)
{
    // Press and release are timed by the events' own time stamps, so a
    // release that waited in the queue is still measured from the press.
    if (event->type() == QEvent::MouseButtonPress) {
        // Every press on a named caption resets the stamp, including captions that do not sort.
        headerPressTime = qint64(static_cast<QInputEvent *>(event)->timestamp());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = watched->objectName();
        // Only the three sortable captions react to a release; the others fall through.
        for (const auto &caption : kSortCaptions) {
            if (name != caption.first)
                continue;
            const qint64 released = qint64(static_cast<QInputEvent *>(event)->timestamp());
            // Pressed at 2000 and released at 2350 gives 350 ms, a click; released at 2600 gives
            // 600 ms, a drag that leaves the sort alone.
            const quint64 held = quint64(released - headerPressTime);
            if (held < kClickMs)
                setSort(caption.second);
            break;
        }
    }
    // Returning false lets the label still handle every event.
    return false;
}

// -------------------------------------------------------------- printing ---

void Varo_Dlg_Print_Freight::on_btn_print_clicked()
{
    // The checks stop at the first order that cannot print, and nothing prints unless every
    // checked order passes.
    const QList<FreightOrder> orders = checkedRecords();
    QStringList ids;
    QString error;
    if (orders.isEmpty())
        error = QStringLiteral("请先选择需要打印的物流单!");
    for (const FreightOrder &order : orders) {
        ids.append(order.id());
        if (order.carrierId().isEmpty()) {
            error = QStringLiteral("物流单[") + order.number() + QStringLiteral("]没有设置快递公司, 请检查再继续打印!");
            break;
        }
        // A paper order needs a print template with its own carrier and type in printTemplateList.
        if (order.type() == QLatin1String("PAPER")) {
            const bool found =
                std::any_of(printTemplateList.cbegin(), printTemplateList.cend(), [&](const PrintTemplate &t) {
                    return t.carrierId() == order.carrierId() && t.type() == order.type();
                });
            if (!found) {
                error = QStringLiteral("物流单 [") + order.number()
                        + QStringLiteral("] 没有纸质面单打印模板,请设置后再继续打印!");
                break;
            }
        } else if (order.type() == QLatin1String("ELECTRONIC")) {
            if (order.number().isEmpty()) {
                error = QStringLiteral("电子面单存在空物流单号, 请填充后再继续打印!");
                break;
            }
        } else {
            // Any other type, CAINIAO included, stops the print.
            error = QStringLiteral("物流单 [") + order.number() + QStringLiteral("] 没有类型,请设置后再继续打印!");
            break;
        }
    }
    if (!error.isEmpty()) {
        // The message is shown, then this window is brought back to the front.
        Varo_Call::showInfo(error);
        activateWindow();
        return;
    }
    {
        // The print dialog runs modal inside this block and is destroyed before the window is
        // reactivated.
        Varo_Dlg_Print centre;
        centre.setFreightOrderIds(ids);
        centre.fillFreightOrders(orders.toVector());
        centre.exec();
        // Reloads with the last search's filters, so the rows show any print states the print
        // dialog changed.
        refreshList();
    }
    activateWindow();
}
