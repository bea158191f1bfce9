#include "lists/Varo_Dlg_Print_Freight.h"

#include "lists/Varo_ListResources.h"

#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/Batch.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "widgets/LabelClicked.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_SearchKey.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeWidget>

QMap<QString, QString> priorityNames;
QMap<QString, QString> freightTypeNames;

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;

// Time stamp (ms) of the last mouse press on a filtered object; a release
// within kClickMs of it on a sortable caption is a click, a longer one a drag.
qint64 headerPressTime = 0;
constexpr quint64 kClickMs = 500;

const QString kCellStyle = QStringLiteral("QLabel { font: 10pt \"微软雅黑\"; color: rgb(0, 0, 0);\n}");
// The looks of the row widgets live once in the results tree's style sheet,
// matched by object name: a sheet of its own on each of a page's thousands
// of cell widgets would be parsed again for every one of them.
const QString kRowStyles = QStringLiteral(
    "LabelClicked { font: 10pt \"微软雅黑\"; color: rgb(0, 0, 0);\n}\n"
    "QLabel#badgeDone { background-color:rgb(47, 200, 105); color:rgb(255, 255, 255); font:12pt \"微软雅黑\"; }\n"
    "QLabel#badgeOpen { background-color:rgb(220, 69, 0); color: rgb(255, 255, 255); font:12pt \"微软雅黑\"; }\n"
    "QCheckBox#rowCheck, QCheckBox#collectionStar\n{\npadding-left:10px;\ncolor: #5c5c5c;\n\n}\n"
    "QCheckBox#rowCheck::indicator \n{\n image:url(:/Logistics/Resources/打印物流单/check_normal.png);\n}\n"
    "QCheckBox#rowCheck::indicator:checked\n{\n image:url(:/Logistics/Resources/打印物流单/check_press.png);\n}\n"
    "QCheckBox#collectionStar::indicator \n{\n "
    "image:url(:/Logistics/Resources/打印物流单/icon_collection_unchecked.png);\n}\n"
    "QCheckBox#collectionStar::indicator:checked\n{\n "
    "image:url(:/Logistics/Resources/打印物流单/icon_collection_checked.png);\n}\n");

// The three captions a short click sorts by, and what each sends.
const QList<QPair<QString, QString>> kSortCaptions = {
    {QStringLiteral("物流单号"), QStringLiteral("NUMBER")},
    {QStringLiteral("店铺"), QStringLiteral("SHOP_NAME")},
    {QStringLiteral("物流公司"), QStringLiteral("CARRIER_NAME")},
};

struct HeaderCell
{
    const char *caption;
    int width;      // fixed width; 0 = minimum 420, grows
    bool named;     // object name + dialog as event filter
    bool inNarrowList; // the narrow waybill list shows it
};
const HeaderCell kHeaderCells[] = {
    {"打印状态", 160, true, true},   {"会员名称", 150, true, true},     {"收件人", 150, false, true},
    {"会员ID", 150, false, true},    {"优先级", 60, false, true},       {"是否出库", 80, false, true},
    {"物流公司", 120, true, true},   {"店铺", 180, true, false},        {"库房", 150, false, false},
    {"物流单类型", 90, false, true}, {"平台单号", 300, false, false},   {"物流单号", 200, true, true},
    {"批次号", 200, false, true},    {"来源发货单号", 200, true, true}, {"订单号", 300, true, true},
    {"出库单类型", 90, false, true}, {"出库单号", 0, false, true},
};

const int kDetailWidths[2][12] = {
    {30, 160, 150, 150, 150, 80, 120, 120, 150, 150, 50, 300},
    {30, 160, 150, 150, 150, 80, 120, 120, 50, 120, 180, 120},
};

QStringList splitList(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(',');
}

} // namespace

