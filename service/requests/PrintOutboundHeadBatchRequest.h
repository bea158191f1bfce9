/*
 * Declares the request for "api.warehouse.printOutboundHead.batch", sending a value list under
 * "ids".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PrintOutboundHeadBatchRequest, "api.warehouse.printOutboundHead.batch", VARO_VALUE_LIST(setIds, "ids"))
