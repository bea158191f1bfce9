// The packing station against the local test service: packing a scanned
// waybill and refreshing the count, the refusals and failures, the refund
// hold with its own question, accessories counted and sent with the pack,
// batch commits that stop and go on, and the two switches that exclude each
// other.

#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/InventoryItemFindRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundPassPackRequest.h"
#include "stations/Varo_Dlg_Pack.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"

#include <QHash>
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

const QString kFind = FreightOrderFindRequest::methodName();
const QString kPack = OutboundPassPackRequest::methodName();
const QString kHold = OutboundHeadByFreightOrderHoldRequest::methodName();
const QString kItem = InventoryItemFindRequest().method();
const QString kCount = NotPackCountOutboundRequest::methodName();

const QString kRefund = QStringLiteral("该单为退款单,是否拦截?");
const QString kUnhandled = unhandledText({});

const RouterReply kOk = RouterReply::json({{"errors", QJsonArray()}});

QLineEdit *field(const Varo_Dlg_Pack &station)
{
    return station.findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
}

QString badge(const Varo_Dlg_Pack &station)
{
    return station.findChild<QLabel *>(QStringLiteral("lbl_count"))->text();
}

QPushButton *button(const Varo_Dlg_Pack &station, const char *name)
{
    return station.findChild<QPushButton *>(QLatin1String(name));
}

QWidget *accessoryPanel(const Varo_Dlg_Pack &station)
{
    return station.findChild<QWidget *>(QStringLiteral("widget_accesory"));
}

// The panel's table (the batch list has a tree of its own).
QTreeWidget *accessories(const Varo_Dlg_Pack &station)
{
    return accessoryPanel(station)->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

QStringList quantities(const Varo_Dlg_Pack &station)
{
    QTreeWidget *tree = accessories(station);
    QStringList texts;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        texts.append(qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(row), 6))->text());
    return texts;
}

// freightOrder.find answers per waybill: scanned and not packed, unless the
// waybill is listed as failing (refused by the service).
void answerWaybills(TestRouterService &service, const QStringList &failing = {})
{
    service.setHandler(kFind, [failing](const RouterCall &call) {
        const QString number = call.params.value("freightOrderNumber").toString();
        if (failing.contains(number))
            return RouterReply::error("500", "物流单" + number + "不存在");
        return RouterReply::result({freightOrderRow(number, {true, false, false})});
    });
}

// A carton's barcode as a scanner reads it.
const QString kCarton = QStringLiteral("6921734900018");

// inventory.item.find's reply for one barcode: "B1", "B2" and kCarton are
// items i1, i2 and i3; any other is none.
RouterReply itemReply(const QString &barcode)
{
    const QHash<QString, QString> items{{"B1", "i1"}, {"B2", "i2"}, {kCarton, "i3"}};
    if (!items.contains(barcode))
        return RouterReply::result({});
    const QString id = items.value(barcode);
    return RouterReply::result({QJsonObject{{"id", id},
                                            {"name", "纸箱" + id},
                                            {"number", "FL-" + id},
                                            {"specCode", "S" + id},
                                            {"specName", "规格" + id},
                                            {"uom", "个"},
                                            {"barcode", barcode}}});
}

void answerItems(TestRouterService &service)
{
    service.setHandler(kItem, [](const RouterCall &call) {
        return itemReply(call.params.value("barcodes").toArray().at(0).toString());
    });
}

// FO1 is scanned, refunded and not packed: its lookup asks the refund
// question, which holds it or, declined, packs it.
void serveRefundedFO1(StationFixture &fx, const RouterReply &holdReply = kOk)
{
    setPackBatchCommit(false);
    fx.service.setReply(kFind, RouterReply::result({freightOrderRow("FO1", {true, true, false})}));
    fx.service.setReply(kHold, holdReply);
    fx.service.setReply(kPack, kOk);
    fx.service.setReply(kCount, RouterReply::json({{"count", "2"}}));
}

QStringList packedNumbers(const TestRouterService &service)
{
    QStringList numbers;
    for (const RouterCall &call : service.calls(kPack))
        numbers.append(call.params.value("feightOrderNumber").toString());
    return numbers;
}

} // namespace

class TestDlgPack : public QObject
{
    Q_OBJECT

private slots:
    void enterPacksAndRefreshesTheCount();
    void refusalsAndFailures_data();
    void refusalsAndFailures();
    void refundedOrder_data();
    void refundedOrder();
    void heldReturnDoesNotAnswerTheRefundQuestion();
    void slowScanDuringTheRefundQuestionIsTheNextNumber_data();
    void slowScanDuringTheRefundQuestionIsTheNextNumber();
    void accessoriesAreCountedAndSent();
    void accessoryNotFoundIsTold_data();
    void accessoryNotFoundIsTold();
    void confirmPacksWithAccessoriesAndLeavesTheCount_data();
    void confirmPacksWithAccessoriesAndLeavesTheCount();
    void sampleAccessoryFillsItsRow();
    void accessoryRowsEditedAndDeleted();
    void accessoryScanAtAnyPace_data();
    void accessoryScanAtAnyPace();
    void accessoryScannedDuringALookupStaysAnAccessory_data();
    void accessoryScannedDuringALookupStaysAnAccessory();
    void accessoryScannedUnderTheDeleteQuestionStaysAnAccessory_data();
    void accessoryScannedUnderTheDeleteQuestionStaysAnAccessory();
    void accessoryScannedWhileF5PacksIsTold_data();
    void accessoryScannedWhileF5PacksIsTold();
    void batchCommitGoesOnWhereItStopped();
    void switchesExcludeEachOther();
};

