#pragma once
// The static widgets of the waybill print list, from its designer form
// (forms/Varo_Dlg_Print_Freight.ui): title row with the printed / unprinted
// switch, the filter grid (four "more" filters in rows 3 and 4), the action
// buttons, the page bar and the detail tree. The dialog holds it by value and
// completes it (title bar, results list, combo contents).

#include "ui_Varo_Dlg_Print_Freight.h"

using Varo_Form_Print_Freight = Ui::Varo_Dlg_Print_Freight_Class;
