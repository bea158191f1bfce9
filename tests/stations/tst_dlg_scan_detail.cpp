// The item scan check against the local test service: counting scans line by
// line, refusing over-scans, the opening look-ups, and the confirmation with
// auto print to fake printers and the report of what really printed.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_Barcode.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "stations/Varo_Dlg_Scan_Detail.h"
#include "tests/support/BarcodeDecode.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

const QString kPass = ScanPassBatchRequest::methodName();
const QString kReport = PrintOutboundHeadBatchRequest::methodName();
const QString kInvoice = OutboundInvoicingFindRequest::methodName();
const QString kSetting = CustomerSetFindRequest::methodName();
const QString kPrinter = QStringLiteral("出库单打印机");

// One order: two lines sharing the barcode "X1" (2 and 1), a service line.
QVector<OutboundHead> sharedBarcodeOrder()
{
    const QJsonArray lines{outboundLine("L1", "X1", 2), outboundLine("L2", "X1", 1),
                           outboundLine("S1", "", 1, "SERVICE")};
    return {OutboundHead(outboundOrder("OB-1", "CK20261213001", "SF-900", lines))};
}

const QString kItemA = QStringLiteral("6901234567892");
const QString kItemB = QStringLiteral("6921734900018");

// One order: the item A twice, the item B once.
QVector<OutboundHead> twoItemOrder()
{
    const QJsonArray lines{outboundLine("L1", kItemA, 2), outboundLine("L2", kItemB, 1)};
    return {OutboundHead(outboundOrder("OB-2", "CK20261213002", "SF-901", lines))};
}

QStringList counts(const Varo_Dlg_Scan_Detail &detail)
{
    auto *tree = detail.findChild<QTreeWidget *>("treeWidget");
    QStringList texts;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        texts.append(qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(row), 6))->text());
    return texts;
}

QString label(const Varo_Dlg_Scan_Detail &detail, const char *name)
{
    return detail.findChild<QLabel *>(name)->text();
}

void quietLookups(TestRouterService &service, bool autoPrint)
{
    service.setReply(kInvoice, RouterReply::result({}));
    service.setReply(kSetting, RouterReply::json({{"value", autoPrint ? "true" : "FALSE"}}));
    service.setReply(kPass, RouterReply::json({{"errors", QJsonArray()}}));
    service.setReply(kReport, RouterReply::json({{"errors", QJsonArray()}}));
}

} // namespace

class TestDlgScanDetail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scansCountLineByLine();
    void openingLookUps_data();
    void openingLookUps();
    void strayKeyIsNoPartOfTheBarcode_data();
    void strayKeyIsNoPartOfTheBarcode();
    void itemScannedUnderItsMessageIsCounted();
    void scannedUnderTheRefusalIsTheChecks_data();
    void scannedUnderTheRefusalIsTheChecks();
    void itemTypedByAPersonIsCounted_data();
    void itemTypedByAPersonIsCounted();
    void personsKeysGoOnAcrossTheChecksWork_data();
    void personsKeysGoOnAcrossTheChecksWork();
    void slowPersonsKeysGoOnAcrossTheOpening();
    void itemsScannedWhileItOpensAreCounted_data();
    void itemsScannedWhileItOpensAreCounted();
    void confirmRefusesIncompleteCounts();
    void confirmPrintsAndReports();
    void failingPrinterSendsNoReport();
};

void TestDlgScanDetail::initTestCase()
{
    installFontSubstitutes();
    Varo_Barcode::registerBarcodeFont();
}

