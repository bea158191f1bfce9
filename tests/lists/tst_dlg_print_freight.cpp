// The waybill print list against the local router service over real HTTP:
// what opening, F3, the filters, paging and header sorting send; the rows'
// badges, checks and collection star; the column order file; the detail
// pane; and printing the checked orders through the print centre, with the
// scans typed at the print centre while it prints handed back to the list.

#include "service/requests/BatchFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/ListTestHelpers.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using varo::test::DialogAnswerer;
using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;
using varo::test::unhandledText;

namespace {

// Method names as the request classes give them; the tests use them to pick calls out of the
// service journal and to script or handle replies one method at a time.
const QString kFind = FreightOrderFindRequest::methodName();
const QString kBatch = BatchFindRequest::methodName();
const QString kUseBox = FreightOrderUseBoxBatchRequest::methodName();
const QString kReport = PrintFeightBatchRequest::methodName();
// The question the print centre asks once the waybills are printed; the scan test expects it,
// leaves it open and answers it itself.
const QString kPickListOffer = QStringLiteral("物流单已打印完成,是否继续打印拣货单?");
// The two badge colours the rows test tells apart: green reads as "+", red as "-", and any other
// colour as "?".
const QColor kGreen(47, 200, 105);
const QColor kRed(220, 69, 0);

// Freight order i: carrier C1, electronic with a number, one printed outbound
// order with one printed pick list, unless the test changes it.
QJsonObject order(int i)
{
    // Every field derives from i, so order(1) is id F1 with waybill number SF1001 and outbound
    // OB1. The second outbound line has no quantity, which the detail pane shows as 0, and the
    // first line's 2.4 shows as 2.
    return QJsonObject{
        {"id", QString("F%1").arg(i)},
        {"number", QString("SF%1").arg(1000 + i)},
        {"carrierId", "C1"},
        {"carrierName", "顺丰速运"},
        {"type", "ELECTRONIC"},
        {"isPrinted", false},
        {"priority", "1"},
        {"shipToContactName", "李雷"},
        {"shipToContactPhone", "13800138000"},
        {"shipToProvinceName", "广东省"},
        {"shipToCityName", "深圳市"},
        {"shipToDistrictName", "南山区"},
        {"shipToAddress", "科技园一路8号"},
        {"outboundHeadList",
         QJsonArray{QJsonObject{{"number", QString("OB%1").arg(i)},
                                {"customerName", "客户"},
                                {"memberName", "m1"},
                                {"isPrinted", true},
                                {"pickingHeadList", QJsonArray{QJsonObject{{"isPrinted", true}}}}}}},
        {"outboundLineList", QJsonArray{QJsonObject{{"itemNumber", "I1"}, {"itemName", "保温杯"}, {"quantity", 2.4}},
                                        QJsonObject{{"itemNumber", "I2"}, {"itemName", "抱枕"}}}},
    };
}

// The parameters a list query carries besides the client's common ones.
QJsonObject ownParams(const RouterCall &call)
{
    // Drops the keys every call carries, so a comparison sees only the list's own filters and
    // paging. Removing a key the call lacks leaves the object as it was.
    QJsonObject params = call.params;
    for (const char *common : {"method", "app_key", "format", "sign_method", "v", "timestamp", "session"})
        params.remove(QLatin1String(common));
    return params;
}

// Looks for a label whose text equals the caption exactly, sort arrow included, so a sorted column
// must be looked up as "店铺↓". It returns -1 when no cell matches, as for a column the edition
// leaves out.
int positionOf(MoveHeader *header, const QString &caption)
{
    for (int i = 0; i < header->cellCount(); ++i) {
        auto *label = qobject_cast<QLabel *>(header->cellAt(i));
        if (label && label->text() == caption)
            return i;
    }
    return -1;
}

// The header's captions from left to right, without sort arrows.
QStringList headerOrder(MoveHeader *header)
{
    // Both arrows are stripped so that an order taken before sorting still compares equal
    // afterwards. A cell that is not a label, such as the select-all box, gives an empty caption.
    QStringList out;
    for (int i = 0; i < header->cellCount(); ++i) {
        auto *label = qobject_cast<QLabel *>(header->cellAt(i));
        out << (label ? label->text().remove(QChar(0x2193)).remove(QChar(0x2191)) : QString());
    }
    return out;
}

} // namespace

// One router service serves every test and is started once. Each test gets a fresh working
// directory, print configuration and message answerer, and the find handler pages whatever
// m_orders holds at the moment of each call.
class tst_DlgPrintFreight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each slot is one scenario. The ones with a _data companion run once per data row, and init
    // and cleanup run around every row.
    void openingSendsOnlyBatchesAndF3SendsDefaults();
    void filtersAddTheirKeys_data();
    void filtersAddTheirKeys();
    void pagingStaysInRangeAndRefusesBadSizes();
    void replyOfManyRowsShowsOnlyThePage();
    void totalBeyondAnIntIsNeverWrapped();
    void headerClickSortsLongPressDoesNot();
    void captionClicksSortDragsMove();
    void draggedColumnOrderSurvivesReopening();
    void rowsShowBadgesChecksAndStars();
    void detailPaneAndContextMenu();
    void upDownMoveTheSelectedRow();
    void cellTextSelectedAndCopiedByKeyboard();
    void checkClickLeavesTheRowsWhereTheyAre();
    void clicksAndKeysWhileAPageIsAwaited();
    void checksOfAFullPageSurviveARequery();
    void closedListsLeaveNoWidgets();
    void fullScreenEditionTypesItsBatch();
    void printChecksOrdersThenRequeries_data();
    void printChecksOrdersThenRequeries();
    void scansWhileWaybillsPrintComeBackToTheList_data();
    void scansWhileWaybillsPrintComeBackToTheList();
    void scansWhileTheListOpensStandInItsNumberField_data();
    void scansWhileTheListOpensStandInItsNumberField();
    void scanAcrossTheEndOfAQueryStandsInItsNumberField_data();
    void scanAcrossTheEndOfAQueryStandsInItsNumberField();

private:
    // Constructing the list shows it and sends its batch query. The result of waiting for the
    // window is dropped, since later steps check what they need.
    std::unique_ptr<Varo_Dlg_Print_Freight> open();
    // The service holds `count` orders; the list opened and its first page
    // of `pageSize` rows shown.
    std::unique_ptr<Varo_Dlg_Print_Freight> openPage(int count, int pageSize = 10);
    // The list's rows live in the tree inside the movable-header widget, not in a tree the dialog
    // owns by name.
    QTreeWidget *tree(Varo_Dlg_Print_Freight &dialog);
    // The row's check clicked where the operator clicks it, the row first
    // scrolled into view.
    void checkRow(Varo_Dlg_Print_Freight &dialog, int row);
    // Reads the check through the shared list helper, so it agrees with what checkRow clicked.
    bool isChecked(Varo_Dlg_Print_Freight &dialog, int row);
    // findChild by object name. It gives null when the dialog has no such child, which the
    // full-screen test relies on to prove the batch combo is absent.
    template <typename T> T *child(Varo_Dlg_Print_Freight &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromUtf8(name));
    }
    // A real mouse click on 查询, so focus moves to the button as it would for the operator.
    void search(Varo_Dlg_Print_Freight &dialog);

    // Outlives every test, so init clears its journal and tests count only calls made after that
    // point.
    TestRouterService m_service;
    // The working directory for one test. Files such as printFreight.json and print.config are
    // written here, so one test's column order or stars never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Answers the dialogs' messages. cleanup fails the test when a message appeared that nobody
    // expected.
    std::unique_ptr<DialogAnswerer> m_answerer;
    QList<QJsonObject> m_orders; // what the service holds, paged by its handler
    // The handler reads this on every find call, so setting it changes only queries sent after
    // that point.
    bool m_holdPages = false;    // pages answered only at releaseHeld
};

