/*
 * Request confirming shipment of one freight order by its "feightOrderNumber".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PassOutboundShipRequest, "api.warehouse.passOutbound.ship",
             VARO_TEXT(setFeightOrderNumber, "feightOrderNumber"))