void TestDlgScanDetail::scansCountLineByLine()
{
    StationFixture fx;
    quietLookups(fx.service, false);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-900"), sharedBarcodeOrder());
    QCOMPARE(counts(*detail), (QStringList{"0", "0"})); // the service line has no row
    QCOMPARE(label(*detail, "lbl_scan_count"), QStringLiteral("3"));

    const QList<QStringList> expected{{"1", "0"}, {"2", "0"}, {"2", "1"}};
    for (const QStringList &after : expected) {
        typeScan(QStringLiteral("x1")); // lower case counts for "X1"
        QCOMPARE(counts(*detail), after);
    }
    QCOMPARE(label(*detail, "lbl_scan_current_count"), QStringLiteral("3"));
    QCOMPARE(label(*detail, "lbl_scan_current_count2"), QStringLiteral("3"));
    QCOMPARE(fx.successTones(), 1); // the waybill is complete
    QCOMPARE(fx.errorTones(), 0);

    typeScan(QStringLiteral("x1"));
    QTRY_COMPARE(fx.messages(), QStringList{"扫描数量超限！"});
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));
    QCOMPARE(fx.errorTones(), 1);

    // Two keys are a key touched by mistake: the error tone only, nothing
    // counted.
    auto *echo = detail->findChild<QLabel *>("label_input");
    typeScan(QStringLiteral("ZZ"));
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));
    QCOMPARE(fx.errorTones(), 2);
    QVERIFY(!echo->isVisible());
    // A number none of the lines has: the tone, and the echo tells it until
    // the next key.
    typeScan(QStringLiteral("NOPE999"));
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));
    QCOMPARE(fx.errorTones(), 3);
    QCOMPARE(echo->text(), QStringLiteral("NOPE999  （未匹配）"));
    QCOMPARE(fx.messages().size(), 1);

    // Reset brings every count back to 0.
    pressKey(Qt::Key_F2);
    QCOMPARE(counts(*detail), (QStringList{"0", "0"}));
    QCOMPARE(label(*detail, "lbl_scan_current_count"), QStringLiteral("0"));
    typeScan(QStringLiteral("x"), false);
    QCOMPARE(echo->text(), QStringLiteral("x"));
    typeScan(QStringLiteral("1"));
    QCOMPARE(counts(*detail), (QStringList{"1", "0"}));
    QVERIFY(!echo->isVisible());
    QVERIFY(fx.service.calls(kPass).isEmpty());
}

void TestDlgScanDetail::openingLookUps_data()
{
    QTest::addColumn<RouterReply>("invoices");
    QTest::addColumn<RouterReply>("setting");
    QTest::addColumn<QString>("invoiceShown"); // empty: hidden
    QTest::addColumn<bool>("autoPrint");

    const QJsonObject invoice{{"invoiceNumber", "04400190021"}};
    QTest::newRow("one invoice, value on the reply")
        << RouterReply::result({invoice}) << RouterReply::json({{"value", "true"}}) << "04400190021" << true;
    QTest::newRow("two invoices, value in the result")
        << RouterReply::result({invoice, invoice})
        << RouterReply::result({QJsonObject{{"code", "scan"}, {"value", "FALSE"}}}) << "" << false;
    QTest::newRow("look-ups failed: auto print stays on")
        << RouterReply::error("1", "忙") << RouterReply::httpStatus(500) << "" << true;
    QTest::newRow("no value: off") << RouterReply::result({}) << RouterReply::result({}) << "" << false;
}

void TestDlgScanDetail::openingLookUps()
{
    QFETCH(RouterReply, invoices);
    QFETCH(RouterReply, setting);
    QFETCH(QString, invoiceShown);
    QFETCH(bool, autoPrint);
    StationFixture fx;
    fx.service.setReply(kInvoice, invoices);
    fx.service.setReply(kSetting, setting);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-900"), sharedBarcodeOrder());
    QCOMPARE(fx.service.lastCall(kInvoice).params.value("outboundNumber").toString(), QStringLiteral("CK20261213001"));
    QCOMPARE(fx.service.lastCall(kSetting).params.value("code").toString(), QStringLiteral("scan"));
    auto *value = detail->findChild<QLabel *>("lbl_invoice_value");
    QCOMPARE(value->isVisible(), !invoiceShown.isEmpty());
    if (!invoiceShown.isEmpty())
        QCOMPARE(value->text(), invoiceShown);
    QCOMPARE(detail->findChild<QPushButton *>("btn_auto")->isChecked(), autoPrint);
    QVERIFY(fx.messages().isEmpty()); // look-ups fail quietly
}

enum class Stray { Space, HeldSpace, Digit, LeadingSpace };
Q_DECLARE_METATYPE(Stray)

void TestDlgScanDetail::strayKeyIsNoPartOfTheBarcode_data()
{
    QTest::addColumn<Stray>("stray");
    QTest::addColumn<int>("gap"); // ms a key of the barcode, as typeAtPace takes it
    const QList<QPair<Stray, const char *>> strays{{Stray::Space, "a Space"},
                                                   {Stray::HeldSpace, "a Space held"},
                                                   {Stray::Digit, "a digit"},
                                                   {Stray::LeadingSpace, "the scanner's leading Space"}};
    for (const auto &stray : strays) {
        for (const int gap : {-1, 5, 23})
            QTest::addRow("%s, %s", stray.second, qPrintable(paceName(gap))) << stray.first << gap;
    }
}

