// The shipping station against the local test service: single mode and its
// checks, the refund hold, its batch commit, the actual-quantity mode (and
// what is scanned into its confirmation) and the mode switches. The frame's own part (scanner field, batch list, busy
// window, badge replies) has its own test.

#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/OrderByConditionFindRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "stations/Varo_Dlg_Outbound_Detail.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_Dlg_Send.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/QuickPair.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)
Q_DECLARE_METATYPE(varo::test::FreightFlags)

namespace {

const QString kFind = FreightOrderFindRequest::methodName();
const QString kHold = OutboundHeadByFreightOrderHoldRequest::methodName();
const QString kShip = PassOutboundShipRequest::methodName();
const QString kCount = NotShipCountOutboundRequest::methodName();
const QString kOutbound = OutboundHeadFindRequest::methodName();
const QString kRefund = QStringLiteral("该单为退款单,是否拦截?");
const QString kShippedRefusal = QStringLiteral("发货失败, 物流单[SF7300000008]已发货!");
const QString kUnhandled = unhandledText({});

// Every number is found weighed and not shipped, unless listed otherwise.
void serveShift(StationFixture &fx, const QStringList &notWeighed = {}, const QStringList &shipped = {})
{
    fx.service.setHandler(kFind, [notWeighed, shipped](const RouterCall &call) {
        const QString number = call.params.value("freightOrderNumber").toString();
        FreightFlags flags;
        flags.weighed = !notWeighed.contains(number);
        flags.shipped = shipped.contains(number);
        return RouterReply::result({freightOrderRecord(number, 350, flags)});
    });
    fx.service.setReply(kShip, acceptedReply());
    fx.service.setReply(kHold, acceptedReply());
    fx.service.setReply(kCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "30"}}));
}

// The actual-quantity lookup: one outbound order of one line per waybill,
// none for "SF-NONE"; no invoice.
void serveOutboundLines(StationFixture &fx)
{
    fx.service.setHandler(kOutbound, [](const RouterCall &call) {
        const QString waybill = call.params.value("feightOrderNumber").toString();
        if (waybill == QLatin1String("SF-NONE"))
            return RouterReply::result({});
        return RouterReply::result(
            {outboundOrder("OB-" + waybill, "CK-" + waybill, waybill, {outboundLine("L1", "6901234567892", 1)})});
    });
    fx.service.setReply(OutboundInvoicingFindRequest::methodName(), RouterReply::result({}));
}

QLineEdit *field(const Varo_Dlg_Send &station)
{
    return station.findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
}

QPushButton *button(const Varo_Dlg_Send &station, const char *name)
{
    return station.findChild<QPushButton *>(QLatin1String(name));
}

QStringList shippedNumbers(const TestRouterService &service)
{
    QStringList numbers;
    for (const RouterCall &call : service.calls(kShip))
        numbers.append(call.params.value("feightOrderNumber").toString());
    return numbers;
}

} // namespace

class TestDlgSend : public QObject
{
    Q_OBJECT

private slots:
    void singleShipsAndCounts();
    void singleRefusals_data();
    void singleRefusals();
    void lookupInDoubtKeepsTheWaybill();
    void everyServiceMessageShown_data();
    void everyServiceMessageShown();
    void batchCommitGoesOnWhereItStopped();
    void actualQuantityOpensConfirmation();
    void scanUnderTheConfirmationGoesToTheStation_data();
    void scanUnderTheConfirmationGoesToTheStation();
    void keyPressedWhileTheDetailIsLookedUpActsInIt_data();
    void keyPressedWhileTheDetailIsLookedUpActsInIt();
    void scanInTheDetailIsOfferedAtTheStation_data();
    void scanInTheDetailIsOfferedAtTheStation();
    void modesExcludeEachOther();
    void countButtonOpensPendingList();
    void refusalStaysOpenThroughAScan_data();
    void refusalStaysOpenThroughAScan();
    void strayInTheFieldIsNoPartOfTheScan_data();
    void strayInTheFieldIsNoPartOfTheScan();
    void heldReturnLooksUpOnce_data();
    void heldReturnLooksUpOnce();
    void personsTypingAcrossTheWorkIsOneNumber_data();
    void personsNumberIsLookedUpAsTyped_data();
    void personsNumberIsLookedUpAsTyped();
    void personsTypingAcrossTheWorkIsOneNumber();
    void scanUnderTheShipIsOfferedHoweverLateItEnds_data();
    void scanUnderTheShipIsOfferedHoweverLateItEnds();
};

