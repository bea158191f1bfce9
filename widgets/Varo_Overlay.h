#pragma once
// Shared set-up of the frameless overlays (message and busy dialogs) that lay
// a translucent veil over the window they cover.

class QWidget;

// Lays the overlay inside the window it covers, over all of it: the parent,
// else the active window, else the first top-level window; the veil is the
// overlay's own translucent fill over that window's rendering, so it needs no
// compositing window manager. With no window at all, the overlay is a small
// frameless window of its own in the middle of the screen.
// While shown, the overlay keeps the keyboard, so that Return and scanner
// text do not reach the covered window; when it hides, the widget that had
// the keyboard gets it back.
void setUpOverlay(QWidget *overlay, QWidget *parent);
