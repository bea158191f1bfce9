/*
 * Request for the outbound pick-list query: filters by number, freight-order number, customer,
 * carrier, store and batch, the flags "isPrint" and "isOut", a list of freight-order ids, a sort
 * column and direction, and paging.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(OutboundPickingFindRequest, "api.warehouse.outboundPicking.find",
             VARO_TEXT(setSortColumn, "sortColumn") VARO_TEXT(setSortType, "sortType") VARO_TEXT(setNumber, "number")
                 VARO_TEXT(setFeightOrderNumber, "feightOrderNumber") VARO_TEXT(setCustomerId, "customerId")
                     VARO_TEXT(setCarrierId, "carrierId") VARO_TEXT(setStoreId, "storeId")
                         VARO_TEXT(setBatchNumber, "batchNumber") VARO_FLAG(setIsPrint, "isPrint")
                             VARO_FLAG(setIsOut, "isOut") VARO_VALUE_LIST(setFreightOrderIds, "freightOrderIds")
                                 VARO_VALUE(setPageSize, "pageSize") VARO_VALUE(setPageNumber, "pageNumber"))
