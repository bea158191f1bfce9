// The document search against the local router service over real HTTP: what
// each tab's search sends, the rows and detail panes it fills, the outbound
// detail query, failures told to the operator, that one click runs one
// search, and that a tab's number field keeps a number scanned while its
// search waits and gives the searched number up to the next scan. Scanner
// and keyboard text is typed into the fields, rows and buttons are clicked.

#include "search/Varo_Dlg_Search.h"
#include "service/Varo_Session.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/InboundHeadFindRequest.h"
#include "service/requests/OutboundDetailFindRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PickingHeadFindRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Wg_Header.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <optional>

using varo::test::DialogAnswerer;
using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kBatchMethod = BatchFindRequest::methodName();
const QString kOutboundMethod = OutboundHeadFindRequest::methodName();
const QString kDetailMethod = OutboundDetailFindRequest::methodName();

// One tab of the window: its page, position, number field, result tree,
// method, and the step its failure names when the service gives no text.
struct Tab
{
    QString page;
    int index;
    QString field;
    QString tree;
    QString method;
    QString failedStep;
};

const QList<Tab> kTabs = {
    {"tab_outbound", 0, "ledt_outbound_number", "treeWidget_outbound", kOutboundMethod, "出库单查询失败"},
    {"tab_freight", 1, "ledt_freight_number", "treeWidget_freight", FreightOrderFindRequest::methodName(),
     "物流单查询失败"},
    {"tab_picking", 2, "ledt_picking_number", "treeWidget", PickingHeadFindRequest::methodName(), "拣货单查询失败"},
    {"tab_inbound", 3, "ledt_inbound_number", "treeWidget_inbound", InboundHeadFindRequest::methodName(),
     "入库单查询失败"},
    {"tab_putaway", 4, "ledt_number", "treeWidget", PutawayHeadFindRequest::methodName(), "上架单查询失败"},
};

Tab tab(const QString &page)
{
    for (const Tab &t : kTabs) {
        if (t.page == page)
            return t;
    }
    return {};
}

// The outbound pane's labels, in the order the detail sets them.
const QStringList kOutboundLabels = {
    "lbl_paperNumber",   "lbl_name",           "lbl_mail",          "lbl_receive_name",    "lbl_phone",
    "lbl_address",       "lbl_create_time",    "lbl_outbound_type", "lbl_source_number",   "lbl_customer",
    "lbl_carrier_name",  "lbl_carrier_number", "lbl_weight",        "lbl_standard_weight", "lbl_invoice_type",
    "lbl_invoice_title", "lbl_invoice_number", "lbl_buyer_message", "lbl_invoice_amount",  "lbl_invoice_content",
    "lbl_invoice_time"};

// One row per tab, by its page's name.
void addTabRows()
{
    QTest::addColumn<QString>("page");
    for (const Tab &t : kTabs)
        QTest::newRow(qPrintable(t.page)) << t.page;
}

// A reply that finds one document of the tab's kind: a search by number
// that finds nothing is told.
RouterReply oneFound(const QString &page)
{
    const QJsonObject row{{"id", "1"}, {"number", "DOC-1"}};
    if (page == "tab_inbound" || page == "tab_putaway")
        return RouterReply::result({QJsonObject{{page == "tab_inbound" ? "inboundHead" : "putawayHead", row}}});
    return RouterReply::result({row});
}

// The parameters of the call's own, without the router's common ones.
QJsonObject ownParams(const RouterCall &call)
{
    QJsonObject params = call.params;
    for (const char *common : {"method", "app_key", "session", "timestamp", "format", "sign_method", "v"})
        params.remove(QLatin1String(common));
    return params;
}

// Types as a scanner or keyboard does, one key event per character; QTest's
// own keyClicks takes only ASCII.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString localMinute(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// Each row's texts joined by "|".
QStringList rowTexts(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < tree->columnCount(); ++c)
            cells << tree->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QJsonObject outboundDetail(const QString &id, const QString &receiver)
{
    return QJsonObject{{"outboundHead", QJsonObject{{"id", id},
                                                    {"time", "2026-12-13 09:12:05"},
                                                    {"type", "EC_SHIPMENT"},
                                                    {"sourceNumber", "TB4455667788"},
                                                    {"customerName", "优品电商"},
                                                    {"sourceSummary", "请周末送货"}}},
                       {"outboundShipping", QJsonObject{{"contactName", receiver},
                                                        {"contactPhone", "13800138000"},
                                                        {"address", "北京市朝阳区建国路88号"},
                                                        {"idCardNumber", "110105199001011234"},
                                                        {"idCardName", receiver},
                                                        {"email", "lilei@example.com"}}},
                       {"freightOrder", QJsonObject{{"number", "SF1300000001"},
                                                    {"carrierName", "顺丰速运"},
                                                    {"weight", 1.356},
                                                    {"standardWeight", 1.2}}},
                       {"outboundInvoicing", QJsonObject{{"invoiceType", "COMMON"},
                                                         {"invoiceTitle", "优品电商"},
                                                         {"invoiceNumber", "04412345"},
                                                         {"invoiceItem", "日用品"},
                                                         {"invoiceAmount", 128.5},
                                                         {"invoiceTime", "2026-12-13 09:30:00"}}}};
}

} // namespace

class tst_DlgSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnTheOutboundTab_data();
    void opensOnTheOutboundTab();
    void windowColumnsAndPictures();
    void sampleRepliesFillEveryTab();
    void outboundSearchSendsTheFilters_data();
    void outboundSearchSendsTheFilters();
    void outboundRowsAndTheirDetail();
    void searchingAgainAsksNoDetailForTheDiscardedRow();
    void tabSearchSendsTheNumberOnlyWhenTyped_data();
    void tabSearchSendsTheNumberOnlyWhenTyped();
    void tabRowsAndTheirDetail_data();
    void tabRowsAndTheirDetail();
    void failuresAreTold_data();
    void failuresAreTold();
    void numberThatFindsNothingIsTold_data();
    void numberThatFindsNothingIsTold();
    void oneClickRunsOnlyItsOwnSearch_data();
    void oneClickRunsOnlyItsOwnSearch();
    void returnInAFieldRunsItsTabsSearch_data();
    void returnInAFieldRunsItsTabsSearch();
    void returnSearchesAfterAClickOnSearchAndATabRoundTrip_data();
    void returnSearchesAfterAClickOnSearchAndATabRoundTrip();
    void nextScanReplacesTheSearchedNumber_data();
    void nextScanReplacesTheSearchedNumber();
    void aPersonsTypingSearchesTheWholeNumber_data();
    void aPersonsTypingSearchesTheWholeNumber();
    void scansWhileTheWindowOpensStandInTheNumberField_data();
    void scansWhileTheWindowOpensStandInTheNumberField();
    void personsFirstKeysAsTheWindowOpensGoOnInTheField();
    void closing_data();
    void closing();

