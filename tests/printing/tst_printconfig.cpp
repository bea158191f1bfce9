// The print settings store, each case in a fresh temporary working directory.

#include "platform/Varo_SafeSave.h"
#include "printing/Varo_CaiNiaoPrint.h"
#include "printing/Varo_PrintConfig.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using varo::test::LogCapture;

namespace {

using Getter = std::function<QVariant()>;
using Setter = std::function<bool()>;

// Getters by name, so tables can name them.
const QMap<QString, Getter> &getters()
{
    // Built once on first call and kept for the whole run, so every data table can name a getter
    // by its key and the test body can call it without a switch. Keys with an argument in
    // brackets, such as "getFreightOrderPrinter(c1)", stand for one call with that fixed argument.
    // Each lambda wraps its result in a QVariant so rows of different types compare the same way.
    // gettersAddMissingKeysAsNull_data checks its rows against these keys, so a getter added here
    // also needs a row there.
    static const QMap<QString, Getter> all = {
        {"getSfWaybillType", [] { return QVariant(getSfWaybillType()); }},
        {"getPickOrderPrinter", [] { return QVariant(getPickOrderPrinter()); }},
        {"getOutboundOrderPrinter", [] { return QVariant(getOutboundOrderPrinter()); }},
        {"getOutboundOrderLabelPrinter", [] { return QVariant(getOutboundOrderLabelPrinter()); }},
        {"getPutawayOrderPrinter", [] { return QVariant(getPutawayOrderPrinter()); }},
        {"getOutboundOrderPaperType", [] { return QVariant(getOutboundOrderPaperType()); }},
        {"getFreightOrderPrinter(c1)", [] { return QVariant(getFreightOrderPrinter("c1")); }},
        {"isSkipScan", [] { return QVariant(isSkipScan()); }},
        {"isScanBatchCommit", [] { return QVariant(isScanBatchCommit()); }},
        {"isPackBatchCommit", [] { return QVariant(isPackBatchCommit()); }},
        {"isPickBatchCommit", [] { return QVariant(isPickBatchCommit()); }},
        {"isSendBatchCommit", [] { return QVariant(isSendBatchCommit()); }},
        {"getCaiNiaoPrintRect", [] { return QVariant(getCaiNiaoPrintRect()); }},
        {"getCaiNiaoHtkyPrintRect", [] { return QVariant(getCaiNiaoHtkyPrintRect()); }},
        {"getOutboundOrderPrintLineCount", [] { return QVariant(getOutboundOrderPrintLineCount()); }},
        {"getPickingOrderPrintLineCount", [] { return QVariant(getPickingOrderPrintLineCount()); }},
        {"getOutboundPrintSleepTime", [] { return QVariant(getOutboundPrintSleepTime()); }},
        {"getCollectionFreightList", [] { return QVariant(getCollectionFreightList()); }},
        {"isCollectionFreight(f1)", [] { return QVariant(isCollectionFreight("f1")); }},
    };
    return all;
}

// The name is relative, so it reads from whatever folder init made current. A file that cannot be
// opened, whether missing or a folder, gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &name = QStringLiteral("print.config"))
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that are not JSON, or that hold an array, parse to an empty object, so a comparison fails
// cleanly instead of stopping the run.
QJsonObject fileObject()
{
    return QJsonDocument::fromJson(fileBytes()).object();
}

} // namespace

// Lets a std::function be stored in a QTest data column; settersStoreAndSave_data needs this for
// its setter column.
Q_DECLARE_METATYPE(Setter)

class TestPrintConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fixedTexts();
    void gettersReadStoredValues_data();
    void gettersReadStoredValues();
    void gettersAddMissingKeysAsNull_data();
    void gettersAddMissingKeysAsNull();
    void startingWritesNothing();
    void settersStoreAndSave_data();
    void settersStoreAndSave();
    void savedFileIsIndentedUtf8();
    void failedSaveKeepsChangeInMemory();
    void fullDiskKeepsThePreviousFile_data();
    void fullDiskKeepsThePreviousFile();
    void collectionSavesOnlyOnChange();
    void collectionReadsNonTextAsEmpty();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void printInitASendsConfiguredRectangle();

