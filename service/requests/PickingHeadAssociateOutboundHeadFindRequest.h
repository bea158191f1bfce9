/*
 * Declares the search request for "api.warehouse.pickingHeadAssociateOutboundHead.find". Its
 * setters fill text filters (waybill, picking, carrier, outbound and batch numbers), three yes/no
 * flags, and a list of freight order ids. Paging goes under "pageSize" and "pageNumber".
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PickingHeadAssociateOutboundHeadFindRequest, "api.warehouse.pickingHeadAssociateOutboundHead.find",
             VARO_TEXT(setFreightOrderNumber, "freightOrderNumber") VARO_TEXT(setNumber, "number")
                 VARO_TEXT(setCarrierId, "carrierId") VARO_TEXT(setOutNumber, "outNumber")
                     VARO_TEXT(setBatchNumber, "batchNumber") VARO_FLAG(setIsOwnerUser, "isOwnerUser")
                         VARO_FLAG(setIsPrinted, "isPrinted") VARO_FLAG(setIsPosted, "isPosted")
                             VARO_VALUE_LIST(setFreightOrderIds, "freightOrderIds") VARO_VALUE(setPageSize, "pageSize")
                                 VARO_VALUE(setPageNumber, "pageNumber"))
