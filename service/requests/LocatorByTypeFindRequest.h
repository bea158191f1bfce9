/*
 * Request for locators of the listed type values within one storeroom, with a page size.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(LocatorByTypeFindRequest, "api.warehouse.locatorByType.find",
             VARO_VALUE_LIST(setTypeEnumList, "typeEnumList") VARO_TEXT(setStoreroomId, "storeroomId")
                 VARO_VALUE(setPageSize, "pageSize"))
