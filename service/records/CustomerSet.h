#pragma once
// A customer setting: the whole reply object of the customer-setting query.

#include "service/JsonRecord.h"

class CustomerSet : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(value)
};
