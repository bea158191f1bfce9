#pragma once
// Keys the window system sends while a window that has just opened over
// another has not yet got the keyboard. On X the keyboard follows a window
// only once the window system has mapped it and told the program so; until
// then keys are addressed to the window below, which the new window (modal)
// blocks, and Qt drops them unseen: the start of a scan typed right behind
// the one that opened the window would be lost. Such keys are handed to the
// new window instead, with the times they were typed at, so the key guard
// judges them as any other (Varo_KeyGuard.h). Elsewhere (another platform,
// the offscreen one of the tests) nothing is done.

namespace Varo_ModalKeys {

// Once, after the application object exists (the key guard does it).
void install();

} // namespace Varo_ModalKeys