private:
    void startWith(const QByteArray &content);
    // Held by pointer so that init can make a new folder for each case and cleanup can drop it at
    // a chosen point.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Saved by init so cleanup can leave the temporary folder before the folder is deleted.
    QString m_previousDir;
};

// The order matters. The current path is saved first, then the empty folder is made current, and
// only then is the store reloaded, so no case sees settings left in memory by the one before.
void TestPrintConfig::init()
{
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    loadPrintConfig();
}

// The working folder is restored before the reset, so the temporary folder is no longer current
// when it is removed.
void TestPrintConfig::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

// Writes the bytes as given, with no JSON check, so cases can seed broken or wrongly typed files,
// then reloads the store from them. If the open fails, QVERIFY returns from this helper only, but
// QtTest still records the failure.
void TestPrintConfig::startWith(const QByteArray &content)
{
    QFile file(QStringLiteral("print.config"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    loadPrintConfig();
}

// Pins the seven texts in order. Settings are matched by exact text; paperTypeChoosesThePages in
// the order tests shows that "热敏纸(58MM)" in upper case falls back to A4.
void TestPrintConfig::fixedTexts()
{
    const QStringList texts = {sfWaybillTwoPart,   sfWaybillThreePart, sfWaybillThreePartGoods, paperTypeA4,
                               paperTypeThermal58, paperTypeThermal80, paperTypeThermal102};
    QCOMPARE(texts, QStringList({"2联", "3联", "3联(商品)", "A4纸", "热敏纸(58mm)", "热敏纸(80mm)", "热敏纸(102mm)"}));
}

void TestPrintConfig::gettersReadStoredValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QVariant>("expected");

    // The printer getters return a stored name as it is, but turn "无" and any value that is not a
    // string into an empty QString.
    QTest::newRow("printer name") << QByteArray(R"({"pickOrder_config": "前台打印机"})") << "getPickOrderPrinter"
                                  << QVariant("前台打印机");
    QTest::newRow("无 is no printer") << QByteArray(R"({"outboundOrder_config": "无"})") << "getOutboundOrderPrinter"
                                      << QVariant(QString());
    QTest::newRow("label printer 无") << QByteArray(R"({"outboundOrderLabel_config": "无"})")
                                      << "getOutboundOrderLabelPrinter" << QVariant(QString());
    QTest::newRow("putaway printer") << QByteArray(R"({"putawayOrder_config": "P2"})") << "getPutawayOrderPrinter"
                                     << QVariant("P2");
    QTest::newRow("printer as number") << QByteArray(R"({"pickOrder_config": 5})") << "getPickOrderPrinter"
                                       << QVariant(QString());
    // The SF type and paper type getters do not apply the printer rule: they give back "无"
    // unchanged.
    QTest::newRow("SF type unchanged") << QByteArray(R"j({"sf_config": "3联(商品)"})j") << "getSfWaybillType"
                                       << QVariant("3联(商品)");
    QTest::newRow("SF type 无 unchanged")
        << QByteArray(R"({"sf_config": "无"})") << "getSfWaybillType" << QVariant("无");
    QTest::newRow("paper type unchanged")
        << QByteArray(R"({"outboundOrder_paperType_config": "无"})") << "getOutboundOrderPaperType" << QVariant("无");
    QTest::newRow("carrier printer") << QByteArray(R"({"freightOrder_config": {"c1": "SF打印机"}})")
                                     << "getFreightOrderPrinter(c1)" << QVariant("SF打印机");
    QTest::newRow("carrier printer 无") << QByteArray(R"({"freightOrder_config": {"c1": "无"}})")
                                        << "getFreightOrderPrinter(c1)" << QVariant(QString());
    QTest::newRow("carrier missing") << QByteArray(R"({"freightOrder_config": {"c2": "X"}})")
                                     << "getFreightOrderPrinter(c1)" << QVariant(QString());
    QTest::newRow("carrier printers not an object")
        << QByteArray(R"({"freightOrder_config": "X"})") << "getFreightOrderPrinter(c1)" << QVariant(QString());
    // A flag reads true only from a JSON boolean. The text "true" and the number 1 both read as
    // false.
    QTest::newRow("flag true") << QByteArray(R"({"SEND_IS_BATCH_COMMIT": true})") << "isSendBatchCommit"
                               << QVariant(true);
    QTest::newRow("flag as text") << QByteArray(R"({"is_skip_scan": "true"})") << "isSkipScan" << QVariant(false);
    QTest::newRow("flag as number") << QByteArray(R"({"PICK_IS_BATCH_COMMIT": 1})") << "isPickBatchCommit"
                                    << QVariant(false);
    QTest::newRow("count") << QByteArray(R"({"outboundOrderPrintLineCount": 12})") << "getOutboundOrderPrintLineCount"
                           << QVariant(12);
    // Counts read as 0 unless the stored value is a whole JSON number: 4.5, the text "300" and
    // 1e12, which is beyond int range, all give 0.
    QTest::newRow("count not whole") << QByteArray(R"({"pickingOrderPrintLineCount": 4.5})")
                                     << "getPickingOrderPrintLineCount" << QVariant(0);
    QTest::newRow("count as text") << QByteArray(R"({"outboundPrintSleepTime": "300"})") << "getOutboundPrintSleepTime"
                                   << QVariant(0);
    QTest::newRow("count too large") << QByteArray(R"({"outboundPrintSleepTime": 1e12})") << "getOutboundPrintSleepTime"
                                     << QVariant(0);
    QTest::newRow("rectangle") << QByteArray(R"({"caiNiaoPrintParam_X": 1, "caiNiaoPrintParam_Y": 2,
                                                 "caiNiaoPrintParam_W": 100, "caiNiaoPrintParam_H": 150})")
                               << "getCaiNiaoPrintRect" << QVariant(QRect(1, 2, 100, 150));
    // Each part of a rectangle is read on its own; parts that are absent count as 0, so a lone X
    // of -3 gives QRect(-3, 0, 0, 0).
    QTest::newRow("HTKY rectangle, X only") << QByteArray(R"({"caiNiao_HTKY_PrintParam_X": -3})")
                                            << "getCaiNiaoHtkyPrintRect" << QVariant(QRect(-3, 0, 0, 0));
    QTest::newRow("collection") << QByteArray(R"({"collectionFreightList": ["f2", "f1"]})")
                                << "getCollectionFreightList" << QVariant(QStringList{"f2", "f1"});
    QTest::newRow("collected") << QByteArray(R"({"collectionFreightList": ["f2", "f1"]})") << "isCollectionFreight(f1)"
                               << QVariant(true);
    // Membership is by whole entry: "f10" does not count as "f1".
    QTest::newRow("not collected: prefix only")
        << QByteArray(R"({"collectionFreightList": ["f10"]})") << "isCollectionFreight(f1)" << QVariant(false);
}