// Started once because the service listens over real HTTP for the whole run.
void tst_DlgPrintFreight::initTestCase()
{
    QVERIFY(m_service.start());
    varo::test::useTestService(m_service);
    // Pages m_orders as the dialog asks. With size s and page p it returns indexes (p-1)*s up to
    // min(count, p*s)-1; for example 35 orders, size 10, page 4 gives indexes 30 to 34, five rows.
    // A size or page of 0 or below yields no rows, and the total is always the full count.
    m_service.setHandler(kFind, [this](const RouterCall &call) {
        const int size = call.params.value("pageSize").toString().toInt();
        const int page = call.params.value("pageNumber").toString().toInt();
        QJsonArray rows;
        for (int i = (page - 1) * size; i >= 0 && i < qMin(m_orders.size(), page * size); ++i)
            rows.append(m_orders.at(i));
        const RouterReply reply = RouterReply::result(rows, m_orders.size());
        return m_holdPages ? reply.heldUntilReleased() : reply;
    });
    // Two batches, so the batch combo has exactly two entries after opening.
    m_service.setReply(kBatch,
                       RouterReply::result({QJsonObject{{"batchNumber", "B01"}}, QJsonObject{{"batchNumber", "B02"}}}));
}

void tst_DlgPrintFreight::init()
{
    // A new temporary directory becomes current before the print configuration is loaded, so the
    // configuration is read and written there.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    loadPrintConfig();
    // Reset on every test because the full-screen test changes it, even when it fails before
    // restoring it.
    edition = 1;
    // C1 has only an electronic template and C2 only a paper one. A paper order of C1 therefore
    // has no template, which one print data row depends on.
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}}),
                   Carrier(QJsonObject{{"id", "C2"}, {"name", "中通快递"}})};
    storeList = {EcommerceStore(QJsonObject{{"id", "S1"}, {"name", "北岸家居旗舰店"}})};
    printTemplateList = {PrintTemplate(QJsonObject{{"carrierId", "C2"}, {"type", "PAPER"}}),
                         PrintTemplate(QJsonObject{{"carrierId", "C1"}, {"type", "ELECTRONIC"}})};
    // Three orders by default. openPage and some tests replace them before opening.
    m_orders.clear();
    for (int i = 1; i <= 3; ++i)
        m_orders << order(i);
    m_holdPages = false;
    // Clears the calls earlier tests left on the shared service.
    m_service.clearJournal();
    m_answerer = std::make_unique<DialogAnswerer>();
}

void tst_DlgPrintFreight::cleanup()
{
    // The description is only built from first() when the list is non-empty, because QVERIFY2
    // evaluates it whether or not the check fails.
    QVERIFY2(m_answerer->unexpected().isEmpty(),
             qPrintable(m_answerer->unexpected().isEmpty() ? QString() : m_answerer->unexpected().first().text));
    m_answerer.reset();
    // Leaves the temporary directory before it is removed, so the process no longer sits in a
    // deleted directory.
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

std::unique_ptr<Varo_Dlg_Print_Freight> tst_DlgPrintFreight::open()
{
    auto dialog = std::make_unique<Varo_Dlg_Print_Freight>();
    (void)QTest::qWaitForWindowExposed(dialog.get());
    return dialog;
}

// The page size is typed before the first search so that the very first query already asks for it.
std::unique_ptr<Varo_Dlg_Print_Freight> tst_DlgPrintFreight::openPage(int count, int pageSize)
{
    m_orders.clear();
    for (int i = 1; i <= count; ++i)
        m_orders << order(i);
    auto dialog = open();
    // Sets the text directly, so no Return is pressed and the size is only checked when the search
    // runs.
    child<QLineEdit>(*dialog, "lineEdit_pageSize")->setText(QString::number(pageSize));
    search(*dialog);
    return dialog;
}

QTreeWidget *tst_DlgPrintFreight::tree(Varo_Dlg_Print_Freight &dialog)
{
    return dialog.findChild<MoveHeaderTreeWidget *>()->treeWidget();
}

void tst_DlgPrintFreight::checkRow(Varo_Dlg_Print_Freight &dialog, int row)
{
    // Scrolls first because a check outside the viewport cannot be clicked. The click then lands
    // at the centre of the check's area, in viewport coordinates.
    QTreeWidget *t = tree(dialog);
    t->scrollToItem(t->topLevelItem(row));
    varo::test::clickAt(t->viewport(), varo::test::checkArea(t, row).center());
}

bool tst_DlgPrintFreight::isChecked(Varo_Dlg_Print_Freight &dialog, int row)
{
    return varo::test::rowChecked(tree(dialog), row);
}

void tst_DlgPrintFreight::search(Varo_Dlg_Print_Freight &dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "btn_search"), Qt::LeftButton);
}

// Opening sends one call only, the batch query with its own flag. Before any list query the combo
// holds both batches with none chosen, and the page total reads 0.
void tst_DlgPrintFreight::openingSendsOnlyBatchesAndF3SendsDefaults()
{
    auto dialog = open();
    QCOMPARE(m_service.journal().size(), 1);
    QCOMPARE(m_service.journal().first().method, kBatch);
    QCOMPARE(ownParams(m_service.journal().first()), (QJsonObject{{"isPrintFreihgtorder", "true"}}));
    auto *batches = child<QComboBox>(*dialog, "combx_batch_index");
    QCOMPARE(batches->count(), 2);
    QCOMPARE(batches->currentText(), QString());
    QCOMPARE(child<QLabel>(*dialog, "label_totalPageNumber")->text(), QString("0"));
    QVERIFY(!child<QPushButton>(*dialog, "btn_fillElectronic")->isVisible());
    QVERIFY(!child<QLineEdit>(*dialog, "ledt_platOrderNumber")->isVisible());

    auto *field = child<QLineEdit>(*dialog, "ledt_order_number");
    // F3 only reaches the field once the window is active and the field has focus. The query goes
    // over HTTP, so the test waits for the second call before reading it.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F3);
    QVERIFY(m_service.waitForCalls(2));
    QCOMPARE(m_service.journal().size(), 2);
    QCOMPARE(ownParams(m_service.lastCall()), (QJsonObject{{"isNeedAllPicking", "true"},
                                                           {"isPrinted", "false"},
                                                           {"isShipped", "false"},
                                                           {"sortType", "DESC"},
                                                           {"sortColumn", "CREATION_TIME"},
                                                           {"pageSize", "10"},
                                                           {"pageNumber", "1"}}));
    // The rows come after the reply is parsed, so the count is polled.
    QTRY_COMPARE(tree(*dialog)->topLevelItemCount(), 3);
    QCOMPARE(child<QLabel>(*dialog, "label_totalCount")->text(), QString("3"));
}

// "-" marks a key that must be left out entirely. Blank filter fields still send their key, empty.
// Combos send a translated value: the carrier name sends its id, the type caption sends its code.
void tst_DlgPrintFreight::filtersAddTheirKeys_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("value"); // text typed, or combo text chosen
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sent"); // "-" for a key that must be absent

    QTest::newRow("waybill number trimmed") << "ledt_freight_number"
                                            << " SF1001 "
                                            << "number"
                                            << "SF1001";
    QTest::newRow("blanks send an empty key") << "ledt_source_number"
                                              << "   "
                                              << "sourceNumber"
                                              << "";
    QTest::newRow("store sends its name") << "combx_storeName"
                                          << "北岸家居旗舰店"
                                          << "storeName"
                                          << "北岸家居旗舰店";
    QTest::newRow("carrier sends its id") << "combx_carrier"
                                          << "中通快递"
                                          << "carrierId"
                                          << "C2";
    QTest::newRow("type sends its code") << "combx_type"
                                         << "纸质面单"
                                         << "type"
                                         << "PAPER";
    QTest::newRow("priority high") << "combx_level"
                                   << "高"
                                   << "priority"
                                   << "1";
    QTest::newRow("outbound state all sends nothing") << "combx_outboundState"
                                                      << "所有"
                                                      << "isShipped"
                                                      << "-";
    QTest::newRow("shipped") << "combx_outboundState"
                             << "已出库"
                             << "isShipped"
                             << "true";
    QTest::newRow("batch typed") << "combx_batch_index"
                                 << "B02"
                                 << "batchNumber"
                                 << "B02";
}

