#pragma once
// The invoice row of an outbound order.

#include "service/JsonRecord.h"

class OutboundInvoicing : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    // The id the print centre's invoice operation sends.
    VARO_TEXT(id)
    // "VAT" or "COMMON", shown through typeDisplayName.
    VARO_TEXT(invoiceType)
    VARO_TEXT(invoiceTitle)
    VARO_TEXT(invoiceItem)
    VARO_NUMBER(invoiceAmount)
    VARO_RAW(invoiceTime)
    VARO_TEXT(invoiceNumber)
    // Spelled without the r, as the service sends it.
    VARO_TEXT(feightOrderNumber)
    VARO_TEXT(customerName)
    VARO_TEXT(outboundNumber)
};
