// The scan station against the local test service: single mode with and
// without skip-scan, the refund hold, its batch commit (a query and a pass
// per number) and the pending list behind its badge. The frame's own part
// (scanner field, batch list, busy window, badge replies) has its own test.

#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/OrderByConditionFindRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "stations/Varo_Dlg_Scan.h"
#include "stations/Varo_Dlg_Scan_Detail.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>
#include <optional>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kGetScan = GetScanRequest::methodName();
const QString kPass = ScanPassBatchRequest::methodName();
const QString kHold = OutboundHeadByFreightOrderHoldRequest::methodName();
const QString kCount = NotScanCountOutboundRequest::methodName();
const QString kUnhandled = unhandledText({});
const QString kItemA = QStringLiteral("6901234567892");
const QString kItemB = QStringLiteral("6921734900018");

QLineEdit *field(const Varo_Dlg_Scan &station)
{
    return station.findChild<QLineEdit *>(QStringLiteral("ledt_freight_order_number"));
}

QString badge(const Varo_Dlg_Scan &station)
{
    return station.findChild<QPushButton *>(QStringLiteral("btn_count"))->text();
}

// get.scan answers per number: listed numbers fail with the service's text.
void answerScans(TestRouterService &service, const QStringList &failing = {})
{
    service.setHandler(kGetScan, [failing](const RouterCall &call) {
        const QString number = call.params.value("feightOrderNumber").toString();
        if (failing.contains(number))
            return RouterReply::error("500", "运单" + number + "不存在");
        return scanReplyFor(number);
    });
}

QStringList scannedNumbers(const TestRouterService &service)
{
    QStringList numbers;
    for (const RouterCall &call : service.calls(kGetScan))
        numbers.append(call.params.value("feightOrderNumber").toString());
    return numbers;
}

// Single mode with skip-scan on: every number found and passed.
std::unique_ptr<Varo_Dlg_Scan> openPassingStation(StationFixture &fx)
{
    setSkipScan(true);
    setScanBatchCommit(false);
    answerScans(fx.service);
    fx.service.setReply(kPass, acceptedReply());
    return openStation<Varo_Dlg_Scan>(QStringLiteral("5"));
}

// Single mode with the item check: the waybill's outbound orders, no
// invoice, auto print off.
void serveItemCheck(TestRouterService &service, const RouterReply &scanReply)
{
    setSkipScan(false);
    setScanBatchCommit(false);
    service.setReply(kGetScan, scanReply);
    service.setReply(OutboundInvoicingFindRequest::methodName(), RouterReply::result({}));
    service.setReply(CustomerSetFindRequest::methodName(), RouterReply::json({{"value", "false"}}));
}

Varo_Dlg_Scan_Detail *shownItemCheck()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *detail = qobject_cast<Varo_Dlg_Scan_Detail *>(top); detail && detail->isVisible())
            return detail;
    return nullptr;
}

} // namespace

class TestDlgScan : public QObject
{
    Q_OBJECT

private slots:
    void singleSkipScanPassesAndCounts();
    void refundedWaybill_data();
    void refundedWaybill();
    void refundQuestionKeepsTheNextScan_data();
    void refundQuestionKeepsTheNextScan();
    void refundQuestionDeclinedByReturnOnFocusedNo_data();
    void refundQuestionDeclinedByReturnOnFocusedNo();
    void strayUnderACoverIsNoNumber_data();
    void strayUnderACoverIsNoNumber();
    void personsNumberUnderTheRefusalIsOffered_data();
    void personsNumberUnderTheRefusalIsOffered();
    void strayInTheFieldIsNoPartOfTheScan_data();
    void strayInTheFieldIsNoPartOfTheScan();
    void numberTypedByAPerson_data();
    void numberTypedByAPerson();
    void itemCheckRefundQuestionKeepsTheNextScan();
    void itemCheckConfirmKeepsTheNextScan();
    void keyPressedDuringAScanLeavesItWhole_data();
    void keyPressedDuringAScanLeavesItWhole();
    void itemScannedWhileTheCheckOpensIsCounted();
    void itemScannedAtOnceBehindTheWaybillIsCounted_data();
    void itemScannedAtOnceBehindTheWaybillIsCounted();
    void itemsScannedDuringASlowLookupAreCounted_data();
    void itemsScannedDuringASlowLookupAreCounted();
    void failedQueryTellsNumberAndClears();
    void replyWithoutUsableIdPassesNothing_data();
    void replyWithoutUsableIdPassesNothing();
    void batchCommitGoesOnWhereItStopped();
    void emptyBatchTellsWhatToAdd();
    void skipScanOffOpensItemCheck();
    void itemCheckRefusesWhatItCannotCheck_data();
    void itemCheckRefusesWhatItCannotCheck();
    void countButtonOpensPendingList();
    void nextWaybillScannedWhileTheCheckOpensIsOfferedAfterIt_data();
    void nextWaybillScannedWhileTheCheckOpensIsOfferedAfterIt();
    void waybillScannedUnderTheChecksMessageIsOfferedAfterIt_data();
    void waybillScannedUnderTheChecksMessageIsOfferedAfterIt();
    void codeScannedBehindTheOneThatOpensTheCheck_data();
    void codeScannedBehindTheOneThatOpensTheCheck();
};

void TestDlgScan::singleSkipScanPassesAndCounts()
{
    StationFixture fx;
    setSkipScan(true);
    setScanBatchCommit(false);
    fx.service.setReply(kGetScan, scanReplyFor("sf123"));
    fx.service.setReply(kPass, RouterReply::json({{"errors", QJsonArray()}, {"result", QJsonArray()}}));
    fx.service.setReply(kCount, RouterReply::json({{"count", "41"}}));

    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("42"));
    QCOMPARE(station->frame()->scanField(), field(*station)); // the frame holds the scanner field
    QCOMPARE(badge(*station), QStringLiteral("42"));
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);
    QVERIFY(fx.service.journal().isEmpty()); // nothing asked at opening

    typeScan(QStringLiteral("  sf123 "));
    QVERIFY(fx.service.waitForCalls(3));
    QCOMPARE(fx.methods(), (QStringList{kGetScan, kPass, kCount}));
    const RouterCall query = fx.service.lastCall(kGetScan);
    QCOMPARE(query.params.value("feightOrderNumber").toString(), QStringLiteral("sf123"));
    QCOMPARE(query.params.value("pageSize").toString(), QStringLiteral("0"));
    QCOMPARE(textsOf(fx.service.lastCall(kPass).params.value("ids")), QStringList{"FO-sf123"});
    QTRY_COMPARE(badge(*station), QStringLiteral("41"));
    QCOMPARE(fx.successTones(), 1);
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(field(*station)->text().isEmpty());
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgScan::refundedWaybill_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("scanned");
    QTest::addColumn<RouterReply>("holdReply");
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QString>("message"); // the message after the question

    const QStringList held{kGetScan, kHold};
    const RouterReply ok = RouterReply::json({{"errors", QJsonArray()}});
    QTest::newRow("held") << int(DialogAnswerer::Left) << false << ok << held << "拦截成功!";
    QTest::newRow("held with Return") << int(DialogAnswerer::ReturnKey) << false << ok << held << "拦截成功!";
    QTest::newRow("hold refused") << int(DialogAnswerer::Left) << false << RouterReply::error("9", "已出库, 不能拦截")
                                  << held << "拦截失败! \n已出库, 不能拦截";
    // The service may have held it: not told as failed.
    QTest::newRow("hold's reply an empty 503") << int(DialogAnswerer::Left) << false << RouterReply::httpStatus(503)
                                               << held << Varo_Call::unknownOutcomeText("SF-R1");
    QTest::newRow("hold's reply a gateway's page")
        << int(DialogAnswerer::Left) << false << RouterReply::raw("<html><body>502 Bad Gateway</body></html>") << held
        << Varo_Call::unknownOutcomeText("SF-R1");
    QTest::newRow("declined") << int(DialogAnswerer::Right) << false << ok << QStringList{kGetScan}
                              << "扫描失败, 该单已退款!";
    QTest::newRow("declined, also scanned")
        << int(DialogAnswerer::Right) << true << ok << QStringList{kGetScan} << "扫描失败, 该单已扫描!";
}

