/*
 * Request for outbound invoice rows by outbound, freight-order or invoicing number, with an
 * "isInvoice" flag, a start and end date, and a page number and size.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(OutboundInvoicingFindRequest, "api.warehouse.outboundInvoicing.find",
             VARO_TEXT(setOutboundNumber, "outboundNumber") VARO_TEXT(setFeightOrderNumber, "feightOrderNumber")
                 VARO_TEXT(setInvoicingNumber, "invoicingNumber") VARO_FLAG(setIsInvoice, "isInvoice")
                     VARO_VALUE(setStartDate, "startDate") VARO_VALUE(setEndDate, "endDate")
                         VARO_VALUE(setPageNumber, "pageNumber") VARO_VALUE(setPageSize, "pageSize"))
