#pragma once
// One row of the outbound detail query: the four objects of one order.

#include "service/JsonRecord.h"
#include "service/records/FreightOrder.h"
#include "service/records/OutboundHead.h"
#include "service/records/OutboundInvoicing.h"
#include "service/records/OutboundShipping.h"

class OutboundDetail : public JsonRecord
{
public:
    using JsonRecord::JsonRecord;

    VARO_RECORD(OutboundHead, outboundHead)
    VARO_RECORD(OutboundShipping, outboundShipping)
    VARO_RECORD(OutboundInvoicing, outboundInvoicing)
    VARO_RECORD(FreightOrder, freightOrder)
};
