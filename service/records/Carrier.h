#pragma once
// One carrier of the list loaded at login. Its marketplace codes live in the
// object "sysCarrier", read through toJson().

#include "service/JsonRecord.h"

class Carrier : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(id)
    RECORD_TEXT(name)
    // "SEND", "RECEIVE" or "THIRD_PARTY".
    RECORD_TEXT(paymentMethod)
    RECORD_TEXT(settlementAccountNumber)
};
