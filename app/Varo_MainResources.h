#pragma once
// The main window's pictures live in a resource file of the static core
// library, which must be registered by a call before first use.

void initMainResources();
