#pragma once
// One carrier of the list loaded at login. Its marketplace codes live in the
// object "sysCarrier", read through toJson().

#include "service/JsonRecord.h"

class Carrier : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(id)
    VARO_TEXT(name)
    // "SEND", "RECEIVE" or "THIRD_PARTY".
    VARO_TEXT(paymentMethod)
    VARO_TEXT(settlementAccountNumber)
};
