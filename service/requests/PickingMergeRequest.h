/*
 * Declares the request for "api.warehouse.picking.merge", listing picking head ids as text.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PickingMergeRequest, "api.warehouse.picking.merge",
             VARO_TEXT_LIST(setPickingHeadIdList, "pickingHeadIdList"))
