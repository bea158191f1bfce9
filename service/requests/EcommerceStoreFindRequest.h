/*
 * Request for the e-commerce store list; only a page size is set.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(EcommerceStoreFindRequest, "api.master.ecommerce.store.find", VARO_VALUE(setPageSize, "pageSize"))
