#pragma once
// F3 searches in the print lists, from anywhere in the dialog, also while a
// filter field has focus. On Windows the dialog's nativeEvent sees the key
// (handleNative); everywhere else one window shortcut clicks the search
// button (install). Exactly one of the two paths is active on a platform, so
// one key press never searches twice.
//
// Use in a list dialog:
//   constructor:  Varo_SearchKey::install(this, ui.btn_search);
//   nativeEvent:  if (Varo_SearchKey::handleNative(type, message, ui.btn_search)) return true;
//                 return QDialog::nativeEvent(type, message, result);
// A click while the button's signals are blocked (a search already running)
// starts nothing. While a busy cover or a message lies over the dialog,
// neither path searches.

#include <QByteArray>

class QAbstractButton;
class QShortcut;
class QWidget;

namespace Varo_SearchKey {

// True where the native path is the active one (Windows).
bool nativePathActive();

// The portable path: a window shortcut F3 on `dialog` that clicks `search`.
// Returns it (owned by the dialog), or null where the native path is active.
QShortcut *install(QWidget *dialog, QAbstractButton *search);

// The native path: true (handled) when `message` is an F3 key-down of the
// dialog's window, after clicking `search`; false for everything else and
// always false where the portable path is active.
bool handleNative(const QByteArray &eventType, void *message, QAbstractButton *search);

} // namespace Varo_SearchKey
