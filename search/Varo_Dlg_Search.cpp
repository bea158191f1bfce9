/*
 * Builds a tabbed search window over five kinds of document (outbound, freight, picking, inbound
 * and putaway), each tab with its own number field, 查询 button, result list and detail panel. A
 * search empties that tab's panel and list, builds a find request from the typed fields, and runs
 * it through query() behind the busy overlay. Each found record becomes a numbered row holding its
 * JSON, and for some tabs its id. Picking a row fills the panel: outbound asks the service for the
 * order's details by id, while the other tabs read the JSON already stored on the row, lines
 * included. The scan home and the default button follow the shown tab, so a scan or a Return goes
 * to that tab's search.
 */
#include "search/Varo_Dlg_Search.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <type_traits>

#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/FreightOrder.h"
#include "service/records/InboundHead.h"
#include "service/records/InboundLine.h"
#include "service/records/OutboundDetail.h"
#include "service/records/PickingHead.h"
#include "service/records/PutawayHead.h"
#include "service/records/PutawayLine.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/InboundHeadFindRequest.h"
#include "service/requests/OutboundDetailFindRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PickingHeadFindRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_FitText.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ListFrame.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"
#include "ui_Varo_Dlg_Search.h"
#include "ui_Varo_Wg_Search_Freight.h"
#include "ui_Varo_Wg_Search_Inbound.h"
#include "ui_Varo_Wg_Search_Picking.h"
#include "ui_Varo_Wg_Search_Putaway.h"

