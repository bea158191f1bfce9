/*
 * Declares the request for "api.warehouse.putawayHead.find", filtering by number, owner user, type
 * and printed flag, with page size and number.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PutawayHeadFindRequest, "api.warehouse.putawayHead.find",
             VARO_TEXT(setNumber, "number") VARO_TEXT(setOwnerUserId, "ownerUserId") VARO_TEXT(setType, "type")
                 VARO_FLAG(setIsPrinted, "isPrinted") VARO_VALUE(setPageSize, "pageSize")
                     VARO_VALUE(setPageNumber, "pageNumber"))
