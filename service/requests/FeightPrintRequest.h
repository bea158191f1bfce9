#pragma once

#include "service/ApiRequest.h"

// Entry builder: one element of "freightPrintRequestList" or "prints".
VARO_UNNAMED_REQUEST(FeightPrintRequest, "",
                     VARO_TEXT(setId, "id") VARO_TEXT(setBatchIndex, "batchIndex")
                     // Its own "rowVersion" (written through set()); empty when absent.
                     QString rowVersion() const;)