// The window's pictures live in the static core library's resources, which
// must be registered by a call (outside any namespace).
static void initSearchResources()
{
    // The function-local static runs Q_INIT_RESOURCE only on the first call; later calls find it
    // already initialised, and Q_UNUSED keeps the otherwise unread flag from drawing a warning.
    static const bool registered = [] {
        Q_INIT_RESOURCE(search);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Column 0 of a result row holds the record's id under IdRole and its whole JSON under JsonRole;
// the two roles must differ, or one would overwrite the other.
constexpr int IdRole = Qt::UserRole;
constexpr int JsonRole = Qt::UserRole + 1;

// Empties a result or line tree without reporting a selection change: the
// row being discarded must not set off its detail query.
void emptyTree(QTreeWidget *tree)
{
    // The blocker lasts until the function returns, so clear() runs with the tree's signals off
    // and no handler sees an empty selection.
    const QSignalBlocker blocker(tree);
    tree->clear();
}

// A new last row numbered from 1 in column 0.
QTreeWidgetItem *appendNumberedRow(QTreeWidget *tree)
{
    auto *item = new QTreeWidgetItem();
    tree->addTopLevelItem(item);
    // The number is the row count after adding, so the first row reads 1 and the third 3; it stays
    // a running number only while rows are appended at the end after the tree was emptied, as both
    // callers do.
    item->setText(0, QString::number(tree->topLevelItemCount()));
    return item;
}

// A numbered result row holding the row's JSON, which its selection reads.
QTreeWidgetItem *appendRow(QTreeWidget *tree, const QJsonObject &json)
{
    QTreeWidgetItem *item = appendNumberedRow(tree);
    item->setData(0, JsonRole, QVariant(json));
    return item;
}

QJsonObject rowJson(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree->currentItem();
    // With no current row an empty object is returned, and a record built from it has empty
    // fields.
    return item ? item->data(0, JsonRole).toJsonObject() : QJsonObject();
}

void setTexts(QTreeWidgetItem *item, int firstColumn, const QStringList &texts)
{
    // Texts fill consecutive columns from firstColumn: firstColumn 1 with three texts sets columns
    // 1, 2 and 3 and leaves every other column as it was.
    for (int i = 0; i < texts.size(); ++i)
        item->setText(firstColumn + i, texts.at(i));
}

QString twoDecimals(double value)
{
    // Fixed notation with two decimals, so 3.456 shows as 3.46 and 2 as 2.00.
    return QString::number(value, 'f', 2);
}

QString wholeNumber(double value)
{
    // Fixed notation with no decimals, so 12.7 shows as 13.
    return QString::number(value, 'f', 0);
}

// The service's time text as it came; anything but a string shows nothing.
QString rawTimeText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// Untrimmed text decides whether the key goes out; the value sent is trimmed.
template <class Request> void setNumberIfTyped(Request &request, const QString &text)
{
    // A field holding only spaces is not empty, so it still sends the key, with an empty value; "
    // A12 " sends "A12".
    if (!text.isEmpty())
        request.setNumber(text.trimmed());
}

// An inbound or putaway element: the head object, carrying its line list
// under the same key as the element does (absent when the element has none).
template <class Head> Head headWithLines(const QJsonValue &element, const QString &headKey, const QString &linesKey)
{
    // The head object comes from the element's headKey; the line list sits beside it in the
    // element, so it is copied onto the head under linesKey, where the selection handlers read it
    // back with get().
    const QJsonObject row = element.toObject();
    Head head(row.value(headKey).toObject());
    head.set(linesKey, row.value(linesKey));
    return head;
}

// One row per line of an inbound or putaway order; the barcode stands under
// the forms' first heading "商品条码", the item number under "商品编号".
template <class Line> void fillLines(QTreeWidget *tree, const QJsonValue &lines)
{
    // Emptied first and without signals, so the tree only ever shows the lines of the order just
    // picked.
    emptyTree(tree);
    // A value that is not an array converts to an empty array, which leaves the tree empty.
    for (const Line &line : jsonArrayToRecords<Line>(lines.toArray())) {
        QTreeWidgetItem *item = appendNumberedRow(tree);
        // Columns 1 to 7 take barcode, item number, name, spec code, spec name, unit and quantity.
        setTexts(item, 1,
                 {line.itemBarcode(), line.itemNumber(), line.itemName(), line.itemSpecCode(), line.itemSpecName(),
                  line.itemUom(), wholeNumber(line.quantity())});
        // Only putaway lines fill column 8 with the quantity already there; because the branch is
        // decided at compile time, InboundLine needs no existQuantity().
        if constexpr (std::is_same_v<Line, PutawayLine>)
            item->setText(8, wholeNumber(line.existQuantity()));
    }
}

} // namespace

Varo_Dlg_Search::Varo_Dlg_Search(QWidget *parent)
    : QDialog(parent)
    , titleBar(nullptr)
    , ui(new Ui::Varo_Dlg_Search_Class)
    , pickingUi(new Ui::Varo_Wg_Search_Picking_Class)
    , inboundUi(new Ui::Varo_Wg_Search_Inbound_Class)
    , freightUi(new Ui::Varo_Wg_Search_Freight_Class)
    , putawayUi(new Ui::Varo_Wg_Search_Putaway_Class)
{
    // Registered before setupUi, so the form's pictures can be found when it is built.
    initSearchResources();
    // Binds the outbound button and tree by name. The tab forms come later
    // so that their own btn_search never reaches the outbound search.
    ui->setupUi(this);

    // Wraps the dialog in the station window frame and hands it slot_btn_main_clicked, the slot
    // that ends the dialog with -1.
    titleBar = Varo_WindowMode::openStationWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    // Each tab form is built into its page of the main form; its trees lose any design-time rows
    // and its inner tab widget starts on tab_0.
    putawayUi->setupUi(ui->tab_putaway);
    putawayUi->treeWidget->clear();
    putawayUi->treeWidget_detail->clear();
    putawayUi->tabWidget->setCurrentWidget(putawayUi->tab_0);
    Varo_WidgetHelpers::stretchHeaderSections(putawayUi->treeWidget->header());
    Varo_WidgetHelpers::stretchHeaderSections(putawayUi->treeWidget_detail->header());

    pickingUi->setupUi(ui->tab_picking);
    pickingUi->treeWidget->clear();
    pickingUi->tabWidget->setCurrentWidget(pickingUi->tab_0);
    Varo_WidgetHelpers::stretchHeaderSections(pickingUi->treeWidget->header());

    inboundUi->setupUi(ui->tab_inbound);
    inboundUi->treeWidget_inbound->clear();
    inboundUi->treeWidget_inbound_detail->clear();
    // Unlike the other trees, the inbound detail tree has its header shown explicitly.
    inboundUi->treeWidget_inbound_detail->setHeaderHidden(false);
    inboundUi->tabWidget->setCurrentWidget(inboundUi->tab_0);
    Varo_WidgetHelpers::stretchHeaderSections(inboundUi->treeWidget_inbound_detail->header());
    Varo_WidgetHelpers::stretchHeaderSections(inboundUi->treeWidget_inbound->header());

    freightUi->setupUi(ui->tab_freight);
    freightUi->treeWidget_freight->clear();
    // Only column 1 of the freight list, the order number, stretches; the other columns keep their
    // sizes.
    freightUi->treeWidget_freight->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The tab forms came after the window opened.
    Varo_WidgetHelpers::showTextsAsWritten(this);

    // Marking these number fields as scan fields lets the focus tracker and the scan home below
    // recognise them as scan targets.
    for (QLineEdit *field :
         {ui->ledt_outbound_number, ui->ledt_freight_number, putawayUi->ledt_number, pickingUi->ledt_picking_number,
          inboundUi->ledt_inbound_number, freightUi->ledt_freight_number})
        Varo_KeyGuard::markScanField(field);
    ui->treeWidget_outbound->clear();
    // Fixed widths for the outbound columns: time, number, the two-line freight and carrier cell,
    // and the cancelled flag.
    ui->treeWidget_outbound->setColumnWidth(1, 150);
    ui->treeWidget_outbound->setColumnWidth(2, 200);
    ui->treeWidget_outbound->setColumnWidth(3, 200);
    ui->treeWidget_outbound->setColumnWidth(6, 60);

    // The outbound tab is shown first; the tab-following step below reads the current tab to pick
    // the default button and the focused field.
    ui->tabWidget->setCurrentWidget(ui->tab_outbound);

    // The tab forms' widgets are not bound by name to this dialog, so their buttons and trees are
    // connected by hand here, after their setupUi calls.
    connect(freightUi->btn_search, &QPushButton::clicked, this, &Varo_Dlg_Search::slot_btn_search_freight_clicked);
    connect(freightUi->treeWidget_freight, &QTreeWidget::itemSelectionChanged, this,
            &Varo_Dlg_Search::slot_treeWidget_freight_itemSelectionChanged);
    connect(inboundUi->btn_search, &QPushButton::clicked, this, &Varo_Dlg_Search::slot_btn_search_inbound_clicked);
    connect(inboundUi->treeWidget_inbound, &QTreeWidget::itemSelectionChanged, this,
            &Varo_Dlg_Search::slot_treeWidget_inbound_itemSelectionChanged);
    connect(putawayUi->btn_search, &QPushButton::clicked, this, &Varo_Dlg_Search::slot_btn_search_putaway_clicked);
    connect(putawayUi->treeWidget, &QTreeWidget::itemSelectionChanged, this,
            &Varo_Dlg_Search::slot_treeWidget_putaway_itemSelectionChanged);
    connect(pickingUi->btn_search, &QPushButton::clicked, this, &Varo_Dlg_Search::slot_btn_search_picking_clicked);
    connect(pickingUi->treeWidget, &QTreeWidget::itemSelectionChanged, this,
            &Varo_Dlg_Search::slot_treeWidget_picking_itemSelectionChanged);

    // Each tab: its 查询 and the number of the documents it finds.
    struct TabSearch
    {
        QWidget *tab;
        QPushButton *search;
        QLineEdit *number;
    };
    // Each entry is matched to its tab by pointer, so the order of the list does not matter.
    const QList<TabSearch> searches = {
        {ui->tab_outbound, ui->btn_search, ui->ledt_outbound_number},
        {ui->tab_freight, freightUi->btn_search, freightUi->ledt_freight_number},
        {ui->tab_picking, pickingUi->btn_search, pickingUi->ledt_picking_number},
        {ui->tab_inbound, inboundUi->btn_search, inboundUi->ledt_inbound_number},
        {ui->tab_putaway, putawayUi->btn_search, putawayUi->ledt_number},
    };
    // A number scanned while a search runs, a message is up or the window
    // opens stands in the number field it was aimed at (出库单 has two: its
    // own and its waybill's), the shown tab's number when a button had the
    // keyboard; once a search has run (connected after it), the next scan
    // replaces the number.
    auto *home = new Varo_ScanHome(this);
    home->takeMarkedFields(Varo_ScanHome::Offer::InField);
    // Whichever marked scan field of this window takes the keyboard becomes the scan home's main
    // field, so the next scan lands there; focus moving to fields in other windows is ignored.
    connect(qApp, &QApplication::focusChanged, this, [this, home](QWidget *, QWidget *now) {
        auto *field = qobject_cast<QLineEdit *>(now);
        if (field && field->window() == this && Varo_KeyGuard::isScanField(field))
            home->setMainField(field);
    });
    for (const TabSearch &search : searches)
        connect(search.search, &QPushButton::clicked, this,
                [this, number = search.number] { Varo_WidgetHelpers::selectSearchedNumber(this, number); });
    // Return in a tab's fields runs that tab's search: its 查询 is the
    // dialog's default button while the tab is shown. None of them becomes
    // the default by taking the keyboard: a clicked 查询 that has it again
    // when its tab comes back would hand the default, once it lets the
    // keyboard go, to the 查询 of the tab shown in between, now hidden.
    for (const TabSearch &search : searches)
        search.search->setAutoDefault(false);
    // Captures the list by value, so the list is still there when currentChanged fires after the
    // constructor has returned.
    const auto followCurrentTab = [this, home, searches] {
        for (const TabSearch &search : searches) {
            if (search.tab != ui->tabWidget->currentWidget())
                continue;
            // setDefault(true) on one button of a dialog clears the flag on the others, so only
            // the shown tab's 查询 answers Return.
            search.search->setDefault(true);
            home->setMainField(search.number);
        }
    };
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, followCurrentTab);
    // Run once by hand so the opening tab is set up before any tab change happens.
    followCurrentTab();
    // It opens ready for a scan into the shown tab's number.
    for (const TabSearch &search : searches)
        if (search.tab == ui->tabWidget->currentWidget())
            search.number->setFocus(Qt::OtherFocusReason);

    // The detail captions hold their whole text in any font.
    Varo_FitText::fitLabelsToText(this);

    // Called last, after the freight form that holds the batch combo has been built.
    loadBatches();
}