void TestDlgScan::refundedWaybill()
{
    QFETCH(int, answer);
    QFETCH(bool, scanned);
    QFETCH(RouterReply, holdReply);
    QFETCH(QStringList, methods);
    QFETCH(QString, message);
    StationFixture fx;
    setSkipScan(true);
    setScanBatchCommit(false);
    fx.service.setReply(kGetScan, scanReplyFor("SF-R1", {scanned, true}));
    fx.service.setReply(kHold, holdReply);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "该单为退款单, 是否拦截?", DialogAnswerer::Answer(answer));

    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));
    typeScan(QStringLiteral("SF-R1"));
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().at(0), QStringLiteral("该单为退款单, 是否拦截?"));
    QVERIFY2(fx.messages().at(1).startsWith(message), qPrintable(fx.messages().at(1)));
    QTRY_VERIFY(fx.methods().contains(kCount));
    QStringList sent = fx.methods();
    sent.removeAll(kCount);
    QCOMPARE(sent, methods);
    if (methods.contains(kHold))
        QCOMPARE(fx.service.lastCall(kHold).params.value("freightOrderNumber").toString(), QStringLiteral("SF-R1"));
    QCOMPARE(fx.successTones(), 0);
}

void TestDlgScan::refundQuestionKeepsTheNextScan_data()
{
    QTest::addColumn<QString>("typed");     // under the question
    QTest::addColumn<int>("gap");           // ms a key, 0 a scanner's scan with its Return
    QTest::addColumn<int>("returnGap");     // a person's Return that many ms after the keys; -1: none
    QTest::addColumn<bool>("returnAnswers"); // a lone Return a real pause after the keys, else 否 clicked
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("messages"); // after the question
    QTest::addColumn<QString>("offered");      // what the number field holds after

    const QString number = QStringLiteral("ZT7300000005");
    const QString unhandled = unhandledText({number});
    const QStringList hold{kGetScan, kHold};
    QTest::newRow("declined after the scan") << number << 0 << -1 << false << QStringList{kGetScan}
                                             << QStringList{"扫描失败, 该单已退款!", unhandled} << number;
    QTest::newRow("a pressed Return still holds") << number << 0 << -1 << true << hold
                                                  << QStringList{"拦截成功!", unhandled} << number;
    // A person starts typing words: the Space after their first key or two
    // is typed, and a Return less than a second after a single key answers
    // nothing; the person's Return after a real pause does, and ends their
    // typing, told; declined by a click, it stands in the field to go on.
    for (const QString words : {"ab cd", "x yz"}) {
        QTest::addRow("a person's `%s`, declined", qPrintable(words))
            << words << 100 << -1 << false << QStringList{kGetScan} << QStringList{"扫描失败, 该单已退款!"} << words;
        QTest::addRow("a person's `%s`, a lone Return holds", qPrintable(words))
            << words << 100 << -1 << true << hold << QStringList{"拦截成功!", unhandledText({words})} << words;
    }
    QTest::newRow("one key, a Return 300 ms later, declined")
        << "x" << 100 << 300 << false << QStringList{kGetScan} << QStringList{"扫描失败, 该单已退款!"} << "";
    QTest::newRow("one key, a Return 300 ms later, a lone Return holds")
        << "x" << 100 << 300 << true << hold << QStringList{"拦截成功!"} << "";
}

void TestDlgScan::refundQuestionKeepsTheNextScan()
{
    QFETCH(QString, typed);
    QFETCH(int, gap);
    QFETCH(int, returnGap);
    QFETCH(bool, returnAnswers);
    QFETCH(QStringList, methods);
    QFETCH(QStringList, messages);
    QFETCH(QString, offered);
    StationFixture fx;
    FakeGuardClock clock;
    setSkipScan(true);
    setScanBatchCommit(false);
    fx.service.setReply(kGetScan, scanReplyFor("SF-R1", {false, true}));
    fx.service.setReply(kHold, RouterReply::json({{"errors", QJsonArray()}}));
    const QString asked = QStringLiteral("该单为退款单, 是否拦截?");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    // The operator scans the next parcel, or types, while the question is up.
    KeysAtMessage next(
        fx, station.get(), asked,
        [&] {
            if (gap == 0)
                typeAsScanner(station.get(), typed);
            else
                typeWithGaps(station.get(), typed, {0, gap}, returnGap);
            if (returnGap < 0)
                clock.advance(Varo_KeyGuard::kTypingPauseMs); // they stop typing: what they typed is judged
        },
        returnAnswers ? KeysAtMessage::LoneReturn : KeysAtMessage::ClickRight);
    typeScan(QStringLiteral("SF-R1"));

    QVERIFY(next.openAfterKeys);
    QCOMPARE(next.sentWhileOpen, QStringList{kGetScan});
    const auto toldAfter = [&] {
        QStringList told = fx.messages();
        told.removeAll(asked);
        return told;
    };
    QTRY_COMPARE(toldAfter(), messages);
    QTRY_COMPARE(field(*station)->text(), offered);
    // Told, it stands selected; a person's typing stands to go on from.
    QCOMPARE(field(*station)->selectedText(), messages.last().startsWith(kUnhandled) ? offered : QString());
    QStringList sent = fx.methods();
    sent.removeAll(kCount);
    QCOMPARE(sent, methods);
    if (returnAnswers)
        QCOMPARE(fx.service.lastCall(kHold).params.value("freightOrderNumber").toString(), QStringLiteral("SF-R1"));
}

void TestDlgScan::refundQuestionDeclinedByReturnOnFocusedNo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses"); // from 是, focused as the question shows, to 否
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << 1;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 1;
}

