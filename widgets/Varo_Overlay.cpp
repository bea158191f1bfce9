#include "widgets/Varo_Overlay.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the overlay's show and hide; a child of the overlay, so it sees the
// hide that QDialog's destructor sends, too.
class OverlayFocus : public QObject
{
public:
    explicit OverlayFocus(QWidget *overlay)
        : QObject(overlay)
        , m_overlay(overlay)
    {
        overlay->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_overlay && event->type() == QEvent::Show)
            take();
        else if (watched == m_overlay && event->type() == QEvent::Hide)
            giveBack();
        return false;
    }

private:
    void take()
    {
        if (!m_overlay->isWindow())
            m_overlay->raise();
        QWidget *focused = m_overlay->window()->focusWidget();
        if (focused && focused != m_overlay && !m_overlay->isAncestorOf(focused))
            m_before = focused;
        m_overlay->setFocusPolicy(Qt::StrongFocus);
        m_overlay->setFocus(Qt::OtherFocusReason);
    }

    void giveBack()
    {
        if (m_before)
            m_before->setFocus(Qt::OtherFocusReason);
        m_before.clear();
    }

    QWidget *m_overlay;
    QPointer<QWidget> m_before;
};

// Set up in the host window's children before the overlay joins them, so
// it goes first when the host is destroyed: it takes the overlay out again,
// which its owner (as a rule a local object) deletes itself.
class HostGuard : public QObject
{
public:
    HostGuard(QWidget *host, QWidget *overlay)
        : QObject(host)
        , m_overlay(overlay)
    {}
    ~HostGuard() override
    {
        if (m_overlay) {
            m_overlay->hide();
            m_overlay->setParent(nullptr);
        }
    }

private:
    QPointer<QWidget> m_overlay;
};

bool isOrOwnedBy(const QWidget *widget, const QWidget *owner)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

// The window an overlay without parent covers: the window on top that the
// operator works in. A modal window on screen comes first even before the
// window system has made it active (a station dialog shows itself in its
// constructor and runs its opening queries before its own loop): the window
// below it takes no input, so an overlay there would be unseen and unanswerable.
// A window the modal one owns, active above it, is the one worked in. Then
// the active window, else the first top-level window on screen that is a
// widget of ours. A hidden window would hide the overlay with it.
QWidget *coveredWindow()
{
    QWidget *active = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !(active && isOrOwnedBy(active, modal)))
        return modal;
    if (active)
        return active;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow *window : windows)
        for (QWidget *widget : widgets)
            if (widget->windowHandle() == window && widget->isVisible())
                return widget;
    return nullptr;
}

} // namespace

void setUpOverlay(QWidget *overlay, QWidget *parent)
{
    // The veil is the overlay's own translucent fill, painted as a child
    // over the covered window's rendering: a window of its own would need a
    // compositing window manager to be see-through, and without one a
    // translucent window shows black. So an overlay without parent is laid
    // inside the window it covers, too.
    QWidget *host = parent ? parent : coveredWindow();
    overlay->setAttribute(Qt::WA_TranslucentBackground);
    if (host) {
        if (host != parent)
            new HostGuard(host, overlay);
        // Without the window bit: laid inside the host's window instead of
        // opening a window of its own.
        overlay->setParent(host, Qt::FramelessWindowHint | Qt::SubWindow);
        overlay->setGeometry(host->rect());
    } else {
        // Nothing to cover: an opaque frameless window of the panel's size,
        // in the middle of the screen.
        overlay->setAttribute(Qt::WA_TranslucentBackground, false);
        overlay->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        QRect area(QPoint(0, 0), overlay->sizeHint());
        if (QScreen *screen = QGuiApplication::primaryScreen())
            area.moveCenter(screen->availableGeometry().center());
        overlay->setGeometry(area);
    }
    new OverlayFocus(overlay);
}
