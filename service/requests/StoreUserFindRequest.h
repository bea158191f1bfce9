/*
 * Declares the request for "api.inventory.storeUser.find", which has no setters of its own.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(StoreUserFindRequest, "api.inventory.storeUser.find")
