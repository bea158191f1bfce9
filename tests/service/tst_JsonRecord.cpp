// The record base: text kept beside the object, presence tests, generic
// get/set, and how each kind of typed getter reads absent, null and
// differently typed values.

#include "service/JsonRecord.h"
#include "service/Varo_Helpers.h"
#include "service/records/FreightOrder.h"
#include "service/records/InventoryItem.h"
#include "service/records/OutboundDetail.h"
#include "service/records/OutboundHead.h"
#include "service/records/OutboundLine.h"

#include <QtTest>

#include <functional>

namespace {

using Reader = std::function<QJsonValue(const QJsonObject &)>;

// Serializes each line back to its object with toJson, keeping order and count, so a list getter's
// result can be compared with a plain JSON array; an empty list gives an empty array.
QJsonArray recordsToArray(const QList<OutboundLine> &lines)
{
    QJsonArray array;
    for (const OutboundLine &line : lines)
        array.append(line.toJson());
    return array;
}

// One representative getter per kind; each turns its result into a JSON
// value so that one table can compare them all.
struct KindReader
{
    // The key the getter under test reads. getterKinds stores the row's value under exactly this
    // key, so it must match the spelling the record class uses, or every row would read the absent
    // default.
    QString key;
    // Builds the record from the given object and wraps the getter's typed result in a QJsonValue,
    // which lets strings, bools, numbers, objects and arrays share one "expected" column.
    Reader read;
};

const QMap<QString, KindReader> &kindReaders()
{
    // A function-local static, built once on first call and shared by every row. A kind missing
    // from the map makes value() return a default KindReader with an empty read, which getterKinds
    // rejects with QVERIFY before calling it.
    static const QMap<QString, KindReader> readers = {
        {"text", {"number", [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).number()); }}},
        {"flag", {"isPrinted", [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).isPrinted()); }}},
        {"number",
         {"standardWeight", [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).standardWeight()); }}},
        {"whole", {"totalCount", [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).totalCount()); }}},
        {"raw", {"time", [](const QJsonObject &o) { return OutboundHead(o).time(); }}},
        {"object", {"freightOrder", [](const QJsonObject &o) { return QJsonValue(OutboundHead(o).freightOrder()); }}},
        {"subrecord",
         {"outboundShipping",
          [](const QJsonObject &o) { return QJsonValue(OutboundDetail(o).outboundShipping().toJson()); }}},
        {"list",
         {"outboundLineList",
          [](const QJsonObject &o) { return QJsonValue(recordsToArray(FreightOrder(o).outboundLineList())); }}},
        {"textlist",
         {"orderNumberList",
          [](const QJsonObject &o) {
              // fromStringList turns the getter's QStringList into an array of strings, so an
              // element the getter read as "" appears as "" in the comparison.
              return QJsonValue(QJsonArray::fromStringList(FreightOrder(o).orderNumberList()));
          }}},
    };
    return readers;
}

// Presence-checked getters: the has-test and the getter's value.
struct CheckedReader
{
    // The key that objectWith stores the row's value under; it must be the key the has-test and
    // the getter both look at.
    QString key;
    // Wraps the record's has-method, which reports presence separately from the value the getter
    // returns.
    std::function<bool(const QJsonObject &)> has;
    // Wraps the getter itself, so the test can show that a present empty value and an absent one
    // read the same while the has-test tells them apart.
    Reader read;
};