void TestPrintConfig::gettersReadStoredValues()
{
    // Every getter name in the data must match a key of getters() exactly; value() gives an empty
    // function for any other name.
    QFETCH(QByteArray, file);
    QFETCH(QString, getter);
    QFETCH(QVariant, expected);

    startWith(file);
    QCOMPARE(getters().value(getter)(), expected);
}

// Each row names every key its getter looks up and the value it returns when the file has none of
// them.
void TestPrintConfig::gettersAddMissingKeysAsNull_data()
{
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariant>("absent");

    // A null QString wrapped in a QVariant. This is not equal to an empty QVariant, so the text
    // getters must return a QString even when there is nothing stored.
    const QVariant noText(QString{});
    const struct
    {
        const char *getter;
        QStringList keys;
        QVariant absent;
    } rows[] = {
        {"getSfWaybillType", {"sf_config"}, noText},
        {"getPickOrderPrinter", {"pickOrder_config"}, noText},
        {"getOutboundOrderPrinter", {"outboundOrder_config"}, noText},
        {"getOutboundOrderLabelPrinter", {"outboundOrderLabel_config"}, noText},
        {"getPutawayOrderPrinter", {"putawayOrder_config"}, noText},
        {"getOutboundOrderPaperType", {"outboundOrder_paperType_config"}, noText},
        {"getFreightOrderPrinter(c1)", {"freightOrder_config"}, noText},
        {"isSkipScan", {"is_skip_scan"}, false},
        {"isScanBatchCommit", {"SCAN_IS_BATCH_COMMIT"}, false},
        {"isPackBatchCommit", {"PACK_IS_BATCH_COMMIT"}, false},
        {"isPickBatchCommit", {"PICK_IS_BATCH_COMMIT"}, false},
        {"isSendBatchCommit", {"SEND_IS_BATCH_COMMIT"}, false},
        {"getCaiNiaoPrintRect",
         {"caiNiaoPrintParam_X", "caiNiaoPrintParam_Y", "caiNiaoPrintParam_W", "caiNiaoPrintParam_H"},
         QRect(0, 0, 0, 0)},
        {"getCaiNiaoHtkyPrintRect",
         {"caiNiao_HTKY_PrintParam_X", "caiNiao_HTKY_PrintParam_Y", "caiNiao_HTKY_PrintParam_W",
          "caiNiao_HTKY_PrintParam_H"},
         QRect(0, 0, 0, 0)},
        {"getOutboundOrderPrintLineCount", {"outboundOrderPrintLineCount"}, 0},
        {"getPickingOrderPrintLineCount", {"pickingOrderPrintLineCount"}, 0},
        {"getOutboundPrintSleepTime", {"outboundPrintSleepTime"}, 0},
        {"getCollectionFreightList", {"collectionFreightList"}, QStringList()},
        {"isCollectionFreight(f1)", {"collectionFreightList"}, false},
    };
    // Both lists end up in the same sorted order: QMap keeps its keys sorted and QStringList::sort
    // sorts the same way. A getter without a row, or a row without a getter, makes the comparison
    // fail.
    QStringList named;
    for (const auto &row : rows) {
        QTest::newRow(row.getter) << QString(row.getter) << row.keys << row.absent;
        named.append(row.getter);
    }
    named.sort();
    QCOMPARE(named, getters().keys()); // every getter has its row
}

