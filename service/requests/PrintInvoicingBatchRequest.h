/*
 * Declares the request for "api.warehouse.printInvoicing.batch": it takes the ids, an "isInvoiced"
 * flag, and the invoicing user's id and name.
 */
#pragma once

#include "service/ApiRequest.h"

VARO_REQUEST(PrintInvoicingBatchRequest, "api.warehouse.printInvoicing.batch",
             VARO_VALUE_LIST(setIds, "ids") VARO_FLAG(setIsInvoiced, "isInvoiced")
                 VARO_TEXT(setInvoiceUserId, "invoiceUserId") VARO_TEXT(setInvoiceUserName, "invoiceUserName"))
