#include "app/Varo_Globals.h"

int edition = 1;
QString loginAccount;

// Session lists and passport (see the header) are defined here with them.