void TestDlgPack::enterPacksAndRefreshesTheCount()
{
    StationFixture fx;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    fx.service.setReply(kPack, kOk);
    fx.service.setReply(kCount, RouterReply::json({{"count", "17"}}));

    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("18"));
    QCOMPARE(station->frame()->scanField(), field(*station)); // the frame holds the scanner field
    QCOMPARE(badge(*station), QStringLiteral("18"));
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);
    QVERIFY(!accessoryPanel(*station)->isVisible());
    QVERIFY(fx.service.journal().isEmpty()); // nothing asked at opening

    typeScan(QStringLiteral("")); // Enter on an empty field: nothing
    typeScan(QStringLiteral(" FO1 "));
    QVERIFY(fx.service.waitForCalls(3));
    QCOMPARE(fx.methods(), (QStringList{kFind, kPack, kCount}));
    const RouterCall find = fx.service.lastCall(kFind);
    QCOMPARE(find.params.value("freightOrderNumber").toString(), QStringLiteral("FO1"));
    QCOMPARE(find.params.value("isNeedAllOutbound").toString(), QStringLiteral("false"));
    QCOMPARE(find.params.value("isNeedAllPicking").toString(), QStringLiteral("false"));
    const RouterCall pack = fx.service.lastCall(kPack);
    QCOMPARE(pack.params.value("feightOrderNumber").toString(), QStringLiteral("FO1"));
    QVERIFY(!pack.params.contains("accessoryList")); // only in accessory mode
    QTRY_COMPARE(badge(*station), QStringLiteral("17"));
    QCOMPARE(fx.successTones(), 1);
    QVERIFY(field(*station)->text().isEmpty());
    QVERIFY(fx.messages().isEmpty());

    // The confirm key packs what the field holds and leaves the count alone.
    fx.service.clearJournal();
    fx.service.setReply(kCount, RouterReply::json({{"count", "16"}}));
    QTest::keyClicks(field(*station), QStringLiteral("FO2"));
    QTest::keyClick(field(*station), Qt::Key_F5);
    QTRY_COMPARE(fx.methods(), (QStringList{kFind, kPack}));
    QCOMPARE(packedNumbers(fx.service), QStringList{"FO2"});
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.methods(), (QStringList{kFind, kPack}));
    QCOMPARE(badge(*station), QStringLiteral("17"));
}

void TestDlgPack::refusalsAndFailures_data()
{
    QTest::addColumn<RouterReply>("findReply");
    QTest::addColumn<RouterReply>("packReply");
    QTest::addColumn<QString>("message"); // the start of the one message shown
    QTest::addColumn<bool>("packSent");
    QTest::addColumn<bool>("fieldKept"); // the number stays in the field

    const auto one = [](const QJsonObject &row) { return RouterReply::result({row}); };
    QJsonObject noScanKey = freightOrderRow("FO1");
    noScanKey.remove("isScaned");
    QJsonObject nullScan = freightOrderRow("FO1");
    nullScan.insert("isScaned", QJsonValue::Null);

    QTest::newRow("not scanned") << one(freightOrderRow("FO1")) << kOk << "打包失败, 物流单[FO1]未扫描!" << false
                                 << true;
    QTest::newRow("scan state absent") << one(noScanKey) << kOk << "打包失败, 物流单[FO1]未扫描!" << false << true;
    QTest::newRow("scan state null") << one(nullScan) << kOk << "打包失败, 物流单[FO1]未扫描!" << false << true;
    // Refused before any hold question.
    QTest::newRow("not scanned, refunded")
        << one(freightOrderRow("FO1", {false, true, false})) << kOk << "打包失败, 物流单[FO1]未扫描!" << false << true;
    QTest::newRow("already packed, refunded")
        << one(freightOrderRow("FO1", {true, true, true})) << kOk << "打包失败, 物流单[FO1]已打包!" << false << true;
    // Several freight orders: the first decides.
    QTest::newRow("first of two not scanned")
        << RouterReply::result({freightOrderRow("FO1"), freightOrderRow("FO1", {true, false, false})}) << kOk
        << "打包失败, 物流单[FO1]未扫描!" << false << true;
    QTest::newRow("query refused") << RouterReply::error("404", "物流单不存在") << kOk
                                   << "查询物流单[FO1]失败! \n物流单不存在" << false << false;
    QTest::newRow("query without text") << RouterReply::httpStatus(502) << kOk << "查询物流单[FO1]失败! （服务器返回 HTTP 502，错误代码 499）"
                                        << false << false;
    QTest::newRow("nothing found") << RouterReply::result({}) << kOk << "查询物流单[FO1]失败! \n未找到物流单[FO1]" << false << false;
    QTest::newRow("pack refused") << one(freightOrderRow("FO1", {true, false, false}))
                                  << RouterReply::error("7", "库位不足") << "打包确认失败!\n库位不足" << true << false;
    QTest::newRow("pack refused under a 500")
        << one(freightOrderRow("FO1", {true, false, false}))
        << RouterReply::httpStatus(500, R"({"errors":[{"message":"服务器内部错误"}]})")
        << "打包确认失败!\n服务器内部错误" << true << false;
    // The service may have packed it: not told as failed.
    QTest::newRow("pack's reply an empty 500")
        << one(freightOrderRow("FO1", {true, false, false})) << RouterReply::httpStatus(500)
        << Varo_Call::unknownOutcomeText("FO1") << true << false;
}

void TestDlgPack::refusalsAndFailures()
{
    QFETCH(RouterReply, findReply);
    QFETCH(RouterReply, packReply);
    QFETCH(QString, message);
    QFETCH(bool, packSent);
    QFETCH(bool, fieldKept);
    StationFixture fx;
    setPackBatchCommit(false);
    fx.service.setReply(kFind, findReply);
    fx.service.setReply(kPack, packReply);
    fx.service.setReply(kCount, RouterReply::json({{"count", "1"}}));

    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("5"));
    typeScan(QStringLiteral("FO1"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QVERIFY2(fx.messages().first().startsWith(message), qPrintable(fx.messages().first()));
    QCOMPARE(fx.service.calls(kPack).size(), packSent ? 1 : 0);
    QTRY_COMPARE(field(*station)->text(), fieldKept ? QStringLiteral("FO1") : QString());
    QVERIFY(settledByNow(station.get()));
    QVERIFY(!fx.methods().contains(kCount));
    QVERIFY(!fx.methods().contains(kHold));
    QCOMPARE(badge(*station), QStringLiteral("5"));
    QCOMPARE(fx.successTones(), 0);
}

void TestDlgPack::refundedOrder_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<RouterReply>("holdReply");
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QString>("message"); // after the question; empty: none
    QTest::addColumn<bool>("fieldKept");

    QTest::newRow("held") << int(DialogAnswerer::Left) << kOk << QStringList{kFind, kHold} << "拦截成功!" << false;
    QTest::newRow("hold refused") << int(DialogAnswerer::Left) << RouterReply::error("9", "已出库")
                                  << QStringList{kFind, kHold} << "拦截失败! \n已出库" << true;
    QTest::newRow("declined: packed") << int(DialogAnswerer::Right) << kOk << QStringList{kFind, kPack, kCount} << ""
                                      << false;
    // 否 is pressed as Space goes down; its repeats, long after the parcel
    // was packed, type nothing into the field.
    QTest::newRow("declined by Space held on 否")
        << int(DialogAnswerer::SpaceHeld) << kOk << QStringList{kFind, kPack, kCount} << "" << false;
}

