#pragma once

#include "service/ApiRequest.h"

// Draws a new electronic waybill number of one carrier ("printDetailList"[0]
// "mailNo" of the reply).
VARO_REQUEST(ElectronicBillPrintRequest, "api.transpation.electronicBill.print", VARO_TEXT(setCarrierId, "carrierId"))
