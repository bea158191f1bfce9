#pragma once
// One inbound order. Its lines ("inboundLineList") have no typed accessor:
// the search puts the raw array in with set() and reads it with get().

#include "service/JsonRecord.h"

class InboundHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(number)
    RECORD_TEXT(type)
    RECORD_TEXT(sourceNumber)
    // Lower-case h here, unlike the freight order's "storeHouseName".
    RECORD_TEXT(storehouseName)
    RECORD_RAW(time)
};
