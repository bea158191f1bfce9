#pragma once
// Common shape of the small master-data records that carry only an id and a
// name (stores, customers, store users, locators, sorting-wall boxes).

#include "service/JsonRecord.h"

class IdNameRecord : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(name)
};
