#pragma once
// Types keys through a window as a keyboard or a scanner delivers them: with
// the window system's timestamps, shortcuts first, to the window's focus. The
// key guard tells a scanner from a person by those timestamps, which
// QTest::keyClick leaves at 0.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <QtGlobal>

class QWidget;

namespace varo::test {

class FakeGuardClock;

enum class Delivery {
    Now,   // handled before the call returns
    Queued // waits in the window system's queue for the next event loop run
};

// A scanner: every character a few ms after the previous one, then Return.
void typeAsScanner(QWidget *window, const QString &text, bool withReturn = true, Delivery delivery = Delivery::Now);
// The rest of a scan typeAsScanner began (withReturn false): no pause
// between the two, one run, wherever its keys landed.
void typeOnAsScanner(QWidget *window, const QString &text, bool withReturn = true, Delivery delivery = Delivery::Now);
// A fast scanner: 0.5 ms a key, two keys in each millisecond. A key's release
// and the next press then often come at one instant, which is how X sends a
// held key's repeat; a doubled character's press that does so is marked as
// a repeat, as Qt marks it on a real display.
void typeAsFastScanner(QWidget *window, const QString &text, bool withReturn = true,
                       Delivery delivery = Delivery::Now);
// Tables of paces in one column: 0 a scanner (typeAsScanner), below 0 a fast
// scanner (typeAsFastScanner), else typeWithGap with that many ms a key.
void typeAtPace(QWidget *window, const QString &text, int gapMs, bool withReturn = true,
                Delivery delivery = Delivery::Now);
// The rest of a scan typeAtPace began (withReturn false), at the same pace
// and with no pause between the two: one run, wherever its keys landed.
void typeOnAtPace(QWidget *window, const QString &text, int gapMs, bool withReturn = true,
                  Delivery delivery = Delivery::Now);
// A person: every key 200 ms after the previous one (by timestamp), then Return.
void typeAsPerson(QWidget *window, const QString &text, bool withReturn = true, Delivery delivery = Delivery::Now);
// Characters `gapMs` apart (by timestamp), then Return: a scanner slower
// than the burst gap (a wireless one), or a person at a given pace.
void typeWithGap(QWidget *window, const QString &text, ulong gapMs, bool withReturn = true,
                 Delivery delivery = Delivery::Now);
// Keys at uneven gaps (by timestamp): `gaps[i]` ms before `text[i]` (the
// first after a person's pause when 0), then Return `returnGap` ms after the
// last key (after the last key typed by any helper when `text` is empty), or
// none when it is negative. Gaps missing at the end repeat the last one.
void typeWithGaps(QWidget *window, const QString &text, const QList<int> &gaps, int returnGap,
                  Delivery delivery = Delivery::Now);
// A fast typist: 120 to 250 ms a key, then their last keys (as many as
// `roll` has gaps) rolled after a 220 ms gap, `roll` ms apart, its last gap
// the Return's. `keypad`: digits and Enter on the keypad.
void typeRolling(QWidget *window, const QString &text, const QList<int> &roll, bool keypad = false,
                 Delivery delivery = Delivery::Now);
// A person reading a label: `head` at 200 ms a key, a 0.6 s pause, then
// `tail` at 100 ms a key and Return 100 ms after the last (none when
// withReturn is false).
void typeInChunks(QWidget *window, const QString &head, const QString &tail, bool withReturn = true,
                  Delivery delivery = Delivery::Now);
// A person reading a label as they type: 90 to 140 ms a key, a
// `hesitationMs` pause where `text` has a '|' (not typed), then Return
// `returnGapMs` after the last key (none when negative). Each pause is
// longer than a run's gap and far shorter than a person's real pause.
void typeHesitating(QWidget *window, const QString &text, int hesitationMs, int returnGapMs,
                    Delivery delivery = Delivery::Now);
// A person at a natural uneven pace: 80 to 250 ms a key with some quick
// pairs 30 to 60 ms apart, ending on a quick run of four keys (90, 130 and
// 45 ms apart, none a scanner's whole run), then Return 120 ms after the
// last.
void typeUnevenly(QWidget *window, const QString &text, bool withReturn = true, Delivery delivery = Delivery::Now);
// A key held down: its press, `repeats` auto-repeats 33 ms apart (each a
// release and a press at one instant, only some of them marked as repeated,
// as X delivers them), then its release.
void holdKey(QWidget *window, Qt::Key key, int repeats, Delivery delivery = Delivery::Now);
// holdKey in its two halves, for a test that acts between them (the clock
// moves on, a message shows): the press alone (`afterMs` after the last key
// typed, a scanner's key; else after a person's pause), then the repeats and
// the release.
void pressAndHold(QWidget *window, Qt::Key key, Delivery delivery = Delivery::Now, int afterMs = -1);
void repeatAndRelease(QWidget *window, Qt::Key key, int repeats, Delivery delivery = Delivery::Now);
// Scans typed `afterMs` into a window's first 0.3 s on screen (by their
// times) that the program gets to only once that time has passed (it was
// busy as the window opened): queued, then the clock moves on. A key handled
// at once comes first, so that key times and the clock agree.
void typeAsScannerHandledLate(QWidget *window, const QStringList &scans, FakeGuardClock &clock, int afterMs = 200);
// Keys typed as `opening` opens over `below`: each `gaps[i]` ms after the
// one before (by the guard's clock, which moves on to it), the first after
// `since` (the click that opened it), queued to the window the window system
// has the keyboard with then, and handled at once if the program is free;
// '\r' is Return. Gaps missing at the end repeat the last one. Returns the
// last key's time.
qint64 typeAsItOpens(QWidget *opening, QWidget *below, FakeGuardClock &clock, qint64 since, const QString &text,
                     const QList<int> &gaps);
// The operator pauses: the next key comes `ms` later (by timestamp) than it
// would have.
void pauseTyping(ulong ms);
// The time line's latest stamp: a key typed `gap` ms after the last one
// goes at this plus `gap`.
ulong typingStamp();
// One key pressed and released by a person.
void pressAsPerson(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   Delivery delivery = Delivery::Now);
// A person's key pressed `afterMs` after the last key typed, among a
// scanner's: the scanner's next key still comes at its pace after its last.
void pressDuringTyping(QWidget *window, Qt::Key key, ulong afterMs, Delivery delivery = Delivery::Now);
// One key pressed and released `gapMs` after the key typed before it (by
// timestamp): a person's key that falls between a scanner's.
void pressAfter(QWidget *window, Qt::Key key, ulong gapMs, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                Delivery delivery = Delivery::Now);

// Stands in for the key guard's clock while it lives: frozen until advanced.
// Installs the guard, too.
class FakeGuardClock
{
public:
    explicit FakeGuardClock(qint64 start = 1000000);
    ~FakeGuardClock();
    FakeGuardClock(const FakeGuardClock &) = delete;
    FakeGuardClock &operator=(const FakeGuardClock &) = delete;

    void advance(qint64 ms) { m_now += ms; }
    qint64 now() const { return m_now; }

    // The clock in use, or null with the real one.
    static FakeGuardClock *current();

private:
    qint64 m_now;
};

// The words a window tells typing it did not act on with, then the texts,
// one a line: written out here, so that a change of them is seen.
inline QString unhandledText(const QStringList &texts)
{
    return QStringLiteral("以下内容未处理, 请重新扫描或输入:\n") + texts.join(QLatin1Char('\n'));
}

} // namespace varo::test
