#pragma once
// The one place where keys are filtered for the whole program. Operators scan
// whatever parcel is in their hand, whichever window is up, and type ahead of
// what the screen shows; a key acts only where it was aimed:
//  - a scanner's burst (characters faster than a person types, then Return)
//    acts only in a field that takes a scan; anywhere else it does nothing
//    but the error tone: it presses no button, picks no item, answers no
//    question;
//  - a Return after characters typed where no text is taken (a message, a
//    button, a list, a window) ends a scan, however slowly it came: it
//    answers and presses nothing;
//  - a held Return acts once: its repeats answer, press and send nothing;
//  - a key is held back only where it may pick an item (a list's or a combo
//    box's type-ahead) until it is known whether a scanner sent it; Space on
//    a button or check box acts at once;
//  - a message is answered only by a Return pressed after it was on screen;
//  - keys that arrive during a long synchronous step, or just after it, act
//    on nothing but a scan field; a station keeps the scan they carry.

#include <QtGlobal>
#include <functional>

class QKeyEvent;
class QWidget;

namespace Varo_KeyGuard {

// Installs the filter once (start-up does; test helpers do). Idempotent.
void install();

// Opt in: `field` takes a scan (or a device's input: a badge, a scale); a
// scanner's burst typed into it, its Return included, acts as it always
// did. A line edit with a validator takes a burst only whole: one with a
// character it refuses leaves the field as it was before the burst, and its
// Return does nothing but the error tone.
void markScanField(QWidget *field);
bool isScanField(const QWidget *widget);

// True when this Return/Enter may answer or dismiss `message`: the message
// was shown at least the grace before the key arrived, the key is not a
// held key's repeat and does not end typed characters (endsTyping).
bool answers(const QKeyEvent &event, const QWidget *message);

// True when `event` is a held key's repeat, marked so by the window system
// or not (X marks only some).
bool isRepeat(const QKeyEvent &event);

// True when this Return ends characters that were not typed into a text
// field (a scanner's burst anywhere but a scan field included): a scan, not
// an answer.
bool endsTyping(const QKeyEvent &event);
// The error tone of a scan that missed its field, once per scan.
void refuseTyping(QWidget *widget);

// A long synchronous step (printing, PDF rendering, a nested wait). While one
// lives, no key, shortcut or click acts on any window outside an overlay
// (keys that carry characters, and the Return after them, go to that
// window's Varo_CoverKeys when it has one, i.e. a station's scan buffer);
// keys that arrive within the grace after the last one ended do not act on
// anything but a scan field either (they are routed the same way).
class SyncStep
{
public:
    SyncStep();
    ~SyncStep();
    SyncStep(const SyncStep &) = delete;
    SyncStep &operator=(const SyncStep &) = delete;
};

// Seams for tests: the clock the grace is measured on (ms, monotonic),
// by default a QElapsedTimer. An empty function restores the real clock.
void setClockForTests(std::function<qint64()> clock);

constexpr int kGraceMs = 300;     // a person cannot read and answer a new question faster
constexpr int kBurstGapMs = 40;   // keys closer than this come from a scanner
constexpr int kBurstMinChars = 3; // a run of at least this many fast characters is a burst

} // namespace Varo_KeyGuard
