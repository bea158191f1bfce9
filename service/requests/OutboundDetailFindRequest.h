/*
 * Request for the outbound detail rows of one order, looked up by "id".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(OutboundDetailFindRequest, "api.warehouse.outboundDetail.find", VARO_TEXT(setId, "id"))