// The operator moves the focus to 否 and presses Return: that is 否, the
// refund is not held.
void TestDlgScan::refundQuestionDeclinedByReturnOnFocusedNo()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    StationFixture fx;
    FakeGuardClock clock;
    setSkipScan(true);
    setScanBatchCommit(false);
    fx.service.setReply(kGetScan, scanReplyFor("SF-R1", {false, true}));
    fx.service.setReply(kHold, acceptedReply());
    const QString asked = QStringLiteral("该单为退款单, 是否拦截?");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    bool onNo = false;
    KeysAtMessage tabbed(
        fx, station.get(), asked,
        [&] {
            for (int i = 0; i < presses; ++i)
                pressAsPerson(station.get(), Qt::Key(key),
                              key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            Varo_Dlg_Message *question = shownMessage(station.get(), asked);
            onNo = question
                   && QApplication::focusWidget() == question->findChild<QPushButton *>(QStringLiteral("btn_right"));
        },
        KeysAtMessage::LoneReturn);
    typeScan(QStringLiteral("SF-R1"));

    QVERIFY(onNo);
    QVERIFY(tabbed.openAfterKeys);
    QTRY_COMPARE(fx.messages(), (QStringList{asked, "扫描失败, 该单已退款!"}));
    QVERIFY(!fx.methods().contains(kHold));
    QVERIFY(!fx.messages().contains(QStringLiteral("拦截成功!")));
    QVERIFY(!fx.methods().contains(kPass));
}

enum class StrayUnder { Message, Call };
Q_DECLARE_METATYPE(StrayUnder)

void TestDlgScan::strayUnderACoverIsNoNumber_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<StrayUnder>("under");
    QTest::addColumn<bool>("scan"); // a scan follows, else a person's Return 2 s later
    QTest::addColumn<int>("gap");   // ms a key of the scan, as typeAtPace takes it
    for (const bool batch : {false, true}) {
        const char *mode = batch ? "batch" : "single";
        for (const int gap : {-1, 5, 23, 61})
            QTest::addRow("%s, %s", mode, qPrintable(paceName(gap))) << batch << StrayUnder::Message << true << gap;
        QTest::addRow("%s, a person's Return 2 s later", mode) << batch << StrayUnder::Message << false << 0;
    }
    QTest::newRow("single, under the call, a person's Return 2 s later") << false << StrayUnder::Call << false << 0;
}

// Under a message (or the call before it) the operator touches a key: one
// character, never a number. A scan a second later is offered (or listed)
// alone; a person's Return two seconds later answers the message. The key is
// dropped with the error tone, neither offered nor listed.
void TestDlgScan::strayUnderACoverIsNoNumber()
{
    QFETCH(bool, batch);
    QFETCH(StrayUnder, under);
    QFETCH(bool, scan);
    QFETCH(int, gap);
    StationFixture fx;
    FakeGuardClock clock;
    setSkipScan(true);
    setScanBatchCommit(batch);
    const RouterReply refused = RouterReply::error("404", "运单不存在");
    fx.service.setReply(kGetScan, refused);
    if (under == StrayUnder::Call)
        fx.service.script(kGetScan, refused.heldUntilReleased());
    // Single: the query's failure; batch: the list's refusal of a number it has.
    const QString refusal = batch ? QStringLiteral("添加失败, 单号已存在, 请检查后重新添加!")
                                  : QStringLiteral("查询[SF404]失败!\n运单不存在");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, refusal, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    KeysAtMessage keys(
        fx, station.get(), refusal,
        [&] {
            if (scan) {
                strayThenScan(station.get(), QStringLiteral("7"), QStringLiteral("ZT7300000005"), gap);
                return;
            }
            if (under == StrayUnder::Message)
                typeAsPerson(station.get(), QStringLiteral("7"), false);
            pauseTyping(1800); // and the Return's own 200 ms
        },
        scan ? KeysAtMessage::ClickRight : KeysAtMessage::LoneReturn);
    if (under == StrayUnder::Call) {
        QVERIFY(whileHeld(
            fx.service, kGetScan, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("SF404")); },
            [&] { typeAsPerson(station.get(), QStringLiteral("7"), false); }));
    } else {
        typeAsScanner(station.get(), QStringLiteral("SF404"));
        if (batch)
            typeAsScanner(station.get(), QStringLiteral("SF404"));
    }
    QTRY_VERIFY(keys.openAfterKeys);
    QTRY_VERIFY(!shownMessage(station.get()));
    QTRY_COMPARE(fx.errorTones(), 1);

    const QStringList listed = scan ? QStringList{"SF404", "ZT7300000005"} : QStringList{"SF404"};
    if (batch) {
        QTRY_COMPARE(station->frame()->batchList()->numberList(), listed);
        QVERIFY(fx.service.journal().isEmpty());
    } else if (scan) {
        QTRY_COMPARE(fx.messages(), (QStringList{refusal, kUnhandled + "ZT7300000005"}));
        QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000005"));
        QCOMPARE(field(*station)->text(), QStringLiteral("ZT7300000005"));
    }
    // What is on screen once all is handed out.
    QVERIFY(handedOutByNow());
    QCOMPARE(fx.messages(),
             (!batch && scan ? QStringList{refusal, kUnhandled + "ZT7300000005"} : QStringList{refusal}));
    if (!batch && !scan)
        QCOMPARE(field(*station)->text(), QString());
    QCOMPARE(scannedNumbers(fx.service), batch ? QStringList{} : QStringList{"SF404"});
    QCOMPARE(fx.errorTones(), 1);
}

void TestDlgScan::personsNumberUnderTheRefusalIsOffered_data()
{
    QTest::addColumn<QString>("typed"); // a '|' where the person hesitates
    QTest::addColumn<int>("hesitation");
    QTest::addColumn<int>("returnGap");
    QTest::newRow("a hesitation before the last key") << "ZT730000000|5" << 180 << 55;
    QTest::newRow("a hesitation before the last two keys") << "ZT73000000|05" << 260 << 70;
    QTest::newRow("an even pace") << "ZT7300000005" << 0 << 120;
}

// The person types the next waybill by hand while the refusal of the last
// one shows, hesitating as they read its label: its Return does not close
// the refusal unread; the number is offered once it is closed.
void TestDlgScan::personsNumberUnderTheRefusalIsOffered()
{
    QFETCH(QString, typed);
    QFETCH(int, hesitation);
    QFETCH(int, returnGap);
    StationFixture fx;
    FakeGuardClock clock;
    setSkipScan(true);
    setScanBatchCommit(false);
    fx.service.setReply(kGetScan, RouterReply::error("404", "运单不存在"));
    const QString refusal = QStringLiteral("查询[SF404]失败!\n运单不存在");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, refusal, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    KeysAtMessage keys(
        fx, station.get(), refusal,
        [&] {
            if (hesitation > 0)
                typeHesitating(station.get(), typed, hesitation, returnGap);
            else
                typeWithGap(station.get(), typed, ulong(returnGap));
        },
        KeysAtMessage::ClickRight);
    typeAsScanner(station.get(), QStringLiteral("SF404"));

    QTRY_VERIFY(keys.openAfterKeys);
    QTRY_COMPARE(fx.messages(), (QStringList{refusal, kUnhandled + "ZT7300000005"}));
    QTRY_COMPARE(field(*station)->text(), QStringLiteral("ZT7300000005"));
    QCOMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000005"));
    QCOMPARE(scannedNumbers(fx.service), QStringList{"SF404"});
}

void TestDlgScan::strayInTheFieldIsNoPartOfTheScan_data()
{
    addPaceRows({-1, 5, 23, 61}); // the scan's
}

