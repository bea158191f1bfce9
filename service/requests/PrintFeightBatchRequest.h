#pragma once

#include "service/ApiRequest.h"

// "prints" holds FeightPrintRequest parameter objects.
VARO_REQUEST(PrintFeightBatchRequest, "api.transpation.printFeight.batch", VARO_VALUE_LIST(setPrints, "prints"))
