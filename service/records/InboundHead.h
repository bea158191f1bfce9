#pragma once
// One inbound order. Its lines ("inboundLineList") have no typed accessor:
// the search puts the raw array in with set() and reads it with get().

#include "service/JsonRecord.h"

class InboundHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(number)
    VARO_TEXT(type)
    VARO_TEXT(sourceNumber)
    // Lower-case h here, unlike the freight order's "storeHouseName".
    VARO_TEXT(storehouseName)
    VARO_RAW(time)
};
