#pragma once
// One locator assignment of a putaway line: which locator receives how much.
// Built empty and filled; a key never set stays absent.

#include "service/JsonRecord.h"

class PutawayDist : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_SETTER(const QString &, putawayHeadId, PutawayHeadId)
    RECORD_SETTER(const QString &, putawayLineId, PutawayLineId)
    RECORD_SETTER(const QString &, locatorId, LocatorId)
    RECORD_SETTER(const QString &, locatorName, LocatorName)
    RECORD_SETTER(double, quantity, Quantity)
};
