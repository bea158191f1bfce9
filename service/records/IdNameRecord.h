#pragma once
// Common shape of the small master-data records that carry only an id and a
// name (stores, customers, store users, locators, sorting-wall boxes).

#include "service/JsonRecord.h"

class IdNameRecord : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(name)
};
