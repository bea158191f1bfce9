/*
 * Request for the freight-order query, the widest filter set here: text filters on numbers,
 * carrier, batch, priority, source, type, store, storehouse, platform order and item, a sort
 * column and direction, state flags, an id list and paging.
 */
#pragma once

#include "service/ApiRequest.h"

/* "freightOrderNumber", "number", "sourceNumber", "orderNumber", "outboundNumber" and
   "platOrderNumber" are separate keys, each with its own setter; "isNeedAllOutbound" and
   "isNeedAllPicking" are flags beside "isPrinted" and "isShipped", and "ids" is a list. */
VARO_REQUEST(FreightOrderFindRequest, "api.transpation.freightOrder.find",
             VARO_TEXT(setFreightOrderNumber, "freightOrderNumber") VARO_TEXT(setNumber, "number") VARO_TEXT(
                 setCarrierId, "carrierId") VARO_TEXT(setBatchNumber, "batchNumber") VARO_TEXT(setPriority, "priority")
                 VARO_TEXT(setSortColumn, "sortColumn") VARO_TEXT(setSortType, "sortType")
                     VARO_TEXT(setSourceNumber, "sourceNumber") VARO_TEXT(setOrderNumber, "orderNumber")
                         VARO_TEXT(setOutboundNumber, "outboundNumber") VARO_TEXT(setType, "type")
                             VARO_TEXT(setStoreName, "storeName") VARO_TEXT(setStoreHouseName, "storeHouseName")
                                 VARO_TEXT(setPlatOrderNumber, "platOrderNumber") VARO_TEXT(setItemNumber, "itemNumber")
                                     VARO_FLAG(setIsNeedAllOutbound, "isNeedAllOutbound")
                                         VARO_FLAG(setIsNeedAllPicking, "isNeedAllPicking")
                                             VARO_FLAG(setIsPrinted, "isPrinted") VARO_FLAG(setIsShipped, "isShipped")
                                                 VARO_VALUE_LIST(setIds, "ids") VARO_VALUE(setPageSize, "pageSize")
                                                     VARO_VALUE(setPageNumber, "pageNumber"))
