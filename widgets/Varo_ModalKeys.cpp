#include "widgets/Varo_ModalKeys.h"

#include <QApplication>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

// Sees each event of the window system's queue as Qt takes it to deliver.
class ModalKeys : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto *key = static_cast<QWindowSystemInterfacePrivate::KeyEvent *>(event);
            QWindow *blocking = nullptr;
            // An open popup (a combo box's list) keeps the keys it grabbed.
            if (key->window && !QApplication::activePopupWidget()
                && QGuiApplicationPrivate::instance()->isWindowBlocked(key->window, &blocking) && blocking)
                key->window = blocking;
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

} // namespace

void Varo_ModalKeys::install()
{
    static bool installed = false;
    if (installed || !QGuiApplication::instance())
        return;
    installed = true;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(new ModalKeys);
}
