// The rules of a putaway distribution without the dialog: the checks before a
// submission, the locator lookup by name, and the parameter object built for
// the service and for the draft.

#include "putaway/PutawayDistribution.h"
#include "tests/support/PutawayFixtures.h"

#include <QtTest>
#include <limits>

using namespace varo::test;

// Declaring the entry and its list as metatypes lets QTest carry them as data-table columns and
// QFETCH them back.
Q_DECLARE_METATYPE(PutawayLineEntry)
Q_DECLARE_METATYPE(QList<PutawayLineEntry>)

namespace {

// These are the exact texts check() returns. kDuplicate is returned when one line names a locator
// twice, counting the pending assignment. kAbove is returned when a line's assigned total passes
// its quantity. kBelowOne is returned when a count reads as zero, negative or not a number.
const QString kDuplicate = QStringLiteral("不可以添加多个相同库位！");
const QString kAbove = QStringLiteral("实际上架数量超过商品总数量！");
const QString kBelowOne = QStringLiteral("上架数量必须大于0, 请检查后重试...");

// Builds one entry: the line, its quantity, the saved assignment rows, and the pending assignment
// still being typed, empty by default. The second value handed to putawayLine is "69" plus the id,
// so id "1" gives "691". itemName only shows up in the unknown-locator refusal text.
PutawayLineEntry entry(const QString &id, qint64 quantity, const QList<PutawayAssignment> &rows,
                       const PutawayAssignment &pending = {}, const QString &itemName = QString())
{
    PutawayLineEntry e;
    e.line = PutawayLine(putawayLine(id, "69" + id, quantity, QString(), itemName));
    e.quantity = quantity;
    e.rows = rows;
    e.pending = pending;
    return e;
}

// Wraps each JSON object in a Locator and keeps array order, which matters because locatorId()
// takes the later of two equal names.
QList<Locator> locators(const QJsonArray &array)
{
    QList<Locator> list;
    for (const QJsonValue &value : array)
        list.append(Locator(value.toObject()));
    return list;
}

// The head's id "8200001" and rowVersion "7" are what the built order object must carry as
// putawayHeadId and rowVersion.
PutawayHead head()
{
    return PutawayHead(QJsonObject{{"id", "8200001"}, {"number", "PA-1"}, {"rowVersion", "7"}});
}

// The one order object of a built parameter object.
QJsonObject orderOf(const QJsonObject &params)
{
    // Returns an empty object unless there is exactly one order, so a build producing zero or
    // several orders fails the comparison.
    const QJsonArray orders = params.value("putawayDistUpdateRequestList").toArray();
    return orders.size() == 1 ? orders.first().toObject() : QJsonObject();
}

// Expected shape of one built line: its id and its assignment list, which may be empty.
QJsonObject lineObject(const QString &id, const QJsonArray &assignments)
{
    return QJsonObject{{"putawayLineId", id}, {"putawayDistLocatorsUpdateRequestList", assignments}};
}

} // namespace

// Table-driven tests of the static PutawayDistribution functions. Each _data slot fills rows, and
// its partner slot fetches and compares them.
class DistributionTest : public QObject
{
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void sumsOfLargeCounts_data();
    void sumsOfLargeCounts();
    void locatorLookup_data();
    void locatorLookup();
    void submissionParameters();
    void draftParameters();
    void unknownLocatorRefusesWithTheItemName_data();
    void unknownLocatorRefusesWithTheItemName();
};

