#include "widgets/Varo_ModalKeys.h"
#include "widgets/Varo_ScanRoute.h"

#include <QApplication>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#ifdef VARO_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <xcb/xcb.h>
#endif

namespace {

// The window the keyboard is with now: the focus window, or while that is changing (on X it stays with a closed
// window a moment), the window on top, modal or not (the full-screen edition's main window is not).
QWindow *keyboardWindow()
{
    QWindow *now = QGuiApplication::focusWindow();
    const QWidget *top = now && now->isVisible() ? nullptr : Varo_ScanHome::windowOnTop();
    now = top ? top->windowHandle() : now;
    return now && now->isVisible() ? now : nullptr;
}

// Sees each event of the window system's queue as Qt takes it to deliver.
class ModalKeys : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto *key = static_cast<QWindowSystemInterfacePrivate::KeyEvent *>(event);
            // Its window has closed since (the key or click that closed it was read with it), or is gone: the
            // keyboard has gone back to the window below.
            if (QWindow *now = keyboardWindow(); now && (key->window ? !key->window->isVisible() : !key->nullWindow()))
                key->window = now;
            QWindow *blocking = nullptr;
            // An open popup (a combo box's list) keeps the keys it grabbed.
            if (key->window && !QApplication::activePopupWidget()
                && QGuiApplicationPrivate::instance()->isWindowBlocked(key->window, &blocking) && blocking)
                key->window = blocking;
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

#ifdef VARO_HAVE_XCB
// On X a key addressed to a window Qt no longer knows (it was closed and deleted before the key was read) is
// dropped before it reaches the queue above: it is addressed to the window with the keyboard instead, and Qt reads
// it as any other.
class GoneWindowKeys : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const quint8 type = static_cast<xcb_generic_event_t *>(message)->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        auto *key = static_cast<xcb_key_press_event_t *>(message);
        for (const QWindow *window : QGuiApplication::allWindows())
            if (window->handle() && window->winId() == WId(key->event))
                return false;
        if (QWindow *now = keyboardWindow())
            key->event = xcb_window_t(now->winId());
        return false;
    }
};
#endif

} // namespace

void Varo_ModalKeys::install()
{
    static bool installed = false;
    if (installed || !QGuiApplication::instance())
        return;
    installed = true;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(new ModalKeys);
#ifdef VARO_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installNativeEventFilter(new GoneWindowKeys);
#endif
}