// An editable combo, such as the batch combo, takes typed text. Any other combo is set by the
// index of its caption, and the comparison afterwards catches a caption findText missed, since
// index -1 leaves the text empty.
void tst_DlgPrintFreight::filtersAddTheirKeys()
{
    QFETCH(QString, widget);
    QFETCH(QString, value);
    QFETCH(QString, key);
    QFETCH(QString, sent);
    auto dialog = open();
    QWidget *w = dialog->findChild<QWidget *>(widget);
    QVERIFY(w);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(value);
    } else {
        auto *combo = qobject_cast<QComboBox *>(w);
        if (combo->isEditable())
            combo->setCurrentText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
        QCOMPARE(combo->currentText(), value);
    }
    search(*dialog);
    // Only the latest find call counts, the one this search sent.
    const QJsonObject params = ownParams(m_service.lastCall(kFind));
    if (sent == "-")
        QVERIFY(!params.contains(key));
    else
        QCOMPARE(params.value(key).toString(), sent);
}

// 35 orders at 10 a page gives 4 pages. The last page holds the remaining 5 rows, and Next on it
// sends nothing.
void tst_DlgPrintFreight::pagingStaysInRangeAndRefusesBadSizes()
{
    auto dialog = openPage(35);
    QCOMPARE(child<QLabel>(*dialog, "label_totalPageNumber")->text(), QString("4"));

    QTest::mouseClick(child<QPushButton>(*dialog, "btn_last"), Qt::LeftButton);
    QCOMPARE(m_service.lastCall(kFind).params.value("pageNumber").toString(), QString("4"));
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 5);
    QCOMPARE(child<QLineEdit>(*dialog, "lineEdit_pageNumber")->text(), QString("4"));

    const int before = m_service.calls(kFind).size();
    QTest::mouseClick(child<QPushButton>(*dialog, "btn_next"), Qt::LeftButton);
    QCOMPARE(m_service.calls(kFind).size(), before);

    // A checked row proves a refused size leaves the list exactly as it was.
    checkRow(*dialog, 0);
    auto *size = child<QLineEdit>(*dialog, "lineEdit_pageSize");
    // Each size is refused at its Return. "0" and "abc" get the minimum message and "201" the
    // maximum one, so the expectations are queued in the same order as the typing.
    const QStringList sizes{"0", "abc", "201"};
    for (const QString &typed : sizes)
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, typed == "201" ? "最多为200张" : "最少为1张",
                           DialogAnswerer::Right);
    for (const QString &typed : sizes) {
        size->setText(typed);
        QTest::keyClick(size, Qt::Key_Return);
    }
    // The messages are polled because their dialogs open as the keys are handled. The call count
    // unchanged since before shows that no refused size sent a query.
    QVERIFY(m_answerer->waitForShown(3));
    QCOMPARE(m_answerer->shown().at(0).text, QString("每页单据数量最少为1张,请重新设置!"));
    QCOMPARE(m_answerer->shown().at(1).text, QString("每页单据数量最少为1张,请重新设置!"));
    QCOMPARE(m_answerer->shown().at(2).text, QString("每页单据数量最多为200张,请重新设置!"));
    QCOMPARE(m_service.calls(kFind).size(), before);
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 5); // a refused size leaves the list
    QVERIFY(isChecked(*dialog, 0));
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString("1"));
}

// The handler is bypassed with a scripted reply, so the size the dialog sent is ignored.
void tst_DlgPrintFreight::replyOfManyRowsShowsOnlyThePage()
{
    // The service ignores the page size and answers 2,000 rows.
    QJsonArray rows;
    for (int i = 1; i <= 2000; ++i)
        rows.append(order(i));
    m_service.script(kFind, RouterReply::result(rows, 2000));
    auto dialog = open();
    search(*dialog);
    QTRY_COMPARE(m_service.calls(kFind).size(), 1);
    // Only the first ten rows are kept, so row 9 is order 10 with number SF1010 in column 12.
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 10);
    QCOMPARE(tree(*dialog)->topLevelItem(9)->text(12), QString("SF1010"));
    // The total is the service's own: 200 pages of 10.
    QCOMPARE(child<QLabel>(*dialog, "label_totalCount")->text(), QString("2000"));
    // 2000 rows at 10 a page make 200 pages.
    QCOMPARE(child<QLabel>(*dialog, "label_totalPageNumber")->text(), QString("200"));
}

// A total no int holds reads as 0, as every list reads it: never wrapped
// into a negative count.
void tst_DlgPrintFreight::totalBeyondAnIntIsNeverWrapped()
{
    // 5,000,000,000 exceeds the largest int, 2,147,483,647. The test expects a total of 0 and a
    // single page instead of a wrapped value.
    m_service.script(kFind, RouterReply::json({{"result", QJsonArray{order(1), order(2)}},
                                               {"errors", QJsonArray()},
                                               {"totalCount", 5000000000.0}}));
    auto dialog = open();
    search(*dialog);
    QTRY_COMPARE(tree(*dialog)->topLevelItemCount(), 2);
    QCOMPARE(child<QLabel>(*dialog, "label_totalCount")->text(), QString("0"));
    QCOMPARE(child<QLabel>(*dialog, "label_totalPageNumber")->text(), QString("1"));
}

