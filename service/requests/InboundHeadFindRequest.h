/*
 * Request for inbound orders matching one order "number".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(InboundHeadFindRequest, "api.warehouse.inboundHead.find", VARO_TEXT(setNumber, "number"))
