// The weighing station against the local test service: the tolerance asked
// at opening, the lookup and what it shows, the tolerance question, the
// refusals and the refund hold, a number changed after its lookup, the
// weight a scale or a person types, one that comes while the lookup waits or
// under the weighing's questions, a waybill scanned into its field, and the
// count badge.

#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OrderByConditionFindRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_StationFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <climits>
#include <optional>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kSetting = CustomerSetFindRequest::methodName();
const QString kFind = FreightOrderFindRequest::methodName();
const QString kOutbound = OutboundHeadFindRequest::methodName();
const QString kHold = OutboundHeadByFreightOrderHoldRequest::methodName();
const QString kWeigh = PassOutboundWeightRequest::methodName();
const QString kCount = NotWeightCountOutboundRequest::methodName();
const QString kTooFar = QStringLiteral("包裹差值超过所设置的差值, 是否继续称重?");
const QString kRefund = QStringLiteral("该单为退款单,是否拦截?");
const QString kUnhandled = unhandledText({});

RouterReply toleranceReply(const QString &value)
{
    return RouterReply::result({QJsonObject{{"code", "weight"}, {"value", value}}});
}

RouterReply outboundReply(int n)
{
    QJsonArray rows;
    for (int i = 1; i <= n; ++i)
        rows.append(QJsonObject{{"id", QString::number(8000 + i)},
                                {"number", QStringLiteral("OB2026121300%1").arg(i, 2, 10, QLatin1Char('0'))}});
    return RouterReply::result(rows);
}

// The service of a working shift: tolerance 50, every number found with the
// given states and standard weight (350 g), one outbound order each.
void serveShift(StationFixture &fx, FreightFlags flags = {}, double standardWeight = 350)
{
    fx.service.setReply(kSetting, toleranceReply("50"));
    fx.service.setHandler(kFind, [flags, standardWeight](const RouterCall &call) {
        return RouterReply::result(
            {freightOrderRecord(call.params.value("number").toString(), standardWeight, flags)});
    });
    fx.service.setReply(kOutbound, outboundReply(1));
    fx.service.setReply(kWeigh, acceptedReply());
    fx.service.setReply(kHold, acceptedReply());
    fx.service.setReply(kCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "17"}}));
}

QLineEdit *edit(const QDialog &station, const char *name)
{
    return station.findChild<QLineEdit *>(QLatin1String(name));
}

QString label(const QDialog &station, const char *name)
{
    return station.findChild<QLabel *>(QLatin1String(name))->text();
}

QString badge(const QDialog &station)
{
    return station.findChild<QPushButton *>(QStringLiteral("btn_count"))->text();
}

// What the operator sees of the looked-up order and the three weights.
QStringList shown(const QDialog &station)
{
    return {label(station, "lbl_carrier_name"),       label(station, "lbl_freight_number"),
            label(station, "lbl_outbound_number"),    label(station, "lbl_receiver_name"),
            label(station, "lbl_receiver_address"),   edit(station, "ledt_package_weight")->text(),
            edit(station, "ledt_diff_wight")->text(), edit(station, "ledt_std_diff_weight")->text()};
}

bool allEmpty(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (!text.isEmpty())
            return false;
    }
    return true;
}

// Every number found packed, with a standard weight of 580 g: a weight of
// 580 is weighed without the tolerance question.
void serve580(StationFixture &fx)
{
    serveShift(fx, {}, 580);
}

// The number and the weight of the last weighing the service received.
QPair<QString, double> lastWeighed(const StationFixture &fx)
{
    const RouterCall weighed = fx.service.lastCall(kWeigh);
    return {weighed.params.value("feightOrderNumber").toString(),
            weighed.params.value("actualWeight").toString().toDouble()};
}

// Scans SF7300000004 (standard weight 580 g) and, while its lookup waits,
// runs `meanwhile`: the impatient operator. True when all happened.
bool whileTheLookupWaits(StationFixture &fx, Varo_Dlg_Weigh *station, const std::function<void()> &meanwhile)
{
    fx.service.script(kFind, RouterReply::result({freightOrderRecord("SF7300000004", 580)}).heldUntilReleased());
    return whileHeld(
        fx.service, kFind, station, [station] { typeAsScanner(station, QStringLiteral("SF7300000004")); }, meanwhile);
}

// Scans the number and waits until its lookup has been shown.
void lookUp(StationFixture &fx, const Varo_Dlg_Weigh &station, const QString &number)
{
    const int before = fx.service.calls(kOutbound).size();
    typeScan(number);
    QTRY_COMPARE(fx.service.calls(kOutbound).size(), before + 1);
    QTRY_COMPARE(QApplication::focusWidget(), edit(station, "ledt_package_weight"));
}

} // namespace

class TestDlgWeigh : public QObject
{
    Q_OBJECT

private slots:
    void lookUpAndWeigh();
    void servicesTextsShowAsWritten_data();
    void servicesTextsShowAsWritten();
    void toleranceQuestion_data();
    void toleranceQuestion();
    void toleranceAtOpening_data();
    void toleranceAtOpening();
    void confirmOutcomes_data();
    void confirmOutcomes();
    void changedNumberIsNotWeighed();
    void failedLookups_data();
    void failedLookups();
    void weightField();
    void weightIsTakenWhole_data();
    void weightIsTakenWhole();
    void keptDuringTheLookup_data();
    void keptDuringTheLookup();
    void weightTypedUnderItsQuestionStaysInTheWeight_data();
    void weightTypedUnderItsQuestionStaysInTheWeight();
    void weightTypedUnderTheQuestionOfAParcelWeighedIsTold();
    void personsNumberUnderAQuestionAnswersNothing_data();
    void personsNumberUnderAQuestionAnswersNothing();
    void waybillScannedIntoTheWeightFieldIsRefused_data();
    void waybillScannedIntoTheWeightFieldIsRefused();
    void tabUnderTheLookupAmongAWeightsKeys();
    void tabDuringAScanLeavesItWhole_data();
    void tabDuringAScanLeavesItWhole();
    void negativeWeightIsRefused();
    void manyOutboundOrdersAreCounted();
    void secondEnterDuringALookUpDoesNothing();
    void keysDuringTheWaitAreTheNextScan();
    void strayDuringTheLookupIsNoPartOfTheNextScan_data();
    void strayDuringTheLookupIsNoPartOfTheNextScan();
    void strayDuringTheWeighingIsNoPartOfTheNextScan_data();
    void strayDuringTheWeighingIsNoPartOfTheNextScan();
    void weightUnderTheWeighingIsToldHoweverLateItEnds_data();
    void weightUnderTheWeighingIsToldHoweverLateItEnds();
    void clickedConfirmLeavesTheKeyboardInAField_data();
    void clickedConfirmLeavesTheKeyboardInAField();
    void countButtonOpensPendingList();
    void closedCoverLeavesTheOutcomeOpen_data();
    void closedCoverLeavesTheOutcomeOpen();
    void escapeCloses_data();
    void escapeCloses();
};

void TestDlgWeigh::lookUpAndWeigh()
{
    StationFixture fx;
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("18"));
    QCOMPARE(station->frame()->scanField(), edit(*station, "ledt_freight_number")); // the frame holds it
    QCOMPARE(fx.methods(), QStringList{kSetting});
    QCOMPARE(fx.service.lastCall(kSetting).params.value("code").toString(), QStringLiteral("weight"));
    QCOMPARE(station->weightTolerance(), 50);
    QCOMPARE(badge(*station), QStringLiteral("18"));
    QCOMPARE(QApplication::focusWidget(), edit(*station, "ledt_freight_number"));

    fx.service.clearJournal();
    lookUp(fx, *station, QStringLiteral("  SF1001  "));
    QCOMPARE(fx.methods(), (QStringList{kFind, kOutbound}));
    QCOMPARE(fx.service.lastCall(kFind).params.value("number").toString(), QStringLiteral("SF1001"));
    QCOMPARE(fx.service.lastCall(kOutbound).params.value("feightOrderId").toString(), QStringLiteral("FO-SF1001"));
    QCOMPARE(shown(*station), (QStringList{"顺丰速运", "SF1001", "OB202612130001", "李四",
                                           "中国广东省深圳市南山区粤海街道科技园路1号", "", "-350.000", "350.000"}));

    // 400.9 g is 50 g off: within the tolerance, no question.
    typeScan(QStringLiteral("400.9"));
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(fx.methods(), (QStringList{kFind, kOutbound, kWeigh, kCount}));
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF1001"), 400.9));
    QTRY_COMPARE(badge(*station), QStringLiteral("17"));
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(fx.successTones(), 1);
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(edit(*station, "ledt_freight_number")->text().isEmpty());
    QVERIFY(allEmpty(shown(*station)));
    QCOMPARE(QApplication::focusWidget(), edit(*station, "ledt_freight_number"));
}

