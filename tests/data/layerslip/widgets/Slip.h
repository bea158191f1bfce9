#pragma once
// A widget that reaches up into the application: the include check refuses it.
#include "app/Varo_Dlg_Main.h"
#include "service/Varo_Session.h"
