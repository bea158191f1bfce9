#pragma once
// Shared set-up of the frameless overlays (message and busy dialogs) that lay
// a translucent veil over the window they cover.

class QWidget;

// Frameless, translucent, sub-window flags; geometry over the parent, else the
// active window, else the first top-level window, else the primary screen.
void setUpOverlay(QWidget *overlay, QWidget *parent);
