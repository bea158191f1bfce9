#pragma once
// One row of the putaway query: the order together with its lines.

#include "service/JsonRecord.h"
#include "service/records/PutawayHead.h"
#include "service/records/PutawayLine.h"

class PutawayOrder : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_SUB(PutawayHead, putawayHead)
    RECORD_LIST(PutawayLine, putawayLineList)
};