// A key touched a second or two before the scanner's barcode, or a Space the
// scanner sends first, leaves the barcode as it is: the item is counted.
void TestDlgScanDetail::strayKeyIsNoPartOfTheBarcode()
{
    QFETCH(Stray, stray);
    QFETCH(int, gap);
    StationFixture fx;
    quietLookups(fx.service, false);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-901"), twoItemOrder());
    auto *echo = detail->findChild<QLabel *>("label_input");

    switch (stray) {
    case Stray::Space:
        strayThenScan(detail.get(), QStringLiteral(" "), kItemA, gap);
        break;
    case Stray::HeldSpace:
        holdKey(detail.get(), Qt::Key_Space, 20);
        pauseTyping(1500);
        typeAtPace(detail.get(), kItemA, gap);
        break;
    case Stray::Digit:
        strayThenScan(detail.get(), QStringLiteral("7"), kItemA, gap);
        break;
    case Stray::LeadingSpace:
        typeAtPace(detail.get(), QLatin1Char(' ') + kItemA, gap);
        break;
    }
    QCOMPARE(counts(*detail), (QStringList{"1", "0"}));
    QCOMPARE(label(*detail, "lbl_scan_current_count"), QStringLiteral("1"));
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(!echo->isVisible());
    QVERIFY(fx.messages().isEmpty());
}

// An item scanned while the check says "扫描数量超限！" is counted in the
// check once the message is closed; a key touched after it is one
// character, never a code: it shows in the echo as typed, and the next scan
// replaces it.
void TestDlgScanDetail::itemScannedUnderItsMessageIsCounted()
{
    StationFixture fx;
    FakeGuardClock clock;
    quietLookups(fx.service, false);
    const QString tooMany = QStringLiteral("扫描数量超限！");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, tooMany, DialogAnswerer::LeaveOpen);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-901"), twoItemOrder());
    typeAsScanner(detail.get(), kItemB);
    QCOMPARE(counts(*detail), (QStringList{"0", "1"}));

    KeysAtMessage next(
        fx, detail.get(), tooMany,
        [&] {
            typeAsScanner(detail.get(), kItemA);
            typeAsPerson(detail.get(), QStringLiteral("7"), false);
        },
        KeysAtMessage::ClickRight);
    typeAsScanner(detail.get(), kItemB);
    QTRY_VERIFY(next.openAfterKeys);
    QTRY_COMPARE(counts(*detail), (QStringList{"1", "1"}));
    auto *echo = detail->findChild<QLabel *>("label_input");
    QTRY_COMPARE(echo->text(), QStringLiteral("7"));
    QCOMPARE(fx.errorTones(), 1); // the over-scan's
    QCOMPARE(fx.messages(), QStringList{tooMany});

    pauseTyping(1500);
    typeAsScanner(detail.get(), kItemA);
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));
    QCOMPARE(fx.errorTones(), 1);
    QVERIFY(!echo->isVisible());
    QVERIFY(detail->isVisible());
    QVERIFY(fx.service.calls(kPass).isEmpty());
}

void TestDlgScanDetail::scannedUnderTheRefusalIsTheChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("cut"); // keys of it typed before F5, pressed into its scan 23 ms after the last
    QTest::addColumn<QStringList>("after"); // what the check says after the refusal
    QTest::addColumn<int>("errorTones");
    QTest::addColumn<int>("answer"); // how the refusal is closed (KeysAtMessage)
    const int click = KeysAtMessage::ClickRight;
    // The check is complete: one more piece is one too many.
    QTest::newRow("an item") << kItemB << 0 << QStringList{"扫描数量超限！"} << 1 << click;
    QTest::newRow("the confirmation code") << "KOLVEX" << 0 << QStringList{"扫描失败, 该单已扫描!"} << 0 << click;
    // Its start goes on with it under the refusal: no item of the check, the
    // station's, and no part of it stays in the echo.
    QTest::newRow("the next waybill, F5 pressed into its scan at 23 ms a key")
        << "ZT7300000009" << 5 << QStringList() << 0 << click;
    // A key touched by mistake, and a pause of a second: however the refusal
    // is closed, it is dropped with the error tone, never the start of the
    // next item typed.
    QTest::newRow("a key touched, a pause, 确定 clicked") << "5" << 0 << QStringList() << 1 << click;
    QTest::newRow("a key touched, a pause, Space on 确定")
        << "5" << 0 << QStringList() << 1 << int(KeysAtMessage::Space);
}

