#pragma once
// Shared set-up of the frameless overlays (message and busy dialogs) that lay
// a translucent veil over the window they cover.

class QWidget;

// Frameless, translucent, sub-window flags; geometry over the parent, else the
// active window, else the first top-level window, else the primary screen.
// While shown, the overlay keeps the keyboard, so that Return and scanner
// text do not reach the covered window; when it hides, the widget that had
// the keyboard gets it back.
void setUpOverlay(QWidget *overlay, QWidget *parent);
