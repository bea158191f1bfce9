#pragma once
// One batch, offered by the batch filters of the lists and the search.

#include "service/JsonRecord.h"

class Batch : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(batchNumber)
};
