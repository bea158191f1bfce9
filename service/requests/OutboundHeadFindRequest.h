/*
 * Request for outbound orders by freight-order number or id, order number, customer or receiver
 * name, with the flags "isHold" and "isLike" and a page size.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(OutboundHeadFindRequest, "api.warehouse.outboundHead.find",
             VARO_TEXT(setFeightOrderNumber, "feightOrderNumber") VARO_TEXT(setFeightOrderId, "feightOrderId")
                 VARO_TEXT(setNumber, "number") VARO_TEXT(setErpCustomerName, "erpCustomerName")
                     VARO_TEXT(setReceiverName, "receiverName") VARO_FLAG(setIsHold, "isHold")
                         VARO_FLAG(setIsLike, "isLike") VARO_VALUE(setPageSize, "pageSize"))
