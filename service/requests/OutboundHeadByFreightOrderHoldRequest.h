#pragma once

#include "service/ApiRequest.h"

// "holdDescription" and "freightOrderId" go through set().
VARO_REQUEST(OutboundHeadByFreightOrderHoldRequest, "api.warehouse.outboundHeadByFreightOrder.hold",
             VARO_TEXT(setFreightOrderNumber, "freightOrderNumber"))
