/*
 * Declares the request for "api.warehouse.postedPickingHead.batch", sending a value list under
 * "ids".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PostedPickingHeadBatchRequest, "api.warehouse.postedPickingHead.batch", VARO_VALUE_LIST(setIds, "ids"))
