// The sorting wall's bindings and operations over the stand-in LED kit:
// reading and writing led.config, the text a panel gets (padding, font, area),
// boxes without an address, and the panel test. Panels are listeners on
// loopback addresses.

#include "picking/Varo_LedConfig.h"
#include "platform/LedOperation.h"
#include "platform/Varo_SafeSave.h"
#include "tests/support/LedPanelListener.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using varo::test::LedPanelListener;
using varo::test::LedPanelMessage;
using varo::test::LogCapture;
using varo::test::StandInKit;

namespace {

// Eight spaces appended to every text a panel receives; clearing a panel sends this padding alone,
// as panelGetsThePaddedNameInItsFont shows.
const QString kPad = QStringLiteral("        ");

// Writes the bytes as given, truncating any earlier file. QVERIFY in a void helper returns only
// from the helper, so a failed open is recorded but the calling test goes on. An empty QByteArray
// leaves a zero-length file, which readsTheFileAtStart treats as damaged, unlike having no file at
// all.
void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class tst_LedConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void firstTextCreatesTheDriver();
    void readsTheFileAtStart_data();
    void readsTheFileAtStart();
    void writesTheWholeObjectIndented();
    void failedSaveKeepsTheFileAndSaysWhy();
    void fullDiskKeepsTheFileAndSaysWhy();
    void unreadableFileIsKeptAsideAndLogged_data();
    void unreadableFileIsKeptAsideAndLogged();
    void panelGetsThePaddedNameInItsFont();
    void boxWithoutAddressSendsNothing_data();
    void boxWithoutAddressSendsNothing();
    void testShowsTheNameThenClears();
    void testStopsAtTheFirstFailure();
    void testFailsWhenClearingFails();

private:
    // Made the current directory in initTestCase, so the bare names led.config and led.config.bad
    // resolve inside it and are removed along with it.
    QTemporaryDir workDir;
    // The directory current before initTestCase, restored in cleanupTestCase so the temporary
    // directory is no longer current when it is deleted.
    QString savedDir;
    LedPanelListener panel{QStringLiteral("127.0.0.2")};
    // Counts calls by name (LV_CreateProgram, LV_Send) and open programs; init resets it so every
    // count covers one test.
    StandInKit kit;
};

// Order matters: the directory changes before any test touches led.config, and the panel listens
// before any send. The 300 ms hold is how long ledTestConnect keeps the name shown before
// clearing; testShowsTheNameThenClears samples at 100 ms, inside that hold.
void tst_LedConfig::initTestCase()
{
    QVERIFY(workDir.isValid());
    savedDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    QVERIFY(kit.isOpen());
    QVERIFY(LedPanelListener::startAll({&panel}));
    ledTestConnectHoldMs = 300;
}

// Each test starts with no file, no bindings in memory, a panel answering "ok" and fresh kit
// counts; ledConfig is emptied directly because nothing here calls loadLedConfig.
void tst_LedConfig::init()
{
    panel.clear();
    panel.setAnswer("ok");
    kit.reset();
    QFile::remove(QStringLiteral("led.config"));
    ledConfig = QJsonObject();
}

void tst_LedConfig::cleanupTestCase()
{
    QDir::setCurrent(savedDir);
}

// Depends on running first in slot order, because ledOperation is global and outlives each test.
// An empty address fails yet still creates and loads the driver without building a program; the
// next call reuses the same driver.
void tst_LedConfig::firstTextCreatesTheDriver()
{
    // Runs first: nothing has created the driver yet.
    QVERIFY(!ledOperation);
    QVERIFY(!ledShowText(QString(), QStringLiteral("B1")));
    QVERIFY(ledOperation);
    QVERIFY(ledOperation->isLoaded());
    QCOMPARE(kit.calls("LV_CreateProgram"), 0);
    LedOperation *first = ledOperation;
    QVERIFY(ledShowText(QStringLiteral("127.0.0.2"), QStringLiteral("B1")));
    QCOMPARE(ledOperation, first);
}