void TestDlgPack::refundedOrder()
{
    QFETCH(int, answer);
    QFETCH(RouterReply, holdReply);
    QFETCH(QStringList, methods);
    QFETCH(QString, message);
    QFETCH(bool, fieldKept);
    StationFixture fx;
    serveRefundedFO1(fx, holdReply);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Answer(answer));

    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    typeScan(QStringLiteral("FO1"));
    QVERIFY(fx.service.waitForCalls(methods.size()));
    QStringList shown{kRefund};
    if (!message.isEmpty())
        shown << message;
    QTRY_COMPARE(fx.messages(), shown);
    if (answer == DialogAnswerer::SpaceHeld)
        repeatAndRelease(station.get(), Qt::Key_Space, 40);
    QTRY_COMPARE(field(*station)->text(), fieldKept ? QStringLiteral("FO1") : QString());
    QCOMPARE(fx.methods(), methods);
    if (methods.contains(kHold))
        QCOMPARE(fx.service.lastCall(kHold).params.value("freightOrderNumber").toString(), QStringLiteral("FO1"));
    QCOMPARE(fx.successTones(), methods.contains(kPack) ? 1 : 0);
}

// The operator types the number of a refunded order and holds Return down:
// the press looks it up, and its repeats do not answer the question that
// follows. The answer is the operator's own next Return.
void TestDlgPack::heldReturnDoesNotAnswerTheRefundQuestion()
{
    StationFixture fx;
    FakeGuardClock clock;
    serveRefundedFO1(fx);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));

    // Still held long after the question came up; then the operator's own
    // Return answers it.
    KeysAtMessage held(
        fx, station.get(), kRefund, [&] { repeatAndRelease(station.get(), Qt::Key_Return, 40); },
        KeysAtMessage::LoneReturn);
    typeAsPerson(station.get(), QStringLiteral("FO1"), false);
    QCOMPARE(field(*station)->text(), QStringLiteral("FO1"));
    pressAndHold(station.get(), Qt::Key_Return);

    QVERIFY(held.openAfterKeys);
    QCOMPARE(held.sentWhileOpen, QStringList{kFind});
    QTRY_COMPARE(fx.messages(), (QStringList{kRefund, "拦截成功!"}));
    QTRY_VERIFY(field(*station)->text().isEmpty());
    QCOMPARE(fx.methods(), (QStringList{kFind, kHold}));
    QCOMPARE(fx.service.lastCall(kHold).params.value("freightOrderNumber").toString(), QStringLiteral("FO1"));
}

void TestDlgPack::slowScanDuringTheRefundQuestionIsTheNextNumber_data()
{
    QTest::addColumn<ulong>("gapMs"); // between the keys; with a '|' in `typed`, the hesitation there
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("returnAnswers"); // a lone Return after the scan answers 是, else 否 clicked
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("messages");
    // A person's Return that many ms after the scan's Return, out of habit;
    // -1: none. Less than a second after typing it answers nothing, and 否
    // is clicked then.
    QTest::addColumn<int>("returnAfter");
    // The number is typed while FO1 is looked up, before the question shows.
    QTest::addColumn<bool>("duringLookup");

    const QString next = kUnhandled + QStringLiteral("ZT7300000005");
    const QStringList held{kRefund, QStringLiteral("拦截成功!"), next};
    const QStringList packed{kRefund, next};
    const QString number = QStringLiteral("ZT7300000005");
    // Slower than a wired scanner's burst: a wireless scanner, or a person.
    QTest::newRow("46 ms a key, 否 clicked")
        << 46ul << number << false << QStringList{kFind, kPack, kCount} << packed << -1 << false;
    QTest::newRow("46 ms a key, lone Return")
        << 46ul << number << true << QStringList{kFind, kHold} << held << -1 << false;
    QTest::newRow("60 ms a key, 否 clicked")
        << 60ul << number << false << QStringList{kFind, kPack, kCount} << packed << -1 << false;
    QTest::newRow("60 ms a key, lone Return")
        << 60ul << number << true << QStringList{kFind, kHold} << held << -1 << false;
    // A person typing it, hesitating before its last key or two, and
    // evenly: one number, whose Return answers nothing.
    QTest::newRow("a person hesitating before the last key, 否 clicked")
        << 180ul << "ZT730000000|5" << false << QStringList{kFind, kPack, kCount} << packed << -1 << false;
    QTest::newRow("a person hesitating before the last two keys, lone Return")
        << 260ul << "ZT73000000|05" << true << QStringList{kFind, kHold} << held << -1 << false;
    QTest::newRow("a person at 120 ms a key, lone Return")
        << 120ul << number << true << QStringList{kFind, kHold} << held << -1 << false;
    // The operator scans the next parcel, or types it, and presses Return
    // out of habit after its own: less than a second after its last key it
    // answers nothing; after a real pause it is the operator's answer.
    const QStringList packs{kFind, kPack, kCount};
    const QStringList holds{kFind, kHold};
    for (const ulong gap : {0ul, 100ul}) {
        const char *who = gap == 0 ? "a scanner" : "a person at 100 ms a key";
        for (const int after : {200, 500, gap == 0 ? 900 : 800})
            QTest::addRow("%s, a person's Return %d ms after its Return, 否 clicked", who, after)
                << gap << number << false << packs << packed << after << false;
        QTest::addRow("%s, a person's Return 1.1 s after its Return answers", who)
            << gap << number << true << holds << held << 1100 << false;
    }
    // Typed while the lookup runs, the question showing after its keys: a
    // Return less than a second after them is theirs all the same (a
    // scanner's late terminator, a Return out of habit), never an answer.
    QTest::newRow("a scanner while the lookup runs, a person's Return 500 ms after its Return, 否 clicked")
        << 0ul << number << false << packs << packed << 500 << true;
    QTest::newRow("a person at 100 ms a key while the lookup runs, a Return 800 ms after its Return, 否 clicked")
        << 100ul << number << false << packs << packed << 800 << true;
    // Its Return is its last key: the second counts from there.
    QTest::newRow("a person at 100 ms a key while the lookup runs, a Return 950 ms after its Return, 否 clicked")
        << 100ul << number << false << packs << packed << 950 << true;
}