// F5 is refused ("扫描失败, 该单已扫描!") and the check stays open: a code
// scanned under the refusal is the check's, judged there once the refusal
// is closed, as if scanned then. The echo then shows nothing of it: a
// person who starts the check again has their item counted.
void TestDlgScanDetail::scannedUnderTheRefusalIsTheChecks()
{
    QFETCH(QString, code);
    QFETCH(int, cut);
    QFETCH(QStringList, after);
    QFETCH(int, errorTones);
    QFETCH(int, answer);
    StationFixture fx;
    FakeGuardClock clock;
    quietLookups(fx.service, false);
    const QString refused = QStringLiteral("扫描失败, 该单已扫描!");
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, refused, DialogAnswerer::LeaveOpen);
    OrderFlags scanned;
    scanned.scanned = true;
    const QJsonArray lines{outboundLine("L1", kItemA, 2), outboundLine("L2", kItemB, 1)};
    auto detail = openStation<Varo_Dlg_Scan_Detail>(
        QStringLiteral("SF-902"),
        QVector<OutboundHead>{OutboundHead(outboundOrder("OB-3", "CK20261213003", "SF-902", lines, scanned))});
    for (const QString &item : {kItemA, kItemB, kItemA})
        typeAsScanner(detail.get(), item);
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));

    KeysAtMessage keys(
        fx, detail.get(), refused,
        [&] {
            if (cut > 0) {
                typeOnAtPace(detail.get(), code.mid(cut), 23);
            } else if (Varo_KeyGuard::isNumber(code)) {
                typeAsScanner(detail.get(), code);
            } else {
                typeAsPerson(detail.get(), code, false);
                pauseTyping(1300);
                clock.advance(1300);
                // Its pause, as the guard sees it: the event loop looks.
                QVERIFY(QTest::qWaitFor(
                    [&] { return !Varo_KeyGuard::typingKeptBy(Varo_ScanHome::of(detail.get())); }));
            }
        },
        KeysAtMessage::Answer(answer));
    if (cut > 0) {
        pauseTyping(Varo_KeyGuard::kTypingPauseMs);
        typeAtPace(detail.get(), code.left(cut), 23, false);
        pressDuringTyping(detail.get(), Qt::Key_F5, 23);
    } else {
        pressAsPerson(detail.get(), Qt::Key_F5);
    }
    QTRY_VERIFY(keys.openAfterKeys);
    QTRY_COMPARE(fx.messages(), QStringList{refused} + after);
    QVERIFY(handedOutByNow());
    QCOMPARE(fx.messages(), QStringList{refused} + after);
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));
    QCOMPARE(fx.errorTones(), errorTones);
    QVERIFY(detail->isVisible());
    QVERIFY(fx.service.calls(kPass).isEmpty());
    auto *echo = detail->findChild<QLabel *>("label_input");
    QVERIFY2(!echo->isVisible(), qPrintable(echo->text()));

    clock.advance(Varo_KeyGuard::kTypingPauseMs);
    pressAsPerson(detail.get(), Qt::Key_F2);
    typeAsPerson(detail.get(), kItemA);
    QCOMPARE(counts(*detail), (QStringList{"1", "0"}));
    QCOMPARE(fx.errorTones(), errorTones);
}

void TestDlgScanDetail::itemTypedByAPersonIsCounted_data()
{
    addPersonsPaceRows(kItemA);
}

// A person types the barcode as they read it, with pauses: the whole code
// is counted.
void TestDlgScanDetail::itemTypedByAPersonIsCounted()
{
    QFETCH(QString, head);
    StationFixture fx;
    quietLookups(fx.service, false);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-901"), twoItemOrder());
    typeAtPersonsPace(detail.get(), kItemA, head);
    QCOMPARE(counts(*detail), (QStringList{"1", "0"}));
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(!detail->findChild<QLabel *>("label_input")->isVisible());
}