// Only the form structs are deleted here; the widgets they set up belong to the dialog's widget
// tree, which deletes them.
Varo_Dlg_Search::~Varo_Dlg_Search()
{
    delete putawayUi;
    delete freightUi;
    delete inboundUi;
    delete pickingUi;
    delete ui;
}

Varo_CallResult Varo_Dlg_Search::query(const ApiRequest &request, const QString &busyText, const QString &failedStep)
{
    Varo_Call::Options options;
    options.tellFailure = false; // told below, without a prefix of our own
    // Rows in another shape than a list, or counted and not sent, are told as
    // such: never as a number the service does not know.
    options.result = Varo_Call::Options::ListOrNothing;
    // result.result holds the returned rows; the searches below walk through it only when ok() is
    // true.
    const Varo_CallResult result = Varo_Call::run(request, busyText, failedStep, options);
    if (!result.ok()) {
        Varo_Call::showInfo(Varo_Call::errorText(failedStep, result));
        activateWindow();
    }
    return result;
}

// A number typed that the service finds nothing under is told with the
// error tone, so a scan that found nothing is never taken for one that did;
// a search by filters alone just shows its empty list.
void Varo_Dlg_Search::tellNothingFound(const Varo_CallResult &result, const QString &failedStep,
                                       const QString &what, const QString &number)
{
    // Returns early in three cases: on failure, because query() has already told the user; when
    // any row was found; and when the number is blank. A failed query with a typed number
    // therefore adds nothing here.
    if (!result.ok() || !result.result.isEmpty() || number.trimmed().isEmpty())
        return;
    Varo_StationFrame::tellNotFound(failedStep + QLatin1Char('!'), number.trimmed(), what);
    activateWindow();
}