// Runs in an empty folder. Reading a missing key must return the absent value without creating the
// file. The next save must then write each key that was looked up as null. For example, the
// isPackBatchCommit row looks up PACK_IS_BATCH_COMMIT, which the setter then sets to true, so that
// key keeps true instead of null.
void TestPrintConfig::gettersAddMissingKeysAsNull()
{
    QFETCH(QString, getter);
    QFETCH(QStringList, keys);
    QFETCH(QVariant, absent);

    QCOMPARE(getters().value(getter)(), absent);
    QVERIFY(!QFile::exists("print.config"));

    QVERIFY(setPackBatchCommit(true));
    QJsonObject expected{{"PACK_IS_BATCH_COMMIT", true}};
    for (const QString &key : keys)
        if (!expected.contains(key))
            expected.insert(key, QJsonValue::Null);
    QCOMPARE(fileObject(), expected);
}

// Loading with no file at all is not counted as damage, and reads alone write nothing. Hidden is
// included so that a dot-named temporary file would also be seen.
void TestPrintConfig::startingWritesNothing()
{
    loadPrintConfig();
    QVERIFY(!printConfigReadDamaged());
    getPickOrderPrinter();
    isSkipScan();
    QVERIFY(QDir().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each row gives the setter to run, the key it must write, the JSON value expected in the file,
// and the getter that must read the value back. The false and 0 rows check that such values are
// written out, not left out.
void TestPrintConfig::settersStoreAndSave_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QVariant>("read");

    QTest::newRow("setSkipScan") << Setter([] { return setSkipScan(true); }) << "is_skip_scan" << QJsonValue(true)
                                 << "isSkipScan" << QVariant(true);
    QTest::newRow("setScanBatchCommit") << Setter([] { return setScanBatchCommit(true); }) << "SCAN_IS_BATCH_COMMIT"
                                        << QJsonValue(true) << "isScanBatchCommit" << QVariant(true);
    QTest::newRow("setPackBatchCommit") << Setter([] { return setPackBatchCommit(true); }) << "PACK_IS_BATCH_COMMIT"
                                        << QJsonValue(true) << "isPackBatchCommit" << QVariant(true);
    QTest::newRow("setPickBatchCommit") << Setter([] { return setPickBatchCommit(false); }) << "PICK_IS_BATCH_COMMIT"
                                        << QJsonValue(false) << "isPickBatchCommit" << QVariant(false);
    QTest::newRow("setSendBatchCommit") << Setter([] { return setSendBatchCommit(true); }) << "SEND_IS_BATCH_COMMIT"
                                        << QJsonValue(true) << "isSendBatchCommit" << QVariant(true);
    QTest::newRow("setOutboundOrderPrintLineCount")
        << Setter([] { return setOutboundOrderPrintLineCount(4); }) << "outboundOrderPrintLineCount" << QJsonValue(4)
        << "getOutboundOrderPrintLineCount" << QVariant(4);
    QTest::newRow("setPickingOrderPrintLineCount")
        << Setter([] { return setPickingOrderPrintLineCount(7); }) << "pickingOrderPrintLineCount" << QJsonValue(7)
        << "getPickingOrderPrintLineCount" << QVariant(7);
    QTest::newRow("setOutboundPrintSleepTime")
        << Setter([] { return setOutboundPrintSleepTime(0); }) << "outboundPrintSleepTime" << QJsonValue(0)
        << "getOutboundPrintSleepTime" << QVariant(0);
}

// The key starts as the text "old", which none of these setters writes. Afterwards the file must
// hold only the new value and the untouched printer entry.
void TestPrintConfig::settersStoreAndSave()
{
    QFETCH(Setter, setter);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, getter);
    QFETCH(QVariant, read);

    // The previous value is replaced whatever its type.
    startWith(QStringLiteral(R"({"%1": "old", "pickOrder_config": "P1"})").arg(key).toUtf8());
    QVERIFY(setter());
    QCOMPARE(fileObject(), QJsonObject({{key, value}, {"pickOrder_config", "P1"}}));
    QCOMPARE(getters().value(getter)(), read);
}