void TestDlgSend::singleShipsAndCounts()
{
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));
    QCOMPARE(station->frame()->scanField(), field(*station)); // the frame holds the scanner field
    QCOMPARE(button(*station, "btn_count")->text(), QStringLiteral("31"));
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);
    QVERIFY(!button(*station, "btn_is_actualOutbound")->isChecked());
    QVERIFY(fx.service.journal().isEmpty()); // nothing asked at opening

    typeScan(QStringLiteral("  SF2000 "));
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(fx.methods(), (QStringList{kFind, kShip, kCount}));
    const RouterCall find = fx.service.lastCall(kFind);
    QCOMPARE(find.params.value("freightOrderNumber").toString(), QStringLiteral("SF2000"));
    QCOMPARE(find.params.value("isNeedAllOutbound").toString(), QStringLiteral("false"));
    QCOMPARE(find.params.value("isNeedAllPicking").toString(), QStringLiteral("false"));
    QCOMPARE(shippedNumbers(fx.service), QStringList{"SF2000"});
    QTRY_COMPARE(button(*station, "btn_count")->text(), QStringLiteral("30"));
    QCOMPARE(fx.successTones(), 1);
    QVERIFY(fx.messages().isEmpty());
    QVERIFY(field(*station)->text().isEmpty());
}

void TestDlgSend::singleRefusals_data()
{
    QTest::addColumn<FreightFlags>("flags");
    QTest::addColumn<int>("holdAnswer");
    QTest::addColumn<RouterReply>("reply"); // to the shipment, or to the hold when one is agreed
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("fieldKept");

    const int yes = DialogAnswerer::Left;
    const int no = DialogAnswerer::Right;
    FreightFlags notWeighed;
    FreightFlags shipped;
    shipped.weighed = true;
    shipped.shipped = true;
    FreightFlags refund;
    refund.weighed = true;
    refund.refunded = true;
    QTest::newRow("not weighed") << notWeighed << no << acceptedReply()
                                 << QStringList{"发货失败, 物流单[SF2001]未称重!"} << QStringList{kFind} << true;
    QTest::newRow("already shipped") << shipped << no << acceptedReply()
                                     << QStringList{"发货失败, 物流单[SF2001]已发货!"} << QStringList{kFind} << true;
    QTest::newRow("refund held") << refund << yes << acceptedReply() << QStringList{kRefund, "拦截成功!"}
                                 << QStringList{kFind, kHold} << false;
    QTest::newRow("refund not held: shipped")
        << refund << no << acceptedReply() << QStringList{kRefund} << QStringList{kFind, kShip, kCount} << false;
    // Every message the service sent, one per line, not just the first.
    QTest::newRow("shipment refused") << FreightFlags{true, true} << no
                                      << RouterReply::errors({"库存不足", "批次已冻结"})
                                      << QStringList{"库存不足\n批次已冻结\n"} << QStringList{kFind, kShip} << false;
    // Under an error status too, in the service's words.
    QTest::newRow("shipment refused under a 500")
        << FreightFlags{true, true} << no
        << RouterReply::httpStatus(500, R"({"errors":[{"message":"服务器内部错误"}]})") << QStringList{"服务器内部错误"}
        << QStringList{kFind, kShip} << false;
    // The service may have shipped it, or held it: neither is told as failed,
    // and the waybill stays named.
    const RouterReply page = RouterReply::raw("<html><body>502 Bad Gateway</body></html>");
    const QString unknown = Varo_Call::unknownOutcomeText("SF2001");
    QTest::newRow("shipment's reply an empty 503") << FreightFlags{true, true} << no << RouterReply::httpStatus(503)
                                                   << QStringList{unknown} << QStringList{kFind, kShip} << true;
    QTest::newRow("shipment's reply a 500 page")
        << FreightFlags{true, true} << no << RouterReply::httpStatus(500, page.body) << QStringList{unknown}
        << QStringList{kFind, kShip} << true;
    QTest::newRow("shipment's reply a 503 page")
        << FreightFlags{true, true} << no << RouterReply::httpStatus(503, page.body) << QStringList{unknown}
        << QStringList{kFind, kShip} << true;
    QTest::newRow("shipment's reply a gateway's page")
        << FreightFlags{true, true} << no << page << QStringList{unknown} << QStringList{kFind, kShip} << true;
    QTest::newRow("shipment's reply a gateway's 502") << FreightFlags{true, true} << no << RouterReply::httpStatus(502)
                                                      << QStringList{unknown} << QStringList{kFind, kShip} << true;
    QTest::newRow("hold's reply cut short") << refund << yes << RouterReply::raw(R"({"errors":[)")
                                            << QStringList{kRefund, unknown} << QStringList{kFind, kHold} << true;
}

