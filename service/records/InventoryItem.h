#pragma once
// An inventory item found by barcode (pack station accessories). Its keys
// are plain names ("name", "uom"), not the "item" prefixed keys of lines.

#include "service/JsonRecord.h"

class InventoryItem : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // Becomes the accessory entry's "itemId".
    RECORD_TEXT(id)
    RECORD_CHECKED_TEXT(name, Name)
    RECORD_CHECKED_TEXT(number, Number)
    RECORD_CHECKED_TEXT(specCode, SpecCode)
    RECORD_CHECKED_TEXT(specName, SpecName)
    RECORD_CHECKED_TEXT(uom, Uom)
    RECORD_CHECKED_TEXT(barcode, Barcode)
};
