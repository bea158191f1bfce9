// The pending-waybill list of a flow step against the local test service:
// what it asks for, how it pages, and the page sizes it refuses.

#include "service/requests/OrderByConditionFindRequest.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_Dlg_Send.h"
#include "tests/support/ListTestHelpers.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/StationTestHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace varo::test;

// Registers RouterReply with Qt's meta-type system so it can serve as a QTest data column in
// failureWithoutTextNamesTheStep_data.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

// The only method the list is expected to call: opensOnFirstPageOfItsStep checks that the
// constructor calls nothing else.
const QString kFind = OrderByConditionFindRequest::methodName();

// 25 pending waybills, served page by page as asked.
void serveTwentyFive(TestRouterService &service)
{
    service.setHandler(kFind, [](const RouterCall &call) {
        // Paging values arrive as strings and are converted here; text that is not a number
        // converts to 0.
        const int size = call.params.value("pageSize").toString().toInt();
        const int page = call.params.value("pageNumber").toString().toInt();
        // The page's first running number is (page - 1) * size + 1. The row count is the rest of
        // the 25, capped at size and never negative. Size 10, page 3 gives first 21 and min(10, 5)
        // = 5 rows, 21–25. Size 10, page 4 gives first 31 and -5, clamped to 0, so no rows. Every
        // reply reports a total of 25.
        const int first = (page - 1) * size + 1;
        return RouterReply::result(pendingRows(first, qMax(0, qMin(size, 25 - first + 1))), 25);
    });
}

// Collects column 0 of each top-level row in tree order; the tests expect running numbers there,
// starting at "1".
QStringList runningNumbers(const Varo_Dlg_Scan_Info &list)
{
    auto *tree = list.findChild<QTreeWidget *>("treeWidget");
    QStringList numbers;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        numbers.append(tree->topLevelItem(i)->text(0));
    return numbers;
}

// Tries a QLabel first, then a QLineEdit of the same object name, so one helper reads both label_
// and lineEdit_ fields.
QString textOf(const Varo_Dlg_Scan_Info &list, const char *name)
{
    if (auto *label = list.findChild<QLabel *>(name))
        return label->text();
    return list.findChild<QLineEdit *>(name)->text();
}

} // namespace

class TestDlgScanInfo : public QObject
{
    Q_OBJECT

private slots:
    void opensOnFirstPageOfItsStep_data();
    void opensOnFirstPageOfItsStep();
    void pagesThroughTwentyFive();
    void refusedPageSizeSendsNothing_data();
    void refusedPageSizeSendsNothing();
    void failureWithoutTextNamesTheStep_data();
    void failureWithoutTextNamesTheStep();
    void cellsSelectNoRowButOfferTheirText();
    void scanUnderItsQueryGoesToTheStation();
};

// Runs the opening test once per flow step; each value must reach the service unchanged as
// flowType.
void TestDlgScanInfo::opensOnFirstPageOfItsStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("scan") << "SCAN";
    QTest::newRow("weigh") << "WEIGHT";
    QTest::newRow("ship") << "SHIPPING";
}

void TestDlgScanInfo::opensOnFirstPageOfItsStep()
{
    QFETCH(QString, step);
    StationFixture fx;
    serveTwentyFive(fx.service);
    // The query is sent by the constructor alone; nothing is shown or clicked before the checks.
    Varo_Dlg_Scan_Info list(step);
    QCOMPARE(fx.methods(), QStringList{kFind});
    const QJsonObject params = fx.service.lastCall(kFind).params;
    QCOMPARE(params.value("flowType").toString(), step);
    QCOMPARE(params.value("searchType").toString(), QStringLiteral("false"));
    QCOMPARE(params.value("pageSize").toString(), QStringLiteral("10"));
    QCOMPARE(params.value("pageNumber").toString(), QStringLiteral("1"));
    QCOMPARE(textOf(list, "label_totalCount"), QStringLiteral("25"));
    // 25 rows at the default 10 per page round up to 3 pages.
    QCOMPARE(textOf(list, "label_pageTotalNumber"), QStringLiteral("3"));
    QCOMPARE(runningNumbers(list).first(), QStringLiteral("1"));
    QCOMPARE(runningNumbers(list).size(), 10);
    // Row 2 (SF100002) has two outbound orders, one line each.
    auto *tree = list.findChild<QTreeWidget *>("treeWidget");
    // Column 3 holds one outbound number per line. The row's height is checked as two bands of 40
    // plus 2, so a two-line cell makes its row taller.
    QCOMPARE(tree->topLevelItem(1)->text(3).split('\n').size(), 2);
    QCOMPARE(tree->visualItemRect(tree->topLevelItem(1)).height(), 2 * 40 + 2);
}