// The freight tab's batch combo; nothing reads it, and a failure leaves it
// empty without a word.
void Varo_Dlg_Search::loadBatches()
{
    Varo_ListFrame::loadBatches(freightUi->combx_batch_index);
}

// ------------------------------------------------------------------ outbound

void Varo_Dlg_Search::on_btn_search_clicked()
{
    // The panel and list are emptied before the query, so nothing from the last search shows
    // behind the busy overlay or after a failure.
    clearOutboundDetail();
    emptyTree(ui->treeWidget_outbound);

    OutboundHeadFindRequest request;
    // A like match is asked for; the customer and receiver filters are left out when blank, while
    // the hold flag is always sent, checked or not.
    request.setIsLike(true);
    const QString customer = ui->ledt_customer_name->text().trimmed();
    if (!customer.isEmpty())
        request.setErpCustomerName(customer);
    const QString receiver = ui->ledt_receiver_name->text().trimmed();
    if (!receiver.isEmpty())
        request.setReceiverName(receiver);
    // The waybill number follows setNumberIfTyped's rule: the untrimmed text decides whether it is
    // sent, and the trimmed text is what is sent.
    if (!ui->ledt_freight_number->text().isEmpty())
        request.setFeightOrderNumber(ui->ledt_freight_number->text().trimmed());
    setNumberIfTyped(request, ui->ledt_outbound_number->text());
    request.setIsHold(ui->checkBox_isHold->isChecked());
    request.setPageSize(0);

    const QString failedStep = QStringLiteral("出库单查询失败");
    const Varo_CallResult result = query(request, QStringLiteral("出库单查询中..."), failedStep);
    if (result.ok()) {
        for (const QJsonValue &element : result.result) {
            const OutboundHead head(element.toObject());
            // Each head is also kept by id; the map is only ever added to, so it holds every order
            // listed since the window opened, a later listing replacing an earlier entry with the
            // same id.
            outboundHeadMap.insert(head.id(), head);
            QTreeWidgetItem *item = appendRow(ui->treeWidget_outbound, head.toJson());
            item->setData(0, IdRole, head.id());
            // Columns 1 to 4 show time, number, the freight number with the carrier on a second
            // line, and the type's display name; columns 6 to 9 show cancelled, scanned, packed
            // and weight. Column 5 is left untouched.
            setTexts(item, 1,
                     {rawTimeText(head.time()), head.number(),
                      head.freightOrderNumber() + QLatin1Char('\n') + head.carrierName(),
                      Varo_Helpers::typeDisplayName(head.type())});
            setTexts(item, 6,
                     {Varo_Helpers::yesNoText(head.isCancelled()), Varo_Helpers::yesNoText(head.isScaned()),
                      Varo_Helpers::yesNoText(head.isPacked()), twoDecimals(head.actualWeight())});
        }
    }
    // Cleared once more after the list is filled, so each search ends with an empty detail panel
    // until a row is picked.
    clearOutboundDetail();
    // Named by the number typed: the order's own, else its waybill's.
    const QString outbound = ui->ledt_outbound_number->text();
    // With only a waybill number typed, an empty result names 物流单 and that number; with an order
    // number typed it names 出库单, whatever the waybill field holds.
    if (outbound.trimmed().isEmpty())
        tellNothingFound(result, failedStep, QStringLiteral("物流单"), ui->ledt_freight_number->text());
    else
        tellNothingFound(result, failedStep, QStringLiteral("出库单"), outbound);
}

