#pragma once

#include "service/ApiRequest.h"

// "accessoryList" goes through set().
VARO_REQUEST(OutboundPassPackRequest, "api.warehouse.outboundPass.pack",
             VARO_TEXT(setFeightOrderNumber, "feightOrderNumber"))