Varo_Dlg_Print_Freight::Varo_Dlg_Print_Freight(QWidget *parent)
    : QDialog(parent)
{
    initListResources();
    ui.setupUi(this);

    if (isFullScreenEdition()) {
        setWindowState(Qt::WindowFullScreen);
    } else {
        setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        setModal(true);
        showMaximized();
    }

    titleBar = new Varo_Wg_Header(this);
    titleBar->setCloseButtonVisible(false);
    ui.vl_main->insertWidget(0, titleBar);
    titleBar->connectMainButton(this, SLOT(slot_btn_main_clicked()));

    if (priorityNames.isEmpty()) {
        priorityNames = {{"0", "无"}, {"1", "高"}, {"2", "中"}, {"3", "普通"}, {"4", "低"}};
    }
    if (freightTypeNames.isEmpty())
        freightTypeNames = {{"CAINIAO", "菜鸟网络"}, {"ELECTRONIC", "电子面单"}, {"PAPER", "纸质面单"}};

    ui.treeWidget_detail->hide();
    ui.treeWidget_detail->header()->show();
    // Columns of their own widths (set at every resize): stretched evenly,
    // a phone number ran into the address beside it.
    ui.treeWidget_detail->header()->setStretchLastSection(true);

    ui.combx_carrier->clear();
    ui.combx_carrier->addItem(QStringLiteral("所有"));
    for (const Carrier &carrier : carrierList)
        ui.combx_carrier->addItem(carrier.name(), carrier.id());

    ui.combx_level->clear();
    for (auto it = priorityNames.cbegin(); it != priorityNames.cend(); ++it)
        ui.combx_level->addItem(it.value(), it.key());

    ui.combx_outboundState->clear();
    ui.combx_outboundState->addItems({QStringLiteral("所有"), QStringLiteral("未出库"), QStringLiteral("已出库")});
    ui.combx_outboundState->setCurrentIndex(1);

    ui.combx_type->clear();
    ui.combx_type->addItem(QStringLiteral("所有"));
    for (auto it = freightTypeNames.cbegin(); it != freightTypeNames.cend(); ++it)
        ui.combx_type->addItem(it.value(), it.key());

    ui.combx_storeName->clear();
    ui.combx_storeName->addItem(QStringLiteral("所有"));
    for (const EcommerceStore &store : storeList)
        ui.combx_storeName->addItem(store.name(), store.id());

    if (typesBatchNumber()) {
        ui.combx_batch_index->hide();
        ui.horizontalLayout_2->removeWidget(ui.combx_batch_index);
        ui.combx_batch_index->deleteLater();
        ui.combx_batch_index = nullptr;
    } else {
        ui.lineEdit_batch->hide();
        ui.combx_batch_index->clear();
        BatchFindRequest request;
        request.setIsPrintFreihgtorder(true);
        Varo_Call::Options quiet;
        quiet.tellFailure = false;
        const Varo_CallResult batches = Varo_Call::run(request, QStringLiteral("批次查询中..."), QString(), quiet);
        if (batches.ok()) {
            for (const Batch &batch : jsonArrayToRecords<Batch>(batches.result))
                ui.combx_batch_index->addItem(batch.batchNumber());
        }
        ui.combx_batch_index->setCurrentText(QString());
    }

    ui.label_checkedCount->setText(QStringLiteral("0"));
    ui.label_totalCount->setText(QStringLiteral("0"));
    ui.lineEdit_pageSize->setText(QStringLiteral("10"));
    ui.lineEdit_pageNumber->setText(QStringLiteral("1"));
    ui.label_totalPageNumber->setText(QStringLiteral("0"));

    buildHeader();
    m_checks = new Varo_ListChecks(resultsList->treeWidget(), cb_select_all, ui.label_checkedCount, 0, this);
    m_pages.setFields({ui.lineEdit_pageSize, ui.lineEdit_pageNumber, ui.label_totalCount, ui.label_totalPageNumber});
    m_pages.setBeforeQuery([this] { m_checks->remember(); });
    m_pages.setQuery([this](int page, int size) { return queryPage(page, size); });
    Varo_SearchKey::install(this, ui.btn_search);

    QTimer::singleShot(1, this, &Varo_Dlg_Print_Freight::solt_init);

    ui.btn_fillElectronic->hide();
    activateWindow();
    on_btn_more_clicked();
}