// A key touched in the number field, and a second later a scan: the scan
// alone is looked up.
void TestDlgScan::strayInTheFieldIsNoPartOfTheScan()
{
    QFETCH(int, gap);
    StationFixture fx;
    auto station = openPassingStation(fx);

    strayThenScan(station.get(), QStringLiteral("7"), QStringLiteral("ZT7300000005"), gap);
    QTRY_COMPARE(scannedNumbers(fx.service), QStringList{"ZT7300000005"});
    QTRY_COMPARE(textsOf(fx.service.lastCall(kPass).params.value("ids")), QStringList{"FO-ZT7300000005"});
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgScan::numberTypedByAPerson_data()
{
    addPersonsPaceRows(QStringLiteral("ZT7300000001")); // "ZT7300", a pause, "000001" among them
}

// A person reading the label types the number as they read it: what they
// typed before a pause goes on with what follows, and the whole number is
// looked up.
void TestDlgScan::numberTypedByAPerson()
{
    QFETCH(QString, head);
    StationFixture fx;
    auto station = openPassingStation(fx);

    typeAtPersonsPace(station.get(), QStringLiteral("ZT7300000001"), head);
    QTRY_COMPARE(scannedNumbers(fx.service), QStringList{"ZT7300000001"});
    QTRY_COMPARE(textsOf(fx.service.lastCall(kPass).params.value("ids")), QStringList{"FO-ZT7300000001"});
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(fx.errorTones(), 0);
}

// The item check asks the refund question over its own window; the next
// parcel scanned meanwhile belongs to the station once the check is left.
void TestDlgScan::itemCheckRefundQuestionKeepsTheNextScan()
{
    StationFixture fx;
    FakeGuardClock clock;
    serveItemCheck(fx.service, scanReplyFor("SF-R2", {false, true}));
    fx.service.setReply(kHold, acceptedReply());
    const QString asked = QStringLiteral("该单为退款单, 是否拦截?");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    bool openAfterScan = false;
    QStringList sentWhileOpen{QStringLiteral("<not asked>")};
    QString leftInDetail = QStringLiteral("<not asked>");
    QTimer poll;
    poll.setInterval(10);
    QTimer leave;
    leave.setInterval(20);
    connect(&poll, &QTimer::timeout, station.get(), [&] {
        Varo_Dlg_Scan_Detail *detail = shownItemCheck();
        Varo_Dlg_Message *question = detail ? shownMessage(detail, asked) : nullptr;
        if (!question)
            return;
        poll.stop();
        clock.advance(Varo_KeyGuard::kGraceMs);
        typeAsScanner(detail, QStringLiteral("ZT7300000005"));
        openAfterScan = question->isVisible();
        sentWhileOpen = fx.methods();
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        // The refusal that follows is answered; then the operator leaves.
        leave.start();
    });
    connect(&leave, &QTimer::timeout, station.get(), [&] {
        Varo_Dlg_Scan_Detail *detail = shownItemCheck();
        if (!detail) {
            leave.stop();
            return;
        }
        if (!fx.messages().contains(QStringLiteral("扫描失败, 该单已退款!")) || shownMessage(detail))
            return;
        leftInDetail = detail->findChild<QLabel *>(QStringLiteral("label_input"))->text();
        clock.advance(Varo_KeyGuard::kGraceMs);
        pressAsPerson(detail, Qt::Key_Escape);
    });
    poll.start();
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [](Varo_Dlg_Scan_Detail *detail) {
        typeAsScanner(detail, QStringLiteral("6901234567892"));
        pressAsPerson(detail, Qt::Key_F5);
    });
    typeScan(QStringLiteral("SF-R2"));

    QVERIFY(openAfterScan);
    QVERIFY(!sentWhileOpen.contains(kHold));
    QVERIFY2(!leftInDetail.contains(QStringLiteral("ZT7300000005")), qPrintable(leftInDetail));
    QTRY_VERIFY(fx.messages().contains(unhandledText({"ZT7300000005"})));
    QTRY_COMPARE(field(*station)->text(), QStringLiteral("ZT7300000005"));
    QCOMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000005"));
    QVERIFY(!fx.methods().contains(kHold));
}

// The next parcel scanned while the item check's pass waits belongs to the
// station: offered there once the check has closed.
void TestDlgScan::itemCheckConfirmKeepsTheNextScan()
{
    StationFixture fx;
    serveItemCheck(fx.service, scanReplyFor("SF-D"));
    fx.service.setReply(kPass, acceptedReply().heldUntilReleased());
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    bool typedWhileHeld = false;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        typeAsScanner(detail, QStringLiteral("6901234567892"));
        typedWhileHeld = whileHeld(
            fx.service, kPass, detail, [&] { pressAsPerson(detail, Qt::Key_F5); },
            [&] { typeAsScanner(detail, QStringLiteral("ZT7300000005")); });
    });
    typeScan(QStringLiteral("SF-D"));

    QVERIFY(typedWhileHeld);
    QTRY_COMPARE(fx.messages(), QStringList{unhandledText({"ZT7300000005"})});
    QTRY_COMPARE(field(*station)->text(), QStringLiteral("ZT7300000005"));
    QCOMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000005"));
    QCOMPARE(scannedNumbers(fx.service), QStringList{"SF-D"});
    QCOMPARE(fx.service.calls(kPass).size(), 1);
}

void TestDlgScan::keyPressedDuringAScanLeavesItWhole_data()
{
    QTest::addColumn<bool>("confirm"); // F5 passes the complete check, else Escape leaves it

    QTest::newRow("Escape leaves the check") << false;
    QTest::newRow("F5 passes the check") << true;
}

// The operator leaves the check (Escape) or passes it (F5) a quarter of a
// second into the next parcel's scan at 46 ms a key: the key acts, and the
// scan goes on whole at the station. Left, it is looked up there; passed,
// its rest comes while the pass waits and it is offered once the check has
// closed. Nothing is looked up or offered in part.
void TestDlgScan::keyPressedDuringAScanLeavesItWhole()
{
    QFETCH(bool, confirm);
    StationFixture fx;
    serveItemCheck(fx.service, scanReplyFor("SF-D"));
    const QString next = QStringLiteral("ZT7300000017");
    // Any other number is unknown: one looked up at the station opens no check.
    fx.service.setHandler(kGetScan, [](const RouterCall &call) {
        const QString number = call.params.value("feightOrderNumber").toString();
        return number == QLatin1String("SF-D") ? scanReplyFor(number)
                                               : RouterReply::error("500", "运单" + number + "不存在");
    });
    fx.service.setReply(kPass, confirm ? acceptedReply().heldUntilReleased() : acceptedReply());
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    bool typed = false;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        if (!confirm) {
            typeAtPace(detail, next.left(6), 46, false);
            pressDuringTyping(detail, Qt::Key_Escape, 20);
            typed = true;
            return;
        }
        typeAsScanner(detail, kItemA);
        typeAtPace(detail, next.left(6), 46, false);
        typed = whileHeld(
            fx.service, kPass, detail, [&] { pressDuringTyping(detail, Qt::Key_F5, 20); },
            [&] { typeOnAtPace(detail, next.mid(6), 46); });
    });
    typeScan(QStringLiteral("SF-D"));
    QVERIFY(typed);
    QTRY_VERIFY(!shownItemCheck());

    if (confirm) {
        QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + next});
        QTRY_COMPARE(field(*station)->selectedText(), next);
        QCOMPARE(scannedNumbers(fx.service), QStringList{"SF-D"});
        QCOMPARE(fx.service.calls(kPass).size(), 1);
    } else {
        typeOnAtPace(station.get(), next.mid(6), 46);
        QTRY_COMPARE(scannedNumbers(fx.service), (QStringList{"SF-D", next}));
        QTRY_COMPARE(fx.messages().size(), 1);
        QVERIFY2(fx.messages().first().contains(next), qPrintable(fx.messages().first()));
        QCOMPARE(fx.service.calls(kPass).size(), 0);
    }
}

