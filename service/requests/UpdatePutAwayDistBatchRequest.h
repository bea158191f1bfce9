#pragma once

#include "service/ApiRequest.h"
#include "service/requests/PutawayDistLinesUpdateRequest.h"

// Also rebuilt from the text of a saved putaway draft, whose order entries
// putawayDistUpdateRequestList() gives back.
VARO_REQUEST(UpdatePutAwayDistBatchRequest, "api.warehouse.updatePutAwayDist.batch",
             explicit UpdatePutAwayDistBatchRequest(const QString &jsonText);
             VARO_VALUE_LIST(setPutawayDistUpdateRequestList, "putawayDistUpdateRequestList")
             // One entry per element of "putawayDistUpdateRequestList", in order; each
             // holds one order object (read its keys with value()).
             QList<PutawayDistLinesUpdateRequest>
                 putawayDistUpdateRequestList() const;)