// The next parcel is scanned while the refund question is up, or while the
// lookup that asks it runs: its Return answers nothing, and the number is
// offered once the question is answered.
void TestDlgPack::slowScanDuringTheRefundQuestionIsTheNextNumber()
{
    QFETCH(ulong, gapMs);
    QFETCH(QString, typed);
    QFETCH(bool, returnAnswers);
    QFETCH(QStringList, methods);
    QFETCH(QStringList, messages);
    QFETCH(int, returnAfter);
    QFETCH(bool, duringLookup);
    StationFixture fx;
    FakeGuardClock clock;
    serveRefundedFO1(fx);
    if (duringLookup)
        fx.service.script(kFind,
                          RouterReply::result({freightOrderRow("FO1", {true, true, false})}).heldUntilReleased());
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));

    const auto typeNumber = [&] {
        if (typed.contains(QLatin1Char('|')))
            typeHesitating(station.get(), typed, int(gapMs), 60);
        else
            typeAtPace(station.get(), typed, int(gapMs));
    };
    KeysAtMessage next(
        fx, station.get(), kRefund,
        [&] {
            if (!duringLookup)
                typeNumber();
            if (returnAfter >= 0)
                typeWithGaps(station.get(), QString(), {}, returnAfter);
        },
        returnAnswers && returnAfter < 0 ? KeysAtMessage::LoneReturn : KeysAtMessage::ClickRight);
    if (duringLookup)
        QVERIFY(whileHeld(
            fx.service, kFind, station.get(), [&] { typeScan(QStringLiteral("FO1")); }, typeNumber));
    else
        typeScan(QStringLiteral("FO1"));

    QTRY_VERIFY(next.sentWhileOpen.contains(kFind));
    QCOMPARE(next.openAfterKeys, returnAfter < Varo_KeyGuard::kTypingPauseMs);
    QCOMPARE(next.sentWhileOpen, QStringList{kFind});
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(field(*station)->text(), QStringLiteral("ZT7300000005"));
    QCOMPARE(field(*station)->selectedText(), QStringLiteral("ZT7300000005"));
    QTRY_COMPARE(fx.methods(), methods);
    QCOMPARE(fx.methods().contains(kHold) ? fx.service.lastCall(kHold).params.value("freightOrderNumber").toString()
                                          : fx.service.lastCall(kPack).params.value("feightOrderNumber").toString(),
             QStringLiteral("FO1"));
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgPack::accessoriesAreCountedAndSent()
{
    StationFixture fx;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    fx.service.script(kPack, RouterReply::error("7", "包材库存不足"));
    fx.service.setReply(kPack, kOk);

    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    QVERIFY(button(*station, "btn_accesory")->isChecked());

    // Enter opens the panel and sends nothing, whatever the field holds.
    typeScan(QStringLiteral("FO1"));
    QVERIFY(accessoryPanel(*station)->isVisible());
    QCOMPARE(QApplication::focusWidget(), station->findChild<QLineEdit *>("ledt_accesory"));
    QCOMPARE(field(*station)->text(), QStringLiteral("FO1"));
    QVERIFY(fx.service.journal().isEmpty());

    // Scanned into the accessory field (which now has the keyboard).
    typeScan(QStringLiteral("B1"));
    typeScan(QStringLiteral("B1"));
    QTRY_COMPARE(fx.service.calls(kItem).size(), 2);
    QTRY_COMPARE(quantities(*station), QStringList{"2"});
    QCOMPARE(fx.service.calls(kItem).first().params.value("barcodes").toArray(), QJsonArray{"B1"});
    QTreeWidgetItem *row = accessories(*station)->topLevelItem(0);
    QCOMPARE(row->text(0), QStringLiteral("纸箱i1"));
    QCOMPARE(row->text(1), QStringLiteral("FL-i1Si1"));
    QCOMPARE(row->text(5), QStringLiteral("个"));
    QVERIFY(fx.messages().isEmpty());

    // F5 packs with the accessories; a failure keeps them for another try.
    const QJsonArray sent{QJsonObject{{"itemId", "i1"}, {"quantity", 2}}};
    pressKey(Qt::Key_F5);
    QTRY_COMPARE(fx.messages(), QStringList{"打包确认失败!\n包材库存不足"});
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(), sent);
    QCOMPARE(quantities(*station), QStringList{"2"});
    QVERIFY(accessoryPanel(*station)->isVisible());
    QVERIFY(field(*station)->text().isEmpty());

    QTest::keyClicks(field(*station), QStringLiteral("FO1"));
    pressKey(Qt::Key_F5);
    QTRY_COMPARE(fx.service.calls(kPack).size(), 2);
    QCOMPARE(fx.service.lastCall(kPack).params.value("feightOrderNumber").toString(), QStringLiteral("FO1"));
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(), sent);
    QTRY_VERIFY(!accessoryPanel(*station)->isVisible());
    QCOMPARE(accessories(*station)->topLevelItemCount(), 0);
    QCOMPARE(fx.successTones(), 1);
    QVERIFY(!fx.methods().contains(kCount)); // F5 leaves the count alone
}

void TestDlgPack::accessoryNotFoundIsTold_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("errorTones");
    QTest::newRow("no item under it") << RouterReply::result({}) << "辅料查询失败!\n未找到辅料[NOPE]" << 1;
    QTest::newRow("refused by the service") << RouterReply::error("9", "条码NOPE不存在")
                                            << "辅料查询失败!\n条码NOPE不存在" << 0;
    // Its row would send the pack an empty "itemId".
    QTest::newRow("an item without its id")
        << RouterReply::result({QJsonObject{{"id", QJsonValue()},
                                            {"name", QJsonValue()},
                                            {"barcode", QJsonValue()},
                                            {"type", QJsonValue()}}})
        << "辅料查询失败!\n服务器返回的数据无法使用(缺少单据ID), 未提交" << 0;
}

