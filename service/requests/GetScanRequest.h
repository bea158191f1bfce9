/*
 * Request for the scan data of one freight order, with a page size.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(GetScanRequest, "api.warehouse.get.scan",
             VARO_TEXT(setFeightOrderNumber, "feightOrderNumber") VARO_VALUE(setPageSize, "pageSize"))