void Varo_Dlg_Search::on_treeWidget_outbound_itemSelectionChanged()
{
    const QTreeWidgetItem *item = ui->treeWidget_outbound->currentItem();
    if (!item)
        return;
    const QString rowId = item->data(0, IdRole).toString();
    // Both branches give the id stored on the row, because the map is keyed by that same id.
    const QString id = outboundHeadMap.contains(rowId) ? outboundHeadMap.value(rowId).id() : rowId;

    // Another order's details never stay on screen while this one's are
    // asked for, nor after that query failed or found nothing.
    clearOutboundDetail();
    OutboundDetailFindRequest request;
    request.setId(id);
    const Varo_CallResult result =
        query(request, QStringLiteral("出库单详细信息查询中..."), QStringLiteral("出库单详细信息查询失败"));
    // A failed query or an empty result leaves the panel as cleared above.
    if (!result.ok() || result.result.isEmpty())
        return;

    // Only the first element is read; it bundles the shipping, head, freight and invoicing parts
    // shown below.
    const OutboundDetail detail(result.result.first().toObject());
    const OutboundShipping shipping = detail.outboundShipping();
    const OutboundHead head = detail.outboundHead();
    const FreightOrder freight = detail.freightOrder();
    const OutboundInvoicing invoicing = detail.outboundInvoicing();
    ui->lbl_paperNumber->setText(shipping.idCardNumber());
    ui->lbl_name->setText(shipping.idCardName());
    ui->lbl_mail->setText(shipping.email());
    ui->lbl_receive_name->setText(shipping.contactName());
    ui->lbl_phone->setText(shipping.contactPhone());
    ui->lbl_address->setText(shipping.address());
    // Times are shown as the service's raw text, and money and weights with two decimals.
    ui->lbl_create_time->setText(rawTimeText(head.time()));
    // The type is shown as sent here, while the list shows its display name.
    ui->lbl_outbound_type->setText(head.type());
    ui->lbl_source_number->setText(head.sourceNumber());
    ui->lbl_customer->setText(head.customerName());
    ui->lbl_carrier_name->setText(freight.carrierName());
    ui->lbl_carrier_number->setText(freight.number());
    ui->lbl_weight->setText(twoDecimals(freight.weight()));
    ui->lbl_standard_weight->setText(twoDecimals(freight.standardWeight()));
    ui->lbl_invoice_type->setText(invoicing.invoiceType());
    ui->lbl_invoice_title->setText(invoicing.invoiceTitle());
    ui->lbl_invoice_number->setText(invoicing.invoiceNumber());
    // The buyer's message comes from the head's source summary.
    ui->lbl_buyer_message->setText(head.sourceSummary());
    ui->lbl_invoice_amount->setText(twoDecimals(invoicing.invoiceAmount()));
    ui->lbl_invoice_content->setText(invoicing.invoiceItem());
    ui->lbl_invoice_time->setText(rawTimeText(invoicing.invoiceTime()));
}

