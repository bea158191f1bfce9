#pragma once
// The pictures and sounds of the shared dialogs live in a resource file of
// the static core library; a static library's resources must be registered
// by a call, which every user of them makes through this function.

void initWidgetResources();