Varo_Dlg_Print_Freight::~Varo_Dlg_Print_Freight() = default;

// ---------------------------------------------------------------- header ---

QLabel *Varo_Dlg_Print_Freight::makeHeaderLabel(const QString &caption, Qt::Alignment alignment, const QSize &fixed,
                                                const QSize &minimum)
{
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

void Varo_Dlg_Print_Freight::buildHeader()
{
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
            "QTreeView::item:selected{background-color:rgb(115, 122, 255);}\n")
        + kRowStyles);
    connect(tree, &QTreeWidget::itemSelectionChanged, this,
            &Varo_Dlg_Print_Freight::on_treeWidget_itemSelectionChanged);

    MoveHeader *header = resultsList->moveHeader();
    header->setStyleSheet(QStringLiteral("font: 10pt \"微软雅黑\"; background-color: rgb(220, 220, 220);"));
    header->setConfigName(QStringLiteral("printFreight.json"));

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
        QLabel *label = cell.width ? makeHeaderLabel(caption, Qt::AlignVCenter, QSize(cell.width, 60), QSize())
                                   : makeHeaderLabel(caption, Qt::AlignVCenter, QSize(), QSize(420, 60));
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
    ui.verticalLayout_2->insertWidget(0, &scrollArea);
}

void Varo_Dlg_Print_Freight::solt_init()
{
    resultsList->moveHeader()->restoreLayout();
}

void Varo_Dlg_Print_Freight::setSort(const QString &column)
{
    if (column != sortColumn) {
        sortType = QStringLiteral("DESC");
        sortColumn = column;
    } else {
        sortType = sortType == QLatin1String("DESC") ? QStringLiteral("ASC") : QStringLiteral("DESC");
    }
    findByPage(m_pages.currentPage());
}

void Varo_Dlg_Print_Freight::updateSortIndicators()
{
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
    m_pages.goTo(page);
    updateSortIndicators();
}

int Varo_Dlg_Print_Freight::queryPage(int page, int pageSize)
{
    clearResults();

    FreightOrderFindRequest request;
    auto text = [](QLineEdit *edit, void (FreightOrderFindRequest::*set)(const QString &), FreightOrderFindRequest &r) {
        if (!edit->text().isEmpty())
            (r.*set)(edit->text().trimmed());
    };
    text(ui.ledt_freight_number, &FreightOrderFindRequest::setNumber, request);
    text(ui.ledt_source_number, &FreightOrderFindRequest::setSourceNumber, request);
    text(ui.ledt_order_number, &FreightOrderFindRequest::setOrderNumber, request);
    text(ui.ledt_outbound_number, &FreightOrderFindRequest::setOutboundNumber, request);
    const QVariant carrier = ui.combx_carrier->currentData();
    if (!carrier.isNull())
        request.setCarrierId(carrier.toString());
    if (ui.combx_storeName->currentText() != QStringLiteral("所有"))
        request.setStoreName(ui.combx_storeName->currentText());
    text(ui.ledt_storeroomName, &FreightOrderFindRequest::setStoreHouseName, request);
    text(ui.ledt_platOrderNumber, &FreightOrderFindRequest::setPlatOrderNumber, request);
    text(ui.ledt_itemNumber, &FreightOrderFindRequest::setItemNumber, request);
    request.setIsPrinted(ui.btn_switch->isChecked());
    const QString priority = ui.combx_level->currentData().toString();
    if (priority != QLatin1String("0"))
        request.setPriority(priority);
    const QString type = ui.combx_type->currentData().toString();
    if (!type.isEmpty())
        request.setType(type);
    if (ui.combx_batch_index) {
        if (!ui.combx_batch_index->currentText().isEmpty())
            request.setBatchNumber(ui.combx_batch_index->currentText());
    } else {
        request.setBatchNumber(ui.lineEdit_batch->text());
    }
    const QString shipped = ui.combx_outboundState->currentText();
    if (shipped == QStringLiteral("未出库") || shipped == QStringLiteral("已出库"))
        request.setIsShipped(shipped == QStringLiteral("已出库"));
    request.setIsNeedAllPicking(true);
    request.setSortType(sortType);
    request.setSortColumn(sortColumn);
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult reply =
        Varo_Call::run(request, QStringLiteral("物流单查询中..."), QStringLiteral("物流单查询失败!"));
    if (!reply.ok()) {
        activateWindow();
        m_checks->endFill();
        return -1;
    }
    fillRows(Varo_PagedList::pageRows(reply.result, pageSize));
    m_checks->endFill();
    return reply.reply.value(QStringLiteral("totalCount")).toVariant().toInt();
}

