/*
 * Declares the request for "api.warehouse.printPicking.batch", sending a value list under "ids".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PrintPickingBatchRequest, "api.warehouse.printPicking.batch", VARO_VALUE_LIST(setIds, "ids"))
