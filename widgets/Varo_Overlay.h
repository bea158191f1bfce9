#pragma once
// Shared set-up of the frameless overlays (message and busy dialogs) that lay
// a translucent veil over the window they cover.

#include <QPointer>
#include <QWidget>

// Frameless, translucent, sub-window flags; geometry over the parent, else the
// active window, else the first top-level window, else the primary screen.
void setUpOverlay(QWidget *overlay, QWidget *parent);

// Keeps the keyboard inside an overlay while it is shown, so that Return and
// scanner text do not reach the covered window, and gives it back afterwards
// to the widget that had it.
class Varo_OverlayFocus
{
public:
    void take(QWidget *overlay);
    void giveBack();

private:
    QPointer<QWidget> m_before;
};