// A person types an item into the check, pauses, and goes on while the
// check works (a long step holds it): what was kept meanwhile goes on from
// the keys the echo shows, one barcode.
void TestDlgScanDetail::personsKeysGoOnAcrossTheChecksWork_data()
{
    QTest::addColumn<int>("under");           // keys typed while the check works, then a pause
    QTest::addColumn<bool>("returnAsItEnds"); // the Return after them reaches the check before it hands them out
    QTest::newRow("three keys") << 3 << false;
    QTest::newRow("one key") << 1 << false;
    QTest::newRow("the rest, its Return as the work ends") << 9 << true;
}

void TestDlgScanDetail::personsKeysGoOnAcrossTheChecksWork()
{
    QFETCH(int, under);
    QFETCH(bool, returnAsItEnds);
    StationFixture fx;
    FakeGuardClock clock;
    quietLookups(fx.service, false);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-901"), twoItemOrder());
    auto *echo = detail->findChild<QLabel *>("label_input");
    typeWithGap(detail.get(), kItemA.left(4), 100, false);
    QCOMPARE(echo->text(), kItemA.left(4));
    pauseTyping(400);
    {
        Varo_KeyGuard::SyncStep working;
        typeWithGap(detail.get(), kItemA.mid(4, under), 100, false);
        QCOMPARE(echo->text(), kItemA.left(4));
    }
    if (returnAsItEnds) {
        // A person's Return, 221 ms after the last key: it ends the item,
        // whatever the check has handed out by then.
        typeWithGaps(detail.get(), QString(), {}, 221);
    } else {
        // One or two keys are no number, but a person's keys all the same:
        // they go on in the echo after the pause.
        pauseTyping(400);
        clock.advance(400);
        QTRY_COMPARE(echo->text(), kItemA.left(4 + under));
        typeWithGap(detail.get(), kItemA.mid(4 + under), 100);
    }
    QTRY_COMPARE(counts(*detail), (QStringList{"1", "0"}));
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(!echo->isVisible());
}

// A person slower than a run's gap (every key a run of its own) types an
// item's first keys while the check looks up its invoice and the rest once
// it is open: the kept keys come first, one barcode.
void TestDlgScanDetail::slowPersonsKeysGoOnAcrossTheOpening()
{
    StationFixture fx;
    FakeGuardClock clock;
    quietLookups(fx.service, false);
    fx.service.script(kInvoice, RouterReply::result({}).heldUntilReleased());
    WhileHeldIn<Varo_Dlg_Scan_Detail> opening(fx.service, kInvoice, [](Varo_Dlg_Scan_Detail *detail) {
        typeWithGap(detail, kItemA.left(3), 200, false);
    });
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-901"), twoItemOrder());
    QVERIFY(opening.acted);
    auto *echo = detail->findChild<QLabel *>("label_input");
    QTRY_VERIFY(!coveredInside(detail.get()));
    typeWithGap(detail.get(), kItemA.mid(3, 1), 200, false);
    // Its pause, as the guard's clock sees it.
    clock.advance(200);
    QTRY_COMPARE(echo->text(), kItemA.left(4));
    typeWithGap(detail.get(), kItemA.mid(4), 200);
    QCOMPARE(counts(*detail), (QStringList{"1", "0"}));
    QCOMPARE(fx.errorTones(), 0);
}

void TestDlgScanDetail::itemsScannedWhileItOpensAreCounted_data()
{
    QTest::addColumn<bool>("byF5"); // F5 pressed after the items, else the confirmation code scanned
    QTest::newRow("the confirmation code") << false;
    QTest::newRow("F5") << true;
}

// The whole parcel scanned while the check still looks up its invoice, then
// the confirmation code or F5: counted once it is open, in order, and
// confirmed.
void TestDlgScanDetail::itemsScannedWhileItOpensAreCounted()
{
    QFETCH(bool, byF5);
    StationFixture fx;
    quietLookups(fx.service, false);
    fx.service.script(kInvoice, RouterReply::result({}).heldUntilReleased());
    WhileHeldIn<Varo_Dlg_Scan_Detail> opening(fx.service, kInvoice, [byF5](Varo_Dlg_Scan_Detail *detail) {
        for (const QString &code : {kItemA, kItemB, kItemA})
            typeAsScanner(detail, code);
        if (byF5)
            pressAsPerson(detail, Qt::Key_F5);
        else
            typeAsScanner(detail, QStringLiteral("kolvex"));
    });
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-901"), twoItemOrder());
    QVERIFY(opening.acted);
    QTRY_COMPARE(detail->result(), 1);
    QCOMPARE(counts(*detail), (QStringList{"2", "1"}));
    QCOMPARE(textsOf(fx.service.lastCall(kPass).params.value("ids")), QStringList{"FO-SF-901"});
    QCOMPARE(fx.errorTones(), 0);
    QVERIFY(fx.messages().isEmpty());
}