private:
    std::unique_ptr<Varo_Dlg_Search> openSearch();
    QWidget *page(const QString &name) const;
    template <class T> T *in(const QString &pageName, const QString &name) const
    {
        QWidget *p = page(pageName);
        return p ? p->findChild<T *>(name) : nullptr;
    }
    void showTab(const Tab &t);
    // The open window active on the tab, every search answered with no rows,
    // the keyboard in the tab's number field and the journal empty: the
    // field, or null when any of it failed.
    QLineEdit *keyboardInNumberField(const Tab &t);
    void type(const Tab &t, const QString &text);
    void runSearch(const Tab &t);
    void clickRow(QTreeWidget *tree, int row);
    QStringList methods() const;

    TestRouterService *service = nullptr;
    DialogAnswerer *answerer = nullptr;
    Varo_Dlg_Search *dialog = nullptr;
};

void tst_DlgSearch::init()
{
    service = new TestRouterService(this);
    QVERIFY(service->start());
    varo::test::useTestService(*service);
    answerer = new DialogAnswerer(this);
    // Every window opens with the batch list of its freight tab.
    service->setReply(kBatchMethod, RouterReply::result({QJsonObject{{"batchNumber", "B-01"}}}));
}

void tst_DlgSearch::cleanup()
{
    dialog = nullptr;
    delete answerer;
    answerer = nullptr;
    delete service;
    service = nullptr;
}

std::unique_ptr<Varo_Dlg_Search> tst_DlgSearch::openSearch()
{
    auto search = std::make_unique<Varo_Dlg_Search>();
    dialog = search.get();
    // Room for the rows under the fixed detail panes.
    search->showNormal();
    search->setGeometry(0, 0, 1280, 1400);
    if (!QTest::qWaitForWindowExposed(search.get()))
        qWarning("the search window was never exposed");
    return search;
}

QWidget *tst_DlgSearch::page(const QString &name) const
{
    return dialog ? dialog->findChild<QWidget *>(name) : nullptr;
}

void tst_DlgSearch::showTab(const Tab &t)
{
    auto *tabs = dialog->findChild<QTabWidget *>("tabWidget", Qt::FindDirectChildrenOnly);
    QVERIFY(tabs);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(t.index).center());
    QCOMPARE(tabs->currentWidget()->objectName(), t.page);
}

QLineEdit *tst_DlgSearch::keyboardInNumberField(const Tab &t)
{
    if (!dialog || !varo::test::showActive(*dialog))
        return nullptr;
    for (const Tab &other : kTabs)
        service->setReply(other.method, oneFound(other.page));
    showTab(t);
    auto *field = in<QLineEdit>(t.page, t.field);
    if (!field)
        return nullptr;
    field->setFocus();
    if (!QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }))
        return nullptr;
    service->clearJournal();
    return field;
}

void tst_DlgSearch::type(const Tab &t, const QString &text)
{
    auto *field = in<QLineEdit>(t.page, t.field);
    QVERIFY(field);
    field->setFocus();
    field->clear();
    typeInto(field, text);
}

