#pragma once
// One row of the putaway query: the order together with its lines.

#include "service/JsonRecord.h"
#include "service/records/PutawayHead.h"
#include "service/records/PutawayLine.h"

class PutawayOrder : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_RECORD(PutawayHead, putawayHead)
    VARO_LIST(PutawayLine, putawayLineList)
};
