#pragma once
// One outbound order: its freight order, states, goods lines and pick lists.

#include "service/JsonRecord.h"
#include "service/records/OutboundLine.h"
#include "service/records/PickingHead.h"

class OutboundHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(number)
    RECORD_TEXT(type)
    RECORD_RAW(time)
    RECORD_TEXT(customerName)
    RECORD_TEXT(memberName)
    RECORD_TEXT(carrierName)
    RECORD_TEXT(freightOrderId)
    RECORD_TEXT(freightOrderNumber)
    // A plain object: callers wrap it as a FreightOrder.
    RECORD_OBJECT(freightOrder)
    RECORD_CHECKED_TEXT(platformNumber, PlatformNumber)
    RECORD_TEXT(batchNumber)
    RECORD_TEXT(sourceNumber)
    RECORD_TEXT(sourceSummary)
    RECORD_NUMBER(actualWeight)
    RECORD_FLAG(isPrinted)
    RECORD_FLAG(isScaned)
    RECORD_FLAG(isPacked)
    // One p here; the freight order's key is "isShipped".
    RECORD_FLAG(isShiped)
    RECORD_FLAG(isCancelled)
    RECORD_FLAG(isReturnChanged)
    RECORD_LIST(OutboundLine, outboundLineList)
    RECORD_LIST(PickingHead, pickingHeadList)
};