void TestDlgSend::singleRefusals()
{
    QFETCH(FreightFlags, flags);
    QFETCH(int, holdAnswer);
    QFETCH(RouterReply, reply);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, sent);
    QFETCH(bool, fieldKept);
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    fx.service.setHandler(kFind, [flags](const RouterCall &call) {
        return RouterReply::result(
            {freightOrderRecord(call.params.value("freightOrderNumber").toString(), 350, flags)});
    });
    fx.service.setReply(holdAnswer == DialogAnswerer::Left ? kHold : kShip, reply);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Answer(holdAnswer));
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));

    typeScan(QStringLiteral("SF2001"));
    QTRY_COMPARE(fx.messages().size(), messages.size());
    if (sent.contains(kCount))
        QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QVERIFY(settledByNow(station.get()));
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(fx.messages().at(i).startsWith(messages.at(i)), qPrintable(fx.messages().at(i)));
    QCOMPARE(fx.methods(), sent);
    QCOMPARE(fx.successTones(), sent.contains(kCount) ? 1 : 0);
    QCOMPARE(field(*station)->text(), fieldKept ? QStringLiteral("SF2001") : QString());
}

// A lookup whose connection closes unanswered is told as in doubt, and the
// waybill stays named in the field, as after a ship in doubt.
void TestDlgSend::lookupInDoubtKeepsTheWaybill()
{
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    fx.service.setHandler(kFind, [](const RouterCall &) { return RouterReply::dropped(); });
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));

    typeScan(QStringLiteral("SF2001"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QVERIFY(settledByNow(station.get()));
    QVERIFY2(fx.messages().at(0).startsWith(Varo_Call::unknownOutcomeText("SF2001")), qPrintable(fx.messages().at(0)));
    QCOMPARE(fx.methods(), QStringList{kFind});
    QCOMPARE(field(*station)->text(), QStringLiteral("SF2001"));
}

// The query failure, the refused hold and the refused shipment show all of
// the service's messages after their own prefix.
void TestDlgSend::everyServiceMessageShown_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fieldKept");
    QTest::newRow("query") << kFind << "查询物流单[SF2001]失败! \n库存不足\n批次已冻结\n" << false;
    QTest::newRow("hold") << kHold << "拦截失败! \n库存不足\n批次已冻结\n" << true;
    QTest::newRow("ship") << kShip << "库存不足\n批次已冻结\n" << false;
}

void TestDlgSend::everyServiceMessageShown()
{
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(bool, fieldKept);
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    FreightFlags flags;
    flags.weighed = true;
    flags.refunded = refused == kHold;
    fx.service.setHandler(kFind, [flags, refused](const RouterCall &call) {
        if (refused == kFind)
            return RouterReply::errors({"库存不足", "批次已冻结"});
        return RouterReply::result(
            {freightOrderRecord(call.params.value("freightOrderNumber").toString(), 350, flags)});
    });
    if (refused != kFind)
        fx.service.setReply(refused, RouterReply::errors({"库存不足", "批次已冻结"}));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Left);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));

    typeScan(QStringLiteral("SF2001"));
    QTRY_VERIFY(fx.messages().contains(message));
    QCOMPARE(fx.messages().last(), message);
    QCOMPARE(fx.methods().last(), refused);
    QTRY_COMPARE(field(*station)->text(), fieldKept ? QStringLiteral("SF2001") : QString());
    QCOMPARE(fx.successTones(), 0);
}

void TestDlgSend::batchCommitGoesOnWhereItStopped()
{
    StationFixture fx;
    setSendBatchCommit(true);
    serveShift(fx, {"SF-2"});
    fx.service.setReply(kCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "12"}}));
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("15"));
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
    QVERIFY(button(*station, "btn_batchCommit")->isChecked());
    auto *list = station->findChild<BatchCommitWidget *>();

    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), QStringList{"请先添加要发货的物流单!"});

    for (const QString &number : QStringList{"SF-1", "SF-2", "SF-3"})
        typeScan(number);
    QCOMPARE(list->numberList(), (QStringList{"SF-1", "SF-2", "SF-3"}));
    QVERIFY(fx.service.journal().isEmpty()); // collecting sends nothing

    // SF-2 is not weighed: the commit stops there, and the count is asked
    // for after a stop too.
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), QStringLiteral("发货失败, 物流单[SF-2]未称重!"));
    QCOMPARE(shippedNumbers(fx.service), QStringList{"SF-1"});
    QCOMPARE(list->numberList(), (QStringList{"SF-2", "SF-3"}));
    QTRY_COMPARE(button(*station, "btn_count")->text(), QStringLiteral("12"));

    // SF-2 weighed now: the next commit ships what is left.
    serveShift(fx);
    fx.service.setReply(kCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "9"}}));
    fx.service.clearJournal();
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(button(*station, "btn_count")->text(), QStringLiteral("9"));
    QCOMPARE(shippedNumbers(fx.service), (QStringList{"SF-2", "SF-3"}));
    QVERIFY(list->numberList().isEmpty());
    QCOMPARE(fx.successTones(), 3);
}

