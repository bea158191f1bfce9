// The LED panel driver over the stand-in kit: loading by full path, what a
// send hands the controller, the kit's failures, addresses refused before the
// kit is called, and a kit that lacks entry points. Panels are listeners on
// loopback addresses.

#include "platform/LedOperation.h"
#include "tests/support/LedPanelListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QTest>

using varo::test::LedPanelListener;
using varo::test::LedPanelMessage;
using varo::test::StandInKit;

// One panel listener and one kit serve every slot, and init resets both, so message lists and call
// counts reflect only the current slot.
class tst_LedOperation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void withoutKit_data();
    void withoutKit();
    void loadsEveryEntryPointFromTheProgramFolder();
    void sendHandsThePanelOneLine();
    void kitFailureKeepsItsCode_data();
    void kitFailureKeepsItsCode();
    void addressRefusedBeforeTheKit_data();
    void addressRefusedBeforeTheKit();
    void missingEntryPointsAreNeverCalled();

private:
    LedPanelListener panel{QStringLiteral("127.0.0.2")};
    StandInKit kit;
};

void tst_LedOperation::initTestCase()
{
    // Prints the kit's path if it did not open, since every later slot depends on it.
    QVERIFY2(kit.isOpen(), qPrintable(kit.path()));
    QVERIFY(LedPanelListener::startAll({&panel}));
}

void tst_LedOperation::init()
{
    panel.clear();
    panel.setAnswer("ok");
    panel.setSilent(false);
    // Clears the kit's call counts and any failure queued by failNext.
    kit.reset();
}

void tst_LedOperation::withoutKit_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("absent file")
        << QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("absent/libLV_LED_U.so");
    // A bare file name is not looked up on the library search path, even though a kit of that name
    // exists.
    QTest::newRow("relative name is never searched") << QStringLiteral("libLV_LED_U.so");
    QTest::newRow("not a library") << QCoreApplication::applicationFilePath() + QStringLiteral(".missing");
}

void tst_LedOperation::withoutKit()
{
    QFETCH(QString, path);
    LedOperation led(path);
    QVERIFY(!led.isLoaded());
    // With no library loaded, the module handle stays null.
    QVERIFY(!led.entryPoints().module);
    QVERIFY(!led.sendText("127.0.0.2", "B1", QFont("宋体", 10), 255));
    QVERIFY(!led.ledTest("127.0.0.2"));
    // A missing library sets neither an error code nor an error text; those are kept for failures
    // reported by the kit.
    QCOMPARE(led.lastErrorCode(), 0);
    QVERIFY(led.errorText().isEmpty());
    // The kit opened by this test object is never called when loading from another path fails.
    QCOMPARE(kit.calls("LV_CreateProgram"), 0);
    QVERIFY(panel.messages().isEmpty());
}

void tst_LedOperation::loadsEveryEntryPointFromTheProgramFolder()
{
    // The default constructor loads from this same path in the program folder.
    QCOMPARE(LedKitEntryPoints::defaultPath(), kit.path());
    LedOperation led;
    QVERIFY(led.isLoaded());
    const LedKitEntryPoints &points = led.entryPoints();
    QVERIFY(points.module);
    // Every slot after the module is one bound export, in the kit's order.
    const auto *bound = reinterpret_cast<void *const *>(&points.LV_CreateProgram);
    // Reads the 31 function pointers after module as one array, so LedKitEntryPoints must declare
    // them contiguously in exportNames order.
    for (int i = 0; i < 31; ++i)
        QVERIFY2(bound[i], LedKitEntryPoints::exportNames[i]);
    // Pins two positions in that order: index 14 is LV_Send and index 30, the last, is
    // LV_GetError.
    QCOMPARE(QString(LedKitEntryPoints::exportNames[14]), QStringLiteral("LV_Send"));
    QCOMPARE(QString(LedKitEntryPoints::exportNames[30]), QStringLiteral("LV_GetError"));
}