// Sends press and release straight to the caption with chosen timestamps, so the hold time is
// exact and independent of the real clock.
void tst_DlgPrintFreight::headerClickSortsLongPressDoesNot()
{
    auto dialog = open();
    auto *caption = child<QLabel>(*dialog, "物流单号");
    QVERIFY(caption);
    auto press = [&](ulong at, ulong releasedAt) {
        // (5, 5) is a point inside the caption label, in its own coordinates.
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        down.setTimestamp(at);
        QCoreApplication::sendEvent(caption, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        up.setTimestamp(releasedAt);
        QCoreApplication::sendEvent(caption, &up);
    };
    auto sort = [&] {
        const QJsonObject p = m_service.lastCall(kFind).params;
        return p.value("sortColumn").toString() + " " + p.value("sortType").toString();
    };
    // Held 100 ms, it counts as a click: the first sort is descending with a down arrow. The
    // second click, held 499 ms, is still a click and turns the order round.
    press(1000, 1100);
    QCOMPARE(sort(), QString("NUMBER DESC"));
    QCOMPARE(caption->text(), QString("物流单号↓"));
    press(2000, 2499);
    QCOMPARE(sort(), QString("NUMBER ASC"));
    QCOMPARE(caption->text(), QString("物流单号↑"));

    const int before = m_service.calls(kFind).size();
    // 500 ms is the first hold treated as a drag, so the boundary lies between 499 and 500 ms.
    press(3000, 3500); // held 500 ms: a drag, not a click
    QCOMPARE(m_service.calls(kFind).size(), before);

    // From ascending the next click gives descending again. The click after it is not checked,
    // because the search that follows drops any header sort and returns to creation time,
    // descending.
    press(4000, 4010);
    QCOMPARE(sort(), QString("NUMBER DESC"));
    press(5000, 5010); // a search drops the header sort
    search(*dialog);
    QCOMPARE(sort(), QString("CREATION_TIME DESC"));
    QCOMPARE(caption->text(), QString("物流单号"));
}

void tst_DlgPrintFreight::captionClicksSortDragsMove()
{
    auto dialog = open();
    MoveHeader *header = dialog->findChild<MoveHeaderTreeWidget *>()->moveHeader();
    // Waits until the header is laid out, with cells at increasing non-zero x, before anything is
    // clicked or dragged.
    QTRY_VERIFY(header->cellAt(3)->x() > header->cellAt(2)->x() && header->cellAt(2)->x() > 0);
    auto *area = dialog->findChild<QScrollArea *>();
    QVERIFY(area);
    auto sort = [&] {
        const QJsonObject p = m_service.lastCall(kFind).params;
        return p.value("sortColumn").toString() + " " + p.value("sortType").toString();
    };
    // Scrolls the caption into view inside the header's scroll area first, because a caption
    // outside it cannot be clicked.
    auto caption = [&](const char *name) {
        auto *label = child<QLabel>(*dialog, name);
        area->ensureWidgetVisible(label);
        return label;
    };
    // The column order and the visible windows are taken before any click, to prove later that
    // clicks moved nothing and left no extra window.
    const QStringList order = headerOrder(header);
    auto shownWindows = [] {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                out << w;
        return out;
    };
    const QList<QWidget *> windows = shownWindows();

    // Every click on a caption sorts, and each click turns the order round.
    const QStringList expected = {"NUMBER DESC", "NUMBER ASC", "NUMBER DESC", "NUMBER ASC"};
    // Clicks on one caption alternate between descending and ascending, and each click sends
    // exactly one query.
    for (int i = 0; i < expected.size(); ++i) {
        const int before = m_service.calls(kFind).size();
        QLabel *number = caption("物流单号");
        varo::test::clickAt(number, number->rect().center());
        QCOMPARE(m_service.calls(kFind).size(), before + 1);
        QCOMPARE(sort(), expected.at(i));
    }
    // A caption not sorted before starts descending on its first click.
    const QPair<const char *, QString> others[] = {{"物流公司", "CARRIER_NAME DESC"}, {"店铺", "SHOP_NAME DESC"}};
    for (const auto &click : others) {
        QLabel *label = caption(click.first);
        varo::test::clickAt(label, label->rect().center());
        QCOMPARE(sort(), click.second);
    }
    // Clicks move no column and leave no picture of a caption behind.
    QCOMPARE(headerOrder(header), order);
    // A click must leave no drag picture, neither as a header member nor as a stray top-level
    // window.
    QVERIFY(!header->dragPicture());
    QCOMPARE(shownWindows(), windows);

    // A quick drag of "店铺" onto "物流公司" moves it and sorts nothing.
    const int before = m_service.calls(kFind).size();
    QLabel *shop = caption("店铺");
    QLabel *carrier = caption("物流公司");
    // The target point is the carrier caption's centre mapped into the shop caption's coordinates,
    // as dragFromTo expects.
    varo::test::dragFromTo(shop, shop->rect().center(), shop->mapFromGlobal(carrier->mapToGlobal(carrier->rect().center())));
    QCOMPARE(m_service.calls(kFind).size(), before);
    // The dragged column lands in the target's place at 7 and keeps its down arrow from the sort,
    // while the target shifts to 8.
    QCOMPARE(positionOf(header, "店铺↓"), 7);
    QCOMPARE(positionOf(header, "物流公司"), 8);
    QVERIFY(!header->dragPicture());
    QCOMPARE(shownWindows(), windows);
}

// The first list is closed when this block ends. The test then expects printFreight.json in the
// working directory and reads the order back from it when the list reopens.
void tst_DlgPrintFreight::draggedColumnOrderSurvivesReopening()
{
    QString moved;
    {
        auto dialog = open();
        MoveHeader *header = dialog->findChild<MoveHeaderTreeWidget *>()->moveHeader();
        QTRY_VERIFY(header->cellAt(3)->x() > header->cellAt(2)->x() && header->cellAt(2)->x() > 0);
        // 18 header cells in edition 1, compared with 15 in the full-screen test.
        QCOMPARE(header->cellCount(), 18);
        moved = qobject_cast<QLabel *>(header->cellAt(3))->text();
        const QPoint start = header->cellAt(3)->geometry().center();
        // Drags cell 3 horizontally onto cell 1 at the same height, so only the column order can
        // change.
        varo::test::dragFromTo(header, start, QPoint(header->cellAt(1)->geometry().center().x(), start.y()));
        QCOMPARE(positionOf(header, moved), 1);
    }
    QVERIFY(QFile::exists("printFreight.json"));
    auto dialog = open();
    MoveHeader *header = dialog->findChild<MoveHeaderTreeWidget *>()->moveHeader();
    QTRY_COMPARE(positionOf(header, moved), 1);
    // The caption that was pushed aside, 打印状态, follows the moved one at position 2.
    QCOMPARE(positionOf(header, "打印状态"), 2);
}

void tst_DlgPrintFreight::rowsShowBadgesChecksAndStars()
{
    // Three rows built to give three badge patterns: all printed; an unprinted waybill whose
    // second outbound order and pick list are unprinted; and a waybill with no outbound orders at
    // all.
    QJsonObject printed = order(1);
    printed["isPrinted"] = true;
    QJsonObject unprintedPick = order(2);
    unprintedPick["outboundHeadList"] =
        QJsonArray{QJsonObject{{"number", "OB2"}, {"isPrinted", true}, {"pickingHeadList", QJsonArray{}}},
                   QJsonObject{{"number", "OB2b"},
                               {"isPrinted", false},
                               {"pickingHeadList", QJsonArray{QJsonObject{{"isPrinted", false}}}}}};
    QJsonObject bare = order(3);
    bare.remove("outboundHeadList");
    m_orders = {printed, unprintedPick, bare};
    // Stars F3, the third row, before the list opens.
    setCollectionFreightList({"F3"});
    // QFile::copy fails when the target already exists, so any old copy is removed first. The copy
    // lets the test prove that showing rows writes nothing to the configuration.
    QFile::remove("print.config.before");
    QVERIFY(QFile::copy("print.config", "print.config.before"));

    auto dialog = open();
    search(*dialog);
    QTreeWidget *t = tree(*dialog);
    QCOMPARE(t->topLevelItemCount(), 3);
    auto badges = [&](int row) {
        QString out;
        // The badges are read from the model's badges role on column 1, not from the cell text.
        const Varo_Badges shown = t->model()->index(row, 1).data(Varo_ListRole::Badges).value<Varo_Badges>();
        for (const Varo_Badge &badge : shown)
            out += badge.text + (badge.color == kGreen ? "+" : badge.color == kRed ? "-" : "?");
        return out;
    };
    QCOMPARE(badges(0), QString("快+拣+出+"));
    QCOMPARE(badges(1), QString("快-拣-出-"));
    // With no outbound orders, the pick and outbound badges still read green, and only the
    // unprinted waybill badge reads red.
    QCOMPARE(badges(2), QString("快-拣+出+"));
    QCOMPARE(t->topLevelItem(2)->text(2), QString()); // no outbound order
    // Priority "1" shows as 高, and a row with no outbound order keeps its later cells in their own
    // columns.
    QCOMPARE(t->topLevelItem(2)->text(5), QString("高")); // later cells keep their columns
    auto star = [&](int row) { return Varo_ListRows::isStarred(t->topLevelItem(row), 1); };
    auto clickStar = [&](int row) {
        auto *delegate = qobject_cast<Varo_ListDelegate *>(t->itemDelegate());
        // The star's rectangle comes from the delegate for the row's column-1 cell, so the click
        // lands where the star is drawn.
        const QRect where = delegate->starRect(t->visualRect(t->model()->index(row, 1)), 3);
        varo::test::clickAt(t->viewport(), where.center());
    };
    QVERIFY(!star(0));
    QVERIFY(star(2));
    auto readAll = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QCOMPARE(readAll("print.config"), readAll("print.config.before")); // filling rows writes nothing

    // A requery keeps checks on the same rows. Checking the last unchecked row turns the header's
    // select-all box on, and it stays on after the next search.
    checkRow(*dialog, 0);
    checkRow(*dialog, 2);
    search(*dialog);
    QCOMPARE(t->topLevelItemCount(), 3);
    QVERIFY(isChecked(*dialog, 0));
    QVERIFY(!isChecked(*dialog, 1));
    QVERIFY(isChecked(*dialog, 2));
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString("2"));
    auto *selectAll = qobject_cast<QCheckBox *>(dialog->findChild<MoveHeaderTreeWidget *>()->moveHeader()->cellAt(0));
    QVERIFY(!selectAll->isChecked());
    checkRow(*dialog, 1);
    QVERIFY(selectAll->isChecked());
    search(*dialog);
    QVERIFY(selectAll->isChecked()); // all rows came back checked

    // Starring F1 writes it to print.config at once, and unstarring the third row removes F3. All
    // three checks stay.
    clickStar(0);
    QVERIFY(star(0));
    QVERIFY(isCollectionFreight("F1"));
    QVERIFY(readAll("print.config").contains("\"F1\""));
    clickStar(2);
    QVERIFY(!star(2));
    QCOMPARE(varo::test::checkMarks(t), QString("xxx")); // a star leaves the checks alone
    // Closing the list and reloading the configuration shows the stars were saved: only F1 is
    // left, and both rows show that after reopening.
    dialog.reset();
    loadPrintConfig();
    QCOMPARE(getCollectionFreightList(), QStringList{"F1"});
    dialog = open();
    search(*dialog);
    t = tree(*dialog);
    QVERIFY(star(0));
    QVERIFY(!star(2));
}