void TestDlgWeigh::servicesTextsShowAsWritten_data()
{
    QTest::addColumn<QJsonObject>("texts"); // in place of the record's own
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");

    QTest::newRow("bold and a picture in the name")
        << QJsonObject{{"shipToContactName", "<b>王</b><img src=\"x\">"}} << "lbl_receiver_name"
        << "<b>王</b><img src=\"x\">";
    QTest::newRow("a heading in the address")
        << QJsonObject{{"shipToCountryName", "<h1>x</h1>"}} << "lbl_receiver_address"
        << "<h1>x</h1>广东省深圳市南山区粤海街道科技园路1号";
    QTest::newRow("a tag as the carrier") << QJsonObject{{"carrierName", "<i>顺丰</i>"}} << "lbl_carrier_name"
                                          << "<i>顺丰</i>";
}

// What the service sends is shown as written, never drawn as markup: a
// picture it names is not read from disk.
void TestDlgWeigh::servicesTextsShowAsWritten()
{
    QFETCH(QJsonObject, texts);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    StationFixture fx;
    serveShift(fx);
    fx.service.setHandler(kFind, [texts](const RouterCall &call) {
        QJsonObject record = freightOrderRecord(call.params.value("number").toString(), 350);
        for (auto it = texts.begin(); it != texts.end(); ++it)
            record.insert(it.key(), it.value());
        return RouterReply::result({record});
    });
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("18"));
    lookUp(fx, *station, QStringLiteral("SF1001"));

    const auto *shownLabel = station->findChild<QLabel *>(label);
    QVERIFY(shownLabel);
    QCOMPARE(shownLabel->text(), shown);
    QCOMPARE(shownLabel->textFormat(), Qt::PlainText);
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgWeigh::toleranceQuestion_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("weighed");
    QTest::addColumn<int>("strayMs"); // its first key a stray, the scale's rest this much later; 0: a scale's

    // Standard weight 350 g, tolerance 50 g; lighter and heavier alike.
    QTest::newRow("299.1 g: 50 g lighter") << "299.1" << false << int(DialogAnswerer::Right) << true << 0;
    QTest::newRow("401 g, 否") << "401" << true << int(DialogAnswerer::Right) << false << 0;
    QTest::newRow("299 g, 否") << "299" << true << int(DialogAnswerer::Right) << false << 0;
    QTest::newRow("401 g, 是") << "401" << true << int(DialogAnswerer::Left) << true << 0;
    QTest::newRow("a parcel heavier than any int, 是")
        << "3000000000.5" << true << int(DialogAnswerer::Left) << true << 0;
    // A scale's short weight less than a second after a stray key is joined
    // to it, as a person's rolled last keys are: the question asks.
    QTest::newRow("a stray 5, the scale's 350 0.3 s later: 5350, 否")
        << "5350" << true << int(DialogAnswerer::Right) << false << 300;
}

void TestDlgWeigh::toleranceQuestion()
{
    QFETCH(QString, weight);
    QFETCH(bool, asks);
    QFETCH(int, answer);
    QFETCH(bool, weighed);
    QFETCH(int, strayMs);
    StationFixture fx;
    serveShift(fx);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kTooFar, DialogAnswerer::Answer(answer));
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    lookUp(fx, *station, QStringLiteral("SF1001"));

    if (strayMs > 0)
        typeWithGaps(station.get(), weight, {0, strayMs, 4}, 4);
    else
        typeScan(weight);
    if (weighed) {
        QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
        QCOMPARE(fx.service.lastCall(kWeigh).params.value("actualWeight").toString().toDouble(), weight.toDouble());
        QVERIFY(edit(*station, "ledt_freight_number")->text().isEmpty());
    } else {
        QTRY_COMPARE(fx.messages().size(), 1);
        QVERIFY(settledByNow(station.get()));
        QVERIFY(!fx.methods().contains(kWeigh));
        // Left as it was, to weigh again.
        QCOMPARE(edit(*station, "ledt_freight_number")->text(), QStringLiteral("SF1001"));
        QCOMPARE(edit(*station, "ledt_package_weight")->text(), weight);
    }
    QCOMPARE(fx.messages(), asks ? QStringList{kTooFar} : QStringList{});
}

void TestDlgWeigh::toleranceAtOpening_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<int>("tolerance");

    QTest::newRow("whole grams") << toleranceReply("50") << 50;
    QTest::newRow("fraction dropped") << toleranceReply("50.9") << 50;
    QTest::newRow("beyond int: clamped") << toleranceReply("1e12") << INT_MAX;
    QTest::newRow("not a number") << toleranceReply("五十") << 0;
    QTest::newRow("value not a text") << RouterReply::result({QJsonObject{{"code", "weight"}, {"value", 50}}}) << 0;
    QTest::newRow("no setting") << RouterReply::result({}) << 0;
    QTest::newRow("refused, silently") << RouterReply::error("500", "没有该设置") << 0;
}

void TestDlgWeigh::toleranceAtOpening()
{
    QFETCH(RouterReply, reply);
    QFETCH(int, tolerance);
    StationFixture fx;
    fx.service.setReply(kSetting, reply);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QCOMPARE(station->weightTolerance(), tolerance);
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgWeigh::confirmOutcomes_data()
{
    QTest::addColumn<bool>("packed");
    QTest::addColumn<bool>("refunded");
    QTest::addColumn<int>("holdAnswer");
    QTest::addColumn<RouterReply>("holdReply");
    QTest::addColumn<RouterReply>("weighReply");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("sent"); // after the lookup
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("under"); // scanned under the first message

    const int yes = DialogAnswerer::Left;
    const int no = DialogAnswerer::Right;
    // Refused by what the service told of it: its number stays, selected,
    // and a number scanned under the message is told, never put over it.
    const QString notPacked = QStringLiteral("称重失败, 该单未打包!");
    QTest::newRow("not packed") << false << false << no << acceptedReply() << acceptedReply()
                                << QStringList{notPacked} << QStringList{} << true << "";
    QTest::newRow("not packed, a waybill scanned under its message")
        << false << false << no << acceptedReply() << acceptedReply()
        << QStringList{notPacked, unhandledText({"ZT7300000013"})} << QStringList{} << true << "ZT7300000013";
    // A weight, or a number all digits, that the weight field would take:
    // the refused parcel is done with, so neither is weighed or shown for it.
    QTest::newRow("not packed, a weight scanned under its message")
        << false << false << no << acceptedReply() << acceptedReply()
        << QStringList{notPacked, unhandledText({"570"})} << QStringList{} << true << "570";
    QTest::newRow("not packed, a number of digits scanned under its message")
        << false << false << no << acceptedReply() << acceptedReply()
        << QStringList{notPacked, unhandledText({"7300000013"})} << QStringList{} << true << "7300000013";
    QTest::newRow("refund held") << true << true << yes << acceptedReply() << acceptedReply()
                                 << QStringList{kRefund, "拦截成功!"} << QStringList{kHold} << true << "";
    QTest::newRow("refund hold refused") << true << true << yes << RouterReply::error("9", "已发货, 不能拦截")
                                         << acceptedReply() << QStringList{kRefund, "拦截失败! \n已发货, 不能拦截"}
                                         << QStringList{kHold} << false << "";
    QTest::newRow("refund not held: weighed") << true << true << no << acceptedReply() << acceptedReply()
                                              << QStringList{kRefund} << QStringList{kWeigh, kCount} << true << "";
    QTest::newRow("refund not held by Space held on 否: weighed")
        << true << true << int(DialogAnswerer::SpaceHeld) << acceptedReply() << acceptedReply() << QStringList{kRefund}
        << QStringList{kWeigh, kCount} << true << "";
    QTest::newRow("weighing refused: the service's text alone")
        << true << false << no << acceptedReply() << RouterReply::error("7", "该单已称重") << QStringList{"该单已称重"}
        << QStringList{kWeigh} << true << "";
    QTest::newRow("weighing refused under a 500")
        << true << false << no << acceptedReply()
        << RouterReply::httpStatus(500, R"({"errors":[{"message":"服务器内部错误"}]})") << QStringList{"服务器内部错误"}
        << QStringList{kWeigh} << true << "";
    // The service may have weighed it, or held it: neither is told as failed.
    const RouterReply page = RouterReply::raw("<html><body>502 Bad Gateway</body></html>");
    QTest::newRow("weighing's reply an empty 503")
        << true << false << no << acceptedReply() << RouterReply::httpStatus(503)
        << QStringList{Varo_Call::unknownOutcomeText("SF2002")} << QStringList{kWeigh} << true << "";
    QTest::newRow("weighing's reply a 500 page")
        << true << false << no << acceptedReply() << RouterReply::httpStatus(500, page.body)
        << QStringList{Varo_Call::unknownOutcomeText("SF2002")} << QStringList{kWeigh} << true << "";
    QTest::newRow("weighing's reply a gateway's page")
        << true << false << no << acceptedReply() << page << QStringList{Varo_Call::unknownOutcomeText("SF2002")}
        << QStringList{kWeigh} << true << "";
    QTest::newRow("hold's reply a gateway's page")
        << true << true << yes << page << acceptedReply()
        << QStringList{kRefund, Varo_Call::unknownOutcomeText("SF2002")} << QStringList{kHold} << false << "";
}

void TestDlgWeigh::confirmOutcomes()
{
    QFETCH(bool, packed);
    QFETCH(bool, refunded);
    QFETCH(int, holdAnswer);
    QFETCH(RouterReply, holdReply);
    QFETCH(RouterReply, weighReply);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, sent);
    QFETCH(bool, cleared);
    QFETCH(QString, under);
    StationFixture fx;
    FreightFlags flags;
    flags.packed = packed;
    flags.refunded = refunded;
    serveShift(fx, flags);
    fx.service.setReply(kHold, holdReply);
    fx.service.setReply(kWeigh, weighReply);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Answer(holdAnswer));
    if (!under.isEmpty())
        fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, messages.first(), DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    lookUp(fx, *station, QStringLiteral("SF2002"));
    fx.service.clearJournal();
    std::optional<KeysAtMessage> keys;
    if (!under.isEmpty())
        keys.emplace(
            fx, station.get(), messages.first(), [&] { typeAsScanner(station.get(), under); },
            KeysAtMessage::ClickRight);

    typeScan(QStringLiteral("360"));
    QTRY_COMPARE(fx.messages().size(), messages.size());
    if (sent.contains(kCount))
        QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QVERIFY(settledByNow(station.get()));
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(fx.messages().at(i).startsWith(messages.at(i)), qPrintable(fx.messages().at(i)));
    QCOMPARE(fx.methods(), sent);
    if (sent.contains(kHold))
        QCOMPARE(fx.service.lastCall(kHold).params.value("freightOrderNumber").toString(), QStringLiteral("SF2002"));
    QCOMPARE(fx.successTones(), sent.contains(kCount) ? 1 : 0);
    QCOMPARE(fx.errorTones(), 0);
    if (cleared) {
        QTRY_COMPARE(QApplication::focusWidget(), edit(*station, "ledt_freight_number"));
        // Space held on 否 pressed it as it went down; its repeats, after
        // the weighing, type nothing where the keyboard went.
        if (holdAnswer == DialogAnswerer::SpaceHeld)
            repeatAndRelease(station.get(), Qt::Key_Space, 40);
        // A parcel refused as not packed is named by its number.
        const QString named = packed ? QString() : QStringLiteral("SF2002");
        QCOMPARE(number->text(), named);
        QCOMPARE(number->selectedText(), named);
        QVERIFY(allEmpty(shown(*station)));
        QVERIFY(!keys || keys->openAfterKeys);
    } else {
        QCOMPARE(edit(*station, "ledt_freight_number")->text(), QStringLiteral("SF2002"));
        QCOMPARE(edit(*station, "ledt_package_weight")->text(), QStringLiteral("360"));
        // Confirmed again, the same order is offered for the hold again.
        fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Right);
        QTest::mouseClick(station->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
        QTRY_VERIFY(fx.methods().contains(kWeigh));
    }
}