void tst_DlgSearch::runSearch(const Tab &t)
{
    auto *button = in<QPushButton>(t.page, "btn_search");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_DlgSearch::clickRow(QTreeWidget *tree, int row)
{
    QTreeWidgetItem *item = tree->topLevelItem(row);
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

QStringList tst_DlgSearch::methods() const
{
    QStringList names;
    for (const RouterCall &call : service->journal())
        names << call.method;
    return names;
}

void tst_DlgSearch::opensOnTheOutboundTab_data()
{
    QTest::addColumn<bool>("batchesFound");
    QTest::newRow("batches listed") << true;
    QTest::newRow("batch query fails, quietly") << false;
}

void tst_DlgSearch::opensOnTheOutboundTab()
{
    QFETCH(bool, batchesFound);
    service->script(kBatchMethod, batchesFound ? RouterReply::result(
                                      {QJsonObject{{"batchNumber", "B-01"}}, QJsonObject{{"batchNumber", "B-02"}}})
                                               : RouterReply::error("50", "批次服务不可用"));
    auto search = openSearch();

    QCOMPARE(methods(), QStringList{kBatchMethod});
    QCOMPARE(ownParams(service->lastCall()), (QJsonObject{{"isPrintFreihgtorder", "true"}}));
    auto *batches = in<QComboBox>("tab_freight", "combx_batch_index");
    QVERIFY(batches);
    QCOMPARE(batches->count(), batchesFound ? 2 : 0);
    if (batchesFound)
        QCOMPARE(batches->itemText(1), QStringLiteral("B-02"));
    QCOMPARE(batches->currentText(), QString());
    QVERIFY(answerer->shown().isEmpty());

    auto *tabs = search->findChild<QTabWidget *>("tabWidget", Qt::FindDirectChildrenOnly);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tab_outbound"));
    QCOMPARE(in<QTabWidget>("tab_outbound", "tabWidget_ountbound")->currentWidget()->objectName(),
             QStringLiteral("tab_11"));
    for (const QString &label : kOutboundLabels)
        QCOMPARE(in<QLabel>("tab_outbound", label)->text(), QString());
    for (const QString &tabPage : QStringList{"tab_picking", "tab_inbound", "tab_putaway"})
        QCOMPARE(in<QTabWidget>(tabPage, "tabWidget")->currentWidget()->objectName(), QStringLiteral("tab_0"));
    QVERIFY(!in<QTreeWidget>("tab_inbound", "treeWidget_inbound_detail")->isHeaderHidden());
    QVERIFY(in<QTreeWidget>("tab_putaway", "treeWidget_detail")->isHeaderHidden());
    // The title bar sits above the window's own title strip.
    QVERIFY(search->findChild<Varo_Wg_Header *>());
    // The window's style sheet selects it by this name.
    QCOMPARE(search->objectName(), QStringLiteral("Varo_Dlg_Search_Class"));
}

void tst_DlgSearch::windowColumnsAndPictures()
{
    auto search = openSearch();
    auto *outbound = in<QTreeWidget>("tab_outbound", "treeWidget_outbound");
    QCOMPARE(outbound->columnCount(), 10);
    QCOMPARE(outbound->headerItem()->text(3), QStringLiteral("物流单号\n物流公司"));
    const QList<QPair<int, int>> widths = {{1, 150}, {2, 200}, {3, 200}, {6, 60}};
    for (const auto &width : widths)
        QCOMPARE(outbound->columnWidth(width.first), width.second);
    QCOMPARE(in<QLabel>("tab_outbound", "label_12")->text(), QStringLiteral("   收货人："));

    // Column counts and the first heading of each tab's trees.
    const QList<QPair<QString, QString>> trees = {
        {"tab_freight", "treeWidget_freight"}, {"tab_picking", "treeWidget"},
        {"tab_inbound", "treeWidget_inbound"}, {"tab_inbound", "treeWidget_inbound_detail"},
        {"tab_putaway", "treeWidget"},         {"tab_putaway", "treeWidget_detail"}};
    const QList<int> columns = {8, 7, 5, 8, 9, 9};
    for (int i = 0; i < trees.size(); ++i) {
        auto *tree = in<QTreeWidget>(trees[i].first, trees[i].second);
        QVERIFY2(tree, qPrintable(trees[i].second));
        QCOMPARE(tree->columnCount(), columns[i]);
        QCOMPARE(tree->headerItem()->text(0), QString());
    }
    auto *freightHeader = in<QTreeWidget>("tab_freight", "treeWidget_freight")->header();
    QCOMPARE(freightHeader->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(in<QTreeWidget>("tab_picking", "treeWidget")->header()->sectionResizeMode(0), QHeaderView::Stretch);

    // The pictures the style sheets name are in the program's resources.
    for (const char *path :
         {":/Other/Resources/Other/inquire.png", ":/Other/Resources/Other/scrollbar_bg.png",
          ":/Other/Resources/Other/scrollbar_normal.png", ":/Logistics/Resources/打印物流单/check_normal.png",
          ":/Logistics/Resources/打印物流单/check_press.png", ":/Logistics/Resources/打印物流单/more.png"})
        QVERIFY2(!QPixmap(QString::fromUtf8(path)).isNull(), path);
}

void tst_DlgSearch::sampleRepliesFillEveryTab()
{
    // What scripts/run serves to a new user, with nothing scripted over it.
    delete service;
    service = new TestRouterService(this);
    QVERIFY(service->start());
    varo::test::useTestService(*service);
    service->addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    auto search = openSearch();
    QVERIFY(in<QComboBox>("tab_freight", "combx_batch_index")->count() > 0);

    // Per tab: a detail label the first row fills, and its line tree.
    const QList<QPair<QString, QString>> filled = {{"lbl_receive_name", ""},
                                                   {"lbl_to_name", ""},
                                                   {"lbl_owner", ""},
                                                   {"lbl_source", "treeWidget_inbound_detail"},
                                                   {"lbl_number", "treeWidget_detail"}};
    for (int i = 0; i < kTabs.size(); ++i) {
        const Tab &t = kTabs[i];
        showTab(t);
        runSearch(t);
        auto *tree = in<QTreeWidget>(t.page, t.tree);
        QVERIFY2(tree->topLevelItemCount() > 0, qPrintable(t.page));
        clickRow(tree, 0);
        QVERIFY2(!in<QLabel>(t.page, filled[i].first)->text().isEmpty(), qPrintable(filled[i].first));
        if (!filled[i].second.isEmpty())
            QVERIFY(in<QTreeWidget>(t.page, filled[i].second)->topLevelItemCount() > 0);
    }
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::outboundSearchSendsTheFilters_data()
{
    QTest::addColumn<QString>("outboundNumber");
    QTest::addColumn<QString>("freightNumber");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QJsonObject>("sent");

    const QJsonObject always{{"isLike", "true"}, {"isHold", "false"}, {"pageSize", "0"}};
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ""
                                   << "" << false << always;
    // The client never sends an empty text, so blanks send nothing either.
    QTest::newRow("blanks only, held orders")
        << "   "
        << "  "
        << "  "
        << " " << true << QJsonObject{{"isLike", "true"}, {"isHold", "true"}, {"pageSize", "0"}};
    QTest::newRow("every filter, trimmed") << " OB20261213001 "
                                           << "  SF1300000001"
                                           << " 李雷 "
                                           << "优品 " << false
                                           << QJsonObject{{"isLike", "true"},
                                                          {"isHold", "false"},
                                                          {"pageSize", "0"},
                                                          {"number", "OB20261213001"},
                                                          {"feightOrderNumber", "SF1300000001"},
                                                          {"receiverName", "李雷"},
                                                          {"erpCustomerName", "优品"}};
}

void tst_DlgSearch::outboundSearchSendsTheFilters()
{
    QFETCH(QString, outboundNumber);
    QFETCH(QString, freightNumber);
    QFETCH(QString, receiver);
    QFETCH(QString, customer);
    QFETCH(bool, held);
    QFETCH(QJsonObject, sent);

    auto search = openSearch();
    const QList<QPair<QString, QString>> fields = {{"ledt_outbound_number", outboundNumber},
                                                   {"ledt_freight_number", freightNumber},
                                                   {"ledt_receiver_name", receiver},
                                                   {"ledt_customer_name", customer}};
    for (const auto &field : fields) {
        auto *edit = in<QLineEdit>("tab_outbound", field.first);
        edit->setFocus();
        typeInto(edit, field.second);
    }
    if (held)
        QTest::mouseClick(in<QCheckBox>("tab_outbound", "checkBox_isHold"), Qt::LeftButton);
    service->script(kOutboundMethod, RouterReply::result({}));
    service->clearJournal();
    runSearch(tab("tab_outbound"));

    QCOMPARE(methods(), QStringList{kOutboundMethod});
    QCOMPARE(ownParams(service->lastCall()), sent);
    QCOMPARE(in<QTreeWidget>("tab_outbound", "treeWidget_outbound")->topLevelItemCount(), 0);
    // Nothing found: told only of a search by a number, blanks being none.
    const QString number = sent.value("number").toString();
    QCOMPARE(answerer->messageTexts(), number.isEmpty() ? QStringList()
                                                        : QStringList{"出库单查询失败!\n未找到出库单[" + number + ']'});
}

void tst_DlgSearch::outboundRowsAndTheirDetail()
{
    auto search = openSearch();
    QJsonObject details{{"8100001", outboundDetail("8100001", "李雷")}};
    service->setHandler(kDetailMethod, [&details](const RouterCall &call) {
        const QString id = call.params.value("id").toString();
        if (id == "8100002")
            return RouterReply::error("40", "出库单不存在");
        if (!details.contains(id))
            return RouterReply::result({});
        return RouterReply::result({details.value(id), outboundDetail(id, "第二条不显示")});
    });
    service->script(kOutboundMethod,
                    RouterReply::result({QJsonObject{{"id", "8100001"},
                                                     {"number", "OB1"},
                                                     {"time", "2026-12-13 09:12:05"},
                                                     {"type", "EC_SHIPMENT"},
                                                     {"carrierName", "顺丰速运"},
                                                     {"freightOrderNumber", "SF1"},
                                                     {"isCancelled", true},
                                                     {"isScaned", true},
                                                     {"isPacked", false},
                                                     {"actualWeight", 1.3}},
                                         // A time as a number, no flags, no weight, no type.
                                         QJsonObject{{"id", "8100002"}, {"number", "OB2"}, {"time", 1796952725000.0}},
                                         QJsonObject{{"id", "8100003"}, {"number", "OB3"}, {"type", "NEW_KIND"}}}));
    runSearch(tab("tab_outbound"));

    auto *tree = in<QTreeWidget>("tab_outbound", "treeWidget_outbound");
    QCOMPARE(rowTexts(tree), (QStringList{"1|2026-12-13 09:12:05|OB1|SF1\n顺丰速运|电商发货||是|是|否|1.30",
                                          "2||OB2|\n|||否|否|否|0.00", "3||OB3|\n|NEW_KIND||否|否|否|0.00"}));
    QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("8100001"));
    QCOMPARE(tree->topLevelItem(0)->data(0, Qt::UserRole + 1).toJsonObject().value("number").toString(),
             QStringLiteral("OB1"));
    QVERIFY(tree->selectedItems().isEmpty());

    service->clearJournal();
    clickRow(tree, 0);
    QCOMPARE(methods(), QStringList{kDetailMethod});
    QCOMPARE(ownParams(service->lastCall()), (QJsonObject{{"id", "8100001"}}));
    const QStringList expected = {"110105199001011234",
                                  "李雷",
                                  "lilei@example.com",
                                  "李雷",
                                  "13800138000",
                                  "北京市朝阳区建国路88号",
                                  "2026-12-13 09:12:05",
                                  "EC_SHIPMENT",
                                  "TB4455667788",
                                  "优品电商",
                                  "顺丰速运",
                                  "SF1300000001",
                                  "1.36",
                                  "1.20",
                                  "COMMON",
                                  "优品电商",
                                  "04412345",
                                  "请周末送货",
                                  "128.50",
                                  "日用品",
                                  "2026-12-13 09:30:00"};
    for (int i = 0; i < kOutboundLabels.size(); ++i) {
        QCOMPARE(in<QLabel>("tab_outbound", kOutboundLabels[i])->text(), expected[i]);
        QCOMPARE(in<QLabel>("tab_outbound", kOutboundLabels[i])->textFormat(), Qt::PlainText);
    }

    // A failing detail: the first order's consignee must not stay on screen.
    clickRow(tree, 1);
    QCOMPARE(ownParams(service->lastCall()), (QJsonObject{{"id", "8100002"}}));
    QCOMPARE(answerer->shown().size(), 1);
    QCOMPARE(answerer->shown().last().text, QStringLiteral("出库单不存在"));
    for (const QString &label : kOutboundLabels)
        QCOMPARE(in<QLabel>("tab_outbound", label)->text(), QString());

    // Back to a good one, then an order without details: empty, and no word.
    clickRow(tree, 0);
    QCOMPARE(in<QLabel>("tab_outbound", "lbl_receive_name")->text(), QStringLiteral("李雷"));
    clickRow(tree, 2);
    QCOMPARE(ownParams(service->lastCall()), (QJsonObject{{"id", "8100003"}}));
    for (const QString &label : kOutboundLabels)
        QCOMPARE(in<QLabel>("tab_outbound", label)->text(), QString());
    QCOMPARE(answerer->shown().size(), 1);
}

void tst_DlgSearch::searchingAgainAsksNoDetailForTheDiscardedRow()
{
    auto search = openSearch();
    service->setReply(kDetailMethod, RouterReply::result({outboundDetail("8100001", "李雷")}));
    service->setReply(kOutboundMethod, RouterReply::result({QJsonObject{{"id", "8100001"}, {"number", "OB1"}}}));
    runSearch(tab("tab_outbound"));
    auto *tree = in<QTreeWidget>("tab_outbound", "treeWidget_outbound");
    clickRow(tree, 0);
    QCOMPARE(in<QLabel>("tab_outbound", "lbl_receive_name")->text(), QStringLiteral("李雷"));

    service->clearJournal();
    runSearch(tab("tab_outbound"));
    QCOMPARE(methods(), QStringList{kOutboundMethod});
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(tree->selectedItems().isEmpty());
    for (const QString &label : kOutboundLabels)
        QCOMPARE(in<QLabel>("tab_outbound", label)->text(), QString());
}

void tst_DlgSearch::tabSearchSendsTheNumberOnlyWhenTyped_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QJsonObject>("sent");

    for (const QString &p : QStringList{"tab_freight", "tab_picking", "tab_inbound", "tab_putaway"}) {
        QTest::addRow("%s, nothing typed", qPrintable(p)) << p << "" << QJsonObject();
        QTest::addRow("%s, blanks", qPrintable(p)) << p << "   " << QJsonObject();
        QTest::addRow("%s, trimmed", qPrintable(p)) << p << "  NO-0042 " << QJsonObject{{"number", "NO-0042"}};
    }
}

void tst_DlgSearch::tabSearchSendsTheNumberOnlyWhenTyped()
{
    QFETCH(QString, page);
    QFETCH(QString, typed);
    QFETCH(QJsonObject, sent);

    auto search = openSearch();
    const Tab t = tab(page);
    showTab(t);
    // Another tab's field never reaches this tab's search.
    auto *outboundField = in<QLineEdit>("tab_outbound", "ledt_outbound_number");
    outboundField->setText(QStringLiteral("OB-ELSEWHERE"));
    type(t, typed);
    service->script(t.method, oneFound(page));
    service->clearJournal();
    runSearch(t);

    QCOMPARE(methods(), QStringList{t.method});
    QCOMPARE(ownParams(service->lastCall()), sent);
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::tabRowsAndTheirDetail_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QJsonArray>("reply");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QJsonObject>("firstDetail"); // label name -> text
    QTest::addColumn<QJsonObject>("secondDetail");
    QTest::addColumn<QString>("lineTree"); // empty: the tab has none
    QTest::addColumn<QStringList>("firstLines");

    const qint64 created = 1796952725000;
    const QString createdText = localMinute(created);

    QTest::newRow("freight") << "tab_freight"
                             << QJsonArray{QJsonObject{{"id", "7100001"},
                                                       {"number", "SF1"},
                                                       {"shipToContactName", "李雷"},
                                                       {"shipToContactPhone", "13800138000"},
                                                       {"shipToAddress", "北京朝阳"},
                                                       {"shipFromContactName", "演示仓"},
                                                       {"shipFromContactPhone", "021-5555"},
                                                       {"shipFromLocationAddress", "上海嘉定"},
                                                       {"isPrinted", true},
                                                       {"remark", "易碎"},
                                                       {"sourceSummary", "周末送"}},
                                           QJsonObject{{"id", "7100002"}, {"number", "ZT2"}}}
                             << QStringList{"1|SF1|李雷|北京朝阳|演示仓|上海嘉定|是|易碎", "2|ZT2|||||否|"}
                             << QJsonObject{{"lbl_to_name", "李雷"},        {"lbl_to_phone", "13800138000"},
                                            {"lbl_to_address", "北京朝阳"}, {"lbl_from_name", "演示仓"},
                                            {"lbl_from_phone", "021-5555"}, {"lbl_from_address", "上海嘉定"},
                                            {"lbl_remark", "周末送"}}
                             << QJsonObject{{"lbl_to_name", ""}, {"lbl_remark", ""}} << QString() << QStringList();

    // The service's texts are shown as written, whatever they look like.
    QTest::newRow("freight, texts like markup")
        << "tab_freight"
        << QJsonArray{QJsonObject{{"id", "7100003"},
                                  {"number", "SF3"},
                                  {"shipToContactName", "<b>王</b><img src=\"x\">"},
                                  {"shipToAddress", "<h1>x</h1>"}},
                      QJsonObject{{"id", "7100004"}, {"number", "ZT4"}, {"remark", "<i>斜</i>"}}}
        << QStringList{"1|SF3|<b>王</b><img src=\"x\">|<h1>x</h1>|||否|", "2|ZT4|||||否|<i>斜</i>"}
        << QJsonObject{{"lbl_to_name", "<b>王</b><img src=\"x\">"}, {"lbl_to_address", "<h1>x</h1>"}}
        << QJsonObject{{"lbl_to_name", ""}, {"lbl_to_address", ""}} << QString() << QStringList();

    QTest::newRow("picking") << "tab_picking"
                             << QJsonArray{QJsonObject{{"id", "9100001"},
                                                       {"number", "PK1"},
                                                       {"pickingBoxLabel", "A-03"},
                                                       {"isPrinted", true},
                                                       {"outboundNumber", "OB1"},
                                                       {"freightOrderNumber", "SF1"},
                                                       {"ownerUserName", "王芳"},
                                                       {"creationTime", QString::number(created)}},
                                           QJsonObject{{"number", "PK2"}, {"creationTime", "昨天 10:40"}}}
                             << QStringList{"1|PK1|A-03|已打印|OB1|SF1|" + createdText, "2|PK2||未打印|||昨天 10:40"}
                             << QJsonObject{{"lbl_time", createdText},
                                            {"lbl_freight_number", "SF1"},
                                            {"lbl_owner", "王芳"},
                                            {"lbl_box", "A-03"}}
                             << QJsonObject{{"lbl_time", "昨天 10:40"}, {"lbl_owner", ""}} << QString()
                             << QStringList();

    const QJsonArray inboundLines{QJsonObject{{"itemNumber", "10023"},
                                              {"itemBarcode", "6901234567892"},
                                              {"itemName", "保温杯"},
                                              {"itemSpecCode", "10023-BL"},
                                              {"itemSpecName", "蓝色"},
                                              {"itemUom", "件"},
                                              {"quantity", 119.6}},
                                  QJsonObject{{"itemNumber", "10031"}, {"itemName", "收纳袋"}}};
    QTest::newRow("inbound") << "tab_inbound"
                             << QJsonArray{QJsonObject{{"inboundHead", QJsonObject{{"id", "4100001"},
                                                                                   {"number", "IB1"},
                                                                                   {"type", "RECEIPT"},
                                                                                   {"storehouseName", "嘉定仓"},
                                                                                   {"sourceNumber", "PO8"},
                                                                                   {"time", QString::number(created)}}},
                                                       {"inboundLineList", inboundLines}},
                                           // No line list, a time as a number, an unknown type.
                                           QJsonObject{{"inboundHead", QJsonObject{{"id", "4100002"},
                                                                                   {"number", "IB2"},
                                                                                   {"type", "NEW_KIND"},
                                                                                   {"time", 1796952725000.0}}}}}
                             << QStringList{"1|" + createdText + "|IB1|采购收货|嘉定仓", "2||IB2|NEW_KIND|"}
                             << QJsonObject{{"lbl_time", createdText}, {"lbl_type", "采购收货"}, {"lbl_source", "PO8"}}
                             << QJsonObject{{"lbl_time", ""}, {"lbl_type", "NEW_KIND"}, {"lbl_source", ""}}
                             << "treeWidget_inbound_detail"
                             << QStringList{"1|6901234567892|10023|保温杯|10023-BL|蓝色|件|120",
                                            "2||10031|收纳袋||||0"};

    const QJsonArray putawayLines{QJsonObject{{"itemNumber", "10023"},
                                              {"itemBarcode", "6901234567892"},
                                              {"itemName", "保温杯"},
                                              {"itemSpecCode", "10023-BL"},
                                              {"itemSpecName", "蓝色"},
                                              {"itemUom", "件"},
                                              {"quantity", 120},
                                              {"existQuantity", 79.8}}};
    QTest::newRow("putaway")
        << "tab_putaway"
        << QJsonArray{QJsonObject{{"putawayHead", QJsonObject{{"id", "3100001"},
                                                              {"number", "PA1"},
                                                              {"inboundOrderNumber", "IB1"},
                                                              {"type", "SALES_RETURN"},
                                                              {"submitUserName", "张伟"},
                                                              {"storeroomName", "一号库"},
                                                              {"sumQuantity", 179.6},
                                                              {"isSubmit", true},
                                                              {"time", QString::number(created)}}},
                                  {"putawayLineList", putawayLines}},
                      QJsonObject{{"putawayHead", QJsonObject{{"id", "3100002"}, {"number", "PA2"}}}}}
        << QStringList{"1|PA1|IB1|销售退货|张伟|一号库|180|已提交|" + createdText, "2|PA2|||||0|未提交|"}
        << QJsonObject{{"lbl_time", createdText}, {"lbl_type", "销售退货"}, {"lbl_number", "IB1"}}
        << QJsonObject{{"lbl_time", ""}, {"lbl_type", ""}, {"lbl_number", ""}} << "treeWidget_detail"
        << QStringList{"1|6901234567892|10023|保温杯|10023-BL|蓝色|件|120|80"};
}

void tst_DlgSearch::tabRowsAndTheirDetail()
{
    QFETCH(QString, page);
    QFETCH(QJsonArray, reply);
    QFETCH(QStringList, rows);
    QFETCH(QJsonObject, firstDetail);
    QFETCH(QJsonObject, secondDetail);
    QFETCH(QString, lineTree);
    QFETCH(QStringList, firstLines);

    auto search = openSearch();
    const Tab t = tab(page);
    showTab(t);
    service->setReply(t.method, RouterReply::result(reply));
    runSearch(t);
    auto *tree = in<QTreeWidget>(t.page, t.tree);
    QCOMPARE(rowTexts(tree), rows);
    QVERIFY(tree->selectedItems().isEmpty());

    const auto checkLabels = [&](const QJsonObject &expected) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto *label = in<QLabel>(t.page, it.key());
            QVERIFY2(label, qPrintable(it.key()));
            QCOMPARE(label->text(), it.value().toString());
            QCOMPARE(label->textFormat(), Qt::PlainText); // never drawn as markup
        }
    };
    auto *lines = lineTree.isEmpty() ? nullptr : in<QTreeWidget>(t.page, lineTree);
    service->clearJournal();
    clickRow(tree, 0);
    checkLabels(firstDetail);
    if (lines)
        QCOMPARE(rowTexts(lines), firstLines);
    clickRow(tree, 1);
    checkLabels(secondDetail);
    if (lines)
        QCOMPARE(rowTexts(lines), QStringList());
    // Back to the first: its lines once, numbered from 1 again.
    clickRow(tree, 0);
    if (lines)
        QCOMPARE(rowTexts(lines), firstLines);
    QVERIFY(methods().isEmpty()); // details come from the rows themselves

    // The next search empties the pane, and the lines with it.
    runSearch(t);
    QVERIFY(tree->selectedItems().isEmpty());
    for (auto it = firstDetail.begin(); it != firstDetail.end(); ++it)
        QCOMPARE(in<QLabel>(t.page, it.key())->text(), QString());
    if (lines)
        QCOMPARE(lines->topLevelItemCount(), 0);
}