void tst_DlgPrintFreight::detailPaneAndContextMenu()
{
    // The window state is cleared first so that the resize takes effect. The extra height gives
    // the detail pane under the list room for its rows.
    auto dialog = open();
    // Taller than the test screen, so that the pane under the list shows rows.
    dialog->setWindowState(Qt::WindowNoState);
    dialog->resize(1200, 1300);
    QTRY_COMPARE(dialog->height(), 1300);
    search(*dialog);
    QTreeWidget *t = tree(*dialog);
    QCOMPARE(t->topLevelItem(1)->text(12), QString("SF1002"));
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 1, 3));
    QCOMPARE(t->selectedItems(), QList<QTreeWidgetItem *>{t->topLevelItem(1)});
    auto *detail = child<QTreeWidget>(*dialog, "treeWidget_detail");
    QVERIFY(detail->isVisible());
    // One detail row per outbound line. Column 9 shows quantities as whole numbers: 2.4 shows 2
    // and a missing one 0.
    QCOMPARE(detail->topLevelItemCount(), 2);
    QCOMPARE(detail->topLevelItem(1)->text(0), QString("2"));
    QCOMPARE(detail->topLevelItem(0)->text(9), QString("2")); // 2.4 shows 2
    QCOMPARE(detail->topLevelItem(1)->text(9), QString("0")); // missing quantity
    QCOMPARE(detail->topLevelItem(1)->text(1), QString("李雷"));
    // The address tooltip joins province, city, district and street with no separators.
    QCOMPARE(detail->topLevelItem(1)->toolTip(3), QString("广东省深圳市南山区科技园一路8号"));

    // "复制" from a right click on a cell puts its text on the clipboard.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(menu->actions().size(), 3);
        menu->actions().at(0)->trigger();
        menu->close();
    });
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 1, 3), Qt::RightButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("李雷"));

    // "全选" selects the cell's text only: no check, no other row.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        menu->actions().at(1)->trigger();
        menu->close();
    });
    t->scrollToItem(t->topLevelItem(1));
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 1, 3), Qt::RightButton);
    auto *editor = t->findChild<QLineEdit *>("cellText");
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->selectedText(), QString("李雷"));
    QCOMPARE(varo::test::checkMarks(t), QString("---"));
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString("0"));

    // In the detail pane a click on the address leaves its rows' selection;
    // a click on another cell selects that row.
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 1, 3));
    QCOMPARE(detail->topLevelItemCount(), 2);
    detail->clearSelection();
    // Clicking the address cell in the pane selects nothing. Clicking column 1 selects that pane
    // row and leaves the list's own selection on row 1.
    varo::test::clickAt(detail->viewport(), varo::test::cellCentre(detail, 1, 3));
    QVERIFY(detail->selectedItems().isEmpty());
    varo::test::clickAt(detail->viewport(), varo::test::cellCentre(detail, 1, 1));
    QCOMPARE(varo::test::selectedRowNumbers(detail), QList<int>{1});
    QCOMPARE(varo::test::selectedRowNumbers(t), QList<int>{1});

    // With no row selected the detail pane hides.
    t->clearSelection();
    QVERIFY(!detail->isVisible());
}

void tst_DlgPrintFreight::upDownMoveTheSelectedRow()
{
    auto dialog = openPage(5);
    QTreeWidget *t = tree(*dialog);
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 1, 3));
    QCOMPARE(varo::test::selectedRowNumbers(t), QList<int>{1});

    // Starting from row 1 of five, each key moves the selection by one. A Down on the last row,
    // index 4, keeps it there.
    const QList<QPair<Qt::Key, int>> steps = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2},
                                              {Qt::Key_Down, 3}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4}};
    for (const auto &step : steps) {
        // The keys go to whichever widget has focus, as the operator's keyboard would.
        varo::test::keyToFocus(step.first);
        QCOMPARE(varo::test::selectedRowNumbers(t), QList<int>{step.second});
    }
    // The detail pane follows the selection.
    auto *detail = child<QTreeWidget>(*dialog, "treeWidget_detail");
    QVERIFY(detail->isVisible());
    QCOMPARE(varo::test::checkMarks(t), QString("-----")); // moving selects, never checks
}

void tst_DlgPrintFreight::cellTextSelectedAndCopiedByKeyboard()
{
    auto dialog = open();
    search(*dialog);
    QTreeWidget *t = tree(*dialog);
    // The clipboard is cleared first so that a copy which did nothing cannot pass on an earlier
    // text.
    QApplication::clipboard()->clear();
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 2, 3));
    // End then Shift+Left selects only the last character of the cell's text. Ctrl+A then selects
    // all of it.
    varo::test::keyToFocus(Qt::Key_End);
    varo::test::keyToFocus(Qt::Key_Left, Qt::ShiftModifier);
    varo::test::keyToFocus(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("雷"));
    varo::test::keyToFocus(Qt::Key_A, Qt::ControlModifier);
    varo::test::keyToFocus(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("李雷"));
    // Selecting text changes neither the cell nor the checks.
    QCOMPARE(t->topLevelItem(2)->text(3), QString("李雷"));
    QCOMPARE(varo::test::checkMarks(t), QString("---"));
}

void tst_DlgPrintFreight::checkClickLeavesTheRowsWhereTheyAre()
{
    // 30 rows in a single page of 30, so the list has to scroll.
    auto dialog = openPage(30, 30);
    QTreeWidget *t = tree(*dialog);
    auto *detail = child<QTreeWidget>(*dialog, "treeWidget_detail");
    QTRY_VERIFY(t->verticalScrollBar()->isVisible()); // the page laid out
    // The last row whose check shows, perhaps only in part.
    int last = -1;
    // Finds the lowest row whose check centre lies inside the viewport, even if the row itself is
    // only partly shown. It must be neither the first nor the last row for the test to mean
    // anything.
    for (int row = 0; row < t->topLevelItemCount(); ++row) {
        if (t->viewport()->rect().contains(varo::test::checkArea(t, row).center()))
            last = row;
    }
    QVERIFY(last > 0 && last < 29);
    const int scrolled = t->verticalScrollBar()->value();
    const QRect viewport = t->viewport()->geometry();
    // Checking a partly shown row must not scroll it into view, select it, open the detail pane or
    // resize the viewport.
    varo::test::clickAt(t->viewport(), varo::test::checkArea(t, last).center());
    QCOMPARE(varo::test::checkedRowNumbers(t), QList<int>{last});
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString("1"));
    // Nothing moved under the pointer: no selection, no detail pane.
    QVERIFY(t->selectedItems().isEmpty());
    QVERIFY(!detail->isVisible());
    QCOMPARE(t->verticalScrollBar()->value(), scrolled);
    QCOMPARE(t->viewport()->geometry(), viewport);

    // With a row selected and its detail shown, a check still lands on the
    // row clicked and leaves the selection.
    varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 0, 3));
    QVERIFY(detail->isVisible());
    checkRow(*dialog, 0);
    QCOMPARE(varo::test::checkedRowNumbers(t), (QList<int>{0, last}));
    QCOMPARE(varo::test::selectedRowNumbers(t), QList<int>{0});
    QVERIFY(detail->isVisible());
    checkRow(*dialog, 0);
    QCOMPARE(varo::test::checkedRowNumbers(t), QList<int>{last});
}

void tst_DlgPrintFreight::clicksAndKeysWhileAPageIsAwaited()
{
    auto dialog = openPage(25);
    QTreeWidget *t = tree(*dialog);
    checkRow(*dialog, 1);
    // From here on the handler holds each page, so the Next click below waits for releaseHeld.
    m_holdPages = true;
    const int before = m_service.calls(kFind).size();

    // Next page asked; while it is awaited the operator clicks and types.
    QTimer::singleShot(0, [&] {
        QVERIFY(m_service.waitForCalls(m_service.journal().size() + 1));
        auto *number = child<QLabel>(*dialog, "物流单号");
        varo::test::clickAt(number, number->rect().center());
        for (const char *button : {"btn_next", "btn_search", "btn_print", "btn_last"}) {
            auto *b = child<QPushButton>(*dialog, button);
            varo::test::clickAt(b, b->rect().center());
        }
        varo::test::keyToFocus(Qt::Key_F3);
        varo::test::keyToFocus(Qt::Key_Down);
        QCOMPARE(m_service.calls(kFind).size(), before + 1); // nothing else went out
        m_holdPages = false;
        m_service.releaseHeld();
    });
    QTest::mouseClick(child<QPushButton>(*dialog, "btn_next"), Qt::LeftButton);
    // The second page shows orders 11 to 20, so its first row is SF1011. Its sort is still by
    // creation time, so the caption clicked while waiting was ignored, and the new page starts
    // with no checks.
    QTRY_COMPARE(child<QLineEdit>(*dialog, "lineEdit_pageNumber")->text(), QString("2"));
    QCOMPARE(m_service.calls(kFind).size(), before + 1);
    QCOMPARE(m_service.lastCall(kFind).params.value("sortColumn").toString(), QString("CREATION_TIME"));
    QCOMPARE(t->topLevelItemCount(), 10);
    QCOMPARE(t->topLevelItem(0)->text(12), QString("SF1011"));
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString("0"));
    QCOMPARE(varo::test::checkMarks(t), QString("----------"));
}