void TestDlgWeigh::changedNumberIsNotWeighed()
{
    StationFixture fx;
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("SF-A"));
    typeScan(QStringLiteral("355"), false);
    QCOMPARE(edit(*station, "ledt_diff_wight")->text(), QStringLiteral("5.000"));

    // B typed over A without Enter: everything of A is gone, the difference too.
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("SF-B"));
    QVERIFY(allEmpty(shown(*station)));

    weight->setFocus();
    typeScan(QStringLiteral("355"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QVERIFY2(fx.messages().first().contains("SF-B"), qPrintable(fx.messages().first()));
    QVERIFY(settledByNow(station.get()));
    QVERIFY(!fx.methods().contains(kWeigh));
    QCOMPARE(number->text(), QStringLiteral("SF-B")); // kept to look up
    QTRY_COMPARE(QApplication::focusWidget(), number);

    // Enter looks B up; the weight typed stays and is weighed for B.
    typeScan(QString());
    QTRY_COMPARE(fx.service.lastCall(kFind).params.value("number").toString(), QStringLiteral("SF-B"));
    QTRY_COMPARE(QApplication::focusWidget(), weight);
    QCOMPARE(weight->text(), QStringLiteral("355"));
    pressKey(Qt::Key_Return);
    QTRY_COMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(fx.service.lastCall(kWeigh).params.value("feightOrderNumber").toString(), QStringLiteral("SF-B"));
}

void TestDlgWeigh::failedLookups_data()
{
    QTest::addColumn<RouterReply>("findReply");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused") << RouterReply::error("404", "物流单不存在") << "物流单查询失败!\n物流单不存在";
    QTest::newRow("nothing found") << RouterReply::result({}) << "物流单查询失败!\n未找到物流单[SF404]";
    QTest::newRow("no text") << RouterReply::httpStatus(500) << "物流单查询失败!（服务器返回 HTTP 500，错误代码 401）";
    // Found, but without an id to weigh it by.
    QTest::newRow("no usable id") << RouterReply::result({QJsonObject{{"id", QJsonValue()}, {"number", "SF404"}}})
                                  << "物流单查询失败!\n服务器返回的数据无法使用";
}

void TestDlgWeigh::failedLookups()
{
    QFETCH(RouterReply, findReply);
    QFETCH(QString, message);
    StationFixture fx;
    serveShift(fx);
    fx.service.setHandler(kFind, [findReply](const RouterCall &) { return findReply; });
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    fx.service.clearJournal();

    typeScan(QStringLiteral("SF404"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QVERIFY2(fx.messages().first().startsWith(message), qPrintable(fx.messages().first()));
    QTRY_VERIFY(edit(*station, "ledt_freight_number")->text().isEmpty());
    QCOMPARE(fx.methods(), QStringList{kFind});

    // Nothing stored: a weight is refused until a number has been looked up.
    edit(*station, "ledt_freight_number")->setText(QStringLiteral("SF404"));
    edit(*station, "ledt_package_weight")->setText(QStringLiteral("360"));
    QTest::mouseClick(station->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 2);
    QVERIFY(!fx.methods().contains(kWeigh));
}

void TestDlgWeigh::weightField()
{
    StationFixture fx;
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("SF1001"));
    fx.service.clearJournal();

    typeScan(QStringLiteral("1234.5678x-"), false);
    QCOMPARE(weight->text(), QStringLiteral("1234.567"));
    QCOMPARE(edit(*station, "ledt_diff_wight")->text(), QStringLiteral("884.567"));

    // Empty: Enter does nothing.
    weight->clear();
    QCOMPARE(edit(*station, "ledt_diff_wight")->text(), QStringLiteral("-350.000"));
    pressKey(Qt::Key_Return);
    QVERIFY(settledByNow(station.get())); // past any wait for the scale: nothing follows
    QVERIFY(fx.messages().isEmpty());
    QVERIFY(fx.methods().isEmpty());

    // Below one gram, the weight is asked for again.
    typeScan(QStringLiteral("0.5"));
    QTRY_COMPARE(fx.messages(), QStringList{"请输入重量后重试!"});

    // No number: asked for first.
    edit(*station, "ledt_freight_number")->clear();
    weight->setText(QStringLiteral("360"));
    QTest::mouseClick(station->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), QStringLiteral("请输入物流单号后重试!"));
    QVERIFY(fx.methods().isEmpty());
}

void TestDlgWeigh::weightIsTakenWhole_data()
{
    QTest::addColumn<bool>("inChunks");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("hesitating"); // typed by a person who hesitates at its '|'
    QTest::addColumn<int>("rolled");         // a fast typist's, the last keys rolled: 1 the digits, 2 the keypad
    // A scale types the weight and its Enter as fast as a scanner.
    QTest::newRow("a scale") << false << 580.0 << QString() << 0;
    // A person reading the scale: "1", a pause, then "580" and Return.
    QTest::newRow("a person in chunks") << true << 1580.0 << QString() << 0;
    // "5", a hesitation, then "80": one weight.
    QTest::newRow("a person hesitating before the last two keys") << false << 580.0 << "5|80" << 0;
    // "1", then "580" and Return rolled 40, 45 and 55 ms apart: one weight.
    QTest::newRow("a person rolling the last keys") << false << 1580.0 << QString() << 1;
    QTest::newRow("a person rolling the last keys on the keypad") << false << 1580.0 << QString() << 2;
}

void TestDlgWeigh::weightIsTakenWhole()
{
    QFETCH(bool, inChunks);
    QFETCH(double, weight);
    QFETCH(QString, hesitating);
    QFETCH(int, rolled);
    StationFixture fx;
    // The standard weight is the one typed: no tolerance question.
    serveShift(fx, {}, weight);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    lookUp(fx, *station, QStringLiteral("SF7300000004"));
    fx.service.clearJournal();

    if (inChunks)
        typeInChunks(station.get(), QStringLiteral("1"), QStringLiteral("580"));
    else if (rolled > 0)
        typeRolling(station.get(), QString::number(weight), {40, 45, 55}, rolled == 2);
    else if (!hesitating.isEmpty())
        typeHesitating(station.get(), hesitating, 240, 60);
    else
        typeAsScanner(station.get(), QStringLiteral("580"));
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(fx.methods(), (QStringList{kWeigh, kCount}));
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), weight));
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(fx.successTones(), 1);
    QCOMPARE(fx.errorTones(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), edit(*station, "ledt_freight_number"));
}

