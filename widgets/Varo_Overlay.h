#pragma once
// Shared set-up of the frameless overlays (message and busy dialogs) that lay
// a translucent veil over the window they cover, and the one input rule that
// holds while they are up.

#include <QObject>

class QKeyEvent;
class QWidget;

// Lays the overlay inside the window it covers, over all of it, and keeps it so when that window changes its size:
// the parent, else the active window, else the first top-level window; the veil is the overlay's own translucent fill
// over that window's rendering, so it needs no compositing window manager. With no window at all, the overlay is a
// small frameless window of its own in the middle of the screen. While shown, the overlay has the keyboard and no
// key, shortcut, click or wheel reaches the window it covers or any widget in it: the overlay is a child there and
// not a modal window of its own, so the rule is enforced here, once, for every overlay. When it hides, the widget
// that had the keyboard gets it back; a scan field gets it with its text selected, so the number left there after a
// message is replaced by the next key.
void setUpOverlay(QWidget *overlay, QWidget *parent);

// True while a shown overlay lies over `widget` (widget is inside the part of a window that an overlay covers, and
// not inside that overlay): input meant for it is refused.
bool isUnderOverlay(const QWidget *widget);

// True when `widget` was set up as an overlay: it takes its own keys.
bool isOverlay(const QWidget *widget);

// What a window does with the keys typed into a busy cover over it: a scanner does not stop while a call waits. At
// most one per window, a child of it; the busy cover hands it every key it gets and tells it when it has gone.
class Varo_CoverKeys : public QObject
{
    Q_OBJECT

public:
    explicit Varo_CoverKeys(QWidget *window);

    static Varo_CoverKeys *of(const QWidget *widget);

    // `aimed` is the widget that had the keyboard when the key came: under
    // a cover, the one that had it when the cover went up.
    virtual void keyTyped(const QKeyEvent &event, QWidget *aimed) = 0;
    virtual void coverGone() = 0;
    // True while the window works without a cover over it: every key aimed
    // at it goes to keyTyped and clicks on it are refused.
    virtual bool busy() const { return false; }
};

// The widget that had the keyboard of the covered window when `overlay`
// went up (through overlays stacked on one another), or null.
QWidget *focusBeneath(const QWidget *overlay);

// What an overlay does with a key it does not use itself, and when it goes: the window under it keeps what a scanner
// typed (a held key's repeats are not typing); over a window that keeps nothing, a scan gets the error tone.
void handKeyToCovered(const QWidget *overlay, const QKeyEvent &event);
void tellCoverGone(const QWidget *overlay);