void tst_DlgSearch::failuresAreTold_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("told");

    const RouterReply rowsCountedNoneSent = RouterReply::json({{"errors", QJsonArray()}, {"totalCount", 3}});
    const RouterReply rowsNotAList =
        RouterReply::json({{"errors", QJsonArray()}, {"result", "abc"}, {"totalCount", 1}});
    for (const Tab &t : kTabs) {
        const QString unusable = t.failedStep + QStringLiteral("（服务器返回的数据无法使用，错误代码 -1）");
        QTest::addRow("%s, the service's text", qPrintable(t.page))
            << t.page << RouterReply::error("50", "单据服务暂不可用") << QStringLiteral("单据服务暂不可用");
        // An HTTP 500 is the network error 401.
        QTest::addRow("%s, no text from the service", qPrintable(t.page))
            << t.page << RouterReply::httpStatus(500)
            << t.failedStep + QStringLiteral("（服务器返回 HTTP 500，错误代码 401）");
        // The service never said the number is unknown.
        QTest::addRow("%s, rows counted, none sent", qPrintable(t.page)) << t.page << rowsCountedNoneSent << unusable;
        QTest::addRow("%s, rows not a list", qPrintable(t.page)) << t.page << rowsNotAList << unusable;
    }
}

void tst_DlgSearch::failuresAreTold()
{
    QFETCH(QString, page);
    QFETCH(RouterReply, reply);
    QFETCH(QString, told);

    auto search = openSearch();
    const Tab t = tab(page);
    showTab(t);
    // Searched by a number, which a reply without rows would tell as not found.
    type(t, QStringLiteral("DOC-1"));
    // A first search lists something, so that the failure has rows to drop.
    const QJsonObject row{{"id", "1"}, {"number", "DOC-1"}};
    const bool nested = page == "tab_inbound" || page == "tab_putaway";
    const QString headKey = page == "tab_inbound" ? "inboundHead" : "putawayHead";
    service->script(t.method, RouterReply::result({nested ? QJsonObject{{headKey, row}} : row}));
    runSearch(t);
    auto *tree = in<QTreeWidget>(t.page, t.tree);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(answerer->shown().isEmpty());

    service->script(t.method, reply);
    runSearch(t);
    QCOMPARE(answerer->shown().size(), 1);
    QCOMPARE(answerer->shown().first().type, Varo_Dlg_Message::TYPE_INFO);
    // A service text alone; else a fixed text with the cause and the result
    // code, never an empty box or "no documents".
    QCOMPARE(answerer->shown().first().text, told);
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void tst_DlgSearch::numberThatFindsNothingIsTold_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field"); // typed into, then Return; or nothing typed and 查询 clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pace");    // as typeAtPace takes it
    QTest::addColumn<QString>("told"); // with the error tone; empty: nothing
    // Scanned under that message, which a person's Return then closes; the
    // next Return searches it. Empty: the message is answered at once.
    QTest::addColumn<QString>("scannedUnder");

    for (const Tab &t : kTabs) {
        const QString document = t.failedStep.left(3);
        QTest::addRow("%s, a number scanned", qPrintable(t.page))
            << t.page << t.field << "NOPE999" << 0 << t.failedStep + "!\n未找到" + document + "[NOPE999]" << "";
        QTest::addRow("%s, nothing typed", qPrintable(t.page)) << t.page << t.field << "" << 0 << "" << "";
    }
    QTest::newRow("tab_outbound, a waybill number as its order number")
        << "tab_outbound" << "ledt_outbound_number" << "ZT7300000005" << 0
        << QStringLiteral("出库单查询失败!\n未找到出库单[ZT7300000005]") << "";
    QTest::newRow("tab_outbound, its 物流单号 typed by a person")
        << "tab_outbound" << "ledt_freight_number" << "SF7399999999" << 200
        << QStringLiteral("出库单查询失败!\n未找到物流单[SF7399999999]") << "";
    QTest::newRow("tab_freight, a number typed by a person")
        << "tab_freight" << "ledt_freight_number" << "SF7399999999" << 200
        << QStringLiteral("物流单查询失败!\n未找到物流单[SF7399999999]") << "";
    QTest::newRow("tab_outbound, a receiver's name alone") << "tab_outbound" << "ledt_receiver_name" << "lilei" << 200
                                                           << "" << "";
    QTest::newRow("tab_outbound, a waybill scanned into its 物流单号 under the message")
        << "tab_outbound" << "ledt_freight_number" << "SF7399999999" << 0
        << QStringLiteral("出库单查询失败!\n未找到物流单[SF7399999999]") << "ZT7300000005";
}