void DistributionTest::checks_data()
{
    QTest::addColumn<QList<PutawayLineEntry>>("lines");
    // An empty refusal means check() accepts the lines.
    QTest::addColumn<QString>("refusal");

    QTest::newRow("rows reach the quantity")
        << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "6"}, {"A-02", "4"}})} << QString();
    // A total of 6+3=9 under the quantity 10 still passes; only going above is refused.
    QTest::newRow("a partial putaway") << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "6"}, {"A-02", "3"}})}
                                       << QString();
    // The pending count joins the sum even without a locator: 6+4+1=11 is above 10.
    QTest::newRow("pending count goes above")
        << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "6"}, {"A-02", "4"}}, {"", "1"})} << kAbove;
    // A complete pending assignment counts like a row: 6+4 reaches 10 exactly.
    QTest::newRow("pending complete reaches it")
        << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "6"}}, {"A-02", "4"})} << QString();
    // Duplicates are found anywhere among the rows, not only in neighbouring ones.
    QTest::newRow("two rows on one locator")
        << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "1"}, {"A-02", "1"}, {"A-01", "1"}})} << kDuplicate;
    // A pending locator without a count still clashes with a row on the same name.
    QTest::newRow("pending locator of a row, no count")
        << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "1"}}, {"A-01", ""})} << kDuplicate;
    // Names are compared case-sensitively, so "A-01" and "a-01" are different locators.
    QTest::newRow("letter case differs") << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "1"}}, {"a-01", "1"})}
                                         << QString();
    // The duplicate rule applies within each line, so one locator on two lines is accepted.
    QTest::newRow("one locator on two lines")
        << QList<PutawayLineEntry>{entry("1", 2, {{"A-01", "2"}}), entry("2", 2, {{"A-01", "2"}})} << QString();
    QTest::newRow("the first refusal in line order")
        << QList<PutawayLineEntry>{entry("1", 1, {{"A-01", "2"}}), entry("2", 5, {{"B", "1"}, {"B", "1"}})} << kAbove;
    QTest::newRow("row count 0") << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "0"}})} << kBelowOne;
    QTest::newRow("row count not a number") << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "x"}})} << kBelowOne;
    // A negative pending count is refused even though 8-3 stays under 10.
    QTest::newRow("negative pending count")
        << QList<PutawayLineEntry>{entry("1", 10, {{"A-01", "8"}}, {"A-02", "-3"})} << kBelowOne;
    // A pending count of 0 is checked even with no locator.
    QTest::newRow("pending 0 without a locator") << QList<PutawayLineEntry>{entry("1", 10, {}, {"", "0"})} << kBelowOne;
    // A pending locator with no counts at all passes.
    QTest::newRow("nothing entered") << QList<PutawayLineEntry>{entry("1", 10, {}, {"A-01", ""})} << QString();
}

void DistributionTest::checks()
{
    QFETCH(QList<PutawayLineEntry>, lines);
    QFETCH(QString, refusal);
    QCOMPARE(PutawayDistribution::check(lines), refusal);
}

// These rows need quantities and counts around the int limit, so they sit in their own table.
void DistributionTest::sumsOfLargeCounts_data()
{
    // Counts are typed (or scanned) text; summed in int, the first two rows
    // wrap below the line's quantity and the line would pass.
    QTest::addColumn<PutawayLineEntry>("line");
    // The expected result of assignedTotal(), a 64-bit sum.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("refusal");

    // Widened to qint64 so intMax+1 and 2*intMax do not overflow in the test itself.
    const qint64 intMax = std::numeric_limits<int>::max();
    const qint64 longMax = std::numeric_limits<qint64>::max();
    const QString intMaxText = QString::number(intMax);
    // 2147483647+1 = 2147483648, one past the quantity, so refused.
    QTest::newRow("two rows past int") << entry("1", intMax, {{"A-01", intMaxText}, {"A-02", "1"}}) << intMax + 1
                                       << kAbove;
    // Two counts of intMax sum to 4294967294.
    QTest::newRow("row and pending past int")
        << entry("1", intMax, {{"A-01", intMaxText}}, {"A-02", intMaxText}) << 2 * intMax << kAbove;
    // 2147483646+1 equals the quantity exactly, so accepted.
    QTest::newRow("exactly the largest int")
        << entry("1", intMax, {{"A-01", "2147483646"}}, {"A-02", "1"}) << intMax << QString();
    // One count too large for int still parses and is compared.
    QTest::newRow("one count past int") << entry("1", intMax, {{"A-01", "2147483648"}}) << intMax + 1 << kAbove;
    QTest::newRow("pending without a locator counts")
        << entry("1", intMax, {{"A-01", "2147483647"}}, {"", "2147483647"}) << 2 * intMax << kAbove;
    // Each 20-digit count exceeds qint64; the total is expected to stay at the qint64 maximum
    // instead of wrapping, so the line is still refused.
    QTest::newRow("digits past 64 bits stay the most")
        << entry("1", intMax, {{"A-01", "99999999999999999999"}, {"A-02", "99999999999999999999"}}) << longMax
        << kAbove;
}