void TestDlgWeigh::keptDuringTheLookup_data()
{
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<bool>("weighed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("gap"); // as typeAtPace takes it
    // Keys of the last number typed while the lookup waits, the rest once the
    // parcel shows; -1: all of it.
    QTest::addColumn<int>("under");
    // Typed while the weighing the first kept weight set off waits.
    QTest::addColumn<QStringList>("whileWeighing");
    QTest::addColumn<QString>("standing"); // selected in the number field at the end
    // A person's pause before the rest of the last number, ms; 0: none.
    QTest::addColumn<int>("hesitation");
    // Scanned under the message that tells what was kept, once the weighing is done.
    QTest::addColumn<QString>("underItsMessage");
    const QStringList none;
    QTest::newRow("the scale's weight") << QStringList{"580"} << true << QStringList() << -1 << -1 << none << "" << 0
                                        << "";
    QTest::newRow("a waybill number") << QStringList{"ZT7300000013"} << false
                                      << QStringList{kUnhandled + "ZT7300000013"} << -1 << -1 << none << "" << 0 << "";
    QTest::newRow("the scale's weight twice")
        << QStringList{"580", "620"} << true << QStringList{kUnhandled + "620"} << -1 << -1 << none << "" << 0 << "";
    // Told in the order typed, waybills and weights alike: the operator
    // pairs each weight with its parcel.
    QTest::newRow("waybills and weights")
        << QStringList{"580", "ZT7300000009", "680", "ZT7300000013", "760"} << true
        << QStringList{kUnhandled + "ZT7300000009\n680\nZT7300000013\n760"} << -1 << -1 << none << "" << 0 << "";
    // What the weighing kept is told with what the lookup kept, in one
    // message in the order typed; a waybill it kept stands in the number
    // field for the next parcel.
    QTest::newRow("a waybill kept by the lookup, a weight by its weighing")
        << QStringList{"580", "ZT7300000009"} << true << QStringList{kUnhandled + "ZT7300000009\n680"} << -1 << -1
        << QStringList{"680"} << "" << 0 << "";
    QTest::newRow("a weight kept by the lookup, a waybill by its weighing")
        << QStringList{"580", "620"} << true << QStringList{kUnhandled + "620\nZT7300000013"} << -1 << -1
        << QStringList{"ZT7300000013"} << "ZT7300000013" << 0 << "";
    // A weight scanned under that message is the kept waybill's: told, put in
    // no field; the waybill stands for the next parcel, and a Return looks it up.
    QTest::newRow("a waybill kept by the weighing, its weight under the message")
        << QStringList{"580"} << true << QStringList{kUnhandled + "ZT7300000013", kUnhandled + "760"} << -1 << -1
        << QStringList{"ZT7300000013"} << "ZT7300000013" << 0 << "760";
    QTest::newRow("waybills and weights across the lookup and its weighing")
        << QStringList{"580", "ZT7300000009", "680"} << true
        << QStringList{kUnhandled + "ZT7300000009\n680\nZT7300000013\n760"} << -1 << -1
        << QStringList{"ZT7300000013", "760"} << "ZT7300000013" << 0 << "";
    // A waybill begun while the lookup waits and ended in the weight field
    // is one run there: told whole, never split, never a weight.
    const QStringList waybill{"ZT7300000009"};
    const QStringList told{kUnhandled + "ZT7300000009"};
    QTest::newRow("a waybill begun as the parcel shows, 0.5 ms a key")
        << waybill << false << told << -1 << 0 << none << "" << 0 << "";
    QTest::newRow("a waybill across the reply, 0.5 ms a key, two before it")
        << waybill << false << told << -1 << 2 << none << "" << 0 << "";
    QTest::newRow("a waybill across the reply, 0.5 ms a key, eleven before it")
        << waybill << false << told << -1 << 11 << none << "" << 0 << "";
    QTest::newRow("a waybill across the reply, 5 ms a key, four before it")
        << waybill << false << told << 5 << 4 << none << "" << 0 << "";
    QTest::newRow("a waybill across the reply, 100 ms a key, two before it")
        << waybill << false << told << 100 << 2 << none << "" << 0 << "";
    // A person typing the next waybill half a second after the scan, at
    // their pace, each key a run of its own: one typing to its Return, told
    // whole, never its tail weighed.
    for (const int pace : {200, 250})
        QTest::addRow("a person's waybill across the reply, %d ms a key, three before it", pace)
            << waybill << false << told << pace << 3 << none << "" << 0 << "";
    // A person's weight at 200 ms a key with a hesitation in it: the keys
    // before it go on with the rest once the parcel shows, one weight.
    QTest::newRow("a person's weight, one key before a hesitation")
        << QStringList{"580"} << true << QStringList() << 200 << 1 << none << "" << 450 << "";
    QTest::newRow("a person's weight, two keys before a hesitation")
        << QStringList{"580"} << true << QStringList() << 200 << 2 << none << "" << 450 << "";
    // A person's wrong last key taken back by BackSpace as the parcel shows:
    // the BackSpace takes it back from what was kept, never acts on the
    // empty field, and the corrected weight is weighed.
    QTest::newRow("a person's weight, its last key taken back as the parcel shows")
        << QStringList{"588\b0"} << true << QStringList() << 200 << 3 << none << "" << 0 << "";
}

// The scale's reading comes 0.4 s after the waybill, while its lookup waits:
// once the parcel shows it goes into the weight field and is weighed, once,
// as if typed then; a second reading has no parcel left and is told in
// words, never confirmed against the emptied form. What the weight field
// does not take is told in words, also when its keys went on into the
// field after the reply; the parcel stays shown and weighable. What comes
// while that weighing waits is told in the same message, after it.
void TestDlgWeigh::keptDuringTheLookup()
{
    QFETCH(QStringList, kept);
    QFETCH(bool, weighed);
    QFETCH(QStringList, messages);
    QFETCH(int, gap);
    QFETCH(int, under);
    QFETCH(QStringList, whileWeighing);
    QFETCH(QString, standing);
    QFETCH(int, hesitation);
    QFETCH(QString, underItsMessage);
    StationFixture fx;
    // Frozen across the reply: the last number's keys are one run however
    // long the test takes; under a message a person's Return answers by the
    // keys' own times.
    std::optional<FakeGuardClock> clock;
    if (under >= 0 || !underItsMessage.isEmpty())
        clock.emplace();
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    // Every text the weight field shows on the way: a waybill never stands
    // there, not even in part for a moment.
    QStringList weightShown;
    connect(weight, &QLineEdit::textChanged, [&](const QString &text) { weightShown.append(text); });
    connect(weight, &QLineEdit::textEdited, [&](const QString &text) { weightShown.append(text); });
    const QString last = kept.last();
    std::optional<WhileHeldIn<Varo_Dlg_Weigh>> weighing;
    if (!whileWeighing.isEmpty()) {
        fx.service.script(kWeigh, acceptedReply().heldUntilReleased());
        weighing.emplace(fx.service, kWeigh, [&](Varo_Dlg_Weigh *dialog) {
            for (const QString &reading : whileWeighing) {
                pauseTyping(200);
                typeAsFastScanner(dialog, reading);
            }
        });
    }

    std::optional<KeysAtMessage> keys;
    if (!underItsMessage.isEmpty()) {
        fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, messages.first(), DialogAnswerer::LeaveOpen);
        keys.emplace(
            fx, station.get(), messages.first(), [&] { typeAsScanner(station.get(), underItsMessage); },
            KeysAtMessage::LoneReturn);
    }

    QVERIFY(whileTheLookupWaits(fx, station.get(), [&] {
        for (const QString &reading : kept) {
            if (reading == last && under >= 0) {
                pauseTyping(300); // half a second after the scan
                typeAtPace(station.get(), last.left(under), gap, false);
                break;
            }
            pauseTyping(200); // and the fast scanner's own pause before its keys
            typeAsFastScanner(station.get(), reading);
        }
    }));
    if (under >= 0) {
        // The parcel shows, and the station has looked at what it kept.
        QTRY_COMPARE(QApplication::focusWidget(), weight);
        QVERIFY(handedOutByNow());
        if (hesitation > 0)
            typeWithGaps(station.get(), last.mid(under), {hesitation, gap}, gap);
        else
            typeOnAtPace(station.get(), last.mid(under), gap);
    }
    if (weighed) {
        QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
        QCOMPARE(weightShown.filter(QRegularExpression("^(?!(5|58|580)?$)")), QStringList());
        QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
        QTRY_COMPARE(fx.messages(), messages);
        QTRY_COMPARE(QApplication::focusWidget(), number);
        QVERIFY(settledByNow(station.get()));
        QCOMPARE(fx.messages(), messages);
        QVERIFY(!weighing || weighing->acted);
        QCOMPARE(number->text(), standing);
        QCOMPARE(number->selectedText(), standing);
        QVERIFY(weight->text().isEmpty());
        QCOMPARE(fx.service.calls(kWeigh).size(), 1);
        QCOMPARE(fx.service.calls(kFind).size(), 1);
        if (keys) {
            // The operator's Return looks up the waybill standing there, never a weight.
            QVERIFY(keys->openAfterKeys);
            lookUp(fx, *station, QString());
            QCOMPARE(fx.service.lastCall(kFind).params.value("number").toString(), standing);
        }
        return;
    }
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(QApplication::focusWidget(), weight);
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.messages(), messages);
    QCOMPARE(weightShown, QStringList());
    QCOMPARE(weight->text(), QString());
    QCOMPARE(number->text(), QStringLiteral("SF7300000004"));
    QCOMPARE(label(*station, "lbl_freight_number"), QStringLiteral("SF7300000004"));
    QVERIFY(fx.service.calls(kWeigh).isEmpty());

    typeAsScanner(station.get(), QStringLiteral("580"));
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
    QCOMPARE(fx.service.calls(kFind).size(), 1);
}

