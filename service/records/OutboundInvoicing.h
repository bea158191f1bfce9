#pragma once
// The invoice row of an outbound order.

#include "service/JsonRecord.h"

class OutboundInvoicing : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // The id the print centre's invoice operation sends.
    RECORD_TEXT(id)
    // "VAT" or "COMMON", shown through typeDisplayName.
    RECORD_TEXT(invoiceType)
    RECORD_TEXT(invoiceTitle)
    RECORD_TEXT(invoiceItem)
    RECORD_NUMBER(invoiceAmount)
    RECORD_RAW(invoiceTime)
    RECORD_TEXT(invoiceNumber)
    // Spelled without the r, as the service sends it.
    RECORD_TEXT(feightOrderNumber)
    RECORD_TEXT(customerName)
    RECORD_TEXT(outboundNumber)
};