void Varo_Dlg_Print_Freight::fillRows(const QJsonArray &records)
{
    QTreeWidget *tree = resultsList->treeWidget();
    // Hidden while filling: every cell widget shown into a visible view
    // costs a relayout of the widgets already there.
    tree->hide();
    for (const QJsonValue &value : records) {
        const FreightOrder order(value.toObject());
        qDebug().noquote() << QJsonDocument(order.toJson()).toJson(QJsonDocument::Compact);
        auto *item = new QTreeWidgetItem;
        tree->addTopLevelItem(item);
        buildFreightRow(tree, item, order);
    }
    tree->show();
}

void Varo_Dlg_Print_Freight::clearResults()
{
    resultsList->treeWidget()->clear();
    m_checks->beginFill();
    ui.treeWidget_detail->hide();
}

QList<QTreeWidgetItem *> Varo_Dlg_Print_Freight::checkedItems() const
{
    return m_checks->checkedItems();
}

QList<FreightOrder> Varo_Dlg_Print_Freight::checkedRecords() const
{
    QList<FreightOrder> records;
    for (QTreeWidgetItem *item : checkedItems())
        records.append(FreightOrder(item->data(0, kRecordRole).toJsonObject()));
    return records;
}

void Varo_Dlg_Print_Freight::slot_btn_main_clicked()
{
    done(0);
}

void Varo_Dlg_Print_Freight::on_btn_search_clicked()
{
    const QSignalBlocker busy(ui.btn_search);
    sortColumn = QStringLiteral("CREATION_TIME");
    sortType = QStringLiteral("DESC");
    findByPage(m_pages.currentPage());
}

void Varo_Dlg_Print_Freight::on_btn_first_clicked()
{
    if (m_pages.first())
        updateSortIndicators();
}

void Varo_Dlg_Print_Freight::on_btn_pre_clicked()
{
    if (m_pages.previous())
        updateSortIndicators();
}

void Varo_Dlg_Print_Freight::on_btn_next_clicked()
{
    if (m_pages.next())
        updateSortIndicators();
}

void Varo_Dlg_Print_Freight::on_btn_last_clicked()
{
    if (m_pages.last())
        updateSortIndicators();
}

void Varo_Dlg_Print_Freight::on_lineEdit_pageSize_returnPressed()
{
    findByPage(m_pages.currentPage());
}

void Varo_Dlg_Print_Freight::on_lineEdit_pageNumber_returnPressed()
{
    findByPage(m_pages.currentPage());
}

void Varo_Dlg_Print_Freight::on_btn_switch_clicked()
{
    resultsList->treeWidget()->clear();
    m_checks->clear();
    m_pages.reset();
    ui.treeWidget_detail->hide();
    ui.lbl_search_type->setText(ui.btn_switch->isChecked() ? QStringLiteral("查询已打印")
                                                           : QStringLiteral("查询未打印"));
}