void TestDlgWeigh::weightTypedUnderItsQuestionStaysInTheWeight_data()
{
    QTest::addColumn<bool>("refunded");
    QTest::addColumn<QString>("first");    // the weight confirmed, and asked about
    QTest::addColumn<QString>("next");     // typed at once after it; scans apart at each '|'
    QTest::addColumn<QString>("standing"); // in the weight field then
    QTest::addColumn<QStringList>("messages");

    // The standard weight is 680 g, the tolerance 50 g.
    QTest::newRow("the tolerance question, 否") << false << "900" << "680" << "680" << QStringList{kTooFar};
    QTest::newRow("the refund question, the hold refused")
        << true << "680" << "690" << "690" << QStringList{kRefund, "拦截失败! \n已发货, 不能拦截"};
    // The next parcel's waybill and its weight: the weight is that parcel's,
    // told with it, never weighed for the one shown.
    QTest::newRow("the tolerance question, 否, the next waybill and its weight")
        << false << "900" << "SF7300000004|680" << "900"
        << QStringList{kTooFar, kUnhandled + "SF7300000004\n680"};
}

// The scale's next reading comes while the weight before it is asked about:
// once the question is answered and the parcel is left for another try, the
// reading stands selected in the weight field, not acted on, and never in
// the number field; the parcel stays shown and is weighed with it next. A
// reading after the next waybill is that waybill's: told with it, and the
// weight field keeps what the question asked about.
void TestDlgWeigh::weightTypedUnderItsQuestionStaysInTheWeight()
{
    QFETCH(bool, refunded);
    QFETCH(QString, first);
    QFETCH(QString, next);
    QFETCH(QString, standing);
    QFETCH(QStringList, messages);
    StationFixture fx;
    FreightFlags flags;
    flags.refunded = refunded;
    serveShift(fx, flags, 680);
    fx.service.setReply(kHold, RouterReply::error("9", "已发货, 不能拦截"));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kTooFar, DialogAnswerer::Right);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Left);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("ZT7300000009"));

    typeAsScanner(station.get(), first, true, Delivery::Queued);
    const QStringList scans = next.split(QLatin1Char('|'));
    typeOnAsScanner(station.get(), scans.first(), true, Delivery::Queued);
    for (const QString &scan : scans.mid(1)) {
        pauseTyping(200);
        typeAsScanner(station.get(), scan, true, Delivery::Queued);
    }
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(weight->text(), standing);
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(weight->text(), standing);
    QCOMPARE(weight->selectedText(), standing);
    QCOMPARE(QApplication::focusWidget(), weight);
    QCOMPARE(fx.messages(), messages);
    QCOMPARE(number->text(), QStringLiteral("ZT7300000009"));
    QCOMPARE(label(*station, "lbl_freight_number"), QStringLiteral("ZT7300000009"));
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QVERIFY(fx.service.calls(kWeigh).isEmpty());

    // The operator's Enter weighs it (a refund asked again, and not held);
    // one still off the standard is asked about again, and 否 weighs nothing.
    pressAsPerson(station.get(), Qt::Key_Return);
    if (standing == first) {
        QTRY_COMPARE(fx.messages(), messages + QStringList{kTooFar});
        QVERIFY(settledByNow(station.get()));
        QVERIFY(fx.service.calls(kWeigh).isEmpty());
        return;
    }
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("ZT7300000009"), standing.toDouble()));
    QCOMPARE(fx.service.calls(kFind).size(), 1);
}

// The scale's next reading comes while the weight before it is asked about,
// and the operator answers 是: the parcel is weighed with the first. The
// reading has no parcel left: it is told in words, never put into the
// number field, where its Enter would look it up as a waybill.
void TestDlgWeigh::weightTypedUnderTheQuestionOfAParcelWeighedIsTold()
{
    StationFixture fx;
    serveShift(fx, {}, 680);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kTooFar, DialogAnswerer::Left);
    const QString told = kUnhandled + QStringLiteral("680");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, told, DialogAnswerer::Right);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("ZT7300000009"));

    typeAsScanner(station.get(), QStringLiteral("900"), true, Delivery::Queued);
    typeOnAsScanner(station.get(), QStringLiteral("680"), true, Delivery::Queued);
    QTRY_COMPARE(fx.messages(), (QStringList{kTooFar, told}));
    QCOMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("ZT7300000009"), 900.0));
    QCOMPARE(number->text(), QString());
    QCOMPARE(weight->text(), QString());
    QTRY_COMPARE(QApplication::focusWidget(), number);

    // The operator's Enter looks nothing up.
    pressAsPerson(station.get(), Qt::Key_Return);
    QCOMPARE(fx.service.calls(kFind).size(), 1);
}

void TestDlgWeigh::personsNumberUnderAQuestionAnswersNothing_data()
{
    QTest::addColumn<bool>("refunded");
    QTest::addColumn<QString>("first"); // the weight confirmed, and asked about
    QTest::addColumn<QString>("typed"); // by a person under the question, hesitating at its '|'
    QTest::addColumn<int>("hesitation");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("methods"); // after the lookup
    QTest::addColumn<QString>("weightAfter");

    // The standard weight is 680 g, the tolerance 50 g; the question is
    // answered by a click on 否 once the person's keys are done.
    const QStringList kept;
    QTest::newRow("the tolerance question, a hesitation before the last key")
        << false << "1250" << "58|0" << 180 << QStringList{kTooFar} << kept << "580";
    QTest::newRow("the tolerance question, a hesitation before the last two keys")
        << false << "1250" << "5|80" << 260 << QStringList{kTooFar} << kept << "580";
    QTest::newRow("the tolerance question, an even pace")
        << false << "1250" << "580" << 0 << QStringList{kTooFar} << kept << "580";
    // Not held: the parcel is weighed with the first weight, and the
    // person's has no parcel left.
    const QStringList weighed{kWeigh, kCount};
    const QStringList told{kRefund, kUnhandled + "690"};
    QTest::newRow("the refund question, a hesitation before the last key")
        << true << "680" << "69|0" << 220 << told << weighed << "";
    QTest::newRow("the refund question, a hesitation before the last two keys")
        << true << "680" << "6|90" << 240 << told << weighed << "";
    QTest::newRow("the refund question, an even pace") << true << "680" << "690" << 0 << told << weighed << "";
}