void DistributionTest::sumsOfLargeCounts()
{
    QFETCH(PutawayLineEntry, line);
    QFETCH(qint64, total);
    QFETCH(QString, refusal);
    // The sum and the refusal are both checked on the same line so they must agree.
    QCOMPARE(PutawayDistribution::assignedTotal(line), total);
    QCOMPARE(PutawayDistribution::check({line}), refusal);
}

void DistributionTest::locatorLookup_data()
{
    // The expected id is empty when no usable locator matches the name.
    QTest::addColumn<QJsonArray>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");

    const QJsonArray standard = standardLocators();
    // The standard fixture maps "A-02" to "62"; the build tests also use "A-01"→61, "A-03"→63 and
    // "B-01"→64.
    QTest::newRow("found") << standard << "A-02"
                           << "62";
    QTest::newRow("unknown") << standard << "Z-99"
                             << "";
    // Matching is exact in both letter case and whitespace.
    QTest::newRow("other letter case") << standard << "a-02"
                                       << "";
    QTest::newRow("trailing space") << standard << "A-02 "
                                    << "";
    // When two locators share a name, the later entry's id is returned.
    QTest::newRow("two of one name: the later")
        << QJsonArray{locator("61", "A-01"), locator("62", "B"), locator("69", "A-01")} << "A-01"
        << "69";
    // An id of "0", an empty id, one with a letter or one with a sign all yield no match.
    QTest::newRow("id 0") << QJsonArray{locator("0", "A-01")} << "A-01"
                          << "";
    QTest::newRow("empty id") << QJsonArray{locator("", "A-01")} << "A-01"
                              << "";
    QTest::newRow("id not decimal") << QJsonArray{locator("6a", "A-01")} << "A-01"
                                    << "";
    QTest::newRow("signed id") << QJsonArray{locator("+6", "A-01")} << "A-01"
                               << "";
    // 18446744073709551615 is the largest unsigned 64-bit value and is accepted; one more is
    // rejected.
    QTest::newRow("largest id") << QJsonArray{locator("18446744073709551615", "A-01")} << "A-01"
                                << "18446744073709551615";
    QTest::newRow("id past 64 bits") << QJsonArray{locator("18446744073709551616", "A-01")} << "A-01"
                                     << "";
    // The later entry decides even when its id is invalid; the lookup does not fall back to the
    // earlier "61".
    QTest::newRow("later id invalid") << QJsonArray{locator("61", "A-01"), locator("0", "A-01")} << "A-01"
                                      << "";
}

void DistributionTest::locatorLookup()
{
    QFETCH(QJsonArray, list);
    QFETCH(QString, name);
    QFETCH(QString, id);
    QCOMPARE(PutawayDistribution::locatorId(locators(list), name), id);
}

void DistributionTest::submissionParameters()
{
    // In a submission, rows and a complete pending assignment are sent. A locator alone or a count
    // alone is dropped, as the row comments show.
    const QList<PutawayLineEntry> lines{
        entry("L1", 10, {{"A-01", "6"}, {"A-02", "3"}}, {"B-01", "1"}),
        entry("L2", 4, {}, {"A-03", ""}), // a locator without count is not sent
        entry("L3", 4, {}, {"", "2"}),    // nor a count without locator
        entry("L4", 12, {{"A-01", " 12 "}}),
    };
    QJsonObject params;
    QString refusal;
    // build() returns true on success and fills params; the refusal is filled only when it fails.
    QVERIFY(PutawayDistribution::build(head(), lines, locators(standardLocators()), PutawayDistribution::Submission,
                                       &params, &refusal));
    QCOMPARE(params.keys(), QStringList{"putawayDistUpdateRequestList"});
    // Counts become JSON numbers, " 12 " is trimmed to 12, and names become ids. L2 and L3 still
    // appear with empty lists, so every line is named.
    const QJsonObject expected{
        {"putawayHeadId", "8200001"},
        {"rowVersion", "7"},
        {"putawayDistLinesUpdateRequestList",
         QJsonArray{lineObject("L1", {QJsonObject{{"locatorId", "61"}, {"quantity", 6}},
                                      QJsonObject{{"locatorId", "62"}, {"quantity", 3}},
                                      QJsonObject{{"locatorId", "64"}, {"quantity", 1}}}),
                    lineObject("L2", {}), lineObject("L3", {}),
                    lineObject("L4", {QJsonObject{{"locatorId", "61"}, {"quantity", 12}}})}},
    };
    QCOMPARE(orderOf(params), expected);

    // An order without lines still names the order.
    QVERIFY(PutawayDistribution::build(head(), {}, locators(standardLocators()), PutawayDistribution::Submission,
                                       &params, &refusal));
    // Building with no lines still yields exactly one order, with an empty line list.
    QCOMPARE(orderOf(params).value("putawayDistLinesUpdateRequestList").toArray(), QJsonArray());
}

