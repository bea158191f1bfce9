#pragma once
// One row of the pick-list/outbound association query: a pick list tied to
// its freight order, outbound order and box of the sorting wall.

#include "service/JsonRecord.h"
#include "service/records/Picking.h"
#include "service/records/PickingBox.h"

class PickingOutboundRow : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(number)
    // The outbound number; Picking calls the same thing "outboundNumber".
    VARO_TEXT(outNumber)
    VARO_TEXT(freightOrderId)
    VARO_TEXT(freightOrderNumber)
    VARO_TEXT(ownerUserName)
    VARO_TEXT(carrierName)
    VARO_TEXT(outboundType)
    VARO_FLAG(isPickDone)
    VARO_FLAG(isPosted)
    VARO_TEXT(pickingBoxLabel)
    VARO_RECORD(PickingBox, pickingBox)
};

// The row's whole object as a Picking, with "outNumber" carried over as
// "outboundNumber" so the print centre's columns find it.
Picking toPickingRecord(const PickingOutboundRow& row);
QVector<Picking> toPickingRecords(const QVector<PickingOutboundRow>& rows);
