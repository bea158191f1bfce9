#pragma once
// The consignee data of an outbound order.

#include "service/JsonRecord.h"

class OutboundShipping : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    RECORD_TEXT(contactName)
    RECORD_TEXT(contactPhone)
    RECORD_TEXT(address)
    RECORD_TEXT(idCardNumber)
    RECORD_TEXT(idCardName)
    RECORD_TEXT(email)
};
