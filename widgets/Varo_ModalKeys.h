#pragma once
// Keys the window system addresses to a window they can no longer reach. On X the keyboard follows a window only once
// the window system has mapped it: keys typed right behind what opened a window (or read with the click that did)
// come addressed to the window below, which it now blocks, and keys typed behind what closed one come addressed to it
// once it has gone. Qt would drop them unseen. As Qt is about to deliver them (a key Qt delivers is never handed
// again), they go to the window on top instead, with the times they were typed at, for the key guard
// (Varo_KeyGuard.h). Keys sent straight to a window (the tests' "now" delivery) are left to Qt.

namespace Varo_ModalKeys {

// Once, after the application object exists (the key guard does it).
void install();

} // namespace Varo_ModalKeys
