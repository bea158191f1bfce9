#pragma once
// One goods line of an outbound order or of a freight order.

#include "service/records/ItemLineRecord.h"

class OutboundLine : public ItemLineRecord
{
public:
    using ItemLineRecord::ItemLineRecord;

    RECORD_TEXT(id)
    // "STANDARD_SERVICE" and "SERVICE" mark service lines, which the scan
    // check and the ship confirmation leave out.
    RECORD_CHECKED_TEXT(itemType, ItemType)
    RECORD_NUMBER(unitPrice)
};
