#pragma once

#include "service/ApiRequest.h"

// Entry builder: one putaway order inside "putawayDistUpdateRequestList" of
// UpdatePutAwayDistBatchRequest; its method is never sent.
VARO_UNNAMED_REQUEST(PutawayDistUpdateRequest, "api.warehouse.putawayDist.update",
                     VARO_TEXT(setPutawayHeadId, "putawayHeadId") VARO_TEXT(setRowVersion, "rowVersion")
                         VARO_VALUE_LIST(setPutawayDistLinesUpdateRequestList, "putawayDistLinesUpdateRequestList"))