void tst_LedConfig::readsTheFileAtStart_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<bool>("damaged"); // for the operator to be told

    const QJsonObject bound{{"B-1", QJsonObject{{"ip", "127.0.0.2"}, {"note", "门口"}}}, {"B-2", QJsonValue()}};
    QTest::newRow("no file") << QByteArray() << QJsonObject() << false;
    QTest::newRow("empty file") << QByteArray("") << QJsonObject() << true;
    QTest::newRow("not JSON") << QByteArray("{\"B-1\": ") << QJsonObject() << true;
    QTest::newRow("an array") << QByteArray("[{\"ip\": \"127.0.0.2\"}]") << QJsonObject() << true;
    QTest::newRow("bindings") << QJsonDocument(bound).toJson() << bound << false;
    QTest::newRow("another's address a number")
        << QByteArray(R"({"B-1": {"ip": "127.0.0.2"}, "B-3": {"ip": 127}})")
        << QJsonObject{{"B-1", QJsonObject{{"ip", "127.0.0.2"}}}, {"B-3", QJsonObject()}} << true;
}

// The stale member shows that loadLedConfig replaces the object rather than merging into it. The
// last check ties reading to sending: box B-1 reaches the panel only where expected keeps B-1, as
// in the bindings row and the row where only B-3's address is wrong.
void tst_LedConfig::readsTheFileAtStart()
{
    QFETCH(QByteArray, content);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, damaged);
    if (!content.isNull())
        writeFile(QStringLiteral("led.config"), content);
    ledConfig = QJsonObject{{"stale", true}};
    loadLedConfig();
    QCOMPARE(ledConfig, expected);
    QCOMPARE(ledConfigReadDamaged(), damaged);
    QCOMPARE(ledShowForBox(PickingBox(QJsonObject{{"id", "B-1"}}), QStringLiteral("B1")), expected.contains("B-1"));
}

// The eight-space indent pins the Indented format: ip sits two levels deep at four spaces a level.
// Listing hidden files too shows that no temporary or backup file is left behind.
void tst_LedConfig::writesTheWholeObjectIndented()
{
    ledConfig = QJsonObject{{"B-1", QJsonObject{{"ip", "127.0.0.2"}, {"note", "x"}}}, {"B-2", QJsonValue()}};
    QVERIFY(writeLedConfig());
    QFile file(QStringLiteral("led.config"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written, QJsonDocument(ledConfig).toJson(QJsonDocument::Indented));
    QVERIFY(written.contains("\n        \"ip\": \"127.0.0.2\""));
    QCOMPARE(readLedConfig(), QString::fromUtf8(written));
    // Nothing is left beside it.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"led.config"});
}

// With a directory in the way, the write fails and sets an error while the directory and its
// content survive. Once it is removed, the same in-memory bindings save and the error clears, so
// the error reflects only the latest write.
void tst_LedConfig::failedSaveKeepsTheFileAndSaysWhy()
{
    // A folder where the file should be: the save cannot replace it.
    QVERIFY(QDir().mkdir(QStringLiteral("led.config")));
    writeFile(QStringLiteral("led.config/keep"), "old");
    ledConfig = QJsonObject{{"B-1", QJsonObject{{"ip", "127.0.0.2"}}}};
    QVERIFY(!writeLedConfig());
    QVERIFY(!ledConfigWriteError().isEmpty());
    QVERIFY(QFileInfo(QStringLiteral("led.config")).isDir());
    QVERIFY(QFile::exists(QStringLiteral("led.config/keep")));
    // The bindings stay in memory.
    QCOMPARE(ledConfig.value("B-1").toObject().value("ip").toString(), QStringLiteral("127.0.0.2"));
    QVERIFY(QDir(QStringLiteral("led.config")).removeRecursively());

    QVERIFY(writeLedConfig());
    QVERIFY(ledConfigWriteError().isEmpty());
}

// Both limits, no space and 40 bytes, must fail and leave the earlier file byte for byte, with a
// warning naming the file.
void tst_LedConfig::fullDiskKeepsTheFileAndSaysWhy()
{
    const QByteArray before = QJsonDocument(QJsonObject{{"B-1", QJsonObject{{"ip", "127.0.0.2"}}}}).toJson();
    writeFile(QStringLiteral("led.config"), before);
    loadLedConfig();
    ledConfig.insert("B-2", QJsonObject{{"ip", "127.0.0.3"}});
    for (const qint64 spaceLeft : {qint64(0), qint64(40)}) {
        SafeSave::TestFaults faults;
        faults.spaceLeft = spaceLeft;
        SafeSave::setTestFaults(faults);
        LogCapture log;
        const bool written = writeLedConfig();
        // Cleared before any check, so a failing QVERIFY cannot leave the fault active for later
        // tests.
        SafeSave::setTestFaults({});
        QVERIFY(!written);
        QVERIFY(!ledConfigWriteError().isEmpty());
        QCOMPARE(readLedConfig().toUtf8(), before);
        QVERIFY(!log.warningsWith({"led.config", "could not be saved"}).isEmpty());
    }
}

void tst_LedConfig::unreadableFileIsKeptAsideAndLogged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QJsonObject>("kept"); // what is read of it
    QTest::addColumn<QStringList>("warning");
    const QStringList unreadable{"led.config", "not a bindings object"};
    QTest::newRow("cut short") << QByteArray("{\"B-1\": {\"ip\": \"127.0") << QJsonObject() << unreadable;
    // What a crash can leave: no bindings in it, but no fresh start either.
    QTest::newRow("empty") << QByteArray("") << QJsonObject() << unreadable;
    QTest::newRow("blank") << QByteArray(" \r\n\t \n") << QJsonObject() << unreadable;
    QTest::newRow("NUL-filled") << QByteArray(48, '\0') << QJsonObject() << unreadable;
    QTest::newRow("bindings, then NULs") << QByteArray("{\"B-1\": {\"ip\": \"127.0.0.2\"}}") + QByteArray(8, '\0')
                                         << QJsonObject() << unreadable;
    // Valid JSON with values of the wrong type is damaged too: the rest is
    // read, a null (a box looked up, never bound) is no damage.
    QTest::newRow("address a number")
        << QByteArray(R"({"B-1": {"ip": 127, "note": "门口"}, "B-3": null})")
        << QJsonObject{{"B-1", QJsonObject{{"note", "门口"}}}, {"B-3", QJsonValue::Null}}
        << QStringList{"led.config holds values of the wrong type (B-1.ip)"};
    QTest::newRow("binding a text")
        << QByteArray(R"({"B-1": "127.0.0.2", "B-3": {"ip": "127.0.0.3"}})")
        << QJsonObject{{"B-3", QJsonObject{{"ip", "127.0.0.3"}}}}
        << QStringList{"led.config holds values of the wrong type (B-1)"};
}

