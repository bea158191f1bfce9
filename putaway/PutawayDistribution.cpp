/*
 * Turns the operator's putaway entries into checked numbers and a batch request. countOf() reads
 * count texts, assignedTotal() adds them without overflow, and check() applies the submission
 * rules line by line. locatorId() resolves a shown locator name to its numeric id, and build()
 * uses it, via assignment(), to nest one locator object per assignment inside a line object per
 * line, within a single order object. check() is meant to run before a Submission build, since
 * build() itself refuses only unknown locators and unusable ids.
 */
#include "putaway/PutawayDistribution.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "putaway/PutawayTexts.h"
#include "service/requests/PutawayDistLinesUpdateRequest.h"
#include "service/requests/PutawayDistLocatorsUpdateRequest.h"
#include "service/requests/PutawayDistUpdateRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "widgets/Varo_Call.h"

namespace PutawayDistribution {

qint64 countOf(const QString &countText)
{
    // toLongLong() fails both on non-numbers and on values beyond 64 bits; the pattern below tells
    // the two apart. Examples: " 12 " gives 12, "abc" gives 0, "99999999999999999999" gives the
    // largest qint64, and "-99999999999999999999" gives the smallest, which check() refuses as
    // below one.
    const QString text = countText.trimmed();
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    if (ok)
        return count;
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return 0;
    return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

namespace {

qint64 saturatedSum(qint64 a, qint64 b)
{
    // Clamps instead of overflowing, since signed overflow is undefined: the largest value minus
    // 1, plus 5, gives the largest value.
    if (b > 0 && a > std::numeric_limits<qint64>::max() - b)
        return std::numeric_limits<qint64>::max();
    if (b < 0 && a < std::numeric_limits<qint64>::min() - b)
        return std::numeric_limits<qint64>::min();
    return a + b;
}

} // namespace

qint64 assignedTotal(const PutawayLineEntry &entry)
{
    qint64 total = 0;
    for (const PutawayAssignment &row : entry.rows)
        total = saturatedSum(total, countOf(row.count));
    // An empty pending count is skipped; a typed one counts even before it is added as a row.
    if (!entry.pending.count.isEmpty())
        total = saturatedSum(total, countOf(entry.pending.count));
    return total;
}

QString check(const QList<PutawayLineEntry> &lines)
{
    for (const PutawayLineEntry &entry : lines) {
        // Per line: the same locator on two different lines is allowed.
        QStringList seen;
        for (const PutawayAssignment &row : entry.rows) {
            if (seen.contains(row.locator))
                return PutawayText::duplicateLocator();
            seen.append(row.locator);
            if (countOf(row.count) < 1)
                return PutawayText::countBelowOne();
        }
        // The pending locator is compared with the rows but not added to seen; an empty pending
        // locator is never a duplicate.
        if (!entry.pending.locator.isEmpty() && seen.contains(entry.pending.locator))
            return PutawayText::duplicateLocator();
        if (!entry.pending.count.isEmpty() && countOf(entry.pending.count) < 1)
            return PutawayText::countBelowOne();
        // Runs after the duplicate and count checks of the same line, so the first failing rule in
        // line order decides the text.
        if (assignedTotal(entry) > entry.quantity)
            return PutawayText::aboveQuantity();
    }
    return QString();
}

QString locatorId(const QList<Locator> &locators, const QString &name)
{
    QString id;
    bool found = false;
    for (const Locator &locator : locators) {
        if (locator.name() == name) {
            id = locator.id();
            found = true;
        }
    }
    if (!found || id.isEmpty())
        return QString();
    // Only plain digits pass, so signs, blanks and letters are refused before toULongLong().
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    bool ok = false;
    const qulonglong value = id.toULongLong(&ok, 10);
    // ok is false for digits beyond 64 bits, and value > 0 refuses all-zero ids such as "000".
    return ok && value > 0 ? id : QString();
}

namespace {

// One assignment's object; false when its locator is unknown. A count is
// written only when there is one: a sent assignment always has one (checked
// before), a draft may keep a locator without.
bool assignment(const PutawayLineEntry &entry, const PutawayAssignment &given, const QList<Locator> &locators,
                bool editing, QList<QJsonValue> *into, QString *refusal)
{
    const QString id = locatorId(locators, given.locator);
    if (id.isEmpty()) {
        *refusal = PutawayText::unknownLocator(entry.line.itemName(), given.locator);
        return false;
    }
    PutawayDistLocatorsUpdateRequest request;
    request.setLocatorId(id);
    // The count field takes whole numbers only, so the float reading gives
    // the value the checks counted.
    if (!given.count.isEmpty())
        request.setQuantity(double(given.count.trimmed().toFloat()));
    // Only a Draft's pending entry is marked, so rows that were actually added are never flagged.
    if (editing)
        request.set(QStringLiteral("isEditing"), true);
    into->append(request.params());
    return true;
}

} // namespace

bool build(const PutawayHead &head, const QList<PutawayLineEntry> &lines, const QList<Locator> &locators,
           Purpose purpose, QJsonObject *params, QString *refusal)
{
    // The service answered with an order or a line without an id: nothing
    // of it may be submitted.
    const bool idsUsable = !head.id().isEmpty()
                           && std::all_of(lines.begin(), lines.end(),
                                          [](const PutawayLineEntry &entry) { return !entry.line.id().isEmpty(); });
    if (purpose == Submission && !idsUsable) {
        *refusal = Varo_Call::unusableReplyText(QStringLiteral("上架失败！"));
        return false;
    }
    QList<QJsonValue> lineObjects;
    for (const PutawayLineEntry &entry : lines) {
        QList<QJsonValue> assignments;
        for (const PutawayAssignment &row : entry.rows) {
            if (!assignment(entry, row, locators, false, &assignments, refusal))
                return false;
        }
        // Example: a pending locator "A1" with an empty count goes into a Draft marked isEditing
        // and without a quantity, but is left out of a Submission.
        const bool pendingGoes =
            !entry.pending.locator.isEmpty() && (purpose == Draft || !entry.pending.count.isEmpty());
        if (pendingGoes && !assignment(entry, entry.pending, locators, purpose == Draft, &assignments, refusal))
            return false;

        PutawayDistLinesUpdateRequest line;
        line.setPutawayLineId(entry.line.id());
        line.setPutawayDistLocatorsUpdateRequestList(assignments);
        lineObjects.append(line.params());
    }

    PutawayDistUpdateRequest order;
    order.setPutawayHeadId(head.id());
    // The head's row version is sent along with its id.
    order.setRowVersion(head.rowVersion());
    order.setPutawayDistLinesUpdateRequestList(lineObjects);

    UpdatePutAwayDistBatchRequest batch;
    // The batch always carries exactly one order object.
    batch.setPutawayDistUpdateRequestList({order.params()});
    *params = batch.params();
    return true;
}

} // namespace PutawayDistribution