void Varo_Dlg_Search::clearOutboundDetail()
{
    // Holds the same labels the outbound selection handler fills; a label added there must be
    // added here too, or it would keep the text of an earlier order.
    for (QLabel *label : {ui->lbl_paperNumber,    ui->lbl_name,
                          ui->lbl_mail,           ui->lbl_receive_name,
                          ui->lbl_phone,          ui->lbl_address,
                          ui->lbl_create_time,    ui->lbl_outbound_type,
                          ui->lbl_source_number,  ui->lbl_customer,
                          ui->lbl_carrier_name,   ui->lbl_carrier_number,
                          ui->lbl_weight,         ui->lbl_standard_weight,
                          ui->lbl_invoice_type,   ui->lbl_invoice_title,
                          ui->lbl_invoice_number, ui->lbl_buyer_message,
                          ui->lbl_invoice_amount, ui->lbl_invoice_content,
                          ui->lbl_invoice_time})
        label->clear();
}

// ------------------------------------------------------------------- freight

void Varo_Dlg_Search::slot_btn_search_freight_clicked()
{
    // This follows the outbound pattern: empty the panel and the list, query, fill the list, empty
    // the panel again, then report a typed number that found nothing.
    clearFreightDetail();
    emptyTree(freightUi->treeWidget_freight);
    FreightOrderFindRequest request;
    setNumberIfTyped(request, freightUi->ledt_freight_number->text());
    const QString failedStep = QStringLiteral("物流单查询失败");
    const Varo_CallResult result = query(request, QStringLiteral("物流单查询中..."), failedStep);
    if (result.ok()) {
        // Each row keeps the order's JSON, which the selection handler reads back, and its id.
        for (const FreightOrder &order : jsonArrayToRecords<FreightOrder>(result.result)) {
            QTreeWidgetItem *item = appendRow(freightUi->treeWidget_freight, order.toJson());
            item->setData(0, IdRole, order.id());
            // Columns 1 to 7 show number, consignee name and address, sender name and address,
            // printed flag and remark.
            setTexts(item, 1,
                     {order.number(), order.shipToContactName(), order.shipToAddress(), order.shipFromContactName(),
                      order.shipFromLocationAddress(), Varo_Helpers::yesNoText(order.isPrinted()), order.remark()});
        }
    }
    clearFreightDetail();
    tellNothingFound(result, failedStep, QStringLiteral("物流单"), freightUi->ledt_freight_number->text());
}