void TestDlgSend::actualQuantityOpensConfirmation()
{
    StationFixture fx;
    setSendBatchCommit(true);
    serveShift(fx);
    serveOutboundLines(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));

    QTest::mouseClick(button(*station, "btn_is_actualOutbound"), Qt::LeftButton);
    QVERIFY(button(*station, "btn_is_actualOutbound")->isChecked());
    QVERIFY(!button(*station, "btn_batchCommit")->isChecked());
    QVERIFY(!isSendBatchCommit());
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);

    QString shownNumber;
    whenShown<Varo_Dlg_Outbound_Detail>(station.get(), [&](Varo_Dlg_Outbound_Detail *detail) {
        shownNumber = detail->findChild<QLabel *>("lbl_freight_number")->text();
        QTest::keyClick(detail, Qt::Key_Escape);
    });
    typeScan(QStringLiteral("SF-Q1"));
    QCOMPARE(shownNumber, QStringLiteral("SF-Q1"));
    QCOMPARE(fx.service.lastCall(kOutbound).params.value("feightOrderNumber").toString(), QStringLiteral("SF-Q1"));
    // Left without confirming: nothing shipped, the count asked all the same.
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QVERIFY(!fx.methods().contains(kShip));
    QVERIFY(!fx.methods().contains(kFind));
    QTRY_VERIFY(field(*station)->text().isEmpty());

    // Nothing found: told as in single mode, no dialog, the field cleared.
    fx.service.clearJournal();
    typeScan(QStringLiteral("SF-NONE"));
    QTRY_COMPARE(fx.messages(), QStringList{"查询物流单[SF-NONE]失败! \n未找到物流单[SF-NONE]"});
    QTRY_VERIFY(field(*station)->text().isEmpty());
    QCOMPARE(fx.methods(), QStringList{kOutbound});
}

void TestDlgSend::scanUnderTheConfirmationGoesToTheStation_data()
{
    QTest::addColumn<bool>("ship"); // 是, else 否 and the operator leaves
    QTest::newRow("shipped") << true;
    QTest::newRow("declined, left") << false;
}

// The confirmation by outbound lines has no number field: the next parcel
// scanned under its question is the station's, offered there once the
// confirmation has closed.
void TestDlgSend::scanUnderTheConfirmationGoesToTheStation()
{
    QFETCH(bool, ship);
    StationFixture fx;
    FakeGuardClock clock;
    setSendBatchCommit(false);
    serveShift(fx);
    serveOutboundLines(fx);
    const QString asked = QStringLiteral("确认出库？");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));
    QTest::mouseClick(button(*station, "btn_is_actualOutbound"), Qt::LeftButton);

    std::unique_ptr<KeysAtMessage> scanned;
    QString echoed = QStringLiteral("<not opened>");
    whenShown<Varo_Dlg_Outbound_Detail>(station.get(), [&](Varo_Dlg_Outbound_Detail *detail) {
        scanned = std::make_unique<KeysAtMessage>(
            fx, detail, asked, [&, detail] { typeAsScanner(detail, QStringLiteral("SF7300000004")); },
            ship ? KeysAtMessage::LoneReturn : KeysAtMessage::ClickRight);
        pressAsPerson(detail, Qt::Key_F5);
        echoed = detail->findChild<QLabel *>(QStringLiteral("label_input"))->text();
        if (detail->isVisible())
            pressAsPerson(detail, Qt::Key_Escape);
    });
    typeAsScanner(station.get(), QStringLiteral("SF-Q1"));

    QVERIFY(scanned && scanned->openAfterKeys);
    QCOMPARE(echoed, QString()); // nothing of it shown, nor read, in the confirmation
    QCOMPARE(shippedNumbers(fx.service), ship ? QStringList{"SF-Q1"} : QStringList{});
    QTRY_COMPARE(fx.messages(), (QStringList{asked, unhandledText({"SF7300000004"})}));
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("SF7300000004"));
    QCOMPARE(QApplication::focusWidget(), field(*station));
}

void TestDlgSend::keyPressedWhileTheDetailIsLookedUpActsInIt_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("shipped");
    QTest::newRow("F5 asks, 是 ships") << int(Qt::Key_F5) << QStringList{"SF-Q1"};
    QTest::newRow("Escape leaves it") << int(Qt::Key_Escape) << QStringList{};
}

