#pragma once
// Keys the window system addressed to a window that a window opened over it
// (modal) now blocks. On X the keyboard follows a window only once the
// window system has mapped it and told the program so; until then keys are
// addressed to the window below. Keys read together with the click that
// opened the window are addressed to it too, and come only once the new
// window blocks it. Qt drops such keys unseen: the start of a scan typed
// right behind what opened the window would be lost. They are handed to the
// window that blocks theirs instead, with the times they were typed at, as
// Qt is about to deliver them (a key Qt delivers is never handed again), so
// the key guard judges them as any other (Varo_KeyGuard.h). Likewise keys
// read with the click that closes a window come once it has gone: they go
// where the keyboard went back to. Keys sent
// straight to a window (synchronously, as the tests' "now" delivery does)
// are left to Qt.

namespace Varo_ModalKeys {

// Once, after the application object exists (the key guard does it).
void install();

} // namespace Varo_ModalKeys
