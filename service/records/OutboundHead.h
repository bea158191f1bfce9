#pragma once
// One outbound order: its freight order, states, goods lines and pick lists.

#include "service/JsonRecord.h"
#include "service/records/OutboundLine.h"
#include "service/records/PickingHead.h"

class OutboundHead : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(number)
    VARO_TEXT(type)
    VARO_RAW(time)
    VARO_TEXT(customerName)
    VARO_TEXT(memberName)
    VARO_TEXT(carrierName)
    VARO_TEXT(freightOrderId)
    VARO_TEXT(freightOrderNumber)
    // A plain object: callers wrap it as a FreightOrder.
    VARO_OBJECT(freightOrder)
    VARO_CHECKED_TEXT(platformNumber, PlatformNumber)
    VARO_TEXT(batchNumber)
    VARO_TEXT(sourceNumber)
    VARO_TEXT(sourceSummary)
    VARO_NUMBER(actualWeight)
    VARO_FLAG(isPrinted)
    VARO_FLAG(isScaned)
    VARO_FLAG(isPacked)
    // One p here; the freight order's key is "isShipped".
    VARO_FLAG(isShiped)
    VARO_FLAG(isCancelled)
    VARO_FLAG(isReturnChanged)
    VARO_LIST(OutboundLine, outboundLineList)
    VARO_LIST(PickingHead, pickingHeadList)
};
