#pragma once

#include "service/ApiRequest.h"

// Stores a waybill number, type or carrier on one freight order; "rowVersion"
// is the version the client read, so a stale copy is refused by the service.
VARO_REQUEST(FreightOrderUpdateRequest, "api.transpation.freightOrder.update",
             VARO_TEXT(setId, "id") VARO_TEXT(setNumber, "number") VARO_TEXT(setRowVersion, "rowVersion")
                 VARO_TEXT(setType, "type") VARO_TEXT(setCarrierId, "carrierId")
                     VARO_TEXT(setCarrierName, "carrierName"))
