#pragma once

#include "service/ApiRequest.h"

// Entry builder: one line of a putaway order; its method is never sent.
VARO_UNNAMED_REQUEST(PutawayDistLinesUpdateRequest, "api.warehouse.putawayDistLines.update",
                     explicit PutawayDistLinesUpdateRequest(const QJsonObject &object);
                     VARO_TEXT(setPutawayLineId, "putawayLineId")
                         VARO_VALUE_LIST(setPutawayDistLocatorsUpdateRequestList,
                                         "putawayDistLocatorsUpdateRequestList")
                     // "" when absent or not a JSON string.
                     QString putawayLineId() const;)
