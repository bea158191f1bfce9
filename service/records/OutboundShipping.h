#pragma once
// The consignee data of an outbound order.

#include "service/JsonRecord.h"

class OutboundShipping : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_TEXT(contactName)
    VARO_TEXT(contactPhone)
    VARO_TEXT(address)
    VARO_TEXT(idCardNumber)
    VARO_TEXT(idCardName)
    VARO_TEXT(email)
};
