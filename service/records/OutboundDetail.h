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

    RECORD_SUB(OutboundHead, outboundHead)
    RECORD_SUB(OutboundShipping, outboundShipping)
    RECORD_SUB(OutboundInvoicing, outboundInvoicing)
    RECORD_SUB(FreightOrder, freightOrder)
};