// F5 or Escape pressed while the outbound lines are looked up is the
// detail's: it acts there, once, as soon as the detail is free.
void TestDlgSend::keyPressedWhileTheDetailIsLookedUpActsInIt()
{
    QFETCH(int, key);
    QFETCH(QStringList, shipped);
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    serveOutboundLines(fx);
    fx.service.script(kOutbound, RouterReply::result({outboundOrder("OB-Q1", "CK-Q1", "SF-Q1",
                                                                    {outboundLine("L1", "6901234567892", 1)})})
                                     .heldUntilReleased());
    const QString asked = QStringLiteral("确认出库？");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::Left);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));
    QTest::mouseClick(button(*station, "btn_is_actualOutbound"), Qt::LeftButton);
    // A detail the key never reached stays open: left after a while, so the test goes on.
    bool leftOpen = false;
    QTimer::singleShot(8000, station.get(), [&] {
        if (auto *detail = qobject_cast<Varo_Dlg_Outbound_Detail *>(QApplication::activeModalWidget())) {
            leftOpen = true;
            detail->done(-1);
        }
    });

    QVERIFY(whileHeld(
        fx.service, kOutbound, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("SF-Q1")); },
        [&] { pressAsPerson(station.get(), Qt::Key(key)); }));
    QVERIFY(!leftOpen);
    QTRY_COMPARE(QApplication::activeModalWidget(), station.get());
    QCOMPARE(fx.messages(), (key == Qt::Key_F5 ? QStringList{asked} : QStringList{}));
    QCOMPARE(shippedNumbers(fx.service), shipped);
    QTRY_VERIFY(field(*station)->text().isEmpty());
    QVERIFY(station->isVisible());
}

void TestDlgSend::scanInTheDetailIsOfferedAtTheStation_data()
{
    QTest::addColumn<bool>("asItOpens");  // begun at once after DPK300000007, while the detail opens
    QTest::addColumn<int>("gap");         // ms a key, as typeAtPace takes it
    QTest::addColumn<int>("escapeAfter"); // keys of it in the detail before an Escape pressed during it; 0: none
    QTest::newRow("begun as it opens, 0.5 ms a key") << true << -1 << 0;
    QTest::newRow("begun as it opens, 5 ms a key") << true << 5 << 0;
    QTest::newRow("scanned in it") << false << 0 << 0;
    QTest::newRow("Escape pressed during the scan, 46 ms a key") << false << 46 << 11;
}

// The confirmation by outbound lines reads nothing that is scanned into it:
// the next waybill, scanned there (or begun at once after the one that
// opened it, and ended there), shows in its echo and is offered whole at the
// station once the confirmation is left. Left by an Escape pressed during
// the scan, the scan goes on whole at the station, which looks it up; no
// part of it is told.
void TestDlgSend::scanInTheDetailIsOfferedAtTheStation()
{
    QFETCH(bool, asItOpens);
    QFETCH(int, gap);
    QFETCH(int, escapeAfter);
    StationFixture fx;
    FakeGuardClock clock;
    setSendBatchCommit(false);
    serveShift(fx);
    serveOutboundLines(fx);
    fx.service.script(kOutbound,
                      RouterReply::result({outboundOrder("OB-D", "CK-D", "DPK300000007",
                                                         {outboundLine("L1", "6901234567892", 1)})})
                          .heldUntilReleased());
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));
    QTest::mouseClick(button(*station, "btn_is_actualOutbound"), Qt::LeftButton);

    const QString next = QStringLiteral("ZT7300000009");
    QString echoed = QStringLiteral("<not opened>");
    whenShown<Varo_Dlg_Outbound_Detail>(station.get(), [&](Varo_Dlg_Outbound_Detail *detail) {
        if (escapeAfter > 0) {
            typeAtPace(detail, next.left(escapeAfter), gap, false);
            pressDuringTyping(detail, Qt::Key_Escape, 20);
            return;
        }
        if (asItOpens)
            typeOnAtPace(detail, QStringLiteral("00009"), gap, false);
        else
            typeAtPace(detail, next, gap);
        echoed = detail->findChild<QLabel *>(QStringLiteral("label_input"))->text();
        pressAsPerson(detail, Qt::Key_Escape);
    });
    QVERIFY(whileHeld(
        fx.service, kOutbound, station.get(),
        [&] { typeAtPace(station.get(), QStringLiteral("DPK300000007"), gap); },
        [&] {
            if (asItOpens)
                typeOnAtPace(station.get(), QStringLiteral("ZT73000"), gap, false);
        }));

    if (escapeAfter > 0) {
        // Its rest at the station: looked up whole there, its lines shown.
        QString opened;
        whenShown<Varo_Dlg_Outbound_Detail>(station.get(), [&](Varo_Dlg_Outbound_Detail *detail) {
            opened = detail->findChild<QLabel *>(QStringLiteral("lbl_freight_number"))->text();
            pressAsPerson(detail, Qt::Key_Escape);
        });
        QTRY_VERIFY(QApplication::activeModalWidget() == station.get());
        typeOnAtPace(station.get(), next.mid(escapeAfter), gap);
        QTRY_COMPARE(opened, next);
        QTRY_COMPARE(QApplication::activeModalWidget(), station.get());
        QVERIFY(settledByNow(station.get()));
        QCOMPARE(fx.messages(), QStringList{});
        QStringList looked;
        for (const RouterCall &call : fx.service.calls(kOutbound))
            looked.append(call.params.value("feightOrderNumber").toString());
        QCOMPARE(looked, (QStringList{"DPK300000007", next}));
        QVERIFY(shippedNumbers(fx.service).isEmpty());
        return;
    }
    // The echo keeps showing the number, ended or not.
    QCOMPARE(echoed, QStringLiteral("ZT7300000009"));
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + "ZT7300000009"});
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000009"));
    QCOMPARE(field(*station)->text(), QStringLiteral("ZT7300000009"));
    QCOMPARE(QApplication::focusWidget(), field(*station));
    QCOMPARE(fx.service.calls(kOutbound).size(), 1);
    QVERIFY(shippedNumbers(fx.service).isEmpty());
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgSend::modesExcludeEachOther()
{
    StationFixture fx;
    setSendBatchCommit(false);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("5"));
    QPushButton *batch = button(*station, "btn_batchCommit");
    QPushButton *actual = button(*station, "btn_is_actualOutbound");
    QCOMPARE(batch->focusPolicy(), Qt::NoFocus);
    QCOMPARE(actual->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(actual, Qt::LeftButton);
    QTest::mouseClick(batch, Qt::LeftButton);
    QVERIFY(batch->isChecked());
    QVERIFY(!actual->isChecked());
    QVERIFY(isSendBatchCommit());
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
    station.reset();

    // Stored: the next station opens in batch mode, actual quantity off.
    loadPrintConfig();
    auto again = openStation<Varo_Dlg_Send>(QStringLiteral("5"));
    QVERIFY(button(*again, "btn_batchCommit")->isChecked());
    QVERIFY(!button(*again, "btn_is_actualOutbound")->isChecked());
    QVERIFY(fx.service.journal().isEmpty());
}