// An accessory barcode that finds nothing usable is told, and the field is emptied
// once the message is closed: the rescan lands alone in it. A Return in the
// empty field sends and tells nothing.
void TestDlgPack::accessoryNotFoundIsTold()
{
    QFETCH(RouterReply, reply);
    QFETCH(QString, message);
    QFETCH(int, errorTones);
    StationFixture fx;
    setPackBatchCommit(false);
    answerItems(fx.service);
    fx.service.script(kItem, reply);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QString()); // opens the panel
    auto *accessory = station->findChild<QLineEdit *>("ledt_accesory");
    QTRY_COMPARE(QApplication::focusWidget(), accessory);
    // A Return out of habit in the empty field looks nothing up.
    typeScan(QString());

    typeScan(QStringLiteral("NOPE"));
    QTRY_COMPARE(fx.messages(), QStringList{message});
    QCOMPARE(fx.errorTones(), errorTones);
    QCOMPARE(fx.service.calls(kItem).size(), 1);
    QCOMPARE(fx.service.lastCall(kItem).params.value("barcodes").toArray(), QJsonArray{"NOPE"});
    QTRY_VERIFY(accessory->text().isEmpty());
    QCOMPARE(accessories(*station)->topLevelItemCount(), 0);

    typeScan(QStringLiteral("B1"));
    QTRY_COMPARE(quantities(*station), QStringList{"1"});
    QCOMPARE(fx.service.lastCall(kItem).params.value("barcodes").toArray(), QJsonArray{"B1"});
    QCOMPARE(fx.messages().size(), 1);
    QVERIFY(!fx.methods().contains(kPack));
}

void TestDlgPack::confirmPacksWithAccessoriesAndLeavesTheCount_data()
{
    QTest::addColumn<bool>("byButton"); // a click on 确认F5, else the F5 key
    QTest::addColumn<bool>("underLookup"); // pressed while a second carton is looked up: it acts once that is done
    QTest::newRow("F5") << false << false;
    QTest::newRow("the confirm button") << true << false;
    QTest::newRow("F5 while the next carton is looked up") << false << true;
}

// 添加辅料 on: the confirm button, like F5, packs the waybill with its
// accessories and leaves the count badge as it was; the next pack by Enter,
// outside accessory mode, asks for the count again. F5 pressed while a
// carton is looked up packs once the lookup is done, with that carton.
void TestDlgPack::confirmPacksWithAccessoriesAndLeavesTheCount()
{
    QFETCH(bool, byButton);
    QFETCH(bool, underLookup);
    StationFixture fx;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    fx.service.setReply(kPack, kOk);
    fx.service.setReply(kCount, RouterReply::json({{"count", "1"}}));
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QString()); // opens the panel
    typeScan(QStringLiteral("B1"));
    QTRY_COMPARE(quantities(*station), QStringList{"1"});

    QTest::keyClicks(field(*station), QStringLiteral("FO1"));
    if (underLookup) {
        fx.service.script(kItem, itemReply(QStringLiteral("B1")).heldUntilReleased());
        QVERIFY(whileHeld(
            fx.service, kItem, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("B1")); },
            [&] { pressAsPerson(station.get(), Qt::Key_F5); }));
    } else if (byButton) {
        QTest::mouseClick(button(*station, "btn_comfirm"), Qt::LeftButton);
    } else {
        pressKey(Qt::Key_F5);
    }
    QTRY_VERIFY(!accessoryPanel(*station)->isVisible());
    QCOMPARE(packedNumbers(fx.service), QStringList{"FO1"});
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(),
             (QJsonArray{QJsonObject{{"itemId", "i1"}, {"quantity", (underLookup ? 2 : 1)}}}));
    QCOMPARE(fx.successTones(), 1);
    QCOMPARE(badge(*station), QStringLiteral("3"));

    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QStringLiteral("FO2"));
    QTRY_COMPARE(badge(*station), QStringLiteral("1"));
    // Asked once, after FO2's pack: FO1's left no count call behind it.
    const QStringList items = underLookup ? QStringList{kItem, kItem} : QStringList{kItem};
    QCOMPARE(fx.methods(), items + (QStringList{kFind, kPack, kFind, kPack, kCount}));
    QVERIFY(fx.messages().isEmpty());
}

// The sample carton, as the service's item list gives it: 条码 holds the
// item number followed directly by its 规格 code, the columns after it the
// item's own fields.
void TestDlgPack::sampleAccessoryFillsItsRow()
{
    StationFixture fx;
    setPackBatchCommit(false);
    fx.service.addFixtureDir(sourcePath(QStringLiteral("tools/testservice/sample")));
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QString()); // opens the panel
    typeScan(QStringLiteral("6970000000031"));

    QTRY_COMPARE(quantities(*station), QStringList{"1"});
    QTreeWidgetItem *row = accessories(*station)->topLevelItem(0);
    QStringList texts;
    for (int column = 0; column < 6; ++column)
        texts.append(row->text(column));
    QCOMPARE(texts, (QStringList{"纸箱3号", "FL-003350x250x200", "FL-003", "350x250x200", "三层瓦楞", "个"}));
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgPack::accessoryRowsEditedAndDeleted()
{
    StationFixture fx;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    fx.service.setReply(kPack, kOk);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QString());
    for (const QString &barcode : QStringList{"B1", "B2", "B1"})
        typeScan(barcode);
    QTRY_COMPARE(quantities(*station), (QStringList{"2", "1"}));

    // An emptied quantity becomes 1 on the next scan of that barcode.
    QTreeWidget *tree = accessories(*station);
    qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(0), 6))->clear();
    typeScan(QStringLiteral("B1"));
    QTRY_COMPARE(quantities(*station), (QStringList{"1", "1"}));

    // Delete asks first: "否" keeps the row, "是" removes it.
    const auto deleteButton = [&](int row) {
        return tree->itemWidget(tree->topLevelItem(row), 7)->findChild<QPushButton *>();
    };
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "是否删除本行辅料信息？", DialogAnswerer::Right);
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    QCOMPARE(tree->topLevelItemCount(), 2);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, "是否删除本行辅料信息？", DialogAnswerer::Left);
    QTest::mouseClick(deleteButton(0), Qt::LeftButton);
    QCOMPARE(quantities(*station), QStringList{"1"});

    // An emptied field is sent as 0.
    qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(0), 6))->clear();
    QTest::keyClicks(field(*station), QStringLiteral("FO9"));
    pressKey(Qt::Key_F5);
    QTRY_COMPARE(fx.service.calls(kPack).size(), 1);
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(),
             (QJsonArray{QJsonObject{{"itemId", "i2"}, {"quantity", 0}}}));
}

