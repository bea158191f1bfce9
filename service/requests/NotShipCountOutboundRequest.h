#pragma once

#include "service/ApiRequest.h"

// Pending count without parameters; the reply carries "count".
VARO_REQUEST(NotShipCountOutboundRequest, "api.warehouse.notShipCount.outbound")
