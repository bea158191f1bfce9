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
        : QObject(overlay), m_overlay(overlay)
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

QRect coveredGeometry(QWidget *parent)
{
    // A child is placed in its parent's coordinates: cover it whole,
    // wherever the parent's window sits on the screen.
    if (parent)
        return parent->rect();
    if (QWidget *active = QApplication::activeWindow())
        return active->geometry();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty())
        return windows.first()->geometry();
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

void setUpOverlay(QWidget *overlay, QWidget *parent)
{
    overlay->setAttribute(Qt::WA_TranslucentBackground);
    // Without the window bit: with a parent the overlay is laid inside the
    // parent's window instead of opening a window of its own.
    overlay->setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    overlay->setGeometry(coveredGeometry(parent));
    new OverlayFocus(overlay);
}