// An item scanned while the check still looks up its invoice is counted in
// the check once it is open: it is no waybill for the station.
void TestDlgScan::itemScannedWhileTheCheckOpensIsCounted()
{
    StationFixture fx;
    serveItemCheck(fx.service, scanReplyFor("SF-D"));
    const QString invoice = OutboundInvoicingFindRequest::methodName();
    fx.service.script(invoice, RouterReply::result({}).heldUntilReleased());
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    WhileHeldIn<Varo_Dlg_Scan_Detail> opening(fx.service, invoice, [](Varo_Dlg_Scan_Detail *detail) {
        typeAsScanner(detail, QStringLiteral("6901234567892"));
    });
    QString counted;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        auto *current = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"));
        (void)QTest::qWaitFor([&] { return current->text() == QLatin1String("1"); }, 2000);
        counted = current->text();
        pressAsPerson(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF-D"));

    QVERIFY(opening.acted);
    QCOMPARE(counted, QStringLiteral("1"));
    // What the station would offer is handed out from its queue.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(fx.messages().isEmpty());
    QVERIFY(field(*station)->text().isEmpty());
    QCOMPARE(scannedNumbers(fx.service), QStringList{"SF-D"});
    QVERIFY(!fx.methods().contains(kPass));
}

void TestDlgScan::itemScannedAtOnceBehindTheWaybillIsCounted_data()
{
    QTest::addColumn<int>("gap");   // as typeAtPace takes it
    QTest::addColumn<int>("under"); // keys of the item typed while the waybill is looked up; -1: queued behind it
    QTest::addColumn<int>("pause"); // ms a person paused after those keys, seen before the check shows
    QTest::newRow("a scanner") << 0 << -1 << 0;
    QTest::newRow("0.5 ms a key") << -1 << -1 << 0;
    // Typed across the lookup's end: its first keys under the lookup's
    // cover, the rest while the check looks up its invoice. One run.
    QTest::newRow("100 ms a key, two keys before the cover goes") << 100 << 2 << 0;
    QTest::newRow("0.5 ms a key, across the cover's end") << -1 << 6 << 0;
    QTest::newRow("5 ms a key, across the cover's end") << 5 << 6 << 0;
    // A person's typing is one number whatever their pauses: the keys that
    // paused under the lookup's cover come before those typed while the
    // check looks up its invoice, and the rest typed into the check.
    QTest::newRow("100 ms a key, a pause as the cover goes") << 100 << 4 << 300;
}

// The item's barcode follows the waybill's Return with no pause: kept while
// the waybill is looked up, and counted by the check that opens, also when
// its keys went on after the lookup's cover had gone, or a person paused
// on them before it went.
void TestDlgScan::itemScannedAtOnceBehindTheWaybillIsCounted()
{
    QFETCH(int, gap);
    QFETCH(int, under);
    QFETCH(int, pause);
    StationFixture fx;
    // Frozen across the cover: the item's keys are one run however long the
    // test takes.
    std::optional<FakeGuardClock> clock;
    std::optional<WhileHeldIn<Varo_Dlg_Scan_Detail>> opening;
    serveItemCheck(fx.service, scanReplyFor("ZT7300000001"));
    if (under >= 0) {
        clock.emplace();
        const QString invoice = OutboundInvoicingFindRequest::methodName();
        fx.service.script(kGetScan, scanReplyFor("ZT7300000001").heldUntilReleased());
        fx.service.script(invoice, RouterReply::result({}).heldUntilReleased());
        opening.emplace(fx.service, invoice, [&](Varo_Dlg_Scan_Detail *detail) {
            typeOnAtPace(detail, pause > 0 ? kItemA.mid(under, 3) : kItemA.mid(under), gap, pause == 0);
        });
    }
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    QString counted = QStringLiteral("<not opened>");
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        auto *current = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"));
        if (pause > 0)
            typeOnAtPace(detail, kItemA.mid(under + 3), gap);
        (void)QTest::qWaitFor([&] { return current->text() == QLatin1String("1"); }, 2000);
        counted = current->text();
        pressAsPerson(detail, Qt::Key_Escape);
    });
    bool paused = true;
    if (under < 0) {
        typeAtPace(station.get(), QStringLiteral("ZT7300000001"), gap, true, Delivery::Queued);
        typeOnAtPace(station.get(), kItemA, gap, true, Delivery::Queued);
    } else {
        QVERIFY(whileHeld(
            fx.service, kGetScan, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("ZT7300000001")); },
            [&] {
                typeOnAtPace(station.get(), kItemA.left(under), gap, false);
                if (pause > 0) {
                    // The guard sees the pause while the station still looks.
                    clock->advance(pause);
                    pauseTyping(ulong(pause));
                    paused = QTest::qWaitFor(
                        [&] { return Varo_KeyGuard::runKeptBy(Varo_ScanHome::of(station.get())).isNull(); }, 2000);
                }
            }));
        QVERIFY(paused);
        QVERIFY(opening->acted);
    }
    QTRY_COMPARE_WITH_TIMEOUT(counted, QStringLiteral("1"), 10000);
    QTRY_VERIFY(!shownItemCheck());
    QVERIFY(handedOutByNow());
    QCOMPARE(fx.messages(), QStringList{});
    QCOMPARE(fx.errorTones(), 0);
    QCOMPARE(scannedNumbers(fx.service), QStringList{"ZT7300000001"});
}

void TestDlgScan::itemsScannedDuringASlowLookupAreCounted_data()
{
    QTest::addColumn<bool>("f5DuringLookup"); // F5 pressed after the items while the waybill is looked up
    QTest::newRow("F5 once the check shows") << false;
    QTest::newRow("F5 after the items, during the lookup") << true;
}

