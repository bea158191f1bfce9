#pragma once
// A pick list as the pick-list query and an outbound order's
// "pickingHeadList" return it.

#include "service/JsonRecord.h"
#include "service/records/PickingLine.h"

class PickingHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // The id the pick confirmation posts.
    RECORD_TEXT(id)
    RECORD_TEXT(number)
    RECORD_FLAG(isPrinted)
    RECORD_TEXT(pickingBoxLabel)
    RECORD_RAW(creationTime)
    RECORD_TEXT(outboundNumber)
    RECORD_TEXT(freightOrderNumber)
    RECORD_TEXT(ownerUserName)
    RECORD_LIST(PickingLine, pickingLineList)
};
