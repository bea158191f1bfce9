#pragma once
// One line of a pick list.

#include "service/records/ItemLineRecord.h"

class PickingLine : public ItemLineRecord
{
public:
    using ItemLineRecord::ItemLineRecord;

    RECORD_TEXT(fromLocatorName)
    RECORD_TEXT(lotNumber)
    RECORD_TEXT(parentId)
    RECORD_TEXT(remark)
};