void tst_DlgPrintFreight::checksOfAFullPageSurviveARequery()
{
    // 200 is the largest page size accepted, so every order is on one page and checkRow has to
    // scroll to reach the far rows.
    auto dialog = openPage(200, 200);
    QTreeWidget *t = tree(*dialog);
    QCOMPARE(t->topLevelItemCount(), 200);
    const QList<int> rows = {0, 57, 150, 199};
    for (int row : rows)
        checkRow(*dialog, row);
    QCOMPARE(varo::test::checkedRowNumbers(t), rows);
    search(*dialog);
    QCOMPARE(t->topLevelItemCount(), 200);
    QCOMPARE(varo::test::checkedRowNumbers(t), rows);
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString("4"));
    QStringList ids;
    // checkedRecords returns the checked rows in row order. Row r holds order r+1, so rows 0, 57,
    // 150 and 199 give F1, F58, F151 and F200.
    for (const FreightOrder &o : dialog->checkedRecords())
        ids << o.id();
    QCOMPARE(ids, (QStringList{"F1", "F58", "F151", "F200"}));
}

void tst_DlgPrintFreight::closedListsLeaveNoWidgets()
{
    // Each round opens a full page, clicks a cell so that the detail pane and the cell editor
    // exist, and closes the list.
    auto round = [&] {
        auto dialog = openPage(200, 200);
        QCOMPARE(tree(*dialog)->topLevelItemCount(), 200);
        QTreeWidget *t = tree(*dialog);
        varo::test::clickAt(t->viewport(), varo::test::cellCentre(t, 0, 3)); // detail pane and cell editor
        dialog->close();
    };
    // The baseline is taken only after one round, since the first opening creates widgets the
    // process keeps.
    round(); // the first opening loads what stays for the process
    const int widgets = QApplication::allWidgets().size();
    for (int i = 0; i < 5; ++i) {
        round();
        // Whatever was handed to deleteLater goes at the next loop run.
        QVERIFY2(QTest::qWaitFor([&] { return QApplication::allWidgets().size() <= widgets; }),
                 qPrintable(QString::number(QApplication::allWidgets().size() - widgets)));
    }
}

// The full-screen window state is set by the constructor. The list is shown with show() here, and
// no batch query is sent in this edition.
void tst_DlgPrintFreight::fullScreenEditionTypesItsBatch()
{
    edition = 4;
    // Shown by exec only, as the main window runs it.
    auto dialog = std::make_unique<Varo_Dlg_Print_Freight>();
    QVERIFY(dialog->windowState() & Qt::WindowFullScreen);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(m_service.calls(kBatch).size(), 0);
    // The batch combo is absent, and a line edit takes the batch instead. Its text is sent as
    // typed, trailing space included.
    QVERIFY(!child<QComboBox>(*dialog, "combx_batch_index"));
    MoveHeader *header = dialog->findChild<MoveHeaderTreeWidget *>()->moveHeader();
    // 15 columns with no shop column, so the carrier name falls in column 7 and the waybill number
    // in column 9.
    QCOMPARE(header->cellCount(), 15);
    QCOMPARE(positionOf(header, "店铺"), -1);
    auto *batch = child<QLineEdit>(*dialog, "lineEdit_batch");
    QVERIFY(batch->isVisible());
    batch->setText("B9 ");
    search(*dialog);
    QCOMPARE(ownParams(m_service.lastCall(kFind)).value("batchNumber").toString(), QString("B9 "));
    QTreeWidget *t = tree(*dialog);
    QCOMPARE(t->columnCount(), 15);
    QCOMPARE(t->topLevelItem(0)->text(7), QString("顺丰速运"));
    QCOMPARE(t->topLevelItem(0)->text(9), QString("SF1001"));
    // Restored here, and again by init in case a comparison above returns early.
    edition = 1;
}

void tst_DlgPrintFreight::printChecksOrdersThenRequeries_data()
{
    QTest::addColumn<QList<QJsonObject>>("orders");
    QTest::addColumn<QString>("message"); // empty: the print centre opens

    // The orders are numbered so that each message can name the waybill it refuses, from SF1002 to
    // SF1005.
    QJsonObject paper = order(2);
    paper["type"] = "PAPER";
    QJsonObject paperC2 = paper;
    paperC2["carrierId"] = "C2";
    QJsonObject noCarrier = order(3);
    noCarrier["carrierId"] = "";
    QJsonObject lowerCase = order(4);
    lowerCase["type"] = "paper";
    QJsonObject emptyNumber = order(5);
    emptyNumber["number"] = "";

    QTest::newRow("nothing checked") << QList<QJsonObject>{} << "请先选择需要打印的物流单!";
    QTest::newRow("paper without template of its carrier")
        << QList<QJsonObject>{order(1), paper} << "物流单 [SF1002] 没有纸质面单打印模板,请设置后再继续打印!";
    // The check stops at the first refused order, so the lower-case type in the third order gives
    // no second message.
    QTest::newRow("second has no carrier, third not examined")
        << QList<QJsonObject>{order(1), noCarrier, lowerCase} << "物流单[SF1003]没有设置快递公司, 请检查再继续打印!";
    // "paper" in lower case is not recognised as a type and is refused as having none.
    QTest::newRow("type in lower case") << QList<QJsonObject>{lowerCase}
                                        << "物流单 [SF1004] 没有类型,请设置后再继续打印!";
    QTest::newRow("electronic without number")
        << QList<QJsonObject>{emptyNumber} << "电子面单存在空物流单号, 请填充后再继续打印!";
    // Electronic C1, paper C2 and electronic C1 each have a template of their own kind, so the
    // print centre opens.
    QTest::newRow("valid orders") << QList<QJsonObject>{order(1), paperC2, order(6)} << "";
}

void tst_DlgPrintFreight::printChecksOrdersThenRequeries()
{
    QFETCH(QList<QJsonObject>, orders);
    QFETCH(QString, message);
    // The rows under test come first and order(9) comes last, so row orders.size() is the one
    // never checked.
    m_orders = orders;
    m_orders << order(9); // never checked
    auto dialog = open();
    search(*dialog);
    for (int i = 0; i < orders.size(); ++i)
        checkRow(*dialog, i);
    const int queries = m_service.calls(kFind).size();
    if (!message.isEmpty())
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::Right);

    QStringList centreIds;
    bool centreOpened = false;
    // Polls every 20 ms while the click is being handled, because the print centre holds that
    // click until it closes. The first visible centre has its freight ids read from its tree and
    // is then rejected; centreOpened keeps this to one centre.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *centre = qobject_cast<Varo_Dlg_Print *>(w);
            if (!centre || !centre->isVisible() || centreOpened)
                continue;
            centreOpened = true;
            auto *freight = centre->findChild<QTreeWidget *>("treeWidget_freightOrder");
            for (int i = 0; freight && i < freight->topLevelItemCount(); ++i)
                centreIds << freight->topLevelItem(i)->data(0, Varo_Dlg_Print::FreightIdRole).toString();
            centre->reject();
        }
    });
    poll.start(20);
    QTest::mouseClick(child<QPushButton>(*dialog, "btn_print"), Qt::LeftButton);
    poll.stop();

    // A refused print shows one message, opens no centre, sends no query and leaves the checks.
    if (!message.isEmpty()) {
        QVERIFY(m_answerer->waitForShown(1));
        QCOMPARE(m_answerer->shown().first().text, message);
        QVERIFY(!centreOpened);
        QCOMPARE(m_service.calls(kFind).size(), queries);
        for (int i = 0; i < orders.size(); ++i)
            QVERIFY(isChecked(*dialog, i));
        return;
    }
    QVERIFY(centreOpened);
    QStringList expected;
    for (const QJsonObject &o : orders)
        expected << o.value("id").toString();
    // The centre receives the checked ids in row order. One query follows it, and the same rows
    // come back checked while the extra order stays unchecked.
    QCOMPARE(centreIds, expected);
    QCOMPARE(m_service.calls(kFind).size(), queries + 1);
    for (int i = 0; i < orders.size(); ++i)
        QVERIFY(isChecked(*dialog, i));
    QVERIFY(!isChecked(*dialog, orders.size()));
    QCOMPARE(child<QLabel>(*dialog, "label_checkedCount")->text(), QString::number(orders.size()));
}

