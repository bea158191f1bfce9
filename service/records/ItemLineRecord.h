#pragma once
// The item keys every document line carries (outbound, pick, putaway and
// inbound lines) under the same names.

#include "service/JsonRecord.h"

class ItemLineRecord : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(itemNumber)
    RECORD_TEXT(itemName)
    RECORD_TEXT(itemSpecCode)
    RECORD_TEXT(itemSpecName)
    RECORD_TEXT(itemBarcode)
    RECORD_TEXT(itemUom)
    RECORD_NUMBER(quantity)
};
