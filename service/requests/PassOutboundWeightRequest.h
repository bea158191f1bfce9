#pragma once

#include "service/ApiRequest.h"

// The weight of a packed parcel in grams, sent as a JSON number.
VARO_REQUEST(PassOutboundWeightRequest, "api.warehouse.passOutbound.weight",
             VARO_TEXT(setFeightOrderNumber, "feightOrderNumber") VARO_NUMBER(setActualWeight, "actualWeight"))