void tst_DlgPrintFreight::scansWhileWaybillsPrintComeBackToTheList_data()
{
    QTest::addColumn<bool>("clicked");       // 物流单打印 clicked: the button has the keyboard
    QTest::addColumn<QString>("atReport");   // scanned while a waybill's report waits
    QTest::addColumn<QString>("atQuestion"); // scanned at the offer of the pick lists
    QTest::addColumn<QString>("fieldAfter"); // the waybill number field, selected
    QTest::addColumn<QString>("told");       // in the stations' message

    QTest::newRow("while the report waits") << false << "ZT7300000081"
                                            << ""
                                            << "ZT7300000081"
                                            << "";
    QTest::newRow("at the question") << false << ""
                                     << "ZT7300000082"
                                     << "ZT7300000082"
                                     << "";
    QTest::newRow("one at each: the first stands, both told") << false << "ZT7300000081"
                                                              << "ZT7300000082"
                                                              << "ZT7300000081"
                                                              << "ZT7300000081\nZT7300000082";
    QTest::newRow("while the report waits, printed by a click") << true << "ZT7300000081"
                                                                << ""
                                                                << "ZT7300000081"
                                                                << "";
    QTest::newRow("one at each, printed by a click") << true << "ZT7300000081"
                                                     << "ZT7300000082"
                                                     << "ZT7300000081"
                                                     << "ZT7300000081\nZT7300000082";
}

// Scanned at the print centre while it prints the waybills or asks about
// the pick lists: the list gets the number in its waybill number field once
// the print centre has closed and the list has asked again, without
// searching for it, wherever the keyboard was; F3 then searches it.
void tst_DlgPrintFreight::scansWhileWaybillsPrintComeBackToTheList()
{
    // The printer, the C1 mapping and the carrier's code settings let the print centre print C1
    // waybills here. The report call is held so that scans can land while it waits.
    QFETCH(bool, clicked);
    QFETCH(QString, atReport);
    QFETCH(QString, atQuestion);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, told);
    const varo::test::FakePrinter printer(QStringLiteral("面单机"));
    printConfig.insert("freightOrder_config", QJsonObject{{"C1", printer.name()}});
    carrierList.first() =
        Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}, {"sysCarrier", QJsonObject{{"codeOrder", "128B"}}}});
    m_service.setReply(kUseBox, RouterReply::json({{"freightOrderList", QJsonArray()}}));
    m_service.script(kReport, RouterReply::result({}).heldUntilReleased());
    // Both the note and the pick-list question are left open: the question is answered below by a
    // click on its right button, after any scan typed at it.
    m_answerer->expect(Varo_Dlg_Message::TYPE_NOTE, "打印请求处理中...", DialogAnswerer::LeaveOpen);
    m_answerer->expect(Varo_Dlg_Message::TYPE_QUESTION, kPickListOffer, DialogAnswerer::LeaveOpen);
    // The message listing the numbers not taken is expected only in rows that scan two numbers.
    if (!told.isEmpty())
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, unhandledText({told}), DialogAnswerer::Right);
    auto dialog = open();
    search(*dialog);
    checkRow(*dialog, 0);
    auto *field = child<QLineEdit>(*dialog, "ledt_freight_number");
    field->setFocus();

    bool printed = false;
    QWidget *hadKeyboard = nullptr; // in the list, as the print centre showed
    // Runs when the print centre appears. It records which list widget had the keyboard, answers
    // the pick-list question, prints with the report held while typing the first scan, and then
    // closes the centre.
    varo::test::whenShown<Varo_Dlg_Print>(dialog.get(), [&](Varo_Dlg_Print *centre) {
        hadKeyboard = dialog->focusWidget();
        const varo::test::WhenMessageShown question(
            centre, kPickListOffer, [&] { return m_answerer->messageTexts().contains(kPickListOffer); },
            [&](Varo_Dlg_Message *message) {
                if (!atQuestion.isEmpty())
                    varo::test::typeAsScanner(centre, atQuestion);
                QTest::mouseClick(message->findChild<QPushButton *>("btn_right"), Qt::LeftButton);
            });
        printed = varo::test::whileHeld(
            m_service, kReport, centre,
            [&] { QTest::mouseClick(centre->findChild<QPushButton *>("btn_print"), Qt::LeftButton); },
            [&] {
                if (!atReport.isEmpty())
                    varo::test::typeAsScanner(centre, atReport);
            });
        QTest::mouseClick(centre->findChild<QPushButton *>("btn_close"), Qt::LeftButton);
    });
    auto *print = child<QPushButton>(*dialog, "btn_print");
    // A mouse click moves focus to the button, while click() leaves it in the field. hadKeyboard
    // checks each of these below.
    if (clicked)
        QTest::mouseClick(print, Qt::LeftButton);
    else
        print->click(); // the keyboard stays in the field
    QVERIFY(printed);
    QCOMPARE(hadKeyboard, clicked ? static_cast<QWidget *>(print) : field);

    // The first scan stands selected in the field, with focus on it, once the centre has closed
    // and the list has queried again.
    QTRY_COMPARE(field->text(), fieldAfter);
    QCOMPARE(field->selectedText(), fieldAfter);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(m_answerer->messageTexts(),
             QStringList{kPickListOffer} + (told.isEmpty() ? QStringList{} : QStringList{unhandledText({told})}));
    QCOMPARE(m_service.calls(kReport).size(), 1);
    // Asked again after the print centre, never for a scanned number.
    QCOMPARE(m_service.calls(kFind).size(), 2);
    for (const RouterCall &call : m_service.calls(kFind))
        QCOMPARE(ownParams(call).value("number").toString(), QString());

    varo::test::pressAsPerson(dialog.get(), Qt::Key_F3);
    QTRY_COMPARE(m_service.calls(kFind).size(), 3);
    QCOMPARE(ownParams(m_service.lastCall(kFind)).value("number").toString(), fieldAfter);
}

void tst_DlgPrintFreight::scansWhileTheListOpensStandInItsNumberField_data()
{
    QTest::addColumn<QStringList>("scans"); // while the list asks for its batches
    QTest::addColumn<QString>("told");      // in the stations' message
    // A person's typing of the number instead, F3 150 ms after its last key: ms before each key; none: scanned.
    QTest::addColumn<QList<int>>("person");
    // An empty gap list means the number is scanned. Otherwise each gap is the pause before one
    // key of the 12-character number.
    QTest::newRow("one number") << QStringList{"ZT7300000081"} << "" << QList<int>{};
    QTest::newRow("two numbers: the first stands, both told")
        << QStringList{"ZT7300000081", "ZT7300000082"} << "ZT7300000081\nZT7300000082" << QList<int>{};
    QTest::newRow("a person's number, F3 right after it")
        << QStringList{"JD7300000003"} << "" << QList<int>{100, 120, 55, 200, 90, 45, 160, 110, 80, 140, 60, 100};
    QTest::newRow("a fast typist's number, F3 right after it")
        << QStringList{"JD7300000003"} << "" << QList<int>{100, 80, 40, 90, 70, 55, 85, 75, 40, 90, 60, 80};
}

