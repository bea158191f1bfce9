/*
 * Declares the request for "api.warehouse.putawayHead.print", sending a value list under "ids".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PutawayHeadPrintRequest, "api.warehouse.putawayHead.print", VARO_VALUE_LIST(setIds, "ids"))
