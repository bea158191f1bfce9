#pragma once
// One locator assignment of a putaway line: which locator receives how much.
// Built empty and filled; a key never set stays absent.

#include "service/JsonRecord.h"

class PutawayDist : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_SETTER(const QString&, putawayHeadId, PutawayHeadId)
    VARO_SETTER(const QString&, putawayLineId, PutawayLineId)
    VARO_SETTER(const QString&, locatorId, LocatorId)
    VARO_SETTER(const QString&, locatorName, LocatorName)
    VARO_SETTER(double, quantity, Quantity)
};
