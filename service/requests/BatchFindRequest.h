/*
 * Request for the batch list, taking the single flag "isPrintFreihgtorder".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(BatchFindRequest, "api.warehouse.batch.find", VARO_FLAG(setIsPrintFreihgtorder, "isPrintFreihgtorder"))