void Varo_Dlg_Print_Freight::on_btn_more_clicked()
{
    const bool show = ui.btn_more->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui.label_21), static_cast<QWidget *>(ui.ledt_storeroomName),
                       static_cast<QWidget *>(ui.label_14), static_cast<QWidget *>(ui.combx_outboundState),
                       static_cast<QWidget *>(ui.label_6), static_cast<QWidget *>(ui.combx_level),
                       static_cast<QWidget *>(ui.label_24), static_cast<QWidget *>(ui.ledt_platOrderNumber)})
        w->setVisible(show);
}

bool Varo_Dlg_Print_Freight::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    if (Varo_SearchKey::handleNative(eventType, message, ui.btn_search))
        return true;
    return QDialog::nativeEvent(eventType, message, result);
}

// ------------------------------------------------------------------ rows ---

QString Varo_Dlg_Print_Freight::elideListText(const QStringList &parts, const QFontMetrics &metrics, int width)
{
    const QString elided = metrics.elidedText(parts.join(','), Qt::ElideRight, width);
    if (!elided.endsWith(QChar(0x2026)))
        return elided;
    QString kept = elided.size() >= 8 ? elided.left(elided.size() - 8) : elided;
    return kept + QChar(0x2026) + QStringLiteral("共") + QString::number(parts.size()) + QStringLiteral("张");
}

void Varo_Dlg_Print_Freight::wireCellLabel(QLabel *label)
{
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this, &Varo_Dlg_Print_Freight::slot_contextMenu);
    label->installEventFilter(this);
}

void Varo_Dlg_Print_Freight::buildFreightRow(QTreeWidget *tree, QTreeWidgetItem *item, const FreightOrder &order)
{
    item->setData(0, kRecordRole, order.toJson());
    const QString id = order.id();
    int column = 0;

    auto *box = new QCheckBox;
    box->setFixedSize(40, 38);
    box->setObjectName(QStringLiteral("rowCheck"));
    m_checks->addRowBox(item, box, id);
    ++column;

    const QList<OutboundHead> heads = order.outboundHeadList();
    bool picked = true;
    bool outbound = true;
    for (const OutboundHead &head : heads) {
        outbound = outbound && head.isPrinted();
        for (const PickingHead &pick : head.pickingHeadList())
            picked = picked && pick.isPrinted();
    }
    auto *status = new QWidget;
    auto *row = new QHBoxLayout(status);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 10, 0);
    const QPair<QString, bool> badges[] = {
        {QStringLiteral("快"), order.isPrinted()}, {QStringLiteral("拣"), picked}, {QStringLiteral("出"), outbound}};
    for (const auto &badge : badges) {
        auto *label = new QLabel(badge.first);
        label->setFixedSize(30, 30);
        label->setAlignment(Qt::AlignCenter);
        label->setObjectName(badge.second ? QStringLiteral("badgeDone") : QStringLiteral("badgeOpen"));
        row->addWidget(label);
    }
    auto *star = new QCheckBox;
    star->setFixedSize(26, 16);
    star->setProperty("freightId", id);
    star->setChecked(isCollectionFreight(id));
    star->setObjectName(QStringLiteral("collectionStar"));
    // Connected only now, so filling rows never rewrites print.config.
    connect(star, &QCheckBox::toggled, this, &Varo_Dlg_Print_Freight::slot_collection_toggled);
    row->addWidget(star);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    status->resize(tree->header()->sectionSize(column), 42);
    tree->setItemWidget(item, column++, status);

    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // Sized before the view shows them, so that no cell works out a size of
    // its own that the view's layout replaces at once.
    auto put = [&](QWidget *cell) {
        cell->resize(tree->header()->sectionSize(column), 42);
        tree->setItemWidget(item, column++, cell);
    };
    auto place = [&](const QString &text) {
        LabelClicked *label = Varo_WidgetHelpers::makeCellLabelCut(item, text, align, QString(), this,
                                                                   SLOT(slot_labelClicked()), 0, QString());
        put(label);
        wireCellLabel(label);
    };
    auto placeList = [&](const QStringList &parts) {
        const int width = tree->header()->sectionSize(column);
        const QString text = elideListText(parts, QFontMetrics(tree->font()), width);
        LabelClicked *label = Varo_WidgetHelpers::makeCellLabelCut(item, text, align, QString(), this,
                                                                   SLOT(slot_labelClicked()), 0, parts.join(','));
        label->setToolTip(parts.join(','));
        put(label);
        wireCellLabel(label);
    };

    if (!heads.isEmpty()) {
        place(heads.first().customerName());
        place(order.shipToContactName());
        place(heads.first().memberName());
    } else {
        column += 3;
    }
    const bool duranza = isNarrowWaybillList();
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
    QStringList outboundNumbers;
    for (const OutboundHead &head : heads)
        outboundNumbers << head.number();
    placeList(outboundNumbers);
}