void TestPrintConfig::savedFileIsIndentedUtf8()
{
    startWith(QByteArray(R"({"pickOrder_config":"打印机A","freightOrder_config":{"c2":"无","c1":"SF"}})"));
    QVERIFY(setOutboundPrintSleepTime(200));
    QCOMPARE(QString::fromUtf8(fileBytes()), QStringLiteral("{\n"
                                                            "    \"freightOrder_config\": {\n"
                                                            "        \"c1\": \"SF\",\n"
                                                            "        \"c2\": \"无\"\n"
                                                            "    },\n"
                                                            "    \"outboundPrintSleepTime\": 200,\n"
                                                            "    \"pickOrder_config\": \"打印机A\"\n"
                                                            "}\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"print.config"});
}

void TestPrintConfig::failedSaveKeepsChangeInMemory()
{
    // A folder in the file's place: nothing can be written there.
    QVERIFY(QDir().mkdir("print.config"));
    // Registered before the call, because QtTest consumes only messages it already expects and
    // fails the case if this warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("print.config"));
    QVERIFY(!setScanBatchCommit(true));
    QVERIFY(isScanBatchCommit());

    QVERIFY(QDir().rmdir("print.config"));
    QVERIFY(setPackBatchCommit(true));
    // The change that failed to save at first is written out by the next save that works.
    QCOMPARE(fileObject(), QJsonObject({{"SCAN_IS_BATCH_COMMIT", true}, {"PACK_IS_BATCH_COMMIT", true}}));
}

void TestPrintConfig::fullDiskKeepsThePreviousFile_data()
{
    // spaceLeft is the byte budget handed to SafeSave's test faults; the row names say where in
    // the write it runs out.
    QTest::addColumn<bool>("inPlace"); // the folder refuses a new file beside it
    QTest::addColumn<qint64>("spaceLeft");
    QTest::newRow("full at once") << false << qint64(0);
    QTest::newRow("full at the end") << false << qint64(200);
    QTest::newRow("in place, full while growing") << true << qint64(10);
}

// The 300 carriers make the file large enough that each budget runs out inside it. The bytes are
// kept in before so they can be compared byte for byte after the failed save.
void TestPrintConfig::fullDiskKeepsThePreviousFile()
{
    QFETCH(bool, inPlace);
    QFETCH(qint64, spaceLeft);
    // A 12 KB file of settings, as a station has it after a while.
    QJsonObject printers;
    for (int i = 0; i < 300; ++i)
        printers.insert(QStringLiteral("carrier%1").arg(i), QStringLiteral("打印机-%1").arg(i));
    startWith(QJsonDocument(QJsonObject{{"freightOrder_config", printers}}).toJson());
    const QByteArray before = fileBytes();

    SafeSave::TestFaults faults;
    faults.spaceLeft = spaceLeft;
    faults.refuseNewFiles = inPlace;
    SafeSave::setTestFaults(faults);
    LogCapture log;
    const bool saved = setSkipScan(true);
    // Faults are cleared before any QVERIFY, because a failing check returns at once and would
    // otherwise leave them active for the cases that follow.
    SafeSave::setTestFaults({});

    QVERIFY(!saved);
    QCOMPARE(fileBytes(), before);
    QVERIFY(!log.warningsWith({"print.config", "could not be saved"}).isEmpty());
    // The change waits in memory for the next save that works.
    QVERIFY(setPackBatchCommit(true));
    // The flag that failed to save reaches the file with the later save of another key.
    QCOMPARE(fileObject().value("is_skip_scan"), QJsonValue(true));
}

// The list keeps the order in which items were added. An add that is already present, or a remove
// that is absent, must not save. Removing the file proves this: if either had saved, the file
// would come back.
void TestPrintConfig::collectionSavesOnlyOnChange()
{
    addCollectionFreight("f1");
    addCollectionFreight("f2");
    QCOMPARE(fileObject().value("collectionFreightList").toArray(), QJsonArray({"f1", "f2"}));

    // A save would bring the file back.
    QVERIFY(QFile::remove("print.config"));
    addCollectionFreight("f1");
    removeCollectionFreight("f3");
    QVERIFY(!QFile::exists("print.config"));
    QCOMPARE(getCollectionFreightList(), QStringList({"f1", "f2"}));

    addCollectionFreight("f3");
    QCOMPARE(fileObject().value("collectionFreightList").toArray(), QJsonArray({"f1", "f2", "f3"}));
    removeCollectionFreight("f1");
    QCOMPARE(fileObject().value("collectionFreightList").toArray(), QJsonArray({"f2", "f3"}));
    QVERIFY(!isCollectionFreight("f1"));

    // The list is stored as given, duplicates included. A remove takes out only the first match,
    // so [f9, f8, f9] becomes [f8, f9].
    setCollectionFreightList({"f9", "f8", "f9"});
    QCOMPARE(fileObject().value("collectionFreightList").toArray(), QJsonArray({"f9", "f8", "f9"}));
    removeCollectionFreight("f9");
    QCOMPARE(getCollectionFreightList(), QStringList({"f8", "f9"}));
}

// Entries that are not text read as empty strings but keep their places, so ["f1", 7, null] reads
// as ["f1", "", ""]. A value that is not an array reads as an empty list.
void TestPrintConfig::collectionReadsNonTextAsEmpty()
{
    startWith(QByteArray(R"({"collectionFreightList": ["f1", 7, null]})"));
    QCOMPARE(getCollectionFreightList(), QStringList({"f1", "", ""}));
    startWith(QByteArray(R"({"collectionFreightList": "f1"})"));
    QCOMPARE(getCollectionFreightList(), QStringList());
    QVERIFY(!isCollectionFreight("f1"));
}

void TestPrintConfig::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QJsonObject>("kept"); // what is read of it
    // Used as a regular expression, which is why the brackets in the wrong-type rows are escaped.
    QTest::addColumn<QString>("warning");
    const QString unreadable = QStringLiteral("print.config is not a settings object");
    QTest::newRow("not JSON") << QByteArray("pickOrder_config=P1\n") << QJsonObject() << unreadable;
    QTest::newRow("cut short") << QByteArray(R"({"pickOrder_config": "P1",)") << QJsonObject() << unreadable;
    QTest::newRow("array") << QByteArray(R"([{"pickOrder_config": "P1"}])") << QJsonObject() << unreadable;
    // What a crash can leave: no settings in it, but no fresh start either.
    QTest::newRow("empty") << QByteArray("") << QJsonObject() << unreadable;
    QTest::newRow("blank") << QByteArray("  \n\t\r\n") << QJsonObject() << unreadable;
    QTest::newRow("NUL-filled") << QByteArray(64, '\0') << QJsonObject() << unreadable;
    QTest::newRow("settings, then NULs") << QByteArray(R"({"pickOrder_config": "P1"})") + QByteArray(16, '\0')
                                         << QJsonObject() << unreadable;
    // Valid JSON with values of the wrong type is damaged too: the rest is
    // read, a null (a key looked up, never set) is no damage.
    QTest::newRow("SF type a number")
        << QByteArray(R"({"sf_config": 5, "pickOrder_config": "P1", "outboundOrder_config": null})")
        << QJsonObject{{"pickOrder_config", "P1"}, {"outboundOrder_config", QJsonValue::Null}}
        << QStringLiteral("print.config holds values of the wrong type \\(sf_config\\);");
    QTest::newRow("printer name an array")
        << QByteArray(R"({"pickOrder_config": ["P1"], "is_skip_scan": false})")
        << QJsonObject{{"is_skip_scan", false}}
        << QStringLiteral("wrong type \\(pickOrder_config\\);");
    // A wrong value inside the carrier object is named by a dotted path; its sibling entries,
    // nulls included, are kept.
    QTest::newRow("carrier printer an array")
        << QByteArray(R"({"freightOrder_config": {"c1": ["SF"], "c2": "P2", "c3": null}})")
        << QJsonObject{{"freightOrder_config", QJsonObject{{"c2", "P2"}, {"c3", QJsonValue::Null}}}}
        << QStringLiteral("wrong type \\(freightOrder_config.c1\\);");
    // 4.5 for the pause is a number, so it is kept and only reads as 0 later, while the text
    // values are dropped and named.
    QTest::newRow("flag as text, count as text")
        << QByteArray(R"({"PACK_IS_BATCH_COMMIT": "true", "caiNiaoPrintParam_W": "100", "outboundPrintSleepTime": 4.5})")
        << QJsonObject{{"outboundPrintSleepTime", 4.5}}
        << QStringLiteral("wrong type \\(PACK_IS_BATCH_COMMIT, caiNiaoPrintParam_W\\);");
}

// A stale print.config.bad holding "older" is written first, to show that the first save replaces
// an older copy. Loading must leave the damaged file as it was and set the damage flag. The first
// save then moves the damaged bytes aside with a warning and writes what was kept. Later saves
// leave the .bad copy alone.
void TestPrintConfig::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(QJsonObject, kept);
    QFETCH(QString, warning);

    QFile stale("print.config.bad");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("older");
    stale.close();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    startWith(content);
    QCOMPARE(printConfig, kept);
    QCOMPARE(getPickOrderPrinter(), kept.value("pickOrder_config").toString());
    QCOMPARE(fileBytes(), content);
    QVERIFY(printConfigReadDamaged());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept as print.config.bad"));
    QVERIFY(setSkipScan(true));
    QCOMPARE(fileBytes("print.config.bad"), content);
    // What was lost stays lost: the operator is still to be told.
    QVERIFY(printConfigReadDamaged());
    QJsonObject saved = kept;
    saved.insert("is_skip_scan", true);
    // getPickOrderPrinter was called above, and a key that is looked up but absent is saved as
    // null.
    if (!saved.contains("pickOrder_config"))
        saved.insert("pickOrder_config", QJsonValue::Null);
    QCOMPARE(fileObject(), saved);

    // Only the first save moves the file aside.
    QVERIFY(setSkipScan(false));
    QCOMPARE(fileBytes("print.config.bad"), content);
}

