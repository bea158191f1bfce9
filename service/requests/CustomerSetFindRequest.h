/*
 * Request for one customer setting, looked up by its "code".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(CustomerSetFindRequest, "api.warehouse.customerSet.find", VARO_TEXT(setCode, "code"))
