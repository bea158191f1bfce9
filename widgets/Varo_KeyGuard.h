#pragma once
// The one place where keys are judged for the whole program. Operators scan
// whatever parcel is in their hand, whichever window is up, and type ahead of
// what the screen shows. A key is judged by the run it belongs to: where the
// run landed, how fast it came and how it ended.
//
// A run is a row of printable keys; it ends with Return or Enter, or with a
// pause longer than the slowest scanner's gap (kRunGapMs). A burst is a run
// of at least kBurstMinChars keys no more than kBurstGapMs apart: a scanner.
// A scanner must end its scans with Return or Enter.
//
// | where the run landed            | ended by a pause (a person)     | ended by Return or Enter (a scan)         |
// |---------------------------------|---------------------------------|-------------------------------------------|
// | a scan field (marked)           | typed                           | taken; its Return acts. A scan (three or  |
// |                                 |                                 | more characters) is the field's whole     |
// |                                 |                                 | text: what stood there before its pause   |
// |                                 |                                 | is replaced. One the field refuses (a     |
// |                                 |                                 | scale's weight field) is put back as it   |
// |                                 |                                 | was, its Return does nothing, at any pace |
// | a list's or combo box's         | held until the run ends, then   | picks nothing: the held keys are dropped, |
// | type-ahead, an open combo list  | handed on in order; a later     | the error tone plays, the Return does     |
// |                                 | Return is a person's            | nothing                                   |
// | a field a person types into     | typed                           | a burst: the field is put back (text and  |
// | (not marked, also inside a      |                                 | value), the error tone plays, the Return  |
// | marked window)                  |                                 | does nothing; slower: typing, as always   |
// | where no text is taken (a       | nothing                         | the Return answers and presses nothing,   |
// | question, a button, a window)   |                                 | however slowly the characters came        |
// | a window that works (a call, a  | handed to the window's scan buffer (Varo_CoverKeys), nothing acts        |
// | long step, just after one)      |                                                                           |
//
// Held keys: a press is a held key's repeat only when the same key went down
// at least kRepeatDelayMs earlier and was "released" since only at the very
// instant of a new press (how X sends repeats), whatever Qt's own flag says.
// A scanner's doubled characters are new presses at any pace. A repeat acts
// only on the window its first press reached; a held Return, Enter, Escape
// or F-key acts once, as its first press, and Space held on a button
// presses it once. Other held keys (arrows, digits, BackSpace) repeat.
// Space on a button or check box acts at once. A message is answered only by
// a Return (or Space on its focused button) pressed after it was on screen
// for the grace, never by a scan's Return. A person's lone Return on a
// focused 是 or 否 presses that button; with no button focused it answers 是.
//
// Where a judged number goes from there (a window at work, a question up):
// Varo_ScanRoute.h.

#include <QtGlobal>
#include <functional>

class QKeyEvent;
class QWidget;

namespace Varo_KeyGuard {

// Installs the filter once (start-up does; test helpers do). Idempotent.
void install();

// Opt in: `field` takes a scan (or a device's input: a badge, a scale); a
// run typed into it, its Return included, acts at any pace, and so does one
// typed into a part of it. Marked on a window, it stands for the window's own
// keys and for the widgets in it that take no text; a text entry inside such
// a window stays a person's unless marked itself.
void markScanField(QWidget *field);
bool isScanField(const QWidget *widget);

// True when this Return/Enter may answer or dismiss `message`: the message
// was shown at least the grace before the key arrived, the key is not a
// held key's repeat and does not end typed characters (endsTyping).
bool answers(const QKeyEvent &event, const QWidget *message);

// True when `event` is a held key's repeat (see above). A key without a time
// (sent by the program itself) is judged by Qt's flag.
bool isRepeat(const QKeyEvent &event);

// True when this Return ends characters that were not typed into a text
// field (a scan, however slowly it came): a scan, not an answer.
bool endsTyping(const QKeyEvent &event);
// The error tone of a scan that missed its field, once per scan.
void refuseTyping(QWidget *widget);

// For a Return that ends a scan (a run of at least kBurstMinChars
// characters, each within kRunGapMs of the one before), the scan's
// characters, wherever they landed; a null string for any other key. What
// was typed before the run's pause is not part of it.
QString scannedText(const QKeyEvent &event);

// True while a run goes on: its latest character came no longer than
// kRunGapMs ago (on the guard's clock) and nothing ended it since.
bool runGoingOn();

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

// True while a long synchronous step lives.
bool stepRunning();

// Seams for tests: the clock the grace is measured on (ms, monotonic),
// by default a QElapsedTimer. An empty function restores the real clock.
void setClockForTests(std::function<qint64()> clock);

constexpr int kGraceMs = 300;       // a person cannot read and answer a new question faster
constexpr int kBurstGapMs = 40;     // keys closer than this come from a scanner
constexpr int kBurstMinChars = 3;   // a run of at least this many fast characters is a burst
constexpr int kRunGapMs = 150;      // the slowest scanner's gap between keys: a longer pause ends a run
constexpr int kRepeatDelayMs = 200; // shorter than any auto-repeat delay, far longer than a scanner's key

} // namespace Varo_KeyGuard
