#pragma once

#include "service/ApiRequest.h"

// The waybills pending at one flow step ("SCAN", "WEIGHT", "SHIPPING"); the
// page size and number go as JSON numbers.
VARO_REQUEST(OrderByConditionFindRequest, "api.transpation.orderByCondition.find",
             VARO_TEXT(setFlowType, "flowType") VARO_FLAG(setSearchType, "searchType")
                 VARO_VALUE(setPageSize, "pageSize") VARO_VALUE(setPageNumber, "pageNumber"))