// The person types the next weight while a question of the weighing is up,
// hesitating mid-number as people do: its Return answers nothing (no old
// weight sent, no hold), and the number is kept as at any pace.
void TestDlgWeigh::personsNumberUnderAQuestionAnswersNothing()
{
    QFETCH(bool, refunded);
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(int, hesitation);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, methods);
    QFETCH(QString, weightAfter);
    StationFixture fx;
    FakeGuardClock clock;
    FreightFlags flags;
    flags.refunded = refunded;
    serveShift(fx, flags, 680);
    const QString asked = refunded ? kRefund : kTooFar;
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, asked, DialogAnswerer::LeaveOpen);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("ZT7300000009"));
    fx.service.clearJournal();

    KeysAtMessage keys(
        fx, station.get(), asked,
        [&] {
            if (hesitation > 0)
                typeHesitating(station.get(), typed, hesitation, 60);
            else
                typeWithGap(station.get(), typed, 110);
        },
        KeysAtMessage::ClickRight);
    typeScan(first);

    QTRY_VERIFY(keys.openAfterKeys);
    QCOMPARE(keys.sentWhileOpen, QStringList{});
    QTRY_COMPARE(fx.messages(), messages);
    QTRY_COMPARE(fx.methods(), methods);
    if (methods.contains(kWeigh))
        QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("ZT7300000009"), first.toDouble()));
    QTRY_COMPARE(weight->text(), weightAfter);
    QCOMPARE(weight->selectedText(), weightAfter);
}

void TestDlgWeigh::waybillScannedIntoTheWeightFieldIsRefused_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("gap"); // ms between the keys, as typeAtPace takes it
    QTest::addColumn<QString>("before"); // a weight the person typed first, then paused
    QTest::addColumn<QString>("under");  // scanned under its message

    QTest::newRow("a scanner") << "ZT7300000009" << 0 << "" << QString();
    QTest::newRow("a fast scanner, doubled characters") << "SF7300000008" << -1 << "" << QString();
    // Slower than a burst: the field refuses the letters and would keep the
    // digits, a weight of 7,300,000,008 g.
    QTest::newRow("46 ms a key") << "SF7300000008" << 46 << "" << QString();
    QTest::newRow("61 ms a key") << "SF7300000008" << 61 << "" << QString();
    // Typed by hand, hesitating as a person reads a label (the gap is the
    // hesitation at each '|'): the field refused its letters, and took
    // every digit after the first hesitation.
    QTest::newRow("by hand, hesitating") << "ZT73|000000|13" << 230 << "" << QString();
    QTest::newRow("by hand, hesitating before the last key") << "ZT730000001|3" << 180 << "" << QString();
    // The person's own weight before it stays: the field goes back to what
    // it held before the refused waybill began.
    QTest::newRow("by hand after a weight and a pause") << "ZT7300000013" << 200 << "58" << QString();
    // The weight scanned after the refused waybill is that parcel's: told
    // after it, never put in the weight field of the parcel shown.
    QTest::newRow("a scanner, that parcel's weight under its message") << "ZT7300000009" << 0 << QString() << "560";
    QTest::newRow("a scanner, that parcel's weight and the next waybill under its message")
        << "ZT7300000009" << 0 << QString() << "560|ZT7300000013";
}

// A waybill number scanned into the weight field by mistake is refused whole
// at any pace: its digits are no weight, and its Enter weighs nothing. The
// number is told in words, with the error tone; what is scanned under that
// message is told after it, and the parcel shown keeps its weight field.
void TestDlgWeigh::waybillScannedIntoTheWeightFieldIsRefused()
{
    QFETCH(QString, number);
    QFETCH(int, gap);
    QFETCH(QString, before);
    QFETCH(QString, under);
    StationFixture fx;
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("SF7300000004"));
    fx.service.clearJournal();
    const QString told = unhandledText({QString(number).remove(QLatin1Char('|'))});
    QStringList messages{told};
    std::optional<FakeGuardClock> clock;
    std::optional<KeysAtMessage> keys;
    if (!under.isEmpty()) {
        clock.emplace();
        // Its scanner's next bursts 0.58 s apart; the message closed by a person's Return.
        fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, told, DialogAnswerer::LeaveOpen);
        keys.emplace(
            fx, station.get(), told,
            [&] {
                for (const QString &scan : under.split(QLatin1Char('|'))) {
                    pauseTyping(580);
                    typeAsScanner(station.get(), scan);
                }
            },
            KeysAtMessage::LoneReturn);
        messages.append(unhandledText(under.split(QLatin1Char('|'))));
    }

    if (!before.isEmpty()) {
        typeAsPerson(station.get(), before, false);
        pauseTyping(300);
    }
    // A scanner's: its digits never stand in the field, not even for a moment.
    QStringList weightShown;
    connect(weight, &QLineEdit::textChanged, [&](const QString &text) { weightShown.append(text); });
    if (number.contains(QLatin1Char('|')))
        typeHesitating(station.get(), number, gap, 60);
    else
        typeAtPace(station.get(), number, gap);
    if (gap <= Varo_KeyGuard::kBurstGapMs)
        QCOMPARE(weightShown, QStringList());
    QCOMPARE(weight->text(), before);
    QCOMPARE(weight->cursorPosition(), before.size());
    QCOMPARE(edit(*station, "ledt_diff_wight")->text(),
             QString::number(before.toDouble() - 580, 'f', 3));
    QCOMPARE(fx.errorTones(), 1);
    QVERIFY(fx.service.journal().isEmpty());
    QTRY_COMPARE(fx.messages(), messages);
    QVERIFY(!keys || keys->openAfterKeys);
    QTRY_COMPARE(QApplication::focusWidget(), weight);
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.messages(), messages);
    QCOMPARE(weight->text(), before);
    // A person's own weight comes back as they left it, the cursor after it:
    // their next digit goes on from it.
    QCOMPARE(weight->selectedText(), QString());
    QCOMPARE(weight->cursorPosition(), before.size());
    QCOMPARE(edit(*station, "ledt_freight_number")->text(), QStringLiteral("SF7300000004"));
    if (!under.isEmpty()) {
        // The operator's Return weighs nothing: no other parcel's weight stands there.
        pressAsPerson(station.get(), Qt::Key_Return);
        QVERIFY(settledByNow(station.get()));
        QVERIFY(fx.service.journal().isEmpty());
    }

    // The field still takes the weight: the person goes on from theirs.
    typeAsPerson(station.get(), QStringLiteral("580").mid(before.size()));
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(fx.methods(), (QStringList{kWeigh, kCount}));
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
    QCOMPARE(fx.messages(), messages);
    QCOMPARE(fx.errorTones(), 1);
}

void TestDlgWeigh::tabDuringAScanLeavesItWhole_data()
{
    addPaceRows({23, 46, 61});
}

// The operator presses Tab a quarter of a second into a scan: the keyboard
// moves on to the weight field and the scan goes on whole there, where it
// ends; the field refuses a waybill whole. Neither field keeps a part, and
// nothing is looked up or weighed.
void TestDlgWeigh::tabDuringAScanLeavesItWhole()
{
    QFETCH(int, gap);
    StationFixture fx;
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    QTRY_COMPARE(QApplication::focusWidget(), number);
    fx.service.clearJournal();

    const QString waybill = QStringLiteral("SF7300000004");
    const int typedBefore = 250 / qMax(gap, 1) + 1;
    typeAtPace(station.get(), waybill.left(typedBefore), gap, false);
    pressDuringTyping(station.get(), Qt::Key_Tab, ulong(gap / 2));
    QCOMPARE(QApplication::focusWidget(), weight);
    typeOnAtPace(station.get(), waybill.mid(typedBefore), gap);

    QCOMPARE(number->text(), QString());
    QCOMPARE(weight->text(), QString());
    QCOMPARE(fx.errorTones(), 1);
    QVERIFY(fx.service.journal().isEmpty());
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(QApplication::focusWidget(), weight);
}

// A weight scanned while the lookup waits, with Tab pressed among its keys:
// the weight is kept whole and weighed once the parcel shows, and the
// station goes on taking scans.
void TestDlgWeigh::tabUnderTheLookupAmongAWeightsKeys()
{
    StationFixture fx;
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QVERIFY(whileTheLookupWaits(fx, station.get(), [&] {
        pauseTyping(200);
        typeAtPace(station.get(), QStringLiteral("5"), 9, false);
        pressDuringTyping(station.get(), Qt::Key_Tab, 7);
        typeOnAtPace(station.get(), QStringLiteral("80"), 9);
    }));
    QTRY_COMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(fx.service.calls(kWeigh).first().params.value("actualWeight").toString(), QStringLiteral("580"));
}

