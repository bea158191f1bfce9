// Shared helpers: display texts for service values, page counts, JSON text
// and the version text.

#include "service/Varo_Helpers.h"

#include "Varo_Version.h"

#include <QFont>
#include <QFontMetrics>
#include <QtTest>

#include <ctime>

// Data-driven tests: each *_data slot fills a table, and Qt Test then runs the slot of the same
// name once per row, reading the columns with QFETCH.
class TestVaroHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jsonDateText_data();
    void jsonDateText();
    void totalPages_data();
    void totalPages();
    void typeDisplayName_data();
    void typeDisplayName();
    void yesNoText_data();
    void yesNoText();
    void jsonHas_data();
    void jsonHas();
    void jsonTextConversions();
    void elideToWidth();
    void fileVersionText();
};

void TestVaroHelpers::initTestCase()
{
    // Service times are shown in local time; pin it to UTC+8 (POSIX sign is
    // inverted) so the expected texts hold on any machine.
    qputenv("TZ", "CST-8");
    // tzset makes the C library apply the new TZ value now, so later local-time conversions in
    // this process use UTC+8.
    tzset();
}

void TestVaroHelpers::jsonDateText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    // Timestamps arrive as strings of milliseconds since the epoch; 0 ms is 1970-01-01 00:00 UTC,
    // which shows as 08:00 at UTC+8.
    QTest::newRow("epoch") << QJsonValue("0") << "1970-01-01 08:00";
    // 1600000000000 ms is 2020-09-13 12:26:40 UTC; adding eight hours gives 20:26, and the 40
    // seconds are cut off.
    QTest::newRow("milliseconds") << QJsonValue("1600000000000") << "2020-09-13 20:26";
    // 1600000059999 ms is 12:27:39.999 UTC, shown as 20:27: seconds are dropped, not rounded up to
    // 20:28.
    QTest::newRow("seconds dropped") << QJsonValue("1600000059999") << "2020-09-13 20:27";
    // Text that is not a digit string is passed through as it stands.
    QTest::newRow("date text unchanged") << QJsonValue("2024-01-31") << "2024-01-31";
    // A leading minus sign also makes the text pass through, instead of being read as a time
    // before the epoch.
    QTest::newRow("negative unchanged") << QJsonValue("-5") << "-5";
    QTest::newRow("empty string") << QJsonValue("") << "";
    // Only string values are read: the same timestamp as a JSON number gives an empty text, as do
    // null and undefined.
    QTest::newRow("number") << QJsonValue(1600000000000.0) << "";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "";
}

void TestVaroHelpers::jsonDateText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(Varo_Helpers::jsonDateText(value), expected);
}

void TestVaroHelpers::totalPages_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("expected");

    // totalPages never goes below one page, so an empty result or a zero page size still counts as
    // one page.
    QTest::newRow("no rows") << 0 << 20 << 1;
    QTest::newRow("no page size") << 5 << 0 << 1;
    QTest::newRow("both zero") << 0 << 0 << 1;
    // Otherwise it rounds up: 40 rows of 20 fill 2 pages, and 41 rows need a third page for the
    // last row.
    QTest::newRow("exact multiple") << 40 << 20 << 2;
    QTest::newRow("one over") << 41 << 20 << 3;
    QTest::newRow("fewer than a page") << 1 << 200 << 1;
    QTest::newRow("largest page size") << 201 << 200 << 2;
}

void TestVaroHelpers::totalPages()
{
    QFETCH(int, total);
    QFETCH(int, pageSize);
    QFETCH(int, expected);
    QCOMPARE(Varo_Helpers::totalPages(total, pageSize), expected);
    // ceilDiv is compared only on rows where both operands are nonzero; the zero rows test only
    // totalPages' floor of one page.
    if (total != 0 && pageSize != 0)
        QCOMPARE(Varo_Helpers::ceilDiv(total, pageSize), expected);
}

void TestVaroHelpers::typeDisplayName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    // The rows sample several code families (outbound, inbound, locator and invoice types) that
    // share one lookup.
    QTest::newRow("outbound type") << "EC_SHIPMENT"
                                   << "电商发货";
    QTest::newRow("inbound type") << "RECEIPT"
                                  << "采购收货";
    QTest::newRow("locator type") << "DOCK_DOOR"
                                  << "码头";
    QTest::newRow("invoice type") << "COMMON"
                                  << "普通发票";
    QTest::newRow("last entry") << "INV_SHIFT_CANCEL"
                                << "调拨取消出库";
    // Codes match whole and with exact case, so a lower-case code or a prefix of a known code is
    // not translated.
    QTest::newRow("lower case unchanged") << "ec_shipment"
                                          << "ec_shipment";
    QTest::newRow("prefix of a code unchanged") << "INV_SHIFT"
                                                << "INV_SHIFT";
    // Any code without an entry, the empty code included, is shown as it is.
    QTest::newRow("unknown unchanged") << "CROSS_DOCK"
                                       << "CROSS_DOCK";
    QTest::newRow("empty") << ""
                           << "";
}

