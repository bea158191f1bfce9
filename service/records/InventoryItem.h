#pragma once
// An inventory item found by barcode (pack station accessories). Its keys
// are plain names ("name", "uom"), not the "item" prefixed keys of lines.

#include "service/JsonRecord.h"

class InventoryItem : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // Becomes the accessory entry's "itemId".
    VARO_TEXT(id)
    VARO_CHECKED_TEXT(name, Name)
    VARO_CHECKED_TEXT(number, Number)
    VARO_CHECKED_TEXT(specCode, SpecCode)
    VARO_CHECKED_TEXT(specName, SpecName)
    VARO_CHECKED_TEXT(uom, Uom)
    VARO_CHECKED_TEXT(barcode, Barcode)
};
