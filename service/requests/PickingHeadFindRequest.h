/*
 * Declares the request for "api.warehouse.pickingHead.find", filtered by a text "number".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PickingHeadFindRequest, "api.warehouse.pickingHead.find", VARO_TEXT(setNumber, "number"))