void TestDlgPack::accessoryScanAtAnyPace_data()
{
    QTest::addColumn<bool>("behindTheWaybill"); // the first right behind the waybill's Return, with no pause
    QTest::addColumn<int>("gap");               // between the keys, as typeAtPace takes it
    QTest::addColumn<QString>("cut");           // "click" into the field, or "Tab", amid the first
    QTest::newRow("1 ms a key") << false << 1 << "";
    QTest::newRow("30 ms a key") << false << 30 << "";
    QTest::newRow("behind the waybill, a scanner") << true << 0 << "";
    QTest::newRow("behind the waybill, 0.5 ms a key") << true << -1 << "";
    QTest::newRow("46 ms a key, a click into the field during it") << false << 46 << "click";
    QTest::newRow("46 ms a key, Tab during it") << false << 46 << "Tab";
    QTest::newRow("a person at 200 ms a key, Tab amid it") << false << 200 << "Tab";
}

// The accessory field is a scanner's: a barcode with its Return is looked up
// at any pace, also one scanned right behind the waybill whose Return opens
// the panel, and the field is empty for the next one. Tab amid a barcode
// leaves it whole in the accessory field: none of it goes to the waybill's.
void TestDlgPack::accessoryScanAtAnyPace()
{
    QFETCH(bool, behindTheWaybill);
    QFETCH(int, gap);
    QFETCH(QString, cut);
    StationFixture fx;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    auto *entry = station->findChild<QLineEdit *>(QStringLiteral("ledt_accesory"));
    if (behindTheWaybill) {
        typeAtPace(station.get(), QStringLiteral("FO1"), gap, true, Delivery::Queued);
        typeOnAtPace(station.get(), kCarton, gap, true, Delivery::Queued);
    } else {
        typeScan(QStringLiteral("FO1"));
        QCOMPARE(QApplication::focusWidget(), entry);
        if (cut == QLatin1String("click")) {
            // The click puts the cursor before what the scanner typed so far.
            typeAtPace(station.get(), kCarton.left(6), gap, false);
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(2, entry->height() / 2));
            typeOnAtPace(station.get(), kCarton.mid(6), gap);
        } else if (cut == QLatin1String("Tab")) {
            typeAtPace(station.get(), kCarton.left(6), gap, false);
            pressDuringTyping(station.get(), Qt::Key_Tab, ulong(gap / 2));
            typeOnAtPace(station.get(), kCarton.mid(6), gap);
        } else {
            typeAtPace(station.get(), kCarton, gap);
        }
    }

    for (int scans = 1; scans <= 2; ++scans) {
        QTRY_COMPARE(fx.service.calls(kItem).size(), scans);
        QTRY_VERIFY(entry->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), entry);
        if (scans == 1)
            typeAtPace(station.get(), kCarton, gap); // the next carton
    }
    for (const RouterCall &call : fx.service.calls(kItem))
        QCOMPARE(call.params.value("barcodes").toArray(), QJsonArray{kCarton});
    QCOMPARE(quantities(*station), QStringList{"2"});
    QCOMPARE(field(*station)->text(), QStringLiteral("FO1"));
    QCOMPARE(fx.methods(), (QStringList{kItem, kItem}));
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgPack::accessoryScannedDuringALookupStaysAnAccessory_data()
{
    QTest::addColumn<bool>("packed");           // F5 packs the parcel instead of the operator's Enter counting it
    QTest::addColumn<bool>("underRefusedPack"); // scanned while F5's pack waits, which the service refuses
    QTest::addColumn<bool>("nextParcel");       // the next parcel's waybill scanned after F5, before the lookup ends
    QTest::newRow("counted once the lookup is done") << false << false << false;
    QTest::newRow("F5 pressed after it packs the parcel with it") << true << false << false;
    QTest::newRow("under a refused pack, Enter counts it") << false << true << false;
    QTest::newRow("a waybill scanned after F5 waits for the pack, then is told") << true << false << true;
}