void TestDlgScanDetail::confirmRefusesIncompleteCounts()
{
    StationFixture fx;
    quietLookups(fx.service, false);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-900"), sharedBarcodeOrder());
    typeScan(QStringLiteral("X1"));
    pressKey(Qt::Key_F5);
    QTRY_COMPARE(fx.messages(), QStringList{"已扫描数目不等于合计扫描数，请检查后重试"});

    // Totals equal but spread wrongly over the lines: the first wrong row is named.
    auto *tree = detail->findChild<QTreeWidget *>("treeWidget");
    qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(0), 6))->setText("1");
    qobject_cast<QLineEdit *>(tree->itemWidget(tree->topLevelItem(1), 6))->setText("2");
    QTest::keyClick(detail.get(), Qt::Key_F5);
    QTRY_COMPARE(fx.messages().size(), 2);
    QCOMPARE(fx.messages().last(), QStringLiteral("第1行的已扫描数量不等于待扫描数量"));
    QVERIFY(fx.service.calls(kPass).isEmpty());
    QCOMPARE(detail->result(), 0);
}

void TestDlgScanDetail::confirmPrintsAndReports()
{
    if (!pdfToolsAvailable())
        QSKIP("needs poppler-utils");
    StationFixture fx;
    FakePrinter printers(kPrinter);
    printConfig[PrintConfigKey::outboundOrder] = kPrinter;
    printConfig[PrintConfigKey::outboundOrderLabel] = kPrinter;
    quietLookups(fx.service, true);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-900"), sharedBarcodeOrder());
    for (int i = 0; i < 3; ++i)
        typeScan(QStringLiteral("X1"));
    typeScan(QStringLiteral("kolvex")); // the confirmation code, in any case

    QTRY_COMPARE_WITH_TIMEOUT(detail->result(), 1, 30000);
    QCOMPARE(textsOf(fx.service.lastCall(kPass).params.value("ids")), QStringList{"FO-SF-900"});
    QCOMPARE(textsOf(fx.service.lastCall(kReport).params.value("ids")), QStringList{"OB-1"});
    QCOMPARE(fx.messages(), QStringList{"出库单已打印完成"});
    const QStringList jobs = printers.jobs();
    QCOMPARE(jobs.size(), 2); // the order, then its label
    QVERIFY2(pdfText(jobs.first()).contains("CK20261213001"), qPrintable(pdfText(jobs.first())));
    if (barcodeDecoderAvailable()) {
        const auto decoded = decodeBarcode(pdfPageImage(jobs.last(), 1, 203), BarcodeKind::Code39);
        QVERIFY(decoded.has_value());
        QCOMPARE(QString::fromUtf8(*decoded), QStringLiteral("CK20261213001"));
    }
}

void TestDlgScanDetail::failingPrinterSendsNoReport()
{
    StationFixture fx;
    FakePrinter printers(kPrinter);
    printConfig[PrintConfigKey::outboundOrder] = QStringLiteral("不存在的打印机");
    printConfig[PrintConfigKey::outboundOrderLabel] = QStringLiteral("不存在的打印机");
    quietLookups(fx.service, true);
    auto detail = openStation<Varo_Dlg_Scan_Detail>(QStringLiteral("SF-900"), sharedBarcodeOrder());
    for (int i = 0; i < 3; ++i)
        typeScan(QStringLiteral("X1"));
    pressKey(Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(detail->result(), 1, 30000); // passed all the same
    QCOMPARE(fx.service.calls(kPass).size(), 1);
    QVERIFY(fx.service.calls(kReport).isEmpty());
    QCOMPARE(fx.messages().size(), 1);
    QVERIFY2(fx.messages().first().startsWith("出库单打印失败"), qPrintable(fx.messages().first()));
    QVERIFY(printers.jobs().isEmpty());
}

QTEST_MAIN(TestDlgScanDetail)
#include "tst_dlg_scan_detail.moc"