const QMap<QString, CheckedReader> &checkedReaders()
{
    // Keyed by "Class::getter" so that the row names in checkedGetters_data select their reader; a
    // misspelt name falls through to a default reader and fails the QVERIFY in checkedGetters.
    static const QMap<QString, CheckedReader> readers = {
        {"FreightOrder::isScaned",
         {"isScaned", [](const QJsonObject &o) { return FreightOrder(o).hasIsScaned(); },
          [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).isScaned()); }}},
        {"FreightOrder::isCainiaoEnabled",
         {"isCainiaoEnabled", [](const QJsonObject &o) { return FreightOrder(o).hasIsCainiaoEnabled(); },
          [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).isCainiaoEnabled()); }}},
        {"FreightOrder::destinationCode",
         {"destinationCode", [](const QJsonObject &o) { return FreightOrder(o).hasDestinationCode(); },
          [](const QJsonObject &o) { return QJsonValue(FreightOrder(o).destinationCode()); }}},
        {"OutboundHead::platformNumber",
         {"platformNumber", [](const QJsonObject &o) { return OutboundHead(o).hasPlatformNumber(); },
          [](const QJsonObject &o) { return QJsonValue(OutboundHead(o).platformNumber()); }}},
        {"OutboundLine::itemType",
         {"itemType", [](const QJsonObject &o) { return OutboundLine(o).hasItemType(); },
          [](const QJsonObject &o) { return QJsonValue(OutboundLine(o).itemType()); }}},
        {"InventoryItem::name",
         {"name", [](const QJsonObject &o) { return InventoryItem(o).hasName(); },
          [](const QJsonObject &o) { return QJsonValue(InventoryItem(o).name()); }}},
    };
    return readers;
}

// An object holding `stored` under `key`, or nothing when it is undefined.
QJsonObject objectWith(const QString &key, const QJsonValue &stored)
{
    QJsonObject object;
    // Skipping the insert leaves the key out entirely, which is the "absent" case. A null is
    // inserted, so the key exists with a null value, and the two cases reach the getters as
    // different objects.
    if (!stored.isUndefined())
        object.insert(key, stored);
    return object;
}

QJsonObject parse(const char *text)
{
    // An object() of a document that failed to parse, or that holds no object, is empty. A broken
    // fixture here therefore silently becomes {} instead of stopping the test, and every fixture
    // is a literal object for that reason.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Marks "no key at all": objectWith leaves the key out when given it, and the raw getter is
// expected to return it unchanged as undefined.
const QJsonValue absent(QJsonValue::Undefined);
// Stored as an explicit JSON null under the key; every kind but raw reads it exactly as it reads
// absence.
const QJsonValue null(QJsonValue::Null);

} // namespace

// Each X_data/X slot pair is data-driven: QtTest runs X once for each row that X_data adds, and
// QFETCH pulls that row's columns.
class TestJsonRecord : public QObject
{
    Q_OBJECT

private slots:
    void getterKinds_data();
    void getterKinds();
    void checkedGetters_data();
    void checkedGetters();
    void textFollowsSetButNotTypedSetters();
    void getAndSetPresence();
    void copiesAreIndependent();
    void fromText_data();
    void fromText();
    void arrayToRecordsKeepsEveryElement();
    void quantitiesAndCounts_data();
    void quantitiesAndCounts();
};