void DistributionTest::draftParameters()
{
    // A draft is not checked: the duplicate A-01 and the total 46 above quantity 10 both go
    // through.
    const QList<PutawayLineEntry> lines{
        entry("L1", 10, {{"A-01", "6"}, {"A-01", "40"}}, {"A-02", "3"}), // kept as entered
        entry("L2", 4, {}, {"A-03", ""}),
        entry("L3", 4, {}, {"", "2"}),
    };
    QJsonObject params;
    QString refusal;
    QVERIFY(PutawayDistribution::build(head(), lines, locators(standardLocators()), PutawayDistribution::Draft, &params,
                                       &refusal));
    // A pending assignment is sent with isEditing true. A pending locator without a count is sent
    // without a quantity key, but a count without a locator is still dropped.
    const QJsonArray expected{
        lineObject("L1", {QJsonObject{{"locatorId", "61"}, {"quantity", 6}},
                          QJsonObject{{"locatorId", "61"}, {"quantity", 40}},
                          QJsonObject{{"locatorId", "62"}, {"quantity", 3}, {"isEditing", true}}}),
        lineObject("L2", {QJsonObject{{"locatorId", "63"}, {"isEditing", true}}}),
        lineObject("L3", {}),
    };
    QCOMPARE(orderOf(params).value("putawayDistLinesUpdateRequestList").toArray(), expected);
}

void DistributionTest::unknownLocatorRefusesWithTheItemName_data()
{
    // The purpose is carried as an int and cast back to Purpose at the call.
    QTest::addColumn<int>("purpose");
    QTest::addColumn<PutawayLineEntry>("line");
    QTest::addColumn<QString>("refusal");

    // The name contains "%1 %2", so any argument substitution applied to it would change the
    // refusal; the expected texts keep it literally.
    const QString name = QStringLiteral("杯 %1 %2"); // outside text is never a format
    QTest::newRow("row") << int(PutawayDistribution::Submission)
                         << entry("L1", 9, {{"A-01", "1"}, {"Z-9", "1"}}, {}, name)
                         << "杯 %1 %2, 上架库位Z-9错误，请重新选择";
    QTest::newRow("complete pending") << int(PutawayDistribution::Submission) << entry("L1", 9, {}, {"Z-9", "1"}, name)
                                      << "杯 %1 %2, 上架库位Z-9错误，请重新选择";
    // A submission drops a pending locator without a count, so "Z-9" is never looked up and
    // build() succeeds; a draft sends it and is refused.
    QTest::newRow("pending without count, sent")
        << int(PutawayDistribution::Submission) << entry("L1", 9, {}, {"Z-9", ""}, name) << "";
    QTest::newRow("pending without count, draft")
        << int(PutawayDistribution::Draft) << entry("L1", 9, {}, {"Z-9", ""}, name)
        << "杯 %1 %2, 上架库位Z-9错误，请重新选择";
}

void DistributionTest::unknownLocatorRefusesWithTheItemName()
{
    QFETCH(int, purpose);
    QFETCH(PutawayLineEntry, line);
    QFETCH(QString, refusal);
    QJsonObject params;
    QString told;
    const bool built = PutawayDistribution::build(head(), {line}, locators(standardLocators()),
                                                  PutawayDistribution::Purpose(purpose), &params, &told);
    // build() succeeds exactly when no refusal text is produced.
    QCOMPARE(built, refusal.isEmpty());
    QCOMPARE(told, refusal);
}

// QTEST_MAIN provides main() and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(DistributionTest)
#include "tst_distribution.moc"
