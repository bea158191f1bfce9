/*
 * Declares the request for "api.warehouse.pickingBox.find"; setPageSize fills its "pageSize" key.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PickingBoxFindRequest, "api.warehouse.pickingBox.find", VARO_VALUE(setPageSize, "pageSize"))