// Each row names a kind from kindReaders, the value to store under that kind's key, and the value
// the getter must return. A value of the wrong JSON type never converts; it reads as the kind's
// empty default.
void TestJsonRecord::getterKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QJsonValue>("expected");

    const QJsonObject sub = parse(R"({"a":"b"})");
    const QJsonObject line = parse(R"({"itemNumber":"A-1"})");

    // Only a JSON string is returned as text: the number 12 and true both read as "", while the
    // string "12" reads as itself.
    QTest::newRow("text absent") << "text" << absent << QJsonValue("");
    QTest::newRow("text null") << "text" << null << QJsonValue("");
    QTest::newRow("text number 12") << "text" << QJsonValue(12) << QJsonValue("");
    QTest::newRow("text bool") << "text" << QJsonValue(true) << QJsonValue("");
    QTest::newRow("text string 12") << "text" << QJsonValue("12") << QJsonValue("12");

    QTest::newRow("flag absent") << "flag" << absent << QJsonValue(false);
    QTest::newRow("flag null") << "flag" << null << QJsonValue(false);
    // Neither the string "true" nor the number 1 counts as a flag; only a JSON bool is read, so
    // both rows give false.
    QTest::newRow("flag string true") << "flag" << QJsonValue("true") << QJsonValue(false);
    QTest::newRow("flag number 1") << "flag" << QJsonValue(1) << QJsonValue(false);
    QTest::newRow("flag false") << "flag" << QJsonValue(false) << QJsonValue(false);
    QTest::newRow("flag true") << "flag" << QJsonValue(true) << QJsonValue(true);

    QTest::newRow("number absent") << "number" << absent << QJsonValue(0);
    QTest::newRow("number null") << "number" << null << QJsonValue(0);
    // The string "2" reads as 0 because the numeric getter does not parse text, while 2.5 comes
    // back unrounded.
    QTest::newRow("number string 2") << "number" << QJsonValue("2") << QJsonValue(0);
    QTest::newRow("number 2.5") << "number" << QJsonValue(2.5) << QJsonValue(2.5);

    QTest::newRow("whole absent") << "whole" << absent << QJsonValue(0);
    // The whole-number kind likewise ignores the text "3" and reads it as 0.
    QTest::newRow("whole text") << "whole" << QJsonValue("3") << QJsonValue(0);
    QTest::newRow("whole 3") << "whole" << QJsonValue(3) << QJsonValue(3);

    // Times stay raw: absent is undefined, not null, so callers can tell.
    QTest::newRow("raw absent") << "raw" << absent << absent;
    // Unlike every other kind, raw hands back null and values of any type untouched, so a string
    // and a number both pass through.
    QTest::newRow("raw null") << "raw" << null << null;
    QTest::newRow("raw string") << "raw" << QJsonValue("1600000000000") << QJsonValue("1600000000000");
    QTest::newRow("raw number") << "raw" << QJsonValue(5) << QJsonValue(5);

    // The object kind gives an empty object for anything that is not a JSON object, including an
    // array whose only element is an object.
    QTest::newRow("object absent") << "object" << absent << QJsonValue(QJsonObject());
    QTest::newRow("object string") << "object" << QJsonValue("x") << QJsonValue(QJsonObject());
    QTest::newRow("object array") << "object" << QJsonValue(QJsonArray{sub}) << QJsonValue(QJsonObject());
    QTest::newRow("object") << "object" << QJsonValue(sub) << QJsonValue(sub);

    // The sub-record getter wraps the sub-object in its record class; its toJson is empty when the
    // key is absent or null.
    QTest::newRow("subrecord absent") << "subrecord" << absent << QJsonValue(QJsonObject());
    QTest::newRow("subrecord null") << "subrecord" << null << QJsonValue(QJsonObject());
    QTest::newRow("subrecord") << "subrecord" << QJsonValue(sub) << QJsonValue(sub);

    QTest::newRow("list absent") << "list" << absent << QJsonValue(QJsonArray());
    QTest::newRow("list object") << "list" << QJsonValue(line) << QJsonValue(QJsonArray());
    QTest::newRow("list string") << "list" << QJsonValue("x") << QJsonValue(QJsonArray());
    // A non-object element inside the array is kept as an empty record rather than dropped, so
    // [line, 7, line] still gives three lines, the middle one {}.
    QTest::newRow("list non-object element kept empty")
        << "list" << QJsonValue(QJsonArray{line, 7, line}) << QJsonValue(QJsonArray{line, QJsonObject(), line});

    QTest::newRow("textlist absent") << "textlist" << absent << QJsonValue(QJsonArray());
    QTest::newRow("textlist string") << "textlist" << QJsonValue("a") << QJsonValue(QJsonArray());
    // The same positional rule holds for text lists: the number 3 becomes "" and "b" keeps its
    // index 2.
    QTest::newRow("textlist number element empty")
        << "textlist" << QJsonValue(QJsonArray{"a", 3, "b"}) << QJsonValue(QJsonArray{"a", "", "b"});
}

