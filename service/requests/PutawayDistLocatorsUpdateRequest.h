#pragma once

#include "service/ApiRequest.h"

// Entry builder: one locator of a line and the quantity put away there. The
// saved draft marks its entries with "isEditing" through set().
VARO_UNNAMED_REQUEST(PutawayDistLocatorsUpdateRequest, "api.warehouse.putawayDistLocators.update",
                     VARO_TEXT(setLocatorId, "locatorId") VARO_NUMBER(setQuantity, "quantity"))