void TestDlgSend::countButtonOpensPendingList()
{
    StationFixture fx;
    fx.service.setReply(OrderByConditionFindRequest::methodName(), RouterReply::result(pendingRows(1, 2), 2));
    auto zero = openStation<Varo_Dlg_Send>(QStringLiteral("0"));
    QTest::mouseClick(button(*zero, "btn_count"), Qt::LeftButton);
    QVERIFY(settledByNow(zero.get()));
    QVERIFY(fx.service.journal().isEmpty());
    zero.reset();

    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("7"));
    bool opened = false;
    whenShown<Varo_Dlg_Scan_Info>(station.get(), [&](Varo_Dlg_Scan_Info *list) {
        opened = true;
        list->done(0);
    });
    QTest::mouseClick(button(*station, "btn_count"), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(fx.service.lastCall(OrderByConditionFindRequest::methodName()).params.value("flowType").toString(),
             QStringLiteral("SHIPPING"));
    QCOMPARE(button(*station, "btn_count")->text(), QStringLiteral("7"));
}

void TestDlgSend::refusalStaysOpenThroughAScan_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("stray"); // a key touched a second before the scan
    QTest::newRow("single") << false << false;
    QTest::newRow("batch") << true << false;
    QTest::newRow("single, a stray key first") << false << true;
    QTest::newRow("batch, a stray key first") << true << true;
}

// The next parcel is scanned while a refusal is open: the refusal stays for
// the operator to read, and the scan reaches the station and is shipped next.
// A key touched before the scan is no part of it: one character, dropped.
void TestDlgSend::refusalStaysOpenThroughAScan()
{
    QFETCH(bool, batch);
    QFETCH(bool, stray);
    StationFixture fx;
    setSendBatchCommit(batch);
    serveShift(fx, {}, {"SF7300000008"});
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, kShippedRefusal, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));

    // Read, and closed by the operator.
    KeysAtMessage scanned(
        fx, station.get(), kShippedRefusal,
        [&] {
            if (stray)
                strayThenScan(station.get(), QStringLiteral("7"), QStringLiteral("SF7300000004"));
            else
                typeAsScanner(station.get(), QStringLiteral("SF7300000004"));
        },
        KeysAtMessage::ClickRight);
    typeAsScanner(station.get(), QStringLiteral("SF7300000008"));
    if (batch)
        QTest::mouseClick(station->frame()->batchList()->btn_commit, Qt::LeftButton);
    QTRY_VERIFY(scanned.openAfterKeys);
    QVERIFY(shippedNumbers(fx.service).isEmpty());

    if (batch) {
        BatchCommitWidget *list = station->frame()->batchList();
        QTRY_COMPARE(list->numberList(), (QStringList{"SF7300000008", "SF7300000004"}));
        QVERIFY(handedOutByNow());
        QCOMPARE(fx.messages(), QStringList{kShippedRefusal});
        // The refused number leaves the list by its own 删除; the rest is shipped.
        QTreeWidget *tree = list->treeWidget();
        QTest::mouseClick(tree->itemWidget(tree->topLevelItem(0), 2)->findChild<QPushButton *>(), Qt::LeftButton);
        QCOMPARE(list->numberList(), QStringList{"SF7300000004"});
        QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    } else {
        QTRY_COMPARE(fx.messages(), (QStringList{kShippedRefusal, kUnhandled + "SF7300000004"}));
        QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("SF7300000004"));
        // Confirmed by the operator's Enter.
        pressAsPerson(station.get(), Qt::Key_Return);
    }
    QTRY_COMPARE(shippedNumbers(fx.service), QStringList{"SF7300000004"});
    QCOMPARE(fx.errorTones(), stray ? 1 : 0);
}