void TestDlgScanInfo::pagesThroughTwentyFive()
{
    StationFixture fx;
    serveTwentyFive(fx.service);
    Varo_Dlg_Scan_Info list(QStringLiteral("WEIGHT"));
    list.show();
    // Drops the opening query from the journal, so the counts below cover only the clicks.
    fx.service.clearJournal();

    QTest::mouseClick(list.findChild<QPushButton *>("btn_end"), Qt::LeftButton);
    QCOMPARE(fx.service.lastCall(kFind).params.value("pageNumber").toString(), QStringLiteral("3"));
    QCOMPARE(runningNumbers(list), (QStringList{"21", "22", "23", "24", "25"}));

    // Next on the last page asks for nothing.
    QTest::mouseClick(list.findChild<QPushButton *>("btn_next"), Qt::LeftButton);
    // Still only the btn_end call: Next on the last page sends no request.
    QCOMPARE(fx.service.journal().size(), 1);

    // Page size 20 on page 3: page 2 of 2.
    auto *size = list.findChild<QLineEdit *>("lineEdit_pageCount");
    size->setText("20");
    // Return commits the new size. At size 20, page 3 would start at row 41, past all 25 rows, so
    // the list asks for the last page, ceil(25/20) = 2. That page serves rows 21–25.
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(fx.service.lastCall(kFind).params.value("pageNumber").toString(), QStringLiteral("2"));
    QCOMPARE(fx.service.lastCall(kFind).params.value("pageSize").toString(), QStringLiteral("20"));
    QCOMPARE(runningNumbers(list), (QStringList{"21", "22", "23", "24", "25"}));

    // A page beyond the list is never asked for.
    auto *page = list.findChild<QLineEdit *>("lineEdit_pageNumber");
    // "9" is above the page total of 2 and "0" is below 1. Any page the list then asks for must
    // lie in 1..2. If the list sends nothing, the last call is still page 2.
    for (const char *typed : {"9", "0"}) {
        page->setText(typed);
        QTest::keyClick(page, Qt::Key_Return);
        const int asked = fx.service.lastCall(kFind).params.value("pageNumber").toString().toInt();
        QVERIFY2(asked >= 1 && asked <= 2, typed);
    }
}

void TestDlgScanInfo::refusedPageSizeSendsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("201") << "201"
                         << "每页单据数量最多为200张,请重新设置!";
    QTest::newRow("0") << "0"
                       << "每页单据数量最少为1张,请重新设置!";
    // Text that is not a number gets the same message as a size below the minimum.
    QTest::newRow("not a number") << "十"
                                  << "每页单据数量最少为1张,请重新设置!";
}

void TestDlgScanInfo::refusedPageSizeSendsNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    StationFixture fx;
    serveTwentyFive(fx.service);
    Varo_Dlg_Scan_Info list(QStringLiteral("WEIGHT"));
    list.show();
    fx.service.clearJournal();
    auto *size = list.findChild<QLineEdit *>("lineEdit_pageCount");
    size->setText(typed);
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(fx.messages(), QStringList{message});
    QVERIFY(fx.service.journal().isEmpty());
    // The list stays as it was.
    QCOMPARE(runningNumbers(list).size(), 10);
    QCOMPARE(textOf(list, "lineEdit_pageNumber"), QStringLiteral("1"));

    // 200 is the largest accepted size: it is sent unchanged.
    size->setText("200");
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(fx.service.lastCall(kFind).params.value("pageSize").toString(), QStringLiteral("200"));
}

void TestDlgScanInfo::failureWithoutTextNamesTheStep_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("told");
    QTest::newRow("an empty 503") << RouterReply::httpStatus(503)
                                  << "查询未处理的物流单失败（服务器返回 HTTP 503，错误代码 403）";
    // Rows in no list: told, not shown as none under a total of 5.
    const QString unusable = QStringLiteral("查询未处理的物流单失败（服务器返回的数据无法使用，错误代码 -1）");
    // No result field at all; the next row has a result that is an object rather than a list. Both
    // get the unusable-data message with code -1.
    QTest::newRow("result missing") << RouterReply::json({{"errors", QJsonArray()}, {"totalCount", 5}}) << unusable;
    QTest::newRow("result an object") << RouterReply::json(
        {{"result", QJsonObject{{"number", "SF1"}}}, {"totalCount", 5}})
                                      << unusable;
}

