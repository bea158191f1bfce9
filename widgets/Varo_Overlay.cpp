#include "widgets/Varo_Overlay.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void setUpOverlay(QWidget *overlay, QWidget *parent)
{
    overlay->setAttribute(Qt::WA_TranslucentBackground);
    // Without the window bit: with a parent the overlay is laid inside the
    // parent's window instead of opening a window of its own.
    overlay->setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);

    if (parent) {
        // A child is placed in its parent's coordinates: cover it whole,
        // wherever the parent's window sits on the screen.
        overlay->setGeometry(parent->rect());
        return;
    }
    if (QWidget *active = QApplication::activeWindow()) {
        overlay->setGeometry(active->geometry());
        return;
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty()) {
        overlay->setGeometry(windows.first()->geometry());
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen())
        overlay->setGeometry(screen->availableGeometry());
}

void Varo_OverlayFocus::take(QWidget *overlay)
{
    if (!overlay->isWindow())
        overlay->raise();
    QWidget *focused = overlay->window()->focusWidget();
    if (focused && focused != overlay && !overlay->isAncestorOf(focused))
        m_before = focused;
    overlay->setFocusPolicy(Qt::StrongFocus);
    overlay->setFocus(Qt::OtherFocusReason);
}

void Varo_OverlayFocus::giveBack()
{
    if (m_before)
        m_before->setFocus(Qt::OtherFocusReason);
    m_before.clear();
}