// Reading never renames the damaged file; only the first successful write moves the old bytes to
// led.config.bad. The damaged flag stays true after that write because lost bindings are not
// recovered. The final removal keeps later tests from finding a .bad file.
void tst_LedConfig::unreadableFileIsKeptAsideAndLogged()
{
    QFETCH(QByteArray, content);
    QFETCH(QJsonObject, kept);
    QFETCH(QStringList, warning);
    writeFile(QStringLiteral("led.config"), content);
    LogCapture log;
    loadLedConfig();
    QCOMPARE(ledConfig, kept);
    QVERIFY(!log.warningsWith(warning).isEmpty());
    // Reading moves nothing; the first save keeps the old text aside.
    QVERIFY(!QFile::exists(QStringLiteral("led.config.bad")));
    ledConfig.insert("B-2", QJsonObject{{"ip", "127.0.0.3"}});
    QVERIFY(writeLedConfig());
    // What was lost stays lost: the operator is still to be told.
    QVERIFY(ledConfigReadDamaged());
    QFile bad(QStringLiteral("led.config.bad"));
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), content);
    QVERIFY(!log.warningsWith({"led.config", "kept as led.config.bad"}).isEmpty());
    QCOMPARE(QJsonDocument::fromJson(readLedConfig().toUtf8()).object(), ledConfig);
    QVERIFY(QFile::remove(QStringLiteral("led.config.bad")));
}

// Font, colour, area and program size come from the first message: a 64x12 text area inside a
// 64x16 program. No program stays open after the two sends.
void tst_LedConfig::panelGetsThePaddedNameInItsFont()
{
    QVERIFY(ledShowText(QStringLiteral("127.0.0.2"), QStringLiteral("3号格")));
    QVERIFY(ledShowText(QStringLiteral("127.0.0.2"), QString()));
    QCOMPARE(panel.texts(), (QStringList{QStringLiteral("3号格") + kPad, kPad}));
    const LedPanelMessage m = panel.messages().first();
    QCOMPARE(m.faceName, QStringLiteral("宋体"));
    QCOMPARE(m.pointSize, 10);
    QCOMPARE(m.colour, 255);
    QCOMPARE(m.area, QRect(0, 0, 64, 12));
    QCOMPARE(m.programWidth, 64);
    QCOMPARE(m.programHeight, 16);
    QCOMPARE(kit.openPrograms(), 0);
}

