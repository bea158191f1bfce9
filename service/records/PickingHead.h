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
    VARO_TEXT(id)
    VARO_TEXT(number)
    VARO_FLAG(isPrinted)
    VARO_TEXT(pickingBoxLabel)
    VARO_RAW(creationTime)
    VARO_TEXT(outboundNumber)
    VARO_TEXT(freightOrderNumber)
    VARO_TEXT(ownerUserName)
    VARO_LIST(PickingLine, pickingLineList)
};