void Varo_Dlg_Print_Freight::slot_collection_toggled(bool checked)
{
    const QString id = sender()->property("freightId").toString();
    if (checked)
        addCollectionFreight(id);
    else
        removeCollectionFreight(id);
}

void Varo_Dlg_Print_Freight::slot_labelClicked()
{
    auto *item = sender()->property("item").value<QTreeWidgetItem *>();
    QTreeWidget *tree = resultsList->treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setSelected(false);
    if (item && item->treeWidget() == tree)
        item->setSelected(true);
}

// ---------------------------------------------------------------- detail ---

void Varo_Dlg_Print_Freight::on_treeWidget_itemSelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = resultsList->treeWidget()->selectedItems();
    if (selected.isEmpty()) {
        ui.treeWidget_detail->hide();
        return;
    }
    QTreeWidget *detail = ui.treeWidget_detail;
    detail->show();
    detail->clear();
    const FreightOrder order(selected.first()->data(0, kRecordRole).toJsonObject());
    const QString address = order.shipToProvinceName() + order.shipToCityName() + order.shipToDistrictName()
                            + order.shipToTownName() + order.shipToAddress();
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    for (const OutboundLine &line : order.outboundLineList()) {
        auto *item = new QTreeWidgetItem(detail, 0);
        item->setText(0, QString::number(detail->topLevelItemCount()));
        const QString texts[] = {order.shipToContactName(),
                                 order.shipToContactPhone(),
                                 QString(),
                                 line.itemNumber(),
                                 line.itemName(),
                                 line.itemSpecCode(),
                                 line.itemSpecName(),
                                 line.itemUom(),
                                 QString::number(line.quantity(), 'f', 0),
                                 order.sourceSummary(),
                                 order.remark()};
        for (int column = 1; column <= 11; ++column) {
            LabelClicked *label;
            if (column == 3)
                label = Varo_WidgetHelpers::makeCellLabel(item, address, align, kCellStyle, nullptr, nullptr,
                                                          detail->header()->sectionSize(3) - 10, address);
            else
                label = Varo_WidgetHelpers::makeCellLabelCut(item, texts[column - 1], align, kCellStyle, this,
                                                             SLOT(slot_labelClicked2()), 0, QString());
            detail->setItemWidget(item, column, label);
            wireCellLabel(label);
        }
    }
}

void Varo_Dlg_Print_Freight::slot_labelClicked2()
{
    auto *item = sender()->property("item").value<QTreeWidgetItem *>();
    QTreeWidget *detail = ui.treeWidget_detail;
    for (int i = 0; i < detail->topLevelItemCount(); ++i)
        detail->topLevelItem(i)->setSelected(false);
    if (item && item->treeWidget() == detail)
        item->setSelected(true);
}

void Varo_Dlg_Print_Freight::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int *widths = kDetailWidths[isNarrowWaybillList() ? 1 : 0];
    // Never narrower than the caption.
    QHeaderView *header = ui.treeWidget_detail->header();
    for (int i = 0; i < 12; ++i)
        header->resizeSection(i, qMax(widths[i], header->sectionSizeHint(i)));
}