void TestDlgWeigh::negativeWeightIsRefused()
{
    StationFixture fx;
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("SF1001"));
    fx.service.clearJournal();

    // Typed: the sign stays, and the weight is refused, never weighed as 5 g.
    typeScan(QStringLiteral("-5"));
    QTRY_COMPARE(fx.messages(), QStringList{"请输入重量后重试!"});
    QCOMPARE(weight->text(), QStringLiteral("-5"));

    // Pasted: the same.
    weight->clear();
    QApplication::clipboard()->setText(QStringLiteral("-5"));
    QTest::keyClick(weight, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(weight->text(), QStringLiteral("-5"));
    QTest::keyClick(weight, Qt::Key_Return);
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), QStringLiteral("请输入重量后重试!"));
    QVERIFY(!fx.methods().contains(kWeigh));
}

void TestDlgWeigh::manyOutboundOrdersAreCounted()
{
    StationFixture fx;
    serveShift(fx);
    fx.service.setReply(kOutbound, outboundReply(30));
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    lookUp(fx, *station, QStringLiteral("SF1001"));
    const QString text = label(*station, "lbl_outbound_number");
    // The beginning of the list, then how many there are.
    QVERIFY2(text.startsWith("OB20261213") && text.endsWith(QStringLiteral("…共30张")), qPrintable(text));

    // An order without outbound orders shows none.
    fx.service.setReply(kOutbound, RouterReply::error("1", "查询失败"));
    edit(*station, "ledt_freight_number")->clear();
    edit(*station, "ledt_freight_number")->setFocus();
    lookUp(fx, *station, QStringLiteral("SF1002"));
    QCOMPARE(label(*station, "lbl_outbound_number"), QString());
    QCOMPARE(label(*station, "lbl_freight_number"), QStringLiteral("SF1002"));
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgWeigh::secondEnterDuringALookUpDoesNothing()
{
    StationFixture fx;
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    fx.service.clearJournal();
    fx.service.script(kFind,
                      RouterReply::result({freightOrderRecord("SF2001", 350, FreightFlags{})}).heldUntilReleased());

    // The number field takes its Enter before the window does: a second
    // Enter while the lookup waits is neither a second lookup nor a number
    // told as unhandled.
    QVERIFY(whileHeld(
        fx.service, kFind, station.get(), [&] { typeScan(QStringLiteral("SF2001")); },
        [&] { QTest::keyClick(station->windowHandle(), Qt::Key_Return); }));
    QTRY_COMPARE(QApplication::focusWidget(), edit(*station, "ledt_package_weight"));
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QVERIFY(fx.messages().isEmpty());
    // The lookup stands: the number stays for its weight.
    QCOMPARE(edit(*station, "ledt_freight_number")->text(), QStringLiteral("SF2001"));
}

// The next parcel is scanned, and 确定 clicked, while the station waits for
// the scale after Enter: the weight typed before Enter is the one sent, and
// the scan is weighed next.
void TestDlgWeigh::keysDuringTheWaitAreTheNextScan()
{
    StationFixture fx;
    serveShift(fx);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kTooFar, DialogAnswerer::Left);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    lookUp(fx, *station, QStringLiteral("SF7300000004"));
    typeScan(QStringLiteral("580"), false);
    fx.service.clearJournal();

    bool typedDuringWait = false;
    QTimer meanwhile;
    meanwhile.setInterval(5);
    connect(&meanwhile, &QTimer::timeout, [&] {
        // The wait: Enter is being handled (the timer first fires inside
        // it), with no call or question up yet.
        if (coveredInside(station.get()))
            return;
        meanwhile.stop();
        typedDuringWait = fx.service.journal().isEmpty();
        typeAsScanner(station.get(), QStringLiteral("ZT7300000013"));
        QTest::mouseClick(station->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    });
    meanwhile.start();
    pressAsPerson(station.get(), Qt::Key_Return);
    QVERIFY(typedDuringWait);

    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
    // The scan is offered once the weighing is done, and nothing else is said.
    QTRY_COMPARE(fx.messages(), (QStringList{kTooFar, unhandledText({"ZT7300000013"})}));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QTRY_COMPARE(number->selectedText(), QStringLiteral("ZT7300000013"));

    // Enter looks it up, and its own weight is sent for it.
    lookUp(fx, *station, QString());
    QCOMPARE(fx.service.lastCall(kFind).params.value("number").toString(), QStringLiteral("ZT7300000013"));
    typeScan(QStringLiteral("360"));
    QTRY_COMPARE(fx.service.calls(kWeigh).size(), 2);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("ZT7300000013"), 360.0));
}

void TestDlgWeigh::strayDuringTheLookupIsNoPartOfTheNextScan_data()
{
    addPaceRows({-1, 5, 61}); // the scale's
}

// A key pressed by mistake while the lookup waits is one character, never a
// number: dropped with the error tone. The parcel shows with the keyboard in
// the weight field, and the scale's reading after it is weighed alone.
void TestDlgWeigh::strayDuringTheLookupIsNoPartOfTheNextScan()
{
    QFETCH(int, gap);
    StationFixture fx;
    FakeGuardClock clock;
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");

    QVERIFY(whileTheLookupWaits(fx, station.get(), [&] {
        typeAsPerson(station.get(), QStringLiteral("7"), false);
        clock.advance(1500);
    }));
    QTRY_COMPARE(fx.errorTones(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), weight);
    QCOMPARE(number->text(), QStringLiteral("SF7300000004"));
    QCOMPARE(weight->text(), QString());
    QCOMPARE(label(*station, "lbl_freight_number"), QStringLiteral("SF7300000004"));

    pauseTyping(1500);
    typeAtPace(station.get(), QStringLiteral("580"), gap);
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QVERIFY(fx.messages().isEmpty());
    QCOMPARE(fx.errorTones(), 1);
}

void TestDlgWeigh::strayDuringTheWeighingIsNoPartOfTheNextScan_data()
{
    QTest::addColumn<bool>("duringCall"); // else during the wait for the scale
    QTest::addColumn<int>("gap");         // ms a key of the scan, as typeAtPace takes it
    QTest::addColumn<QString>("key");     // pressed during the weighing
    QTest::addColumn<int>("pause");       // ms from it to the scan
    for (const bool duringCall : {false, true}) {
        const char *during = duringCall ? "weigh call" : "wait for the scale";
        for (const int gap : {-1, 5, 61})
            QTest::addRow("%s, %s", during, qPrintable(paceName(gap))) << duringCall << gap << "7" << 1500;
        // The first key of the next waybill, a hesitation as the weighing
        // ends, then the rest: one typing, looked up whole.
        QTest::addRow("%s, a person's first key, a 0.45 s pause, the rest", during)
            << duringCall << 200 << "Z" << 250;
    }
}

// A digit pressed some 200 ms after the scale's Enter, while the station
// waits for the scale or for the weigh call: the parcel is weighed with the
// scale's weight, the digit (one character, never a number) is dropped with
// the error tone, the number field has the keyboard, and the next waybill is
// looked up whole. A key less than a second before the rest is that
// waybill's first: it goes on with it into the number field.
void TestDlgWeigh::strayDuringTheWeighingIsNoPartOfTheNextScan()
{
    QFETCH(bool, duringCall);
    QFETCH(int, gap);
    QFETCH(QString, key);
    QFETCH(int, pause);
    const QString next = QStringLiteral("ZT7300000013");
    const bool stray = !next.startsWith(key);
    StationFixture fx;
    FakeGuardClock clock;
    serve580(fx);
    if (duringCall)
        fx.service.script(kWeigh, acceptedReply().heldUntilReleased());
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    QLineEdit *weight = edit(*station, "ledt_package_weight");
    lookUp(fx, *station, QStringLiteral("SF7300000004"));

    bool strayTyped = false;
    const auto typeKey = [&] {
        typeAsPerson(station.get(), key, false);
        clock.advance(pause);
        strayTyped = true;
    };
    if (duringCall) {
        QVERIFY(whileHeld(
            fx.service, kWeigh, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("580")); }, typeKey));
    } else {
        QTimer meanwhile;
        meanwhile.setInterval(5);
        connect(&meanwhile, &QTimer::timeout, [&] {
            // First fired inside the wait, before any call.
            meanwhile.stop();
            if (fx.service.calls(kWeigh).isEmpty())
                typeKey();
        });
        meanwhile.start();
        typeAsScanner(station.get(), QStringLiteral("580"));
    }
    QVERIFY(strayTyped);
    QTRY_COMPARE(fx.service.calls(kCount).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));

    QTRY_COMPARE(fx.errorTones(), stray ? 1 : 0);
    QTRY_COMPARE(QApplication::focusWidget(), number);
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(number->text(), QString());
    QCOMPARE(weight->text(), QString());

    pauseTyping(pause);
    typeAtPace(station.get(), stray ? next : next.mid(key.size()), gap);
    QTRY_COMPARE(fx.service.calls(kFind).size(), 2);
    QCOMPARE(fx.service.lastCall(kFind).params.value("number").toString(), next);
    QTRY_COMPARE(QApplication::focusWidget(), weight);
    QCOMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(fx.errorTones(), stray ? 1 : 0);
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgWeigh::weightUnderTheWeighingIsToldHoweverLateItEnds_data()
{
    QTest::addColumn<int>("gap");   // as typeAtPace takes it
    QTest::addColumn<int>("delay"); // ms from the second reading's Return to the weighing's reply
    QTest::newRow("0.5 ms a key, 0.1 s before the reply") << -1 << 100;
    QTest::newRow("5 ms a key, 0.5 s before the reply") << 5 << 500;
    QTest::newRow("0.5 ms a key, 0.9 s before the reply") << -1 << 900;
    QTest::newRow("5 ms a key, 2 s before the reply") << 5 << 2000;
}