// The waybill's lookup is slow: its items, scanned meanwhile, are counted in
// order by the check that opens, which F5 then passes (pressed after them
// during the lookup too); the next waybill, scanned after them, is no item
// of it and is offered at the station once the check has closed.
void TestDlgScan::itemsScannedDuringASlowLookupAreCounted()
{
    QFETCH(bool, f5DuringLookup);
    StationFixture fx;
    const RouterReply order = RouterReply::result({outboundOrder(
        "OB-1", "CK-1", "ZT7300000001", {outboundLine("L1", kItemA, 2), outboundLine("L2", kItemB, 1)})});
    serveItemCheck(fx.service, order);
    fx.service.script(kGetScan, order.heldUntilReleased());
    fx.service.setReply(kPass, acceptedReply());
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    QStringList counts{QStringLiteral("<not opened>")};
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        if (f5DuringLookup)
            return;
        auto *current = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"));
        (void)QTest::qWaitFor([&] { return current->text() == QLatin1String("3"); }, 2000);
        auto *tree = detail->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        counts.clear();
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            counts.append(qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(row), 6))->text());
        pressAsPerson(detail, Qt::Key_F5);
    });
    QVERIFY(whileHeld(
        fx.service, kGetScan, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("ZT7300000001")); },
        [&] {
            for (const QString &code : {kItemA, kItemB, kItemA})
                typeAsScanner(station.get(), code);
            if (f5DuringLookup)
                pressAsPerson(station.get(), Qt::Key_F5);
            typeAsScanner(station.get(), QStringLiteral("ZT7300000005"));
        }));
    if (!f5DuringLookup)
        QCOMPARE(counts, (QStringList{"2", "1"}));
    QTRY_VERIFY(!shownItemCheck());
    QCOMPARE(textsOf(fx.service.lastCall(kPass).params.value("ids")), QStringList{"FO-ZT7300000001"});
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + "ZT7300000005"});
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000005"));
    QCOMPARE(scannedNumbers(fx.service), QStringList{"ZT7300000001"});
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgScan::failedQueryTellsNumberAndClears()
{
    StationFixture fx;
    setSkipScan(true);
    setScanBatchCommit(false);
    fx.service.setReply(kGetScan, RouterReply::error("404", "运单不存在"));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));
    typeScan(QStringLiteral("sf404"));
    QTRY_COMPARE(fx.messages(), QStringList{"查询[sf404]失败!\n运单不存在"});
    QTRY_VERIFY(field(*station)->text().isEmpty());
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.methods(), QStringList{kGetScan}); // no pass, no count
    QCOMPARE(badge(*station), QStringLiteral("5"));
}

void TestDlgScan::replyWithoutUsableIdPassesNothing_data()
{
    QTest::addColumn<QJsonValue>("id");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("number") << QJsonValue(4711);
    QTest::newRow("empty text") << QJsonValue(QString());
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
}

void TestDlgScan::replyWithoutUsableIdPassesNothing()
{
    QFETCH(QJsonValue, id);
    StationFixture fx;
    setSkipScan(true);
    setScanBatchCommit(false);
    QJsonObject order = outboundOrder("OB-ID-sf9", "CK-sf9", "sf9", {outboundLine("L1", "6901234567892", 1)});
    if (id.isUndefined())
        order.remove("freightOrderId");
    else
        order.insert("freightOrderId", id);
    fx.service.setReply(kGetScan, RouterReply::result({order}));
    fx.service.setReply(kPass, acceptedReply());

    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));
    typeScan(QStringLiteral("sf9"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QVERIFY2(fx.messages().first().contains(QStringLiteral("服务器返回的数据无法使用")),
             qPrintable(fx.messages().first()));
    QVERIFY(fx.service.calls(kPass).isEmpty());
    QCOMPARE(fx.successTones(), 0);
}

void TestDlgScan::batchCommitGoesOnWhereItStopped()
{
    StationFixture fx;
    setSkipScan(false); // batch commit passes directly all the same
    setScanBatchCommit(true);
    answerScans(fx.service, {"N3"});
    fx.service.setReply(kPass, RouterReply::json({{"errors", QJsonArray()}}));
    fx.service.setReply(kCount, RouterReply::json({{"count", "3"}}));

    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("8"));
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
    auto *list = station->findChild<BatchCommitWidget *>();
    const QStringList numbers{"N1", "N2", "N3", "N4", "n5"};
    for (const QString &number : numbers)
        typeScan(number);
    QCOMPARE(list->numberList(), numbers);
    QVERIFY(field(*station)->text().isEmpty());
    QVERIFY(fx.service.journal().isEmpty()); // collecting sends nothing

    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), QStringList{"查询[N3]失败!\n运单N3不存在"});
    QCOMPARE(fx.methods(), (QStringList{kGetScan, kPass, kGetScan, kPass, kGetScan}));
    QCOMPARE(fx.service.calls(kPass).size(), 2);
    QCOMPARE(fx.successTones(), 2);
    QCOMPARE(list->numberList(), (QStringList{"N3", "N4", "n5"}));

    // The next commit sends exactly the numbers not done.
    fx.service.clearJournal();
    answerScans(fx.service);
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_VERIFY(fx.methods().contains(kCount));
    QCOMPARE(scannedNumbers(fx.service), (QStringList{"N3", "N4", "n5"}));
    QCOMPARE(fx.service.calls(kPass).size(), 3);
    QVERIFY(list->numberList().isEmpty());
    QTRY_COMPARE(badge(*station), QStringLiteral("3"));
}

void TestDlgScan::emptyBatchTellsWhatToAdd()
{
    StationFixture fx;
    setSkipScan(true);
    setScanBatchCommit(true);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("8"));
    QTest::mouseClick(station->findChild<BatchCommitWidget *>()->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), QStringList{"请先添加要扫描的物流单!"});
    QVERIFY(fx.service.journal().isEmpty());
}

