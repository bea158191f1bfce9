#pragma once
// One goods line of an outbound order or of a freight order.

#include "service/JsonRecord.h"

class OutboundLine : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(itemNumber)
    VARO_TEXT(itemName)
    VARO_TEXT(itemSpecCode)
    VARO_TEXT(itemSpecName)
    VARO_TEXT(itemBarcode)
    VARO_TEXT(itemUom)
    // "STANDARD_SERVICE" and "SERVICE" mark service lines, which the scan
    // check and the ship confirmation leave out.
    VARO_CHECKED_TEXT(itemType, ItemType)
    VARO_NUMBER(quantity)
    VARO_NUMBER(unitPrice)
};
