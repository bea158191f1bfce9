#pragma once

#include "service/ApiRequest.h"

// "freightPrintRequestList" holds FeightPrintRequest parameter objects.
VARO_REQUEST(FreightOrderUseBoxBatchRequest, "api.transpation.freightOrderUseBox.batch",
             VARO_VALUE_LIST(setFreightPrintRequestList, "freightPrintRequestList")
                 VARO_TEXT(setRowVersion, "rowVersion"))
