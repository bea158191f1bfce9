#pragma once
// A station that stays within its layers.
#include "printing/Varo_Dlg_Print.h"
#include "lists/Varo_Dlg_Invoice.h"