void tst_LedConfig::boxWithoutAddressSendsNothing_data()
{
    QTest::addColumn<QString>("boxId");
    QTest::addColumn<QJsonValue>("member"); // undefined: no member
    QTest::addColumn<bool>("sent");

    QTest::newRow("bound") << "B-1" << QJsonValue(QJsonObject{{"ip", "127.0.0.2"}}) << true;
    QTest::newRow("no member") << "B-1" << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("null member") << "B-1" << QJsonValue() << false;
    QTest::newRow("object without ip") << "B-1" << QJsonValue(QJsonObject{{"note", "x"}}) << false;
    QTest::newRow("ip not a string") << "B-1" << QJsonValue(QJsonObject{{"ip", 127}}) << false;
    QTest::newRow("empty ip") << "B-1" << QJsonValue(QJsonObject{{"ip", ""}}) << false;
    QTest::newRow("incomplete ip") << "B-1" << QJsonValue(QJsonObject{{"ip", "192.168."}}) << false;
    QTest::newRow("row without a box") << "" << QJsonValue(QJsonValue::Undefined) << false;
}

// An undefined member means nothing is inserted; an empty boxId builds a box from an empty object.
// Afterwards the member always exists, because ledShowForBox inserts null for an absent box. This
// is the null that the file-reading rows treat as looked up but never bound, not as damage.
void tst_LedConfig::boxWithoutAddressSendsNothing()
{
    QFETCH(QString, boxId);
    QFETCH(QJsonValue, member);
    QFETCH(bool, sent);
    if (!member.isUndefined())
        ledConfig.insert(boxId, member);
    const PickingBox box(boxId.isEmpty() ? QJsonObject() : QJsonObject{{"id", boxId}, {"name", "B1"}});

    QCOMPARE(ledShowForBox(box, QStringLiteral("B1")), sent);
    QCOMPARE(panel.texts(), sent ? QStringList{QStringLiteral("B1") + kPad} : QStringList());
    if (!sent)
        QCOMPARE(kit.calls("LV_CreateProgram"), 0);
    // The lookup leaves a member; an absent one becomes null.
    QVERIFY(ledConfig.contains(boxId));
    if (member.isUndefined())
        QVERIFY(ledConfig.value(boxId).isNull());
}

// The 100 ms timer fires inside the 300 ms hold, so only the name has arrived by then; the
// clearing send of kPad follows. Parenting the timer to context destroys it when the test returns,
// so it cannot fire later.
void tst_LedConfig::testShowsTheNameThenClears()
{
    QObject context; // the timer dies with the test
    bool sawNameWhileWaiting = false;
    QTimer::singleShot(100, &context, [&] { sawNameWhileWaiting = panel.texts() == QStringList{"B7" + kPad}; });
    QVERIFY(ledTestConnect(QStringLiteral("127.0.0.2"), QStringLiteral("B7")));
    QVERIFY(sawNameWhileWaiting);
    QCOMPARE(panel.texts(), (QStringList{"B7" + kPad, kPad}));
}

// A zero-delay timer fires only if the event loop runs, so waited staying false shows that the
// failed send returned without holding. An empty address fails before any send, leaving LV_Send at
// one.
void tst_LedConfig::testStopsAtTheFirstFailure()
{
    // Nothing listens on 127.0.0.9: one send, no wait, no clearing send.
    QObject context;
    bool waited = false;
    QTimer::singleShot(0, &context, [&] { waited = true; });
    QVERIFY(!ledTestConnect(QStringLiteral("127.0.0.9"), QStringLiteral("B7")));
    QVERIFY(!waited);
    QCOMPARE(kit.calls("LV_Send"), 1);
    QVERIFY(!ledTestConnect(QString(), QStringLiteral("B7")));
    QCOMPARE(kit.calls("LV_Send"), 1);
}

// The answer changes after 50 ms, inside the hold, so the name send succeeds and the clearing send
// gets "error 7"; its number becomes lastErrorCode. init restores "ok" for the next test.
void tst_LedConfig::testFailsWhenClearingFails()
{
    QObject context;
    QTimer::singleShot(50, &context, [&] { panel.setAnswer("error 7"); });
    QVERIFY(!ledTestConnect(QStringLiteral("127.0.0.2"), QStringLiteral("B7")));
    QCOMPARE(panel.texts(), (QStringList{"B7" + kPad, kPad}));
    QCOMPARE(ledOperation->lastErrorCode(), 7);
}

QTEST_MAIN(tst_LedConfig)
#include "tst_ledconfig.moc"