void tst_LedOperation::sendHandsThePanelOneLine()
{
    LedOperation led;
    QFont font(QStringLiteral("宋体"), 10);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    // The Chinese character, backslash, newline and trailing spaces must all arrive unchanged,
    // with no escaping or trimming.
    QVERIFY(led.sendText("127.0.0.2", QStringLiteral("3号格 \\ a\nb        "), font, 255));
    QCOMPARE(led.lastErrorCode(), 0);

    QCOMPARE(panel.messages().size(), 1);
    const LedPanelMessage m = panel.messages().first();
    QCOMPARE(m.address, QStringLiteral("127.0.0.2"));
    QCOMPARE(m.text, QStringLiteral("3号格 \\ a\nb        "));
    QCOMPARE(m.faceName, QStringLiteral("宋体"));
    QCOMPARE(m.pointSize, 10);
    QCOMPARE(m.colour, 255);
    // Bold, italic and underline set on the QFont are not passed on; the controller receives 0 for
    // each.
    QCOMPARE(m.bold, 0);
    QCOMPARE(m.italic, 0);
    QCOMPARE(m.underline, 0);
    // The text area is 64 by 12 inside a program of 64 by 16.
    QCOMPARE(m.area, QRect(0, 0, 64, 12));
    QCOMPARE(m.programWidth, 64);
    QCOMPARE(m.programHeight, 16);
    QCOMPARE(m.colourType, 2);
    // The program created for the send is deleted again before sendText returns.
    QCOMPARE(kit.openPrograms(), 0);

    // An empty text goes out unchanged; a long family is cut to its field;
    // leading zeros of the address are dropped.
    const QString longFamily = QString(40, QLatin1Char('F'));
    QVERIFY(led.sendText("127.000.000.002", QString(), QFont(longFamily, 12), 0x00FF00));
    QCOMPARE(panel.messages().size(), 2);
    const LedPanelMessage blank = panel.messages().last();
    QCOMPARE(blank.address, QStringLiteral("127.0.0.2"));
    QCOMPARE(blank.text, QString());
    QCOMPARE(blank.faceName, longFamily.left(31));
    QCOMPARE(blank.pointSize, 12);
    QCOMPARE(blank.colour, 0x00FF00);
}

void tst_LedOperation::kitFailureKeepsItsCode_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QByteArray>("failingExport"); // empty: the panel itself fails
    QTest::addColumn<QByteArray>("panelAnswer");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("panelMessages");

    // code is both the failure injected into the export and the expected lastErrorCode. In rows
    // without a failing export, it comes from the panel instead: the answer "error 7" gives 7, no
    // listener gives 4, and a silent listener gives 5.
    QTest::newRow("adding the program") << "127.0.0.2" << QByteArray("LV_AddProgram") << QByteArray("ok") << false << 7
                                        << 0;
    QTest::newRow("adding the text area")
        << "127.0.0.2" << QByteArray("LV_QuickAddSingleLineTextArea") << QByteArray("ok") << false << 7 << 0;
    QTest::newRow("the transfer") << "127.0.0.2" << QByteArray("LV_Send") << QByteArray("ok") << false << 7 << 0;
    // The controller receives the message and then refuses it, so one message is counted.
    QTest::newRow("the controller refuses") << "127.0.0.2" << QByteArray() << QByteArray("error 7") << false << 7 << 1;
    QTest::newRow("no controller at the address") << "127.0.0.9" << QByteArray() << QByteArray("ok") << false << 4 << 0;
    // The silent listener receives the message but never answers.
    QTest::newRow("the controller never answers") << "127.0.0.2" << QByteArray() << QByteArray("ok") << true << 5 << 1;
}