// The service answers a tab's search with no document. Searched by a number
// typed into the tab (scanned or typed, with its Return), that is told in
// the tab's words with the error tone: a scan that found nothing is never
// taken for one that worked; the number stays, selected, for the next scan
// to replace. A number scanned under that message replaces it there, in the
// field it was aimed at, and the next Return searches it alone. A search by
// filters alone shows its empty list, as ever.
void tst_DlgSearch::numberThatFindsNothingIsTold()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, pace);
    QFETCH(QString, told);
    QFETCH(QString, scannedUnder);
    // Frozen while a scan comes under the message: it moves on as the operator pauses.
    std::optional<varo::test::FakeGuardClock> clock;
    if (!scannedUnder.isEmpty())
        clock.emplace();
    varo::test::RecordingSoundPlayer sounds;
    auto search = openSearch();
    const Tab t = tab(page);
    QVERIFY(keyboardInNumberField(t));
    service->setReply(t.method, RouterReply::result({}));
    auto *edit = in<QLineEdit>(page, field);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    bool closedByReturn = false;
    std::optional<varo::test::WhenMessageShown> underMessage;
    if (!scannedUnder.isEmpty()) {
        answerer->expect(Varo_Dlg_Message::TYPE_INFO, told, DialogAnswerer::LeaveOpen);
        underMessage.emplace(
            search.get(), told, [&] { return answerer->messageTexts().contains(told); },
            [&](Varo_Dlg_Message *message) {
                clock->advance(Varo_KeyGuard::kGraceMs);
                varo::test::typeAsScanner(search.get(), scannedUnder);
                clock->advance(2000);
                varo::test::pauseTyping(2000);
                varo::test::pressAsPerson(search.get(), Qt::Key_Return);
                closedByReturn = !message->isVisible();
                if (!closedByReturn) // closed all the same, so that the test goes on
                    QTest::mouseClick(message->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
            });
    }

    if (typed.isEmpty())
        runSearch(t);
    else
        varo::test::typeAtPace(search.get(), typed, pace);

    QTRY_COMPARE(methods(), QStringList{t.method});
    QTRY_COMPARE(answerer->messageTexts(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(sounds.errorTones(), told.isEmpty() ? 0 : 1);
    QCOMPARE(in<QTreeWidget>(page, t.tree)->topLevelItemCount(), 0);
    const QString stands = scannedUnder.isEmpty() ? typed : scannedUnder;
    QTRY_COMPARE(edit->text(), stands);
    if (!told.isEmpty())
        QTRY_COMPARE(edit->selectedText(), stands);
    if (scannedUnder.isEmpty())
        return;
    QVERIFY(closedByReturn);
    QCOMPARE(QApplication::focusWidget(), edit);
    for (const QString &other : {t.field, QStringLiteral("ledt_freight_number")})
        if (other != field)
            QCOMPARE(in<QLineEdit>(page, other)->text(), QString());

    service->setReply(t.method, oneFound(page));
    clock->advance(2000);
    varo::test::pauseTyping(2000);
    varo::test::pressAsPerson(search.get(), Qt::Key_Return);
    QTRY_COMPARE(methods(), (QStringList{t.method, t.method}));
    QJsonObject sent = ownParams(service->lastCall());
    QCOMPARE(sent.take(field == t.field ? "number" : "feightOrderNumber").toString(), scannedUnder);
    QVERIFY2(!sent.contains("number") && !sent.contains("feightOrderNumber"),
             qPrintable(QJsonDocument(sent).toJson(QJsonDocument::Compact)));
    QCOMPARE(answerer->messageTexts(), QStringList{told});
}

void tst_DlgSearch::oneClickRunsOnlyItsOwnSearch_data()
{
    addTabRows();
}

void tst_DlgSearch::oneClickRunsOnlyItsOwnSearch()
{
    QFETCH(QString, page);
    auto search = openSearch();
    for (const Tab &other : kTabs)
        service->setReply(other.method, RouterReply::result({}));
    const Tab t = tab(page);
    showTab(t);
    service->clearJournal();
    runSearch(t);
    QCOMPARE(methods(), QStringList{t.method});
}

void tst_DlgSearch::returnInAFieldRunsItsTabsSearch_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("stray"); // a person's key in the field before the scan
    QTest::addColumn<int>("pace");      // of the scan, as typeAtPace takes it
    for (const Tab &t : kTabs) {
        QTest::addRow("%s", qPrintable(t.page)) << t.page << QString() << 0;
        QTest::addRow("%s, a stray key first", qPrintable(t.page)) << t.page << QStringLiteral("7") << 0;
        QTest::addRow("%s, a stray key first, 0.5 ms a key", qPrintable(t.page)) << t.page << QStringLiteral("7") << -1;
    }
}

// A scan ends with Return in the tab's number field: that tab's search runs,
// with the number alone, and no other; a key that stood in the field before
// the scan's pause is not part of it.
void tst_DlgSearch::returnInAFieldRunsItsTabsSearch()
{
    QFETCH(QString, page);
    QFETCH(QString, stray);
    QFETCH(int, pace);
    auto search = openSearch();
    const Tab t = tab(page);
    QVERIFY(keyboardInNumberField(t));
    if (!stray.isEmpty())
        varo::test::typeAsPerson(search.get(), stray, false);

    varo::test::typeAtPace(search.get(), QStringLiteral("NO7300000002"), pace);

    QTRY_COMPARE(methods(), QStringList{t.method});
    QCOMPARE(ownParams(service->lastCall()).value("number").toString(), QStringLiteral("NO7300000002"));
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::returnSearchesAfterAClickOnSearchAndATabRoundTrip_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("visited"); // the tab shown in between
    for (int i = 0; i < kTabs.size(); ++i) {
        const Tab &t = kTabs.at(i);
        const Tab &next = kTabs.at((i + 1) % kTabs.size());
        QTest::addRow("%s, by %s", qPrintable(t.page), qPrintable(next.page)) << t.page << next.page;
    }
}

// The operator searches with a click on 查询, looks at another tab, comes
// back, clicks into the number field and scans: the scan's Return runs the
// tab's search as before the round trip.
void tst_DlgSearch::returnSearchesAfterAClickOnSearchAndATabRoundTrip()
{
    QFETCH(QString, page);
    QFETCH(QString, visited);
    auto search = openSearch();
    const Tab t = tab(page);
    QLineEdit *field = keyboardInNumberField(t);
    QVERIFY(field);
    runSearch(t);
    QTRY_COMPARE(methods(), QStringList{t.method});

    showTab(tab(visited));
    showTab(t);
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    varo::test::typeAsScanner(search.get(), QStringLiteral("NO7300000002"));

    QTRY_COMPARE(methods(), (QStringList{t.method, t.method}));
    QCOMPARE(ownParams(service->lastCall()).value("number").toString(), QStringLiteral("NO7300000002"));
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::nextScanReplacesTheSearchedNumber_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("clicked"); // the search started by a click on 查询, which takes the keyboard
    QTest::addColumn<QString>("scannedMeanwhile");
    QTest::addColumn<int>("under"); // of its characters, typed before the reply; the rest after it (-1: all)
    for (const Tab &t : kTabs) {
        QTest::addRow("%s, nothing scanned while it searches", qPrintable(t.page))
            << t.page << false << QString() << -1;
        QTest::addRow("%s, a number scanned while it searches", qPrintable(t.page))
            << t.page << false << QStringLiteral("NO7300000002") << -1;
        QTest::addRow("%s, a number scanned while a clicked search waits", qPrintable(t.page))
            << t.page << true << QStringLiteral("NO7300000002") << -1;
        QTest::addRow("%s, a scan across the end of the search", qPrintable(t.page))
            << t.page << false << QStringLiteral("NO7300000002") << 5;
        QTest::addRow("%s, a scan across the end of a clicked search", qPrintable(t.page))
            << t.page << true << QStringLiteral("NO7300000002") << 5;
    }
}

// A number scanned with its Return into a tab's number field searches, and
// so does a click on 查询. One scanned while that search waits is in the
// field afterwards, whichever widget had the keyboard, and searches
// nothing, also one that goes on once the search has ended; either way the
// field's number is then selected, so the next scan replaces it instead of
// being glued to it.
void tst_DlgSearch::nextScanReplacesTheSearchedNumber()
{
    QFETCH(QString, page);
    QFETCH(bool, clicked);
    QFETCH(QString, scannedMeanwhile);
    QFETCH(int, under);
    // Frozen: a scan's keys are one run however long the test takes.
    std::optional<varo::test::FakeGuardClock> clock;
    if (under >= 0)
        clock.emplace();
    auto search = openSearch();
    const Tab t = tab(page);
    QLineEdit *field = keyboardInNumberField(t);
    QVERIFY(field);
    service->script(t.method, oneFound(page).heldUntilReleased());

    QVERIFY(varo::test::whileHeld(
        *service, t.method, search.get(),
        [&] {
            if (!clicked) {
                varo::test::typeAsScanner(search.get(), QStringLiteral("NO7300000001"));
                return;
            }
            varo::test::typeAsPerson(search.get(), QStringLiteral("NO7300000001"), false);
            runSearch(t);
        },
        [&] {
            if (!scannedMeanwhile.isEmpty())
                varo::test::typeAsScanner(search.get(), under < 0 ? scannedMeanwhile : scannedMeanwhile.left(under),
                                          under < 0);
        }));
    if (under >= 0)
        varo::test::typeOnAsScanner(search.get(), scannedMeanwhile.mid(under));
    const QString shown = scannedMeanwhile.isEmpty() ? QStringLiteral("NO7300000001") : scannedMeanwhile;
    QTRY_COMPARE(field->text(), shown);
    QCOMPARE(field->selectedText(), shown);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(methods(), QStringList{t.method});
    QCOMPARE(ownParams(service->lastCall()).value("number").toString(), QStringLiteral("NO7300000001"));

    varo::test::typeAsScanner(search.get(), QStringLiteral("NO7300000003"));
    QTRY_COMPARE(methods(), (QStringList{t.method, t.method}));
    QCOMPARE(ownParams(service->lastCall()).value("number").toString(), QStringLiteral("NO7300000003"));
    QCOMPARE(field->selectedText(), QStringLiteral("NO7300000003"));
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::aPersonsTypingSearchesTheWholeNumber_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");   // the parameter the number is sent as
    QTest::addColumn<bool>("inChunks"); // read off in two chunks, else at an uneven pace
    const QList<QStringList> fields = {{"tab_outbound", "ledt_freight_number", "feightOrderNumber"},
                                       {"tab_outbound", "ledt_outbound_number", "number"},
                                       {"tab_freight", "ledt_freight_number", "number"}};
    for (const QStringList &f : fields) {
        QTest::addRow("%s %s, uneven", qPrintable(f[0]), qPrintable(f[1])) << f[0] << f[1] << f[2] << false;
        QTest::addRow("%s %s, in chunks", qPrintable(f[0]), qPrintable(f[1])) << f[0] << f[1] << f[2] << true;
    }
}

// A person types the number, however unevenly, and ends it with Return: the
// search sends the whole number, not the part after a pause.
void tst_DlgSearch::aPersonsTypingSearchesTheWholeNumber()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(bool, inChunks);
    auto search = openSearch();
    const Tab t = tab(page);
    QVERIFY(keyboardInNumberField(t));
    auto *edit = in<QLineEdit>(page, field);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    const QString number = QStringLiteral("ZT7300000005");
    if (inChunks)
        varo::test::typeInChunks(search.get(), number.left(7), number.mid(7));
    else
        varo::test::typeUnevenly(search.get(), number);

    QTRY_COMPARE(methods(), QStringList{t.method});
    QCOMPARE(ownParams(service->lastCall()).value(key).toString(), number);
    QCOMPARE(edit->text(), number);
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::scansWhileTheWindowOpensStandInTheNumberField_data()
{
    // Whether the batches are answered at once (the scan comes right behind
    // the click, once the opening call is over and before the window has
    // the keyboard), else held while it is scanned.
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("late"); // once it has the keyboard, 0.2 s in, handled after its 0.3 s
    // A person's typing instead of the scan: ms before each key, the last the Return's; none: a scanner.
    QTest::addColumn<QList<int>>("person");
    QTest::newRow("while it asks for the batches") << false << false << QList<int>{};
    QTest::newRow("right behind the click, the batches answered at once") << true << false << QList<int>{};
    QTest::newRow("in its grace, handled late") << true << true << QList<int>{};
    const QList<int> hand{100, 120, 55, 200, 90, 45, 160, 110, 80, 140, 60, 100};
    QTest::newRow("a person's number while it asks for the batches, a quick Return")
        << false << false << (QList<int>(hand) << 120);
    QTest::newRow("a person's number while it asks for the batches, their Return 0.3 s after")
        << false << false << (QList<int>(hand) << 300);
}

// Scanned as the window opens over the main window, however fast its
// opening call: the number stands in the outbound tab's number field,
// selected and not searched; the operator's Return then searches it. A
// person's number and their Return typed then act as if typed once it is
// free: searched, every time.
void tst_DlgSearch::scansWhileTheWindowOpensStandInTheNumberField()
{
    QFETCH(bool, answered);
    QFETCH(bool, late);
    QFETCH(QList<int>, person);
    const QString scan = QStringLiteral("NO7300000001");
    QDialog below; // the main window the operator clicked 查询 in
    new Varo_ScanHome(&below);
    QVERIFY(varo::test::showActive(below));
    // The guard's clock stands still while the keys come, so they fall in
    // the window's first moment however slow the machine; it moves on past
    // that moment before the number is looked for.
    varo::test::FakeGuardClock clock;
    std::unique_ptr<Varo_Dlg_Search> search;
    const auto opens = [&] { search = std::make_unique<Varo_Dlg_Search>(); };
    if (late) {
        opens();
        QTRY_VERIFY(search->isActiveWindow());
        varo::test::typeAsScannerHandledLate(search.get(), {scan}, clock);
    } else if (answered) {
        opens();
        varo::test::typeAsScanner(search.get(), scan);
        clock.advance(Varo_KeyGuard::kGraceMs);
    } else {
        service->script(kBatchMethod, RouterReply::result({}).heldUntilReleased());
        const auto opening = [] { return varo::test::visibleTopLevel<Varo_Dlg_Search>(); };
        service->setReply(kOutboundMethod, oneFound("tab_outbound"));
        QVERIFY(varo::test::whileHeld(*service, kBatchMethod, opening, opens, [&] {
            if (person.isEmpty())
                varo::test::typeAsScanner(opening(), scan);
            else
                varo::test::typeWithGaps(opening(), scan, person.mid(0, scan.size()), person.last());
        }));
        clock.advance(Varo_KeyGuard::kGraceMs);
    }
    dialog = search.get();

    auto *field = in<QLineEdit>("tab_outbound", "ledt_outbound_number");
    if (!person.isEmpty()) {
        QTRY_COMPARE(methods(), (QStringList{kBatchMethod, kOutboundMethod}));
        QCOMPARE(ownParams(service->lastCall()).value("number").toString(), scan);
        QCOMPARE(field->text(), scan);
        QVERIFY(answerer->shown().isEmpty());
        return;
    }
    QTRY_COMPARE(field->text(), scan);
    QCOMPARE(field->selectedText(), scan);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(methods(), QStringList{kBatchMethod});
    QVERIFY(answerer->shown().isEmpty());

    service->setReply(kOutboundMethod, RouterReply::result({}));
    varo::test::pressAsPerson(search.get(), Qt::Key_Return);
    QTRY_COMPARE(methods(), (QStringList{kBatchMethod, kOutboundMethod}));
    QCOMPARE(ownParams(service->lastCall()).value("number").toString(), scan);
}

// A person's first keys typed right behind the click, before the window is
// free, then a pause to read the label: they stand in the field with the
// cursor after them, and what the person types next goes on from them.
void tst_DlgSearch::personsFirstKeysAsTheWindowOpensGoOnInTheField()
{
    QDialog below; // the main window the operator clicked 查询 in
    new Varo_ScanHome(&below);
    QVERIFY(varo::test::showActive(below));
    auto search = std::make_unique<Varo_Dlg_Search>();
    varo::test::typeWithGaps(search.get(), QStringLiteral("OB"), {200}, -1);
    dialog = search.get();

    auto *field = in<QLineEdit>("tab_outbound", "ledt_outbound_number");
    QTRY_COMPARE(field->text(), QStringLiteral("OB"));
    QVERIFY(!field->hasSelectedText());
    QTRY_COMPARE(QApplication::focusWidget(), field);
    service->setReply(kOutboundMethod, oneFound("tab_outbound"));
    varo::test::typeWithGaps(search.get(), QStringLiteral("20261210040"), {600, 100}, 100);
    QTRY_COMPARE(methods(), (QStringList{kBatchMethod, kOutboundMethod}));
    QCOMPARE(ownParams(service->lastCall()).value("number").toString(), QStringLiteral("OB20261210040"));
    QVERIFY(answerer->shown().isEmpty());
}

void tst_DlgSearch::closing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape") << "escape" << 0;
    QTest::newRow("title bar's back button") << "main" << -1;
}

void tst_DlgSearch::closing()
{
    QFETCH(QString, way);
    QFETCH(int, result);
    auto search = openSearch();
    const int code = varo::test::runWhileShown(
        *search, [&] { return search->exec(); },
        [&] {
            if (way == "escape")
                QTest::keyClick(search.get(), Qt::Key_Escape);
            else
                search->findChild<Varo_Wg_Header *>()->clickMainButton();
        });
    QCOMPARE(code, result);
}

QTEST_MAIN(tst_DlgSearch)
#include "tst_dlg_search.moc"