void Varo_Dlg_Search::slot_treeWidget_freight_itemSelectionChanged()
{
    if (!freightUi->treeWidget_freight->currentItem())
        return;
    // The details come from the JSON stored on the row, without a second query, unlike the
    // outbound tab.
    const FreightOrder order(rowJson(freightUi->treeWidget_freight));
    freightUi->lbl_to_address->setText(order.shipToAddress());
    freightUi->lbl_to_name->setText(order.shipToContactName());
    freightUi->lbl_to_phone->setText(order.shipToContactPhone());
    freightUi->lbl_from_address->setText(order.shipFromLocationAddress());
    freightUi->lbl_from_name->setText(order.shipFromContactName());
    freightUi->lbl_from_phone->setText(order.shipFromContactPhone());
    // The buyer's message; the list's remark column shows "remark".
    freightUi->lbl_remark->setText(order.sourceSummary());
}

void Varo_Dlg_Search::clearFreightDetail()
{
    // These are the labels the freight selection fills.
    for (QLabel *label :
         {freightUi->lbl_to_name, freightUi->lbl_to_phone, freightUi->lbl_to_address, freightUi->lbl_from_name,
          freightUi->lbl_from_phone, freightUi->lbl_from_address, freightUi->lbl_remark})
        label->clear();
}

// ------------------------------------------------------------------- picking

void Varo_Dlg_Search::slot_btn_search_picking_clicked()
{
    clearPickingDetail();
    emptyTree(pickingUi->treeWidget);
    PickingHeadFindRequest request;
    setNumberIfTyped(request, pickingUi->ledt_picking_number->text());
    const QString failedStep = QStringLiteral("拣货单查询失败");
    const Varo_CallResult result = query(request, QStringLiteral("拣货单查询中..."), failedStep);
    if (result.ok()) {
        // Pick rows keep their JSON but no id; only the outbound selection reads IdRole.
        for (const PickingHead &picking : jsonArrayToRecords<PickingHead>(result.result)) {
            QTreeWidgetItem *item = appendRow(pickingUi->treeWidget, picking.toJson());
            // The printed state shows as 已打印 or 未打印, and the creation time goes through
            // jsonDateText rather than raw text.
            setTexts(item, 1,
                     {picking.number(), picking.pickingBoxLabel(),
                      picking.isPrinted() ? QStringLiteral("已打印") : QStringLiteral("未打印"),
                      picking.outboundNumber(), picking.freightOrderNumber(),
                      Varo_Helpers::jsonDateText(picking.creationTime())});
        }
    }
    clearPickingDetail();
    tellNothingFound(result, failedStep, QStringLiteral("拣货单"), pickingUi->ledt_picking_number->text());
}

void Varo_Dlg_Search::slot_treeWidget_picking_itemSelectionChanged()
{
    if (!pickingUi->treeWidget->currentItem())
        return;
    const PickingHead picking(rowJson(pickingUi->treeWidget));
    pickingUi->lbl_time->setText(Varo_Helpers::jsonDateText(picking.creationTime()));
    pickingUi->lbl_freight_number->setText(picking.freightOrderNumber());
    pickingUi->lbl_owner->setText(picking.ownerUserName());
    pickingUi->lbl_box->setText(picking.pickingBoxLabel());
}

void Varo_Dlg_Search::clearPickingDetail()
{
    // These are the labels the picking selection fills.
    for (QLabel *label : {pickingUi->lbl_time, pickingUi->lbl_freight_number, pickingUi->lbl_owner, pickingUi->lbl_box})
        label->clear();
}

// ------------------------------------------------------------------- inbound

void Varo_Dlg_Search::slot_btn_search_inbound_clicked()
{
    clearInboundDetail();
    emptyTree(inboundUi->treeWidget_inbound);
    InboundHeadFindRequest request;
    setNumberIfTyped(request, inboundUi->ledt_inbound_number->text());
    const QString failedStep = QStringLiteral("入库单查询失败");
    const Varo_CallResult result = query(request, QStringLiteral("入库单查询中..."), failedStep);
    if (result.ok()) {
        for (const QJsonValue &element : result.result) {
            // Each element pairs a head with its lines, and headWithLines puts the lines on the
            // head, so the row's JSON carries both.
            const auto head =
                headWithLines<InboundHead>(element, QStringLiteral("inboundHead"), QStringLiteral("inboundLineList"));
            QTreeWidgetItem *item = appendRow(inboundUi->treeWidget_inbound, head.toJson());
            item->setData(0, IdRole, head.id());
            setTexts(item, 1,
                     {Varo_Helpers::jsonDateText(head.time()), head.number(),
                      Varo_Helpers::typeDisplayName(head.type()), head.storehouseName()});
        }
    }
    clearInboundDetail();
    tellNothingFound(result, failedStep, QStringLiteral("入库单"), inboundUi->ledt_inbound_number->text());
}

