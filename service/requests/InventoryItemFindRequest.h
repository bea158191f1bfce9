#pragma once

#include "service/ApiRequest.h"

// Its sender reads method(); "barcodes" goes through set().
VARO_UNNAMED_REQUEST(InventoryItemFindRequest, "api.master.inventory.item.find")
