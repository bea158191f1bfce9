/*
 * Request confirming freight orders a second time, given the list of their "ids".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(OrderSecondConfirmFreightRequest, "api.transpation.orderSecondConfirm.freight",
             VARO_VALUE_LIST(setIds, "ids"))