void TestJsonRecord::getterKinds()
{
    QFETCH(QString, kind);
    QFETCH(QJsonValue, stored);
    QFETCH(QJsonValue, expected);

    // value() on an unknown kind returns a default KindReader; its empty std::function fails the
    // QVERIFY instead of throwing bad_function_call on the call below.
    const KindReader reader = kindReaders().value(kind);
    QVERIFY(reader.read);
    // The object holds nothing but this one key, so the result shows only how the getter reads
    // that value.
    QCOMPARE(reader.read(objectWith(reader.key, stored)), expected);
}

// The loop adds four rows per checked getter, absent, null, present empty and present, followed by
// one row with a mistyped value.
void TestJsonRecord::checkedGetters_data()
{
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<bool>("expectedHas");
    QTest::addColumn<QJsonValue>("expected");

    // For each getter, "present" is a non-default value of its type and "empty" is the default
    // that absent and null must both read as.
    const struct
    {
        const char *getter;
        QJsonValue present;
        QJsonValue empty;
    } cases[] = {
        {"FreightOrder::isScaned", QJsonValue(true), QJsonValue(false)},
        {"FreightOrder::isCainiaoEnabled", QJsonValue(true), QJsonValue(false)},
        {"FreightOrder::destinationCode", QJsonValue("755"), QJsonValue("")},
        {"OutboundHead::platformNumber", QJsonValue("TB-9"), QJsonValue("")},
        {"OutboundLine::itemType", QJsonValue("SERVICE"), QJsonValue("")},
        {"InventoryItem::name", QJsonValue("纸箱"), QJsonValue("")},
    };
    for (const auto &c : cases) {
        // Prefixing the row name with the getter name keeps row names unique across getters, since
        // every getter gets the same four suffixes.
        const QByteArray name(c.getter);
        // Absent and null both make the has-test false and read as the empty value, so a null
        // counts as not present.
        QTest::newRow((name + " absent").constData()) << c.getter << absent << false << c.empty;
        QTest::newRow((name + " null").constData()) << c.getter << null << false << c.empty;
        // A present empty/false value is told apart from an absent one.
        QTest::newRow((name + " present empty").constData()) << c.getter << c.empty << true << c.empty;
        // A non-default value must read back unchanged and report as present.
        QTest::newRow((name + " present").constData()) << c.getter << c.present << true << c.present;
    }
    // The string "true" under isScaned makes the has-test true but reads as false: presence only
    // needs a non-null value, while the getter still needs a bool.
    QTest::newRow("wrong type is present but reads empty")
        << "FreightOrder::isScaned" << QJsonValue("true") << true << QJsonValue(false);
}

void TestJsonRecord::checkedGetters()
{
    QFETCH(QString, getter);
    QFETCH(QJsonValue, stored);
    QFETCH(bool, expectedHas);
    QFETCH(QJsonValue, expected);

    const CheckedReader reader = checkedReaders().value(getter);
    QVERIFY(reader.read);
    const QJsonObject object = objectWith(reader.key, stored);
    // Checking the has-test and the getter on the same object ties presence to the value that was
    // actually stored.
    QCOMPARE(reader.has(object), expectedHas);
    QCOMPARE(reader.read(object), expected);
}

void TestJsonRecord::textFollowsSetButNotTypedSetters()
{
    // Building from an object sets the kept text to the object's compact serialization.
    FreightOrder order(parse(R"({"id":"F1","shopName":"顺丰旗舰店"})"));
    // Compact, and non-ASCII text stays readable rather than escaped.
    QCOMPARE(order.text(), QStringLiteral(R"({"id":"F1","shopName":"顺丰旗舰店"})"));

    order.set("isPrinted", true);
    // After set() the text is written again from the object; QJsonObject keeps its keys sorted, so
    // "isPrinted" comes out between "id" and "shopName".
    QCOMPARE(order.text(), QStringLiteral(R"({"id":"F1","isPrinted":true,"shopName":"顺丰旗舰店"})"));

    const QString before = order.text();
    // setNumber changes only the object. The kept text stays equal to before, while number(),
    // toJson() and toText() all see the new value, so toText serializes the current object, not
    // the kept text.
    order.setNumber("SF100");
    QCOMPARE(order.text(), before);
    QCOMPARE(order.number(), QStringLiteral("SF100"));
    QCOMPARE(order.toJson().value("number").toString(), QStringLiteral("SF100"));
    QVERIFY(order.toText().contains("SF100"));

    // Re-reading from the kept text drops what only the typed setter wrote.
    order.sync(false);
    // sync(false) rebuilds the object from the kept text. The number written by the typed setter
    // is lost, while isPrinted, which went through set(), survives.
    QVERIFY(!order.has("number"));
    QVERIFY(order.isPrinted());

    // setJson replaces both the object and the kept text at once.
    order.setJson(parse(R"({"id":"F2"})"));
    QCOMPARE(order.text(), QStringLiteral(R"({"id":"F2"})"));
}