void tst_LedOperation::kitFailureKeepsItsCode()
{
    QFETCH(QString, ip);
    QFETCH(QByteArray, failingExport);
    QFETCH(QByteArray, panelAnswer);
    QFETCH(bool, silent);
    QFETCH(int, code);
    QFETCH(int, panelMessages);

    LedOperation led;
    if (!failingExport.isEmpty())
        kit.failNext(failingExport.constData(), code);
    panel.setAnswer(panelAnswer);
    panel.setSilent(silent);

    QVERIFY(!led.sendText(ip, QStringLiteral("B1"), QFont("宋体", 10), 255));
    QCOMPARE(led.lastErrorCode(), code);
    QVERIFY(!led.errorText().isEmpty());
    // Every program created is deleted again.
    QCOMPARE(kit.calls("LV_CreateProgram"), 1);
    // The program is deleted exactly once, whichever step failed.
    QCOMPARE(kit.calls("LV_DeleteProgram"), 1);
    QCOMPARE(kit.openPrograms(), 0);
    QCOMPARE(panel.messages().size(), panelMessages);

    // The next send starts afresh.
    panel.setSilent(false);
    panel.setAnswer("ok");
    // After a failure, the next send succeeds and resets lastErrorCode to 0.
    QVERIFY(led.sendText("127.0.0.2", QStringLiteral("B1"), QFont("宋体", 10), 255));
    QCOMPARE(led.lastErrorCode(), 0);
}

void tst_LedOperation::addressRefusedBeforeTheKit_data()
{
    QTest::addColumn<QString>("ip");
    QTest::newRow("empty") << QString();
    QTest::newRow("incomplete") << QStringLiteral("192.168.");
    QTest::newRow("five numbers") << QStringLiteral("1.2.3.4.5");
    QTest::newRow("40 characters") << QStringLiteral("127.0.0.2").leftJustified(40, QLatin1Char('0'));
    QTest::newRow("number above 255") << QStringLiteral("127.0.0.256");
    // Surrounding spaces are not trimmed; the address is refused as it stands.
    QTest::newRow("spaces around") << QStringLiteral(" 127.0.0.2");
    QTest::newRow("with a port") << QStringLiteral("127.0.0.2:5005");
    QTest::newRow("a host name") << QStringLiteral("localhost");
}

void tst_LedOperation::addressRefusedBeforeTheKit()
{
    QFETCH(QString, ip);
    LedOperation led;
    QVERIFY(!led.sendText(ip, QStringLiteral("B1"), QFont("宋体", 10), 255));
    QVERIFY(!led.ledTest(ip));
    // A refused address sets no error code, and neither LV_CreateProgram nor LV_LedTest is ever
    // reached.
    QCOMPARE(led.lastErrorCode(), 0);
    QCOMPARE(kit.calls("LV_CreateProgram"), 0);
    QCOMPARE(kit.calls("LV_LedTest"), 0);
    QVERIFY(panel.messages().isEmpty());
}

void tst_LedOperation::missingEntryPointsAreNeverCalled()
{
    // The variant lacks LV_QuickAddSingleLineTextArea and LV_Send.
    StandInKit partial(QStringLiteral("libLV_LED_U_partial.so"));
    QVERIFY(partial.isOpen());
    // Loading succeeds although exports are missing; each missing one is left null.
    LedOperation led(partial.path());
    QVERIFY(led.isLoaded());
    QVERIFY(!led.entryPoints().LV_Send);
    QVERIFY(!led.entryPoints().LV_QuickAddSingleLineTextArea);
    QVERIFY(led.entryPoints().LV_CreateProgram);

    // With an export missing, sendText stops before creating a program, so none is created or left
    // open.
    QVERIFY(!led.sendText("127.0.0.2", QStringLiteral("B1"), QFont("宋体", 10), 255));
    QCOMPARE(led.lastErrorCode(), 0);
    QCOMPARE(partial.calls("LV_CreateProgram"), 0);
    QCOMPARE(partial.openPrograms(), 0);
    QVERIFY(panel.messages().isEmpty());
    // What the variant has still works.
    QVERIFY(led.ledTest("127.0.0.2"));
    QCOMPARE(panel.messages().size(), 1);
    QVERIFY(panel.messages().first().isTest);
}

QTEST_MAIN(tst_LedOperation)
#include "tst_ledoperation.moc"
