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

    RECORD_TEXT(id)
    RECORD_TEXT(number)
    // The outbound number; Picking calls the same thing "outboundNumber".
    RECORD_TEXT(outNumber)
    RECORD_TEXT(freightOrderId)
    RECORD_TEXT(freightOrderNumber)
    RECORD_TEXT(ownerUserName)
    RECORD_TEXT(carrierName)
    RECORD_TEXT(outboundType)
    RECORD_FLAG(isPickDone)
    RECORD_FLAG(isPosted)
    RECORD_TEXT(pickingBoxLabel)
    RECORD_SUB(PickingBox, pickingBox)
};

// The row's whole object as a Picking, with "outNumber" carried over as
// "outboundNumber" so the print centre's columns find it.
Picking toPickingRecord(const PickingOutboundRow &row);
QVector<Picking> toPickingRecords(const QVector<PickingOutboundRow> &rows);