void TestJsonRecord::getAndSetPresence()
{
    // The null under "n" is the case that separates key existence from presence.
    JsonRecord record(parse(R"({"a":1,"n":null})"));

    QVERIFY(record.has("a"));
    // has and contains give the same answer here and on the null key below.
    QVERIFY(record.contains("a"));
    QVERIFY(!record.has("n"));
    QVERIFY(!record.contains("n"));
    QVERIFY(!record.has("missing"));
    QVERIFY(!record.has("A")); // keys are case-sensitive

    // get never hands out undefined.
    QVERIFY(record.get("missing").isNull());
    // A missing key and a stored null both come back from get as null.
    QVERIFY(record.get("n").isNull());
    QCOMPARE(record.get("a"), QJsonValue(1));

    record.set("a", "replaced");
    QCOMPARE(record.get("a"), QJsonValue("replaced"));

    // Setting null keeps the key in the object, as toJson shows, yet has() turns false, because
    // presence means a non-null value.
    record.set("a", QJsonValue::Null);
    QVERIFY(record.toJson().contains("a"));
    QVERIFY(!record.has("a"));
}

void TestJsonRecord::copiesAreIndependent()
{
    const FreightOrder original(parse(R"({"number":"A"})"));
    // The copy must not share state with the original: both a typed setter and set() on the copy
    // leave the original's number, keys and text as they were.
    FreightOrder copy = original;
    copy.setNumber("B");
    copy.set("carrierId", "C1");

    QCOMPARE(original.number(), QStringLiteral("A"));
    QVERIFY(!original.has("carrierId"));
    QCOMPARE(original.text(), QStringLiteral(R"({"number":"A"})"));
    QCOMPARE(copy.number(), QStringLiteral("B"));

    // A default-constructed record starts with an empty object and empty text.
    const FreightOrder empty;
    QVERIFY(empty.toJson().isEmpty());
    QVERIFY(empty.text().isEmpty());
}

void TestJsonRecord::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("expected");

    // Every input that is not the text of a JSON object gives an empty object: empty text, an
    // array, broken text and a bare scalar.
    QTest::newRow("empty") << "" << QJsonObject();
    QTest::newRow("array") << R"([{"a":1}])" << QJsonObject();
    QTest::newRow("broken") << R"({"a":)" << QJsonObject();
    QTest::newRow("scalar") << "12" << QJsonObject();
    QTest::newRow("object") << R"({"a":1})" << parse(R"({"a":1})");
    // Non-ASCII text must parse to the same characters.
    QTest::newRow("non-ascii") << QStringLiteral(R"({"n":"增值税"})") << QJsonObject{{"n", QStringLiteral("增值税")}};
}

void TestJsonRecord::fromText()
{
    QFETCH(QString, text);
    QFETCH(QJsonObject, expected);
    QCOMPARE(JsonRecord::fromText(text), expected);
    // The round trip through toText and back must give the same object; it is skipped for the
    // empty rows, whose input was never an object.
    if (!expected.isEmpty())
        QCOMPARE(JsonRecord::fromText(JsonRecord::toText(expected)), expected);
}

