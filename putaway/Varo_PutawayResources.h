#pragma once
// The pictures of the putaway dialogs live in a resource file of the static
// core library, which must be registered by a call before they are used.

void initPutawayResources();
