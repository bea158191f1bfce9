/*
 * Request for "api.warehouse.authorByUserId.find", taking a user id and product code.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(AuthorByUserIdFindRequest, "api.warehouse.authorByUserId.find",
             VARO_TEXT(setUserId, "userId") VARO_TEXT(setProductCode, "productCode"))