// A carton scanned while the previous one is looked up is the next
// accessory: looked up and counted in the accessory field once that lookup
// is done, and an F5 pressed after it packs with it. One scanned while a
// pack the service refuses waits is offered in the accessory field, never
// in the waybill field (which the refused pack empties). It belongs to that
// parcel: the next parcel's accessory field starts empty. A waybill scanned
// after the F5 comes after the pack: never looked up as a carton.
void TestDlgPack::accessoryScannedDuringALookupStaysAnAccessory()
{
    QFETCH(bool, packed);
    QFETCH(bool, underRefusedPack);
    QFETCH(bool, nextParcel);
    const QString waybill = QStringLiteral("ZT7300000025");
    StationFixture fx;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    const QString refusal = QStringLiteral("打包确认失败!\n物流单已拦截");
    if (underRefusedPack)
        fx.service.script(kPack, RouterReply::error("9", "物流单已拦截").heldUntilReleased());
    else
        fx.service.script(kItem, itemReply(kCarton).heldUntilReleased());
    fx.service.setReply(kPack, kOk);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QStringLiteral("FO1"));
    auto *entry = station->findChild<QLineEdit *>(QStringLiteral("ledt_accesory"));

    if (underRefusedPack) {
        typeAsScanner(station.get(), kCarton);
        QTRY_COMPARE(quantities(*station), QStringList{"1"});
    }
    QVERIFY(whileHeld(
        fx.service, underRefusedPack ? kPack : kItem, station.get(),
        [&] {
            if (underRefusedPack)
                pressAsPerson(station.get(), Qt::Key_F5);
            else
                typeAsScanner(station.get(), kCarton);
        },
        [&] {
            pauseTyping(300);
            typeAsScanner(station.get(), kCarton);
            if (packed)
                pressAsPerson(station.get(), Qt::Key_F5);
            if (nextParcel) {
                pauseTyping(600);
                typeAsScanner(station.get(), waybill);
            }
        }));
    if (!underRefusedPack && !packed) {
        QTRY_COMPARE(quantities(*station), QStringList{"2"});
        QCOMPARE(fx.service.calls(kItem).size(), 2);
        QTRY_VERIFY(entry->text().isEmpty());
        QVERIFY(settledByNow(station.get()));
        QCOMPARE(QApplication::focusWidget(), entry);
        QCOMPARE(field(*station)->text(), QStringLiteral("FO1"));
        QVERIFY(fx.messages().isEmpty());
        QVERIFY(fx.service.calls(kPack).isEmpty());
        return;
    }
    if (underRefusedPack) {
        QTRY_COMPARE(fx.messages(), (QStringList{refusal, kUnhandled + kCarton}));
        QTRY_COMPARE(entry->text(), kCarton);
        QCOMPARE(entry->selectedText(), kCarton); // the next scan replaces it
        QTRY_COMPARE(QApplication::focusWidget(), entry);
        QCOMPARE(field(*station)->text(), QString());
        QCOMPARE(quantities(*station), QStringList{"1"});
        QCOMPARE(fx.service.calls(kItem).size(), 1);
    }

    if (!packed) {
        // The operator's Enter counts it.
        pressAsPerson(station.get(), Qt::Key_Return);
        QTRY_COMPARE(quantities(*station), QStringList{"2"});
        QCOMPARE(fx.service.calls(kItem).size(), 2);
        QTRY_VERIFY(entry->text().isEmpty());
        QCOMPARE(field(*station)->text(), QString());
        return;
    }
    // Both cartons looked up, the second before the pack, and counted.
    QTRY_COMPARE(packedNumbers(fx.service), QStringList{"FO1"});
    QCOMPARE(fx.methods(), (QStringList{kItem, kItem, kFind, kPack}));
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(),
             (QJsonArray{QJsonObject{{"itemId", "i3"}, {"quantity", 2}}}));
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
    if (nextParcel) {
        QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + waybill});
        QVERIFY(handedOutByNow());
        QCOMPARE(fx.methods(), (QStringList{kItem, kItem, kFind, kPack}));
        QCOMPARE(field(*station)->text(), QString());
        return;
    }
    QVERIFY(fx.messages().isEmpty());

    // The next parcel: its panel opens empty, and a carton typed by hand is
    // that carton alone.
    typeAsScanner(station.get(), QStringLiteral("FO2"));
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(entry->text(), QString());
    QCOMPARE(quantities(*station), QStringList{});
    typeAsPerson(station.get(), kCarton);
    QTRY_COMPARE(fx.service.calls(kItem).size(), 3);
    QCOMPARE(fx.service.lastCall(kItem).params.value("barcodes").toArray(), QJsonArray{kCarton});
    QTRY_COMPARE(quantities(*station), QStringList{"1"});
    QCOMPARE(field(*station)->text(), QStringLiteral("FO2"));
}

void TestDlgPack::accessoryScannedUnderTheDeleteQuestionStaysAnAccessory_data()
{
    QTest::addColumn<bool>("intoQuantity"); // scanned into a row's quantity cell, clicked, instead
    QTest::newRow("under the delete question") << false;
    QTest::newRow("into a quantity cell") << true;
}

// A carton scanned while the operator is asked whether to delete a row, or
// into a row's quantity (a person's field, which takes no scan), is offered
// in the accessory field, where the scanner was aimed; the waybill stays in
// its field and is what F5 packs.
void TestDlgPack::accessoryScannedUnderTheDeleteQuestionStaysAnAccessory()
{
    QFETCH(bool, intoQuantity);
    StationFixture fx;
    FakeGuardClock clock;
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    fx.service.setReply(kPack, kOk);
    const QString asked = QStringLiteral("是否删除本行辅料信息？");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeAsScanner(station.get(), QStringLiteral("ZT7300000005"));
    auto *entry = station->findChild<QLineEdit *>(QStringLiteral("ledt_accesory"));
    QCOMPARE(QApplication::focusWidget(), entry);
    typeAsScanner(station.get(), kCarton);
    QTRY_COMPARE(quantities(*station), QStringList{"1"});

    QTreeWidget *tree = accessories(*station);
    if (intoQuantity) {
        auto *quantity = qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(0), 6));
        clickAt(quantity, quantity->rect().center());
        QTRY_COMPARE(QApplication::focusWidget(), quantity);
        typeAsScanner(station.get(), kCarton);
    } else {
        KeysAtMessage scanned(
            fx, station.get(), asked, [&] { typeAsScanner(station.get(), kCarton); }, KeysAtMessage::ClickRight);
        QTest::mouseClick(tree->itemWidget(tree->topLevelItem(0), 7)->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(scanned.openAfterKeys);
    }
    QCOMPARE(fx.service.calls(kItem).size(), 1);

    const QStringList told = intoQuantity ? QStringList{kUnhandled + kCarton} : QStringList{asked, kUnhandled + kCarton};
    QTRY_COMPARE(fx.messages(), told);
    QTRY_COMPARE(entry->selectedText(), kCarton);
    QCOMPARE(entry->text(), kCarton);
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(field(*station)->text(), QStringLiteral("ZT7300000005"));
    QCOMPARE(quantities(*station), QStringList{"1"}); // 否 kept the row

    // The next carton replaces it and is looked up; F5 packs the waybill.
    typeAsScanner(station.get(), kCarton);
    QTRY_COMPARE(quantities(*station), QStringList{"2"});
    QCOMPARE(fx.service.calls(kItem).size(), 2);
    QCOMPARE(fx.service.lastCall(kItem).params.value("barcodes").toArray(), QJsonArray{kCarton});
    pressAsPerson(station.get(), Qt::Key_F5);
    QTRY_COMPARE(packedNumbers(fx.service), QStringList{"ZT7300000005"});
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(),
             (QJsonArray{QJsonObject{{"itemId", "i3"}, {"quantity", 2}}}));
    for (const RouterCall &call : fx.service.calls(kFind))
        QCOMPARE(call.params.value("freightOrderNumber").toString(), QStringLiteral("ZT7300000005"));
}

void TestDlgPack::accessoryScannedWhileF5PacksIsTold_data()
{
    QTest::addColumn<int>("gap");   // as typeAtPace takes it
    QTest::addColumn<int>("under"); // keys typed while the pack waits, the rest after it; -1: all
    QTest::addColumn<int>("lateMs"); // >0: the pack takes a second; all typed this long before it ends, handled after
    QTest::newRow("a scanner") << 0 << -1 << 0;
    // A person typing the next carton right after F5: one typing to its
    // Return, told whole once it ends, none of it in the waybill field.
    QTest::newRow("a person at 200 ms a key, three keys before the pack ends") << 200 << 3 << 0;
    // The program was busy as the pack ended (its tone): the keys come to it
    // only once the keyboard is back in 物流单号, their Return included.
    QTest::newRow("a scanner in the pack's last moments, handled after it") << 0 << -1 << 200;
}

