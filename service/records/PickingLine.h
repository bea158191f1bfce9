#pragma once
// One line of a pick list.

#include "service/JsonRecord.h"

class PickingLine : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(itemNumber)
    VARO_TEXT(itemName)
    VARO_TEXT(itemSpecCode)
    VARO_TEXT(itemSpecName)
    // Read by the pick confirmation's scan matching.
    VARO_TEXT(itemBarcode)
    VARO_NUMBER(quantity)
    VARO_TEXT(itemUom)
    VARO_TEXT(fromLocatorName)
    VARO_TEXT(lotNumber)
    VARO_TEXT(parentId)
    VARO_TEXT(remark)
};
