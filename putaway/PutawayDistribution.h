#pragma once
// What an operator entered for a putaway order, read off the distribution
// dialog, and the two things made of it: the checks before a submission and
// the parameter object of "api.warehouse.updatePutAwayDist.batch" (sent as
// it is, or kept as the draft with each line's pending entry marked
// "isEditing"). No widgets here, so the rules can be read in one place.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "service/records/Locator.h"
#include "service/records/PutawayHead.h"
#include "service/records/PutawayLine.h"

// One locator assignment as its texts stand: the locator name exactly as
// shown (not trimmed) and the count text.
struct PutawayAssignment
{
    QString locator;
    QString count;
};

struct PutawayLineEntry
{
    PutawayLine line;
    qint64 quantity = 0;           // the line's quantity as the row shows it
    QList<PutawayAssignment> rows; // added assignments, in the order added
    PutawayAssignment pending;     // the locator box and count field
};

namespace PutawayDistribution {

// The operator's count texts read as whole numbers; anything else counts 0.
// 64 bits: counts come from text; digits beyond even that range keep their
// sign (too many, or below one).
qint64 countOf(const QString &countText);

// What a line's entries put away together: its added rows and the pending
// count when one is typed. Never wraps: many large counts add up to at most
// the largest 64-bit number.
qint64 assignedTotal(const PutawayLineEntry &entry);

// Refusal text of the checks over all lines, in line order: a locator named
// twice on one line (the pending locator included, with or without a count),
// a count below 1, or more than the line's quantity in all. Empty when every
// line passes.
QString check(const QList<PutawayLineEntry> &lines);

// The id of the locator of exactly this name (the last one when several share
// it); empty when none has it or its id is not a decimal number above 0.
QString locatorId(const QList<Locator> &locators, const QString &name);

enum Purpose {
    Submission, // the pending entry only when it has a locator and a count
    Draft       // the pending entry whenever it has a locator, marked "isEditing"
};

// The parameters of the batch call for the order: one order object, one line
// object per line in order. False, with *refusal set, when a locator is not
// found; nothing else is checked here.
bool build(const PutawayHead &head, const QList<PutawayLineEntry> &lines, const QList<Locator> &locators,
           Purpose purpose, QJsonObject *params, QString *refusal);

} // namespace PutawayDistribution