void Varo_Dlg_Search::slot_treeWidget_inbound_itemSelectionChanged()
{
    if (!inboundUi->treeWidget_inbound->currentItem())
        return;
    const InboundHead head(rowJson(inboundUi->treeWidget_inbound));
    inboundUi->lbl_time->setText(Varo_Helpers::jsonDateText(head.time()));
    inboundUi->lbl_type->setText(Varo_Helpers::typeDisplayName(head.type()));
    inboundUi->lbl_source->setText(head.sourceNumber());
    // The lines come from the row's own JSON, so picking an order needs no second query.
    fillLines<InboundLine>(inboundUi->treeWidget_inbound_detail, head.get(QStringLiteral("inboundLineList")));
}

void Varo_Dlg_Search::clearInboundDetail()
{
    for (QLabel *label : {inboundUi->lbl_time, inboundUi->lbl_type, inboundUi->lbl_source})
        label->clear();
    // The line tree is part of the detail panel, so it is emptied along with the labels.
    emptyTree(inboundUi->treeWidget_inbound_detail);
}

// ------------------------------------------------------------------- putaway

void Varo_Dlg_Search::slot_btn_search_putaway_clicked()
{
    clearPutawayDetail();
    emptyTree(putawayUi->treeWidget);
    PutawayHeadFindRequest request;
    setNumberIfTyped(request, putawayUi->ledt_number->text());
    const QString failedStep = QStringLiteral("上架单查询失败");
    const Varo_CallResult result = query(request, QStringLiteral("上架单查询中..."), failedStep);
    if (result.ok()) {
        for (const QJsonValue &element : result.result) {
            const auto head =
                headWithLines<PutawayHead>(element, QStringLiteral("putawayHead"), QStringLiteral("putawayLineList"));
            QTreeWidgetItem *item = appendRow(putawayUi->treeWidget, head.toJson());
            item->setData(0, IdRole, head.id());
            // Columns 1 to 8 show number, inbound order, type, submitter, storeroom, total
            // quantity, submitted state and time.
            setTexts(item, 1,
                     {head.number(), head.inboundOrderNumber(), Varo_Helpers::typeDisplayName(head.type()),
                      head.submitUserName(), head.storeroomName(), wholeNumber(head.sumQuantity()),
                      head.isSubmit() ? QStringLiteral("已提交") : QStringLiteral("未提交"),
                      Varo_Helpers::jsonDateText(head.time())});
        }
    }
    clearPutawayDetail();
    tellNothingFound(result, failedStep, QStringLiteral("上架单"), putawayUi->ledt_number->text());
}

void Varo_Dlg_Search::slot_treeWidget_putaway_itemSelectionChanged()
{
    if (!putawayUi->treeWidget->currentItem())
        return;
    const PutawayHead head(rowJson(putawayUi->treeWidget));
    putawayUi->lbl_time->setText(Varo_Helpers::jsonDateText(head.time()));
    putawayUi->lbl_type->setText(Varo_Helpers::typeDisplayName(head.type()));
    putawayUi->lbl_number->setText(head.inboundOrderNumber());
    // As on the inbound tab, the lines are read from the stored JSON; putaway lines also fill
    // column 8.
    fillLines<PutawayLine>(putawayUi->treeWidget_detail, head.get(QStringLiteral("putawayLineList")));
}

void Varo_Dlg_Search::clearPutawayDetail()
{
    for (QLabel *label : {putawayUi->lbl_time, putawayUi->lbl_type, putawayUi->lbl_number})
        label->clear();
    // The line tree is emptied with the labels, so no order's lines outlive its selection.
    emptyTree(putawayUi->treeWidget_detail);
}

void Varo_Dlg_Search::slot_btn_main_clicked()
{
    // Ends with -1, which tells leaving by the title bar apart from QDialog's accepted (1) and
    // rejected (0).
    done(-1);
}