void TestDlgSend::strayInTheFieldIsNoPartOfTheScan_data()
{
    addPaceRows({-1, 5, 61}); // the scan's
}

// A key touched in the number field, and a second later a scan: the scan
// alone is looked up and shipped.
void TestDlgSend::strayInTheFieldIsNoPartOfTheScan()
{
    QFETCH(int, gap);
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));

    strayThenScan(station.get(), QStringLiteral("7"), QStringLiteral("SF7300000004"), gap);
    QTRY_COMPARE(shippedNumbers(fx.service), QStringList{"SF7300000004"});
    QCOMPARE(fx.service.lastCall(kFind).params.value("freightOrderNumber").toString(), QStringLiteral("SF7300000004"));
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgSend::heldReturnLooksUpOnce_data()
{
    QTest::addColumn<bool>("readFirst");
    // The repeats reach the refusal long after it came up, or the station
    // once the refusal was read and closed.
    QTest::newRow("refusal open") << false;
    QTest::newRow("refusal read") << true;
}

// The refused number stays in the field; the operator holds Return on it:
// it is looked up once more and refused once, whatever the repeats reach.
void TestDlgSend::heldReturnLooksUpOnce()
{
    QFETCH(bool, readFirst);
    StationFixture fx;
    FakeGuardClock clock;
    setSendBatchCommit(false);
    serveShift(fx, {}, {"SF7300000008"});
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));
    typeAsScanner(station.get(), QStringLiteral("SF7300000008"));
    QCOMPARE(fx.messages(), QStringList{kShippedRefusal});
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("SF7300000008"));
    QCOMPARE(fx.service.calls(kFind).size(), 1);

    if (readFirst) {
        holdKey(station.get(), Qt::Key_Return, 40);
    } else {
        fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, kShippedRefusal, DialogAnswerer::LeaveOpen);
        KeysAtMessage held(
            fx, station.get(), kShippedRefusal, [&] { repeatAndRelease(station.get(), Qt::Key_Return, 40); },
            KeysAtMessage::ClickRight);
        pressAndHold(station.get(), Qt::Key_Return);
        QVERIFY(held.openAfterKeys);
    }

    QCOMPARE(fx.service.calls(kFind).size(), 2);
    QCOMPARE(fx.service.lastCall(kFind).params.value("freightOrderNumber").toString(), QStringLiteral("SF7300000008"));
    QCOMPARE(fx.messages(), (QStringList{kShippedRefusal, kShippedRefusal}));
    QTRY_COMPARE(field(*station)->selectedText(), QStringLiteral("SF7300000008"));
    QVERIFY(shippedNumbers(fx.service).isEmpty());
}

void TestDlgSend::personsTypingAcrossTheWorkIsOneNumber_data()
{
    QTest::addColumn<QString>("held"); // the call the first key is typed under
    QTest::newRow("the lookup") << kFind;
    QTest::newRow("the ship") << kShip;
}

// The person begins the next parcel while the station works on this one: a
// key, a hesitation of 0.45 s across the end of the work, then the rest and
// Return. One typing: looked up whole, its first key never dropped.
void TestDlgSend::personsTypingAcrossTheWorkIsOneNumber()
{
    QFETCH(QString, held);
    StationFixture fx;
    FakeGuardClock clock;
    setSendBatchCommit(false);
    serveShift(fx);
    FreightFlags weighed;
    weighed.weighed = true;
    fx.service.script(held, (held == kFind ? RouterReply::result({freightOrderRecord("SF7300000008", 350, weighed)})
                                           : acceptedReply())
                                .heldUntilReleased());
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));

    QVERIFY(whileHeld(
        fx.service, held, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("SF7300000008")); },
        [&] {
            typeAsPerson(station.get(), QStringLiteral("Z"), false);
            clock.advance(200);
        }));
    QTRY_COMPARE(shippedNumbers(fx.service), QStringList{"SF7300000008"});
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(field(*station)->text(), QString());

    pauseTyping(250);
    typeAsPerson(station.get(), QStringLiteral("T7300000005"));
    QTRY_COMPARE(shippedNumbers(fx.service), (QStringList{"SF7300000008", "ZT7300000005"}));
    QCOMPARE(fx.service.lastCall(kFind).params.value("freightOrderNumber").toString(), QStringLiteral("ZT7300000005"));
    QCOMPARE(fx.service.calls(kFind).size(), 2);
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgSend::scanUnderTheShipIsOfferedHoweverLateItEnds_data()
{
    QTest::addColumn<int>("gap");   // as typeAtPace takes it
    QTest::addColumn<int>("delay"); // ms from the next scan's last key to the ship's reply
    QTest::addColumn<bool>("ended"); // its Return came under the cover too
    QTest::addColumn<bool>("late");  // the ship takes a second; the keys come to the program only after it
    QTest::newRow("0.5 ms a key, 0.1 s before the reply") << -1 << 100 << true << false;
    QTest::newRow("0.5 ms a key, 0.5 s before the reply") << -1 << 500 << true << false;
    QTest::newRow("5 ms a key, 0.9 s before the reply") << 5 << 900 << true << false;
    QTest::newRow("0.5 ms a key, 2 s before the reply") << -1 << 2000 << true << false;
    QTest::newRow("5 ms a key, going on as the reply comes") << 5 << 0 << false << false;
    // The program was busy as the ship ended: it gets the keys typed before
    // that only once the cover is gone, their Return included.
    QTest::newRow("5 ms a key, 0.2 s before the reply, handled after it") << 5 << 200 << true << true;
}