// The environment variable is set before the control is built, so the control is created under
// that setting.
void TestPrintConfig::printInitASendsConfiguredRectangle()
{
    qputenv("VARO_AX_CONTROLS", Varo_CaiNiaoPrint::classId.toLatin1());
    startWith(QByteArray(R"({"caiNiaoPrintParam_X": 10, "caiNiao_HTKY_PrintParam_H": 180})"));
    Varo_CaiNiaoPrint control;
    // Clears any calls recorded so far, so that only the two calls below are counted.
    control.clearRecordedCalls();

    for (const QRect &rect : {getCaiNiaoPrintRect(), getCaiNiaoHtkyPrintRect()})
        control.printInitA(rect.x(), rect.y(), rect.width(), rect.height(), "VARO_CAINIAO_PRINT");
    const QList<Varo_AxCall> calls = control.recordedCalls();
    QCOMPARE(calls.size(), 2);
    const QString signature = "PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)";
    QCOMPARE(calls[0].signature, signature);
    // Each argument is sent as text in millimetres, top first: X 10 with the rest 0 arrives as
    // "0mm", "10mm", "0mm", "0mm". The fourth argument is the height, as the second call's "180mm"
    // shows.
    QCOMPARE(calls[0].arguments, QVariantList({"0mm", "10mm", "0mm", "0mm", "VARO_CAINIAO_PRINT"}));
    QCOMPARE(calls[1].signature, signature);
    QCOMPARE(calls[1].arguments, QVariantList({"0mm", "0mm", "0mm", "180mm", "VARO_CAINIAO_PRINT"}));

    // Any save writes out the rectangle parts that were looked up but absent, as nulls.
    QVERIFY(setSkipScan(false));
    const QJsonObject saved = fileObject();
    for (const char *key : {"caiNiaoPrintParam_Y", "caiNiaoPrintParam_W", "caiNiaoPrintParam_H",
                            "caiNiao_HTKY_PrintParam_X", "caiNiao_HTKY_PrintParam_Y", "caiNiao_HTKY_PrintParam_W"})
        QVERIFY2(saved.value(key).isNull() && saved.contains(key), key);
    QCOMPARE(saved.value("caiNiaoPrintParam_X"), QJsonValue(10));
    QCOMPARE(saved.value("caiNiao_HTKY_PrintParam_H"), QJsonValue(180));
    qunsetenv("VARO_AX_CONTROLS");
}

QTEST_MAIN(TestPrintConfig)
#include "tst_printconfig.moc"