void TestVaroHelpers::typeDisplayName()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(Varo_Helpers::typeDisplayName(code), expected);
}

void TestVaroHelpers::yesNoText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    // Only the JSON boolean true gives 是; the string "true" and the number 1 do not count as true.
    QTest::newRow("true") << QJsonValue(true) << "是";
    QTest::newRow("false") << QJsonValue(false) << "否";
    QTest::newRow("string true") << QJsonValue("true") << "否";
    QTest::newRow("number 1") << QJsonValue(1) << "否";
    // Any other defined, non-null value, even an object, gives 否.
    QTest::newRow("object") << QJsonValue(QJsonObject()) << "否";
    // Null and an absent key both give an empty text; QJsonObject::value returns Undefined for a
    // missing key.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("missing key") << QJsonObject().value("isPrinted") << "";
}

void TestVaroHelpers::yesNoText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(Varo_Helpers::yesNoText(value), expected);
}

void TestVaroHelpers::jsonHas_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<bool>("expected");

    // jsonHas is true for any present, non-null value, even when that value is false, empty text
    // or zero.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("false") << QJsonValue(false) << true;
    QTest::newRow("empty text") << QJsonValue("") << true;
    QTest::newRow("zero") << QJsonValue(0) << true;
}

void TestVaroHelpers::jsonHas()
{
    QFETCH(QJsonValue, stored);
    QFETCH(bool, expected);
    // The extra key keeps the object non-empty, so only the presence of isPacked decides the
    // result.
    QJsonObject object{{"other", 1}};
    // The absent row skips the insert; inserting an Undefined value into a QJsonObject would
    // remove the key anyway.
    if (!stored.isUndefined())
        object.insert("isPacked", stored);
    QCOMPARE(Varo_Helpers::jsonHas(object, "isPacked"), expected);
}

void TestVaroHelpers::jsonTextConversions()
{
    const QJsonObject object{{"name", QStringLiteral("顺丰")}, {"count", 2}};
    const QString text = Varo_Helpers::jsonObjectToText(object);
    // The compact text has no spaces, keeps 顺丰 unescaped and lists its keys in sorted order,
    // because QJsonObject stores them sorted by key.
    QCOMPARE(text, QStringLiteral(R"({"count":2,"name":"顺丰"})"));
    // Parsing the text back gives an equal object.
    QCOMPARE(Varo_Helpers::jsonObjectFromText(text), object);

    // Empty text, a top-level array and truncated JSON all give an empty object rather than an
    // error.
    QVERIFY(Varo_Helpers::jsonObjectFromText("").isEmpty());
    QVERIFY(Varo_Helpers::jsonObjectFromText("[1,2]").isEmpty());
    QVERIFY(Varo_Helpers::jsonObjectFromText("{\"a\":").isEmpty());

    QCOMPARE(Varo_Helpers::jsonArrayToText(QJsonArray{1, "a", QJsonObject{{"b", true}}}),
             QStringLiteral(R"([1,"a",{"b":true}])"));
    // An empty array becomes "[]", not an empty string.
    QCOMPARE(Varo_Helpers::jsonArrayToText(QJsonArray()), QStringLiteral("[]"));
}

void TestVaroHelpers::elideToWidth()
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("浙江省杭州市余杭区文一西路969号");
    // The full width is measured with the same default font that the helper is given.
    const int full = metrics.horizontalAdvance(text);

    // When the width leaves room to spare, the text is returned unchanged.
    QCOMPARE(Varo_Helpers::elideToWidth(font, text, full + 10), text);

    // At half the width the text must be cut, end in U+2026 (the ellipsis) and, with the ellipsis,
    // fit within the limit.
    const QString cut = Varo_Helpers::elideToWidth(font, text, full / 2);
    QVERIFY(cut != text);
    QVERIFY(cut.endsWith(QChar(0x2026)));
    QVERIFY(metrics.horizontalAdvance(cut) <= full / 2);
}

void TestVaroHelpers::fileVersionText()
{
    // Each part is reduced to its low 8 bits, as the version resource was read.
    QCOMPARE(Varo_Helpers::fileVersionText(1, 2, 300), QStringLiteral("1.2.44"));
    // 255 is the largest part that passes through unchanged.
    QCOMPARE(Varo_Helpers::fileVersionText(3, 0, 255), QStringLiteral("3.0.255"));
    // Called with no arguments, it uses the build's version macros, masked the same way.
    QCOMPARE(Varo_Helpers::fileVersionText(), QStringLiteral("%1.%2.%3")
                                                  .arg(VARO_VERSION_MAJOR & 0xff)
                                                  .arg(VARO_VERSION_MINOR & 0xff)
                                                  .arg(VARO_VERSION_PATCH & 0xff));
}

// QTEST_MAIN creates a QApplication, which the QFont and QFontMetrics in elideToWidth need; the
// other test files use only a core application.
QTEST_MAIN(TestVaroHelpers)
#include "tst_Varo_Helpers.moc"
