#pragma once
// One line of an inbound order.

#include "service/JsonRecord.h"

class InboundLine : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(itemNumber)
    VARO_TEXT(itemName)
    VARO_TEXT(itemUom)
    VARO_TEXT(itemSpecCode)
    VARO_TEXT(itemSpecName)
    VARO_TEXT(itemBarcode)
    VARO_NUMBER(quantity)
};