// A carton scanned while F5 packs was aimed at the accessory field, which the
// pack hides: it is told in words, and never put into the waybill field.
void TestDlgPack::accessoryScannedWhileF5PacksIsTold()
{
    QFETCH(int, gap);
    QFETCH(int, under);
    QFETCH(int, lateMs);
    StationFixture fx;
    // Frozen across the reply: the person's keys are one typing however
    // long the test takes.
    std::optional<FakeGuardClock> clock;
    if (under >= 0 || lateMs > 0)
        clock.emplace();
    setPackBatchCommit(false);
    answerWaybills(fx.service);
    answerItems(fx.service);
    fx.service.script(kPack, kOk.heldUntilReleased());
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QTest::mouseClick(button(*station, "btn_accesory"), Qt::LeftButton);
    typeScan(QStringLiteral("FO1"));
    typeAsScanner(station.get(), kCarton);
    QTRY_COMPARE(quantities(*station), QStringList{"1"});

    QVERIFY(whileHeld(
        fx.service, kPack, station.get(), [&] { pressAsPerson(station.get(), Qt::Key_F5); },
        [&] {
            if (lateMs > 0)
                clock->advance(1000);
            else
                typeAtPace(station.get(), under < 0 ? kCarton : kCarton.left(under), gap, under < 0);
        }));
    if (lateMs > 0) {
        QTRY_COMPARE(packedNumbers(fx.service), QStringList{"FO1"});
        QVERIFY(settledByNow(station.get()));
        pauseTyping(ulong(1000 - lateMs));
        typeOnAtPace(station.get(), kCarton, gap);
    } else if (under >= 0) {
        QTRY_COMPARE(packedNumbers(fx.service), QStringList{"FO1"});
        QVERIFY(settledByNow(station.get()));
        typeOnAtPace(station.get(), kCarton.mid(under), gap);
    }
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + kCarton});
    QVERIFY(handedOutByNow());
    QCOMPARE(fx.messages(), QStringList{kUnhandled + kCarton});
    QCOMPARE(packedNumbers(fx.service), QStringList{"FO1"});
    QCOMPARE(fx.service.lastCall(kPack).params.value("accessoryList").toArray(),
             (QJsonArray{QJsonObject{{"itemId", "i3"}, {"quantity", 1}}}));
    QVERIFY(!accessoryPanel(*station)->isVisible());
    QCOMPARE(field(*station)->text(), QString());
    QTRY_COMPARE(QApplication::focusWidget(), field(*station));
    QCOMPARE(fx.service.calls(kItem).size(), 1);
}

void TestDlgPack::batchCommitGoesOnWhereItStopped()
{
    StationFixture fx;
    setPackBatchCommit(true);
    answerWaybills(fx.service, {"N2"});
    fx.service.setReply(kPack, kOk);
    fx.service.setReply(kCount, RouterReply::json({{"count", "6"}}));

    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("8"));
    QCOMPARE(station->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
    auto *list = station->findChild<BatchCommitWidget *>();

    // An empty batch is refused and sends nothing.
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages(), QStringList{"请先添加要打包的物流单!"});
    QVERIFY(settledByNow(station.get()));
    QVERIFY(fx.service.journal().isEmpty());

    for (const QString &number : QStringList{"N1", "N2", "N3"})
        typeScan(number);
    QCOMPARE(list->numberList(), (QStringList{"N1", "N2", "N3"}));
    QVERIFY(fx.service.journal().isEmpty()); // collecting sends nothing

    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), QStringLiteral("查询物流单[N2]失败! \n物流单N2不存在"));
    QTRY_VERIFY(fx.methods().contains(kCount)); // refreshed after a stop too
    QCOMPARE(packedNumbers(fx.service), QStringList{"N1"});
    QCOMPARE(list->numberList(), (QStringList{"N2", "N3"}));
    QTRY_COMPARE(badge(*station), QStringLiteral("6"));

    // The next commit sends exactly the numbers not done.
    fx.service.clearJournal();
    answerWaybills(fx.service);
    fx.service.setReply(kCount, RouterReply::json({{"count", "4"}}));
    QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    QTRY_COMPARE(badge(*station), QStringLiteral("4"));
    QCOMPARE(packedNumbers(fx.service), (QStringList{"N2", "N3"}));
    QVERIFY(list->numberList().isEmpty());
    QCOMPARE(fx.successTones(), 3);
}

void TestDlgPack::switchesExcludeEachOther()
{
    StationFixture fx;
    setPackBatchCommit(false);
    answerItems(fx.service);
    auto station = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QPushButton *batch = button(*station, "btn_batchCommit");
    QPushButton *accessory = button(*station, "btn_accesory");
    auto *pages = station->findChild<QStackedWidget *>("stackedWidget");

    // Accessory mode with a row on the open panel; batch on turns it off.
    QTest::mouseClick(accessory, Qt::LeftButton);
    typeScan(QString());
    typeScan(QStringLiteral("B1"));
    QTRY_COMPARE(quantities(*station), QStringList{"1"});
    QTest::mouseClick(batch, Qt::LeftButton);
    QVERIFY(batch->isChecked());
    QVERIFY(!accessory->isChecked());
    QVERIFY(!accessoryPanel(*station)->isVisible());
    QCOMPARE(accessories(*station)->topLevelItemCount(), 0);
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(isPackBatchCommit());

    // Accessory on turns batch mode off, and that is stored.
    QTest::mouseClick(accessory, Qt::LeftButton);
    QVERIFY(accessory->isChecked());
    QVERIFY(!batch->isChecked());
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!isPackBatchCommit());

    // Accessory mode always starts off; batch mode as stored.
    accessory->click();
    batch->click();
    station.reset();
    auto again = openStation<Varo_Dlg_Pack>(QStringLiteral("3"));
    QVERIFY(button(*again, "btn_batchCommit")->isChecked());
    QVERIFY(!button(*again, "btn_accesory")->isChecked());
    QVERIFY(fx.service.calls(kPack).isEmpty());
}

QTEST_MAIN(TestDlgPack)
#include "tst_dlg_pack.moc"
