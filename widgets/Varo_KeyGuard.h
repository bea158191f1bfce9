#pragma once
// The one place where keys are judged for the whole program. Operators scan
// whatever parcel is in their hand, whichever window is up, and type ahead of
// what the screen shows. What keys do where is the README's "Where keys act"
// and the paragraphs after it (questions, kept keys, held keys); here, the
// words the code says it in.
//
// A run is a row of printable keys; it ends with Return or Enter, or with a
// pause longer than kRunGapMs by the keys' own times, once the event loop
// has seen it (keys typed while the program was busy wait in the queue). A
// click or another key pressed during a scan cuts it (Varo_KeyRun::cut): it
// goes on if its next key comes within kBurstGapMs of its last. A scan is a
// run of kBurstMinChars keys or more ended by Return or Enter within the
// gap; a burst, a scan at a scanner's pace (Varo_KeyRun::inBurst) of
// kScanMinChars keys or more whatever the pause before it, alone starts a
// number afresh. A person's typing (keys less than kTypingPauseMs apart, to
// its Return) goes whole to one place, as a run does. A key is judged by its
// run: where the run landed (a scan field, a list's type-ahead, a field a
// person types into, where no text is taken, an overlay, or the scan buffer
// of a window that works: Varo_CoverKeys), how fast it came and how it ended.
// A key not let act yet waits in the guard's one queue (keepKey).
//
// Where a judged number goes from there: Varo_ScanRoute.h; a run's bookkeeping: Varo_KeyRun.h.

#include <QString>
#include <QtGlobal>
#include <functional>

class QKeyEvent;
class QLineEdit;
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
bool isPersonField(const QWidget *widget); // a text entry or combo box not marked: a reason, a carrier

// True when this Return/Enter (or Space) may answer or dismiss `message`:
// it was shown for the grace before the key, which is no held key's repeat
// and comes kTypingPauseMs or more after the last typed key (or its Return).
bool answers(const QKeyEvent &event, const QWidget *message);
// True once `widget` (a window, a message) has been on screen for the
// grace: what is typed sooner was not aimed at it. `typed`: by the time the
// key being judged (or the one at `stamp`, its own time) was typed, however
// late it is handled (false when none).
bool shownForGrace(const QWidget *widget, bool typed = false, ulong stamp = 0);

// True when `event` is a held key's repeat: the same key down kRepeatDelayMs or more, "released" only at the
// instant of this press (how X sends repeats), whatever Qt's flag says; one without a time (the program's) by Qt's.
bool isRepeat(const QKeyEvent &event);

// True when this Return (or Space) ends three characters or more no text
// field took: a scan however slow, with no pause before it, or a person's
// typing where no text is taken (under a message too). A number, no answer.
bool endsTyping(const QKeyEvent &event);
// The error tone of a scan that missed its field, once per scan.
void refuseTyping(QWidget *widget);

// Would `line` refuse `text` typed at its cursor (its validator or length),
// or as its whole text (`whole`)?
bool refuses(const QLineEdit *line, const QString &text, bool whole = false);

// One or two characters are a key touched by mistake, never a number.
bool isNumber(const QString &text);

// For a Return that ends a burst, the burst's characters, wherever they
// landed; a null string for any other key, a slower run's Return included
// (what a person typed goes on from what came before it). What was typed
// before the burst's pause is not part of it.
QString scannedText(const QKeyEvent &event);

// A window's home (Varo_ScanRoute.h) keeps `event` (under a cover, or while
// the window works or opens). For a character of a run, or the Return that
// ends one, whose earlier characters went elsewhere (another home, a field,
// a window that collects its keys), those are taken from there and returned,
// to be kept before it: a run goes whole to one place.
QString keptHere(const QKeyEvent &event, QObject *home);
// The characters of the run going on that `home` keeps (its last key came no
// longer than kRunGapMs ago on the guard's clock, or the event loop has not
// seen its pause yet); a null string when none. `fast`: at a scanner's pace
// so far.
QString runKeptBy(const QObject *home, bool *fast = nullptr);
// A person's typing goes on (no Return or Space since, and no real pause
// of kTypingPauseMs the event loop has seen), its latest key kept by `home`.
bool typingKeptBy(const QObject *home);
// The run `from` kept now lies with `to` (handed on with a closing window);
// with none, `from` handed its characters out (it paused): a later key is a
// run of its own.
void runMoved(const QObject *from, QObject *to);

// Every key not let act yet waits in the guard's one queue, in the order
// pressed: one among a run's keys until the run is judged, one held for a
// list until its typing ends, and one that acts (F5, Escape) that `home`
// keeps while its window works or opens (`first`: typed before anything else
// it keeps now) until the window is free and on top.
void keepKey(const QKeyEvent &event, QObject *home, bool first);
bool keepsKeys(const QObject *home, ulong before = 0); // one pressed before that time, if given
void keysMoved(const QObject *from, QObject *to); // none: dropped, with its window
// The keys `home` keeps act now, once each, from the front of the queue
// while they stand there (`first`: only those kept `first`), until a cover
// goes up over its window again.
void pressKept(const QObject *home, bool first);

// The guard's clock (ms); `typed`: when the key being judged was typed on it,
// by its own time, however late it is handled (now, when none is judged).
qint64 now(bool typed = false);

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

bool stepRunning();

// Seams for tests: the clock the grace is measured on (ms, monotonic),
// by default a QElapsedTimer. An empty function restores the real clock.
void setClockForTests(std::function<qint64()> clock);

constexpr int kGraceMs = 300;       // a person cannot read and answer a new question faster
constexpr int kBurstGapMs = 65;     // a scanner's slowest key: a quick person types at 80 ms or slower
constexpr int kBurstMinChars = 3;   // a run of at least this many fast characters is a burst
constexpr int kScanMinChars = 6;    // the shortest code scanned here: fewer after a person's keys are theirs
constexpr int kRunGapMs = 150;      // the slowest scanner's gap between keys: a longer pause ends a run
// A person's real pause: a hesitation to read a label mid-number lasts up to
// some 400 ms, a new thought (an answer, the next parcel) longer.
constexpr int kTypingPauseMs = 1000;
constexpr int kRepeatDelayMs = 200; // shorter than any auto-repeat delay, far longer than a scanner's key

} // namespace Varo_KeyGuard
