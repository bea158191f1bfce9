/*
 * Declares the request for "api.warehouse.scanPass.batch", sending a text list under "ids".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(ScanPassBatchRequest, "api.warehouse.scanPass.batch", VARO_TEXT_LIST(setIds, "ids"))