// The scale sends a second reading while the weighing of the first waits:
// it came for the parcel weighed since, and is told in words, put in no
// field: never looked up as a waybill, however soon after it the weighing
// ends.
void TestDlgWeigh::weightUnderTheWeighingIsToldHoweverLateItEnds()
{
    QFETCH(int, gap);
    QFETCH(int, delay);
    StationFixture fx;
    FakeGuardClock clock;
    serve580(fx);
    fx.service.script(kWeigh, acceptedReply().heldUntilReleased());
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    QLineEdit *number = edit(*station, "ledt_freight_number");
    lookUp(fx, *station, QStringLiteral("SF7300000004"));

    QVERIFY(whileHeld(
        fx.service, kWeigh, station.get(), [&] { typeAsScanner(station.get(), QStringLiteral("580")); },
        [&] {
            pauseTyping(300);
            typeAtPace(station.get(), QStringLiteral("570"), gap);
            clock.advance(delay);
        }));
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + "570"});
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.messages(), QStringList{kUnhandled + "570"});
    QCOMPARE(QApplication::focusWidget(), number);
    QCOMPARE(number->text(), QString());
    QCOMPARE(edit(*station, "ledt_package_weight")->text(), QString());
    QCOMPARE(fx.service.calls(kFind).size(), 1);
    QCOMPARE(fx.service.calls(kWeigh).size(), 1);
    QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
}

void TestDlgWeigh::clickedConfirmLeavesTheKeyboardInAField_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("refunded");
    QTest::addColumn<QString>("message"); // the last one shown
    QTest::addColumn<QString>("field");   // has the keyboard afterwards, its text selected
    QTest::addColumn<QString>("selected");

    // What is left to correct: the weight, from the scale, or the number.
    QTest::newRow("below one gram") << "0.5" << false << "请输入重量后重试!"
                                    << "ledt_package_weight"
                                    << "0.5";
    QTest::newRow("too far, 否") << "401" << false << kTooFar << "ledt_package_weight"
                                << "401";
    QTest::newRow("hold refused") << "360" << true << "拦截失败! \n已发货, 不能拦截"
                                  << "ledt_freight_number"
                                  << "SF2002";
}

// 确定 clicked: the button took the keyboard. A confirmation that leaves the
// fields for another try gives it back to the field to correct, its text
// selected, so the next reading or scan replaces it.
void TestDlgWeigh::clickedConfirmLeavesTheKeyboardInAField()
{
    QFETCH(QString, weight);
    QFETCH(bool, refunded);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(QString, selected);
    StationFixture fx;
    FreightFlags flags;
    flags.refunded = refunded;
    serveShift(fx, flags);
    fx.service.setReply(kHold, RouterReply::error("9", "已发货, 不能拦截"));
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kTooFar, DialogAnswerer::Right);
    fx.answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, kRefund, DialogAnswerer::Left);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    lookUp(fx, *station, QStringLiteral("SF2002"));
    typeAsPerson(station.get(), weight, false);

    QTest::mouseClick(station->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    QTRY_VERIFY(!fx.messages().isEmpty() && fx.messages().last().startsWith(message));
    QLineEdit *keeps = edit(*station, qPrintable(field));
    QTRY_COMPARE(QApplication::focusWidget(), keeps);
    QCOMPARE(keeps->selectedText(), selected);
    QCOMPARE(edit(*station, "ledt_freight_number")->text(), QStringLiteral("SF2002"));
    QCOMPARE(edit(*station, "ledt_package_weight")->text(), weight);
    QVERIFY(!fx.methods().contains(kWeigh));
}

void TestDlgWeigh::countButtonOpensPendingList()
{
    StationFixture fx;
    serveShift(fx);
    fx.service.setReply(OrderByConditionFindRequest::methodName(), RouterReply::result(pendingRows(1, 2), 2));
    auto zero = openStation<Varo_Dlg_Weigh>(QStringLiteral("0"));
    fx.service.clearJournal();
    QTest::mouseClick(zero->findChild<QPushButton *>("btn_count"), Qt::LeftButton);
    QVERIFY(settledByNow(zero.get()));
    QVERIFY(fx.service.journal().isEmpty());
    zero.reset();

    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("n/a"));
    bool opened = false;
    whenShown<Varo_Dlg_Scan_Info>(station.get(), [&](Varo_Dlg_Scan_Info *list) {
        opened = true;
        list->done(0);
    });
    QTest::mouseClick(station->findChild<QPushButton *>("btn_count"), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(fx.service.lastCall(OrderByConditionFindRequest::methodName()).params.value("flowType").toString(),
             QStringLiteral("WEIGHT"));
    QCOMPARE(badge(*station), QStringLiteral("n/a"));
}

void TestDlgWeigh::closedCoverLeavesTheOutcomeOpen_data()
{
    QTest::addColumn<QString>("held"); // the call whose cover the operator closes
    QTest::newRow("the lookup") << kFind;
    QTest::newRow("the weighing") << kWeigh;
}

// The operator closes the busy cover (its ×) while the service still holds
// the reply, which it then carries out: the station says it stopped
// waiting and that the outcome is unknown, never that anything failed or
// was cancelled, and the call went to the service once, as typed.
void TestDlgWeigh::closedCoverLeavesTheOutcomeOpen()
{
    QFETCH(QString, held);
    StationFixture fx;
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    if (held == kWeigh)
        lookUp(fx, *station, QStringLiteral("SF7300000004"));
    fx.service.clearJournal();
    fx.service.script(held, (held == kWeigh ? acceptedReply()
                                            : RouterReply::result({freightOrderRecord("SF7300000004", 580)}))
                                .heldUntilReleased());

    const QString typed = held == kWeigh ? QStringLiteral("580") : QStringLiteral("SF7300000004");
    QVERIFY(whileHeld(
        fx.service, held, station.get(), [&] { typeAsScanner(station.get(), typed); },
        [&] {
            auto *cover = station->findChild<Varo_Dlg_Http *>();
            QVERIFY(cover);
            QTest::mouseClick(cover->findChild<QPushButton *>(QStringLiteral("btn_close_2")), Qt::LeftButton);
        }));
    QTRY_COMPARE(fx.messages().size(), 1);
    QCOMPARE(fx.messages().first(),
             QStringLiteral("已停止等待服务器答复, 结果未知: SF7300000004\n请重新扫描或查询确认"));
    QCOMPARE(fx.service.calls(held).size(), 1);
    if (held == kWeigh)
        QCOMPARE(lastWeighed(fx), qMakePair(QStringLiteral("SF7300000004"), 580.0));
    else
        QCOMPARE(fx.service.lastCall(kFind).params.value("number").toString(), QStringLiteral("SF7300000004"));
    QVERIFY(settledByNow(station.get()));
    QCOMPARE(fx.successTones(), 0);
}

void TestDlgWeigh::escapeCloses_data()
{
    QTest::addColumn<bool>("underLookup"); // pressed while a waybill is looked up
    QTest::newRow("at once") << false;
    QTest::newRow("pressed while the waybill is looked up: once it is done") << true;
}

// Escape leaves the station, F5 does nothing there. Pressed while the
// station looks a waybill up, it leaves once the lookup is done.
void TestDlgWeigh::escapeCloses()
{
    QFETCH(bool, underLookup);
    StationFixture fx;
    serve580(fx);
    auto station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    fx.service.clearJournal();
    pressKey(Qt::Key_F5);
    QVERIFY(station->isVisible());
    if (underLookup)
        QVERIFY(whileTheLookupWaits(fx, station.get(), [&] { pressAsPerson(station.get(), Qt::Key_Escape); }));
    else
        pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!station->isVisible());
    QCOMPARE(station->result(), -1);
    QCOMPARE(fx.methods(), (underLookup ? QStringList{kFind, kOutbound} : QStringList{}));
    QVERIFY(fx.messages().isEmpty());
}

QTEST_MAIN(TestDlgWeigh)
#include "tst_dlg_weigh.moc"