// The operator scans as the list opens over the main window, while it asks
// for its batches: the first number stands in its waybill number field once
// it is open, selected and not searched; F3 then searches it. A person who
// types the number then and presses F3 right after it has it searched: the
// number goes into the field first, as if typed once the list is free.
void tst_DlgPrintFreight::scansWhileTheListOpensStandInItsNumberField()
{
    // The QDialog with a scan home child stands in for the main window. It is active before the
    // list opens over it.
    QFETCH(QStringList, scans);
    QFETCH(QString, told);
    QFETCH(QList<int>, person);
    QDialog below; // the main window the operator clicked 打印物流单 in
    new Varo_ScanHome(&below);
    QVERIFY(varo::test::showActive(below));
    // Frozen while the keys come: the person's typing has not paused when the list is free.
    varo::test::FakeGuardClock clock;
    // The batch reply is held, so the constructor's batch query waits while the keys arrive.
    // opening finds the list's top-level window to type into.
    m_service.script(kBatch, RouterReply::result({QJsonObject{{"batchNumber", "B01"}}}).heldUntilReleased());
    if (!told.isEmpty())
        m_answerer->expect(Varo_Dlg_Message::TYPE_INFO, unhandledText({told}), DialogAnswerer::Right);
    std::unique_ptr<Varo_Dlg_Print_Freight> dialog;
    const auto opening = [] { return varo::test::visibleTopLevel<Varo_Dlg_Print_Freight>(); };
    QVERIFY(varo::test::whileHeld(
        m_service, kBatch, opening, [&] { dialog = std::make_unique<Varo_Dlg_Print_Freight>(); },
        [&] {
            // A person types the number at their own gaps and presses F3 150 ms after the last
            // key.
            if (!person.isEmpty()) {
                varo::test::typeWithGaps(opening(), scans.first(), person, -1);
                varo::test::pressAfter(opening(), Qt::Key_F3, 150);
            }
            for (const QString &scan : person.isEmpty() ? scans : QStringList{})
                varo::test::typeAsScanner(opening(), scan);
        }));
    // Once the list is free, the guard clock is moved past its grace period.
    clock.advance(Varo_KeyGuard::kGraceMs);

    auto *field = child<QLineEdit>(*dialog, "ledt_freight_number");
    // The person's number is in the field and searched by F3, with no message shown.
    if (!person.isEmpty()) {
        QTRY_COMPARE(m_service.calls(kFind).size(), 1);
        QCOMPARE(ownParams(m_service.lastCall(kFind)).value("number").toString(), scans.first());
        QCOMPARE(field->text(), scans.first());
        QVERIFY(m_answerer->shown().isEmpty());
        return;
    }
    // A scanned number stands selected in the field, and any second number is only listed in the
    // message. No find is sent until F3 is pressed.
    QTRY_COMPARE(field->text(), scans.first());
    QCOMPARE(field->selectedText(), scans.first());
    QCOMPARE(QApplication::focusWidget(), field);
    QTRY_COMPARE(m_answerer->messageTexts(), told.isEmpty() ? QStringList{} : QStringList{unhandledText({told})});
    QVERIFY(m_service.calls(kFind).isEmpty());

    varo::test::pressAsPerson(dialog.get(), Qt::Key_F3);
    QTRY_COMPARE(m_service.calls(kFind).size(), 1);
    QCOMPARE(ownParams(m_service.lastCall(kFind)).value("number").toString(), scans.first());
}

void tst_DlgPrintFreight::scanAcrossTheEndOfAQueryStandsInItsNumberField_data()
{
    // Where the keyboard is as the query runs: "button" (查询 clicked),
    // "field" (F3 in the number field) or "table" (F3 on a row clicked before)
    QTest::addColumn<QString>("keyboard");
    // A gap of 0 types as a scanner. 12 characters is the whole number without its Return.
    QTest::addColumn<int>("gap");     // ms a key, as typeAtPace takes it
    QTest::addColumn<int>("under");   // characters typed while the query waits
    QTest::addColumn<bool>("queued"); // the rest waits in the queue as the rows come
    QTest::addColumn<int>("late");    // ms the Return comes after the scan's last key; 0: at its pace
    QTest::newRow("clicked, 46 ms") << "button" << 46 << 5 << false << 0;
    QTest::newRow("clicked, scanner") << "button" << 0 << 5 << false << 0;
    QTest::newRow("clicked, all but the Return") << "button" << 46 << 12 << false << 0;
    QTest::newRow("clicked, one key before") << "button" << 46 << 1 << false << 0;
    QTest::newRow("clicked, the rest queued") << "button" << 23 << 5 << true << 0;
    QTest::newRow("F3 in the field, 46 ms") << "field" << 46 << 5 << false << 0;
    QTest::newRow("F3 in the field, the rest queued") << "field" << 23 << 5 << true << 0;
    QTest::newRow("F3 on a row, 46 ms") << "table" << 46 << 5 << false << 0;
    QTest::newRow("F3 on a row, the rest queued") << "table" << 23 << 5 << true << 0;
    QTest::newRow("F3 in the field, all its keys, then its Return once the rows came")
        << "field" << 23 << 12 << false << 300;
    QTest::newRow("clicked, all its keys, then its Return once the rows came") << "button" << 0 << 12 << false << 300;
}

// The operator asks for the list and scans as the reply comes: part of the
// scan is typed while the query waits, the rest once the rows are in (its
// Return alone too, late after its keys). The scan stands whole in the
// waybill number field, selected and not searched, wherever the keyboard
// was; F3 then searches it.
void tst_DlgPrintFreight::scanAcrossTheEndOfAQueryStandsInItsNumberField()
{
    QFETCH(QString, keyboard);
    QFETCH(int, gap);
    QFETCH(int, under);
    QFETCH(bool, queued);
    QFETCH(int, late);
    varo::test::FakeGuardClock clock; // frozen: the scan's keys are one run however long the test takes
    varo::test::RecordingSoundPlayer sounds;
    const QString scan = QStringLiteral("ZT7300000081");
    // Opening puts the keyboard in the waybill number field. For "table" a search fills the rows
    // first and a click on row 1 moves focus to the tree.
    auto dialog = open();
    auto *field = child<QLineEdit>(*dialog, "ledt_freight_number");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    if (keyboard == "table") {
        search(*dialog);
        QTest::mouseClick(tree(*dialog)->viewport(), Qt::LeftButton, {},
                          tree(*dialog)->visualItemRect(tree(*dialog)->topLevelItem(1)).center());
        QCOMPARE(QApplication::focusWidget(), tree(*dialog));
    }
    const int searched = m_service.calls(kFind).size();
    // Only the query triggered inside whileHeld is held. The typing step clears the flag so that
    // later queries answer at once.
    m_holdPages = true;
    QVERIFY(varo::test::whileHeld(
        m_service, kFind, dialog.get(),
        [&] {
            if (keyboard == "button")
                QTest::mouseClick(child<QPushButton>(*dialog, "btn_search"), Qt::LeftButton);
            else
                varo::test::pressAsPerson(dialog.get(), Qt::Key_F3);
        },
        [&] {
            m_holdPages = false;
            // Types the first `under` characters, without a Return, while the rows are still
            // awaited.
            varo::test::typeAtPace(dialog.get(), scan.left(under), gap, false);
        }));
    QCOMPARE(tree(*dialog)->topLevelItemCount(), 3);
    // `late` delays the rest of the scan after the rows are in. With under at 12 the remaining
    // text is empty, so the call after the pause adds only the Return.
    varo::test::pauseTyping(ulong(late));
    varo::test::typeOnAtPace(dialog.get(), scan.mid(under), gap, true,
                             queued ? varo::test::Delivery::Queued : varo::test::Delivery::Now);

    // The scan stands whole and selected, with no error tone and no message. The only new query is
    // the one the operator triggered, and it carries no number.
    QTRY_COMPARE(field->text(), scan);
    QCOMPARE(field->selectedText(), scan);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(sounds.errorTones(), 0);
    QVERIFY(m_answerer->messageTexts().isEmpty());
    QCOMPARE(m_service.calls(kFind).size(), searched + 1);
    QCOMPARE(ownParams(m_service.lastCall(kFind)).value("number").toString(), QString());

    // F3 in the number field then searches the scan as one more query.
    varo::test::pressAsPerson(dialog.get(), Qt::Key_F3);
    QTRY_COMPARE(m_service.calls(kFind).size(), searched + 2);
    QCOMPARE(ownParams(m_service.lastCall(kFind)).value("number").toString(), scan);
}

// The class is declared in this file, so its moc output is included here for Q_OBJECT to link.
QTEST_MAIN(tst_DlgPrintFreight)
#include "tst_dlg_print_freight.moc"