void TestJsonRecord::arrayToRecordsKeepsEveryElement()
{
    // The middle element 42 is not an object, which tests how conversion treats an element of the
    // wrong type.
    const QJsonArray array{parse(R"({"number":"H1"})"), 42, parse(R"({"number":"H2"})")};

    const QVector<OutboundHead> heads = jsonArrayToRecords<OutboundHead>(array);
    // Three records come back: the non-object becomes an empty record in its place, so the later
    // elements keep their indexes.
    QCOMPARE(heads.size(), 3);
    QCOMPARE(heads.at(0).number(), QStringLiteral("H1"));
    QVERIFY(heads.at(1).toJson().isEmpty());
    QCOMPARE(heads.at(2).number(), QStringLiteral("H2"));

    // The same template with QJsonObject as the target gives plain objects, with the same
    // positional rule.
    const QVector<QJsonObject> objects = jsonArrayToRecords<QJsonObject>(array);
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects.at(2), array.at(2).toObject());

    QVERIFY(jsonArrayToRecords<FreightOrder>(QJsonArray()).isEmpty());
}

void TestJsonRecord::quantitiesAndCounts_data()
{
    // Each row gives one double that is stored under both keys, with the three expected readings
    // of it.
    QTest::addColumn<double>("sent");         // a line's "quantity", a freight order's "totalCount"
    QTest::addColumn<bool>("fits");           // a count of pieces can hold it
    QTest::addColumn<QString>("whole");       // its whole pieces, cut toward zero
    QTest::addColumn<int>("wholeNumberRead"); // the whole-number getter

    // 3000000000 exceeds the largest int, 2147483647, so it does not fit a count, yet its whole
    // part still prints exactly and is not clamped.
    QTest::newRow("3000000000") << 3000000000.0 << false << "3000000000" << 0;
    QTest::newRow("1e12") << 1e12 << false << "1000000000000" << 0;
    // A negative whole value fits and reads back as -1 from the whole-number getter.
    QTest::newRow("-1") << -1.0 << true << "-1" << -1;
    // 2.5 fits and cuts to 2, yet the whole-number getter reads 0 because the stored value is a
    // fraction.
    QTest::newRow("2.5") << 2.5 << true << "2" << 0;
    // Cutting toward zero gives 0 for -0.5, not -1.
    QTest::newRow("-0.5") << -0.5 << true << "0" << 0;
    QTest::newRow("7") << 7.0 << true << "7" << 7;
    // The boundary itself: 2147483647 fits and reads back unchanged.
    QTest::newRow("the largest int") << 2147483647.0 << true << "2147483647" << 2147483647;
    QTest::newRow("one past it") << 2147483648.0 << false << "2147483648" << 0;
    // 2147483647.5 does not fit although its whole part is the largest int, because the fraction
    // puts it past that bound.
    QTest::newRow("a fraction past it") << 2147483647.5 << false << "2147483647" << 0;
}

// A quantity is read as the service sent it; whether a count of pieces can
// hold it, and its whole pieces, are told without converting it out of
// range; a whole-number key beyond an int, or a fraction, reads as 0.
void TestJsonRecord::quantitiesAndCounts()
{
    QFETCH(double, sent);
    QFETCH(bool, fits);
    QFETCH(QString, whole);
    QFETCH(int, wholeNumberRead);

    // The quantity getter returns the stored double exactly, whether or not it is whole or fits an
    // int.
    const double quantity = OutboundLine(QJsonObject{{"quantity", sent}}).quantity();
    QCOMPARE(quantity, sent);
    QCOMPARE(Varo_Helpers::countFits(quantity), fits);
    // Printing with 'f' and zero decimals gives plain digits with no exponent, so 1e12 compares as
    // "1000000000000".
    QCOMPARE(QString::number(Varo_Helpers::wholePieces(quantity), 'f', 0), whole);
    // The same value under "totalCount" goes through the whole-number getter, which must give 0
    // for fractions and for anything past an int.
    QCOMPARE(FreightOrder(QJsonObject{{"totalCount", sent}}).totalCount(), wholeNumberRead);
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestJsonRecord)
#include "tst_JsonRecord.moc"
