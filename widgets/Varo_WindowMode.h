#pragma once
// How a window of the stations opens: full screen where the edition wants it
// (left for the caller to show), otherwise modal, maximised and shown at
// once, with buttons to minimise and restore it; its own size, should
// nothing maximise it, no smaller than the window it opens over.

class QBoxLayout;
class QDialog;
class QObject;
class Varo_Wg_Header;

namespace Varo_WindowMode {

void showWindowByEdition(QDialog *dialog, bool fullScreen);

// The usual opening of a station's own dialog: window mode by the session's
// edition, then the title bar (no close button) on top of `layout`, its back
// button wired to `backSlot` of `receiver` (of the dialog itself when none).
Varo_Wg_Header *openStationWindow(QDialog *dialog, QBoxLayout *layout, const char *backSlot);
Varo_Wg_Header *openStationWindow(QDialog *dialog, QBoxLayout *layout, QObject *receiver, const char *backSlot);

} // namespace Varo_WindowMode