void TestDlgScan::skipScanOffOpensItemCheck()
{
    StationFixture fx;
    serveItemCheck(fx.service, scanReplyFor("SF-D"));
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    QString shownNumber;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        shownNumber = detail->findChild<QLabel *>("lbl_freight_number")->text();
        QTest::keyClick(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF-D"));
    QCOMPARE(shownNumber, QStringLiteral("SF-D"));
    QTRY_COMPARE(badge(*station), QStringLiteral("4"));
    QVERIFY(!fx.methods().contains(kPass)); // left without confirming
}

void TestDlgScan::itemCheckRefusesWhatItCannotCheck_data()
{
    QTest::addColumn<QJsonArray>("orders"); // the waybill's, as get.scan returns them
    QTest::addColumn<QString>("message");

    const auto withQuantities = [](const QList<double> &quantities) {
        QJsonArray lines;
        for (int i = 0; i < quantities.size(); ++i)
            lines.append(outboundLine(QString("L%1").arg(i + 1), QString("69000%1").arg(i + 1), quantities.at(i)));
        return QJsonArray{outboundOrder("OB-ID-Q", "CK-SF-Q", "SF-Q", lines)};
    };
    const QString beyond = QStringLiteral("出库单[CK-SF-Q]的数量超出范围, 无法校验");
    QTest::newRow("3000000000") << withQuantities({1, 3000000000.0}) << beyond;
    QTest::newRow("1e12") << withQuantities({1e12}) << beyond;
    QTest::newRow("two lines adding up beyond an int") << withQuantities({2000000000, 2000000000}) << beyond;

    // An order without its lines has nothing to check: an empty check would
    // pass the waybill by one Return.
    const QString noLines = QStringLiteral("扫描失败!\n服务器返回的数据无法使用(缺少商品明细), 未提交");
    QJsonObject linesNull = withQuantities({1}).first().toObject();
    linesNull.insert("outboundLineList", QJsonValue());
    QJsonObject linesMissing = linesNull;
    linesMissing.remove("outboundLineList");
    QTest::newRow("lines null") << QJsonArray{linesNull} << noLines;
    QTest::newRow("lines missing") << QJsonArray{linesMissing} << noLines;
    QTest::newRow("the second order's lines missing") << (withQuantities({1}) << linesMissing) << noLines;
}

// The check counts in ints: a waybill whose quantities no count can reach is
// refused in words naming its order, before anything is checked, as is one
// whose lines are not there to count; the number stays in the field,
// selected, and nothing is confirmed.
void TestDlgScan::itemCheckRefusesWhatItCannotCheck()
{
    QFETCH(QJsonArray, orders);
    QFETCH(QString, message);
    StationFixture fx;
    serveItemCheck(fx.service, RouterReply::result(orders));
    fx.service.setReply(kPass, acceptedReply());
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    bool opened = false;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        opened = true;
        QTest::keyClick(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF-Q"));
    QTRY_COMPARE(fx.messages(), QStringList{message});
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
    QCOMPARE(field(*station)->selectedText(), QStringLiteral("SF-Q"));
    QVERIFY(!opened);
    QCOMPARE(fx.methods(), QStringList{kGetScan});
}

void TestDlgScan::countButtonOpensPendingList()
{
    StationFixture fx;
    fx.service.setReply(OrderByConditionFindRequest::methodName(), RouterReply::result(pendingRows(1, 2), 2));
    auto zero = openStation<Varo_Dlg_Scan>(QStringLiteral("0"));
    QTest::mouseClick(zero->findChild<QPushButton *>("btn_count"), Qt::LeftButton);
    QVERIFY(settledByNow(zero.get()));
    QVERIFY(fx.service.journal().isEmpty());
    zero.reset();

    auto station = openStation<Varo_Dlg_Scan>(QString());
    bool opened = false;
    whenShown<Varo_Dlg_Scan_Info>(station.get(), [&](Varo_Dlg_Scan_Info *list) {
        opened = true;
        list->done(0);
    });
    QTest::mouseClick(station->findChild<QPushButton *>("btn_count"), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(fx.service.lastCall(OrderByConditionFindRequest::methodName()).params.value("flowType").toString(),
             QStringLiteral("SCAN"));
}

void TestDlgScan::nextWaybillScannedWhileTheCheckOpensIsOfferedAfterIt_data()
{
    QTest::addColumn<QString>("held");   // the check's opening query that waits
    QTest::addColumn<bool>("waybillFirst");
    QTest::addColumn<bool>("confirm");   // F5 passes the complete check, else Escape leaves it
    QTest::addColumn<bool>("keyAsItOpens"); // that key pressed after the codes, as it still opens
    QTest::addColumn<QString>("person"); // a number a person begins after that key, ends at the station
    const QString invoice = OutboundInvoicingFindRequest::methodName();
    const QString setting = CustomerSetFindRequest::methodName();
    QTest::newRow("invoice query, left") << invoice << true << false << false << QString();
    QTest::newRow("invoice query, item first, passed") << invoice << false << true << false << QString();
    QTest::newRow("customer setting query, left") << setting << true << false << false << QString();
    QTest::newRow("customer setting query, passed") << setting << true << true << false << QString();
    QTest::newRow("invoice query, item first, F5 as it opens: passed") << invoice << false << true << true << QString();
    QTest::newRow("customer setting query, F5 as it opens: passed") << setting << true << true << true << QString();
    QTest::newRow("invoice query, Escape as it opens, a person's number begun behind it")
        << invoice << true << false << true << "SF7300000012";
}

// The waybill's lookup goes on after get.scan: the check asks for the
// invoice and the customer setting before it shows. The next parcel's
// waybill and an item scanned then belong to that lookup: the item is
// counted in the check, and the waybill is offered at the station once the
// check is left, not dropped with the error tone. F5 pressed after them
// while the check still opens passes it once it is free; Escape leaves it
// first, and a person's number begun behind it goes on whole at the station.
void TestDlgScan::nextWaybillScannedWhileTheCheckOpensIsOfferedAfterIt()
{
    QFETCH(QString, held);
    QFETCH(bool, waybillFirst);
    QFETCH(bool, confirm);
    QFETCH(bool, keyAsItOpens);
    QFETCH(QString, person);
    const int headKeys = 4; // of the person's number, typed as the check still opens
    StationFixture fx;
    serveItemCheck(fx.service, scanReplyFor("SF-D"));
    const RouterReply reply = held == OutboundInvoicingFindRequest::methodName()
                                  ? RouterReply::result({})
                                  : RouterReply::json({{"value", "false"}});
    fx.service.script(held, reply.heldUntilReleased());
    fx.service.setReply(kPass, acceptedReply());
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    const QString next = QStringLiteral("ZT7300000005");
    WhileHeldIn<Varo_Dlg_Scan_Detail> opening(fx.service, held, [&](Varo_Dlg_Scan_Detail *detail) {
        for (const QString &code : waybillFirst ? QStringList{next, kItemA} : QStringList{kItemA, next})
            typeAsScanner(detail, code);
        if (keyAsItOpens)
            pressAsPerson(detail, confirm ? Qt::Key_F5 : Qt::Key_Escape);
        if (!person.isEmpty())
            typeAtPace(detail, person.left(headKeys), 150, false);
    });
    QString counted = QStringLiteral("<not opened>");
    // Pressed as it opened, the key acts by itself once the check is free.
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        if (keyAsItOpens)
            return;
        auto *current = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"));
        (void)QTest::qWaitFor([&] { return current->text() == QLatin1String("1"); }, 2000);
        counted = current->text();
        pressAsPerson(detail, confirm ? Qt::Key_F5 : Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF-D"));

    QVERIFY(opening.acted);
    if (!keyAsItOpens)
        QCOMPARE(counted, QStringLiteral("1"));
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + next});
    if (person.isEmpty()) {
        QTRY_COMPARE(field(*station)->selectedText(), next);
    } else {
        QTRY_VERIFY(!shownItemCheck());
        typeOnAtPace(station.get(), person.mid(headKeys), 150, false);
        QTRY_COMPARE(field(*station)->text(), person);
    }
    QCOMPARE(scannedNumbers(fx.service), QStringList{"SF-D"});
    QTRY_VERIFY(!shownItemCheck());
    QCOMPARE(fx.service.calls(kPass).size(), confirm ? 1 : 0);
    QCOMPARE(fx.errorTones(), 0);
}

// What puts up the check's message the next parcel's waybill is scanned under.
enum class CheckMessage {
    OverScan,       // an item scanned once too often
    Incomplete,     // F5 on an incomplete check
    RefusedCutScan, // F5 on a complete check the service had scanned, pressed into the waybill's scan
};
Q_DECLARE_METATYPE(CheckMessage)

void TestDlgScan::waybillScannedUnderTheChecksMessageIsOfferedAfterIt_data()
{
    QTest::addColumn<CheckMessage>("how");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<int>("errorTones");
    QTest::newRow("an item once too often") << CheckMessage::OverScan << "扫描数量超限！"
                                            << "1" << 1;
    QTest::newRow("F5 on an incomplete check") << CheckMessage::Incomplete << "已扫描数目不等于合计扫描数，请检查后重试"
                                               << "0" << 0;
    QTest::newRow("F5 refused, pressed 23 ms into the scan at 23 ms a key")
        << CheckMessage::RefusedCutScan << "扫描失败, 该单已扫描!"
        << "1" << 0;
}

// The next parcel's waybill scanned under one of the check's own messages
// is no item of it: not counted, not dropped with a tone, but offered at the
// station once the check is left, as under its refund question. F5 pressed
// into its scan acts on the check as it stood before the scan: the scan goes
// on whole under the refusal, and no part of it stays in the echo to glue a
// person's next item to.
void TestDlgScan::waybillScannedUnderTheChecksMessageIsOfferedAfterIt()
{
    QFETCH(CheckMessage, how);
    QFETCH(QString, message);
    QFETCH(QString, counted);
    QFETCH(int, errorTones);
    StationFixture fx;
    FakeGuardClock clock;
    OrderFlags flags;
    flags.scanned = how == CheckMessage::RefusedCutScan;
    serveItemCheck(fx.service, scanReplyFor("ZT7300000001", flags));
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, message, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));
    const QString next = QStringLiteral("ZT7300000005");

    bool openAfterKeys = false;
    QString countedInCheck = QStringLiteral("<not opened>");
    QString echo;
    QString countedAfterReset;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        const int cut = how == CheckMessage::RefusedCutScan ? 5 : 0; // keys of the scan before the message
        KeysAtMessage keys(
            fx, detail, message,
            [&] {
                if (cut > 0)
                    typeOnAtPace(detail, next.mid(cut), 23); // the rest of the scan F5 was pressed into
                else
                    typeAsScanner(detail, next);
            },
            KeysAtMessage::ClickRight);
        switch (how) {
        case CheckMessage::OverScan:
            typeAsScanner(detail, kItemA);
            typeAsScanner(detail, kItemA);
            break;
        case CheckMessage::Incomplete:
            pressAsPerson(detail, Qt::Key_F5);
            break;
        case CheckMessage::RefusedCutScan:
            typeAsScanner(detail, kItemA);
            clock.advance(Varo_KeyGuard::kTypingPauseMs);
            pauseTyping(Varo_KeyGuard::kTypingPauseMs);
            typeAtPace(detail, next.left(cut), 23, false);
            pressDuringTyping(detail, Qt::Key_F5, 23);
            break;
        }
        (void)QTest::qWaitFor([&] { return keys.openAfterKeys && !shownMessage(detail); });
        (void)handedOutByNow();
        openAfterKeys = keys.openAfterKeys;
        countedInCheck = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"))->text();
        echo = detail->findChild<QLabel *>(QStringLiteral("label_input"))->text();
        // A person starts the check again and types the item.
        clock.advance(Varo_KeyGuard::kTypingPauseMs);
        pressAsPerson(detail, Qt::Key_F2);
        typeAsPerson(detail, kItemA);
        countedAfterReset = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"))->text();
        clock.advance(Varo_KeyGuard::kTypingPauseMs);
        pressAsPerson(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("ZT7300000001"));

    QTRY_VERIFY(!shownItemCheck());
    QVERIFY(openAfterKeys);
    QCOMPARE(countedInCheck, counted);
    QVERIFY2(echo.isEmpty(), qPrintable(echo));
    QCOMPARE(countedAfterReset, QStringLiteral("1"));
    QTRY_COMPARE(fx.messages(), (QStringList{message, kUnhandled + next}));
    QTRY_COMPARE(field(*station)->selectedText(), next);
    QCOMPARE(fx.errorTones(), errorTones);
    QCOMPARE(scannedNumbers(fx.service), QStringList{"ZT7300000001"});
    QVERIFY(!fx.methods().contains(kPass));
}

