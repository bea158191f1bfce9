/*
 * Declares the request for "api.warehouse.pickingByNumbers.confirm", sending a text list under
 * "numbers".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PickingByNumbersConfirmRequest, "api.warehouse.pickingByNumbers.confirm",
             VARO_TEXT_LIST(setNumbers, "numbers"))