// The next parcel is scanned while the ship of this one waits. Ended by its
// Return under the cover, it is offered and stands selected, never looked
// up by itself, however soon after it the ship ends; a scan still going on
// then goes on into the field, and its Return looks it up.
void TestDlgSend::scanUnderTheShipIsOfferedHoweverLateItEnds()
{
    QFETCH(int, gap);
    QFETCH(int, delay);
    QFETCH(bool, ended);
    QFETCH(bool, late);
    StationFixture fx;
    FakeGuardClock clock;
    setSendBatchCommit(false);
    serveShift(fx);
    fx.service.script(kShip, acceptedReply().heldUntilReleased());
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));

    const QString next = QStringLiteral("DPK300000007");
    const int under = ended ? next.size() : 5;
    QVERIFY(whileHeld(
        fx.service, kShip, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("SF7300000008")); },
        [&] {
            if (late)
                return clock.advance(1000);
            pauseTyping(300);
            typeAtPace(station.get(), next.left(under), gap, ended);
            clock.advance(delay);
        }));
    if (late) {
        QTRY_COMPARE(shippedNumbers(fx.service), QStringList{"SF7300000008"});
        QVERIFY(settledByNow(station.get()));
        pauseTyping(ulong(1000 - delay - gap * next.size()));
        typeOnAtPace(station.get(), next, gap);
    }
    if (!ended) {
        QTRY_VERIFY(!coveredInside(station.get()));
        QVERIFY(handedOutByNow());
        typeOnAtPace(station.get(), next.mid(under), gap);
        QTRY_COMPARE(shippedNumbers(fx.service), (QStringList{"SF7300000008", next}));
        QVERIFY(settledByNow(station.get()));
        QCOMPARE(fx.messages(), QStringList{});
        QCOMPARE(fx.service.calls(kFind).size(), 2);
        return;
    }
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + next});
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.messages(), QStringList{kUnhandled + next});
    QCOMPARE(field(*station)->selectedText(), next);
    QCOMPARE(QApplication::focusWidget(), field(*station));
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QCOMPARE(shippedNumbers(fx.service), QStringList{"SF7300000008"});
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgSend::personsNumberIsLookedUpAsTyped_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("pair"); // none: a pause to read, then the tail's keys rolled
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("tail");

    QTest::newRow("BackSpace right after a quick pair")
        << "SF73000000" << "09" << int(Qt::Key_Backspace) << "8";
    QTest::newRow("Left right after a quick pair") << "SF7300000" << "08" << int(Qt::Key_Left) << "0";
    QTest::newRow("a pause to read, the last keys rolled") << "SF7300000" << "" << 0 << "008";
}

// A person's number is looked up as they typed it: a key pressed right
// after their quick keys acts after them, and the last keys rolled after a
// pause to read go on from what they typed before it.
void TestDlgSend::personsNumberIsLookedUpAsTyped()
{
    QFETCH(QString, head);
    QFETCH(QString, pair);
    QFETCH(int, key);
    QFETCH(QString, tail);
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("31"));

    if (pair.isEmpty()) {
        typeAsPerson(station.get(), head, false);
        typeWithGaps(station.get(), tail, {1200, 62, 64}, 60);
    } else {
        typeQuickPairThenKey(station.get(), head, pair, Qt::Key(key), tail);
    }
    QTRY_COMPARE(shippedNumbers(fx.service), QStringList{"SF7300000008"});
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QCOMPARE(fx.service.lastCall(kFind).params.value("freightOrderNumber").toString(), QStringLiteral("SF7300000008"));
    QVERIFY(fx.messages().isEmpty());
}

QTEST_MAIN(TestDlgSend)
#include "tst_dlg_send.moc"