void TestDlgScan::codeScannedBehindTheOneThatOpensTheCheck_data()
{
    QTest::addColumn<int>("gap");    // both numbers' pace, as typeAtPace takes it
    QTest::addColumn<int>("behind"); // ms from the first's Return to the second's first key; -1: once the check is up
    QTest::addColumn<QString>("next");
    const QString waybill = QStringLiteral("ZT7300000005");
    QTest::newRow("0.5 ms a key, 50 ms behind") << -1 << 50 << waybill;
    QTest::newRow("0.5 ms a key, 200 ms behind") << -1 << 200 << waybill;
    QTest::newRow("46 ms a key, right behind") << 46 << 0 << waybill;
    QTest::newRow("46 ms a key, 50 ms behind") << 46 << 50 << waybill;
    QTest::newRow("46 ms a key, 200 ms behind") << 46 << 200 << waybill;
    // Aimed at the check once it is up: matched by none of its lines.
    QTest::newRow("a scanner, into the check: the next parcel's waybill") << 0 << -1 << "ZT7300000013";
    QTest::newRow("0.5 ms a key, into the check: a waybill the service has not") << -1 << -1 << "NOPE999";
    QTest::newRow("typed by hand into the check: an item mistyped") << 200 << -1 << "6901234567893";
    QTest::newRow("typed by hand into the check: another parcel's item") << 200 << -1 << "691004502";
}

// The next code `behind` ms after the Return of the waybill that opens the
// check. Back to back, its keys come in real time at the scanner's pace
// into whatever has the keyboard then: while the first is looked up, as the
// check opens, before the operator can aim at it. Once the check is up it is
// aimed there, and matched by none of its lines it is told in the check's
// echo with the error tone. Either way it is counted nowhere and offered at
// the station once the check is left, never dropped with a tone alone.
void TestDlgScan::codeScannedBehindTheOneThatOpensTheCheck()
{
    QFETCH(int, gap);
    QFETCH(int, behind);
    QFETCH(QString, next);
    const bool aimed = behind < 0;
    StationFixture fx;
    serveItemCheck(fx.service, scanReplyFor("ZT7300000001"));
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    auto station = openStation<Varo_Dlg_Scan>(QStringLiteral("5"));

    bool typed = false;
    if (!aimed)
        scanInRealTime(station.get(), next, behind, gap, &typed);
    QString counted = QStringLiteral("<not opened>");
    QString echo;
    whenShown<Varo_Dlg_Scan_Detail>(station.get(), [&](Varo_Dlg_Scan_Detail *detail) {
        if (aimed) {
            // The operator reads the check first: past its first moments
            // (and by the keys' times, however slowly it opened).
            (void)QTest::qWaitFor([detail] { return Varo_KeyGuard::shownForGrace(detail); });
            pauseTyping(30000);
            typeAtPace(detail, next, gap);
            typed = true;
        }
        (void)QTest::qWaitFor([&] { return typed; }, 5000);
        (void)handedOutByNow();
        counted = detail->findChild<QLabel *>(QStringLiteral("lbl_scan_current_count"))->text();
        echo = detail->findChild<QLabel *>(QStringLiteral("label_input"))->text();
        pressAsPerson(detail, Qt::Key_Escape);
    });
    typeAtPace(station.get(), QStringLiteral("ZT7300000001"), gap);

    QTRY_VERIFY(!shownItemCheck());
    QVERIFY(typed);
    QCOMPARE(counted, QStringLiteral("0"));
    QCOMPARE(echo, aimed ? next + QStringLiteral("  （未匹配）") : QString());
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + next});
    QTRY_COMPARE(field(*station)->selectedText(), next);
    QCOMPARE(fx.errorTones(), aimed ? 1 : 0);
    QCOMPARE(scannedNumbers(fx.service), QStringList{"ZT7300000001"});
}

QTEST_MAIN(TestDlgScan)
#include "tst_dlg_scan.moc"