void TestDlgScanInfo::failureWithoutTextNamesTheStep()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, told);
    StationFixture fx;
    fx.service.setReply(kFind, reply);
    Varo_Dlg_Scan_Info list(QStringLiteral("SHIPPING"));
    QCOMPARE(fx.messages(), QStringList{told});
    // After a failure the totals reset: count 0 and a page total of 1, never 0.
    QCOMPARE(textOf(list, "label_totalCount"), QStringLiteral("0"));
    QCOMPARE(textOf(list, "label_pageTotalNumber"), QStringLiteral("1"));
    QVERIFY(runningNumbers(list).isEmpty());
}

void TestDlgScanInfo::cellsSelectNoRowButOfferTheirText()
{
    StationFixture fx;
    serveTwentyFive(fx.service);
    Varo_Dlg_Scan_Info list(QStringLiteral("SCAN"));
    list.show();
    auto *tree = list.findChild<QTreeWidget *>("treeWidget");
    // Waits for layout; before it, visualItemRect gives row 2 no height and the click point below
    // would be wrong.
    QVERIFY(QTest::qWaitFor([&] { return tree->visualItemRect(tree->topLevelItem(1)).height() > 0; }));
    // Row 2 (SF100002): its second outbound number, in the second band.
    const QRect numbers = tree->visualRect(tree->model()->index(1, 3));
    // The click lands 30 pixels into column 3 and 61 pixels down, past the first 40-pixel band, so
    // it hits row 2's second outbound number.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(numbers.left() + 30, numbers.top() + 41 + 20));
    QVERIFY(selectedRowNumbers(tree).isEmpty());
    auto *text = list.findChild<QLineEdit *>("cellText");
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("CK2-2"));
    // A second cell click likewise selects no row and replaces the text with row 1's waybill.
    clickCell(tree, 0, 1);
    QVERIFY(selectedRowNumbers(tree).isEmpty());
    QCOMPARE(text->text(), QStringLiteral("SF100001"));
    // Ctrl+A goes to the focused widget and selects the whole cell text, which shows that the cell
    // text field has focus.
    keyToFocus(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(text->selectedText(), QStringLiteral("SF100001"));
    QVERIFY(fx.messages().isEmpty());
}

// The list has no number field: a waybill scanned while it queries is the
// station's, offered there once the list is closed.
void TestDlgScanInfo::scanUnderItsQueryGoesToTheStation()
{
    StationFixture fx;
    // Batch commit is turned off before the station opens.
    setSendBatchCommit(false);
    // The reply is held until released, so the list stays inside its query while the scan is
    // typed.
    fx.service.setReply(kFind, RouterReply::result(pendingRows(1, 2), 2).heldUntilReleased());
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("7"));
    auto *field = station->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));

    // Types the scan into the list while the find call is held.
    WhileHeldIn<Varo_Dlg_Scan_Info> querying(fx.service, kFind, [](Varo_Dlg_Scan_Info *list) {
        typeAsScanner(list, QStringLiteral("SF7300000004"));
    });
    QString listShown;
    // Once the list shows, records its total and leaves with Escape.
    whenShown<Varo_Dlg_Scan_Info>(station.get(), [&](Varo_Dlg_Scan_Info *list) {
        listShown = textOf(*list, "label_totalCount");
        pressAsPerson(list, Qt::Key_Escape);
    });
    QTest::mouseClick(station->findChild<QPushButton *>(QStringLiteral("btn_count")), Qt::LeftButton);

    // The hold was used; the total of 2 comes from pendingRows(1, 2).
    QVERIFY(querying.acted);
    QCOMPARE(listShown, QStringLiteral("2"));
    // The scan is offered at the station as unhandled and left selected in its focused field. It
    // is never looked up: the find call is still the only call.
    QTRY_COMPARE(fx.messages(), QStringList{unhandledText({"SF7300000004"})});
    QTRY_COMPARE(field->selectedText(), QStringLiteral("SF7300000004"));
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(fx.methods(), QStringList{kFind});
}

// Generates the main function that runs every private slot, with the _data slots supplying rows.
QTEST_MAIN(TestDlgScanInfo)
#include "tst_dlg_scan_info.moc"