void Varo_Dlg_Print_Freight::slot_contextMenu(const QPoint &)
{
    QObject *label = sender();
    QMenu menu;
    const QPair<QString, void (Varo_Dlg_Print_Freight::*)()> items[] = {
        {QStringLiteral("复制"), &Varo_Dlg_Print_Freight::slot_menuCopy},
        {QStringLiteral("全选"), &Varo_Dlg_Print_Freight::slot_menuSelectAll},
        {QStringLiteral("修改"), &Varo_Dlg_Print_Freight::slot_menuEdit},
    };
    for (const auto &entry : items) {
        QAction *action = menu.addAction(entry.first);
        action->setData(QVariant::fromValue(label));
        connect(action, &QAction::triggered, this, entry.second);
    }
    menu.exec(QCursor::pos());
}

// The cell label a context-menu action was opened on.
QLabel *Varo_Dlg_Print_Freight::menuLabel(QObject *action)
{
    auto *a = qobject_cast<QAction *>(action);
    return a ? qobject_cast<QLabel *>(a->data().value<QObject *>()) : nullptr;
}

void Varo_Dlg_Print_Freight::slot_menuCopy()
{
    if (QLabel *label = menuLabel(sender()))
        QApplication::clipboard()->setText(label->text(), QClipboard::Clipboard);
}

void Varo_Dlg_Print_Freight::slot_menuSelectAll()
{
    QLabel *label = menuLabel(sender());
    if (!label)
        return;
    if (auto *cell = qobject_cast<LabelClicked *>(label))
        cell->makeSelectable();
    label->setSelection(0, label->text().size());
}

// ------------------------------------------------------------------ keys ---

bool Varo_Dlg_Print_Freight::eventFilter(QObject *watched, QEvent *event)
{
    // Press and release are timed by the events' own time stamps, so a
    // release that waited in the queue is still measured from the press.
    if (event->type() == QEvent::MouseButtonPress) {
        headerPressTime = qint64(static_cast<QInputEvent *>(event)->timestamp());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = watched->objectName();
        for (const auto &caption : kSortCaptions) {
            if (name != caption.first)
                continue;
            const qint64 released = qint64(static_cast<QInputEvent *>(event)->timestamp());
            const quint64 held = quint64(released - headerPressTime);
            if (held < kClickMs)
                setSort(caption.second);
            break;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        for (QTreeWidget *tree : {resultsList->treeWidget(), ui.treeWidget_detail}) {
            bool owns = false;
            for (int i = 0; i < tree->topLevelItemCount() && !owns; ++i) {
                for (int c = 0; c < 20 && !owns; ++c)
                    owns = tree->itemWidget(tree->topLevelItem(i), c) == watched;
            }
            if (!owns)
                continue;
            const QList<QTreeWidgetItem *> selected = tree->selectedItems();
            if (selected.isEmpty())
                return false;
            QTreeWidgetItem *current = selected.first();
            QTreeWidgetItem *to = key == Qt::Key_Up ? tree->itemAbove(current) : tree->itemBelow(current);
            if (to) {
                current->setSelected(false);
                to->setSelected(true);
                tree->scrollToItem(to);
            }
            return false;
        }
    }
    return false;
}

// -------------------------------------------------------------- printing ---

void Varo_Dlg_Print_Freight::on_btn_print_clicked()
{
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
            error = QStringLiteral("物流单 [") + order.number() + QStringLiteral("] 没有类型,请设置后再继续打印!");
            break;
        }
    }
    if (!error.isEmpty()) {
        Varo_Call::showInfo(error);
        activateWindow();
        return;
    }
    {
        Varo_Dlg_Print centre;
        centre.setFreightOrderIds(ids);
        centre.fillFreightOrders(orders.toVector());
        centre.exec();
        ui.btn_search->click();
    }
    activateWindow();
}
