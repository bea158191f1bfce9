/*
 * Both paths end in the same search->click(), and nativePathActive decides which one is used:
 * install gives no shortcut on Windows, and handleNative handles nothing elsewhere.
 */
#include "widgets/Varo_SearchKey.h"

#include "widgets/Varo_Overlay.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Varo_SearchKey {

bool nativePathActive()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

QShortcut *install(QWidget *dialog, QAbstractButton *search)
{
    // Null also when either widget is missing; the dialog then gets no F3 at all.
    if (nativePathActive() || !dialog || !search)
        return nullptr;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F3), dialog);
    shortcut->setContext(Qt::WindowShortcut);
    // With auto-repeat off, holding F3 clicks once rather than once per repeated press.
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, search, &QAbstractButton::click);
    return shortcut;
}

bool handleNative(const QByteArray &eventType, void *message, QAbstractButton *search)
{
#ifdef Q_OS_WIN
    if (eventType != "windows_generic_MSG" || !message || !search)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // F3's WM_KEYUP and every other key pass on to Qt untouched.
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F3)
        return false;
    // Under a busy cover or a message the key is the overlay's, as every
    // other key is.
    if (isUnderOverlay(search))
        return false;
    search->click();
    // Returning true tells nativeEvent the message is consumed, so Qt never makes a QKeyEvent of
    // it.
    return true;
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(search)
    return false;
#endif
}

} // namespace Varo_SearchKey
