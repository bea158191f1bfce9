#pragma once
// The bookkeeping of a run of keys (Varo_KeyGuard.h says what a run is and
// how it is judged), from its first key to its end, across windows: keys go
// in with their times; the run's text, its pace, where its characters lie
// and what ended it come out. The key guard and the scan route read runs
// from here, so that a run's halves are never kept by two owners. It holds
// no widget: a place is only an owner, and what a field or a window does
// with the characters is for the guard (the hand-back) and the route.

#include "widgets/Varo_KeyGuard.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <utility>

class Varo_KeyRun
{
public:
    // Where a run's latest characters went: a window's home kept them, a
    // field shows them, a window that collects its keys does, a list holds
    // them for its type-ahead until the typing ends, a key pressed during the
    // scan took them out of their field while it acts (back there if the
    // run ends by a pause), or nothing took them (held with the run,
    // dropped if it ends there).
    struct Place
    {
        enum Kind { None, Keeper, Field, Window, List, Cut, Nowhere } kind = None;
        QPointer<QObject> where;
        int chars = 0;   // how many of the run's latest characters are there
        QString carried; // what a person typed before the run, brought along with it

        bool keptBy(const QObject *home) const { return kind == Keeper && where == home; }
    };

    struct Run
    {
        int length = 0;
        ulong firstStamp = 0;
        ulong lastStamp = 0;
        qint64 lastAt = 0; // the guard's clock at its latest character
        bool fast = true;  // every gap a scanner's
        QString text;      // its characters, in order, wherever they landed
        Place place;
        int untaken = 0;               // characters no field took (kept under a cover, or where no text is taken)
        QPointer<QObject> field;       // the field it typed into, if any
        std::function<void()> putBack; // gives that field back what it held before the run
        bool mixed = false;            // some of it went where it could not be brought back from
        bool refused = false;          // the field refused one of its keys
        int refusedFrom = 0;           // where in its text the run the field refused began
        int pauseLooks = 0;            // looks of the event loop that found it paused, with no key between
        bool cut = false;              // a click or a key that types nothing came since its latest character
        int tailFrom = 0;              // where its keys since its latest gap slower than a scanner's begin

        // Ended by Return, a scan, at whatever pace.
        bool isScan() const { return length >= Varo_KeyGuard::kBurstMinChars; }
        // A scan at a scanner's pace, with `more` of its keys to come: a
        // scanner's code is six keys or more, fewer are a person's rolled.
        bool isBurst(int more = 0) const { return fast && length + more >= Varo_KeyGuard::kScanMinChars; }
    };

    // The place `left` gives back the characters of `run` it had (`start`:
    // them and what was carried with them); returns what goes on from there.
    using HandBack = std::function<QString(Run &run, const Place &left, const QString &start)>;

    explicit Varo_KeyRun(HandBack handBack)
        : m_handBack(std::move(handBack))
    {}

    static bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
    // Escape or an F-key: it acts, not types; held, it acts once, as Return does.
    static bool isActionKey(int key) { return key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35); }
    static constexpr int kStampLateMs = 8; // how late X stamps a key under load (4 ms seen)

    // ---- Keys in ----
    // A character at `stamp` (the key's own time) comes after the run's
    // pause; after a cut, after any gap slower than a scanner's.
    bool pausedBefore(ulong stamp) const
    {
        return m_run.length > 0 && (m_run.cut ? !inBurst(stamp) : stamp - m_run.lastStamp > ulong(Varo_KeyGuard::kRunGapMs));
    }
    // A character at `stamp` comes at a scanner's pace after the run's last.
    // The window system stamps a key as it reads it, a few ms late under
    // load: one gap may look longer by that, the run as a whole keeps pace.
    bool inBurst(ulong stamp) const
    {
        using namespace Varo_KeyGuard;
        return m_run.length > 0 && stamp - m_run.lastStamp <= ulong(kBurstGapMs + kStampLateMs)
               && stamp - m_run.firstStamp <= ulong(m_run.length * kBurstGapMs + kStampLateMs);
    }
    // A key at `stamp` comes within the run going on.
    bool inRun(ulong stamp) const { return m_run.length > 0 && !pausedBefore(stamp); }
    // A character at `stamp`, before it lands, sets the run's pace; true
    // when it begins a run.
    bool paceOf(ulong stamp);
    // The character lands: `at` on the guard's clock; `shown` where the
    // run's place shows it (a field), `untaken` where no field took it.
    void add(const QString &text, ulong stamp, qint64 at, bool shown, bool untaken);
    // A key that types nothing. A Return or Enter within the run's gap ends
    // the run and is kept with it as the latest Return; returns whether it
    // ended one. Any other key forgets the latest Return.
    bool keyEnds(int key, ulong stamp);
    // A click (`stamp` 0) or a key that types nothing, Return aside, came
    // at `stamp`. Once during a scan (a key or more, and this one, at a
    // scanner's pace; a click counts once however many widgets it reaches)
    // the run goes on if its next key comes at that pace after its latest,
    // wherever it lands: true then; false when it is over.
    bool cut(ulong stamp);
    // The run going on is over. Ended by a pause within a person's typing (a key at
    // `stamp`), what it left where no text is taken, or held for a list, goes on with it.
    void end(ulong stamp = 0);

    // ---- Runs out ----
    Run &going() { return m_run; }
    Run &ended() { return m_ended; }
    // A person's typing, from its first character to a Return (or Space),
    // across the pauses that cut it into runs. A real pause starts its count
    // afresh; its field, what that held and whether it refused a key last to
    // the Return. Then the typing the latest Return or Space ended.
    Run &typing() { return m_typing; }
    const Run &endedTyping() const { return m_endedTyping; }
    bool isLastReturn(int key, ulong stamp) const
    {
        return isReturn(key) && stamp != 0 && stamp == m_returnStamp && key == m_returnKey;
    }
    // Characters typed since the latest real pause, across Returns, by a key
    // at `stamp`.
    int typedSince(ulong stamp) const
    {
        return stamp - m_typing.lastStamp >= ulong(Varo_KeyGuard::kTypingPauseMs) ? 0 : m_count - m_countAtPause;
    }
    // A run (or the typing: no Return or Space since, and no real pause)
    // has paused only once the event loop has seen the pause: keys typed
    // while it was held (a window being built) wait in the queue, and the
    // clock alone would cut the run before they arrive.
    bool goingOn(bool typing = false) const
    {
        const Run &run = typing ? m_typing : m_run;
        return run.length > 0 && run.pauseLooks < 2;
    }
    // The typing goes on, and its latest key kept went to `home`.
    bool typingKeptBy(const QObject *home) const { return goingOn(true) && m_typing.place.keptBy(home); }
    // One look, once the gap has passed, at whether the run paused (`now`
    // on the guard's clock), or the typing (a real pause): it has after two
    // looks a moment apart with no key between; true then, or when none
    // goes on.
    bool lookedPaused(qint64 now, bool typing = false);

    // ---- Where its characters are ----
    // The run's latest characters leave the place they went to, all but the
    // last `tail` characters of its text; returns them.
    QString take(Run &run, int tail);
    // The going run's latest character was kept by `home` (its `size` is
    // part of the run already); returns the run's earlier characters that
    // went elsewhere, to be kept before it.
    QString keptHere(QObject *home, int size);
    // The latest Return was kept by `home`: likewise for the run it ended.
    QString endKeptHere(QObject *home);
    // The characters of the run going on that `home` keeps; see
    // Varo_KeyGuard::runKeptBy.
    QString keptBy(const QObject *home, bool *fast) const;
    void moved(const QObject *from, QObject *to); // none: `from` handed it out (the typing too)
    // Characters that act where they land (a menu's keys, a person's Space
    // on a row): the run is no longer whole anywhere.
    void leavePlace();
    // The run's latest characters land where no text is taken (`where`),
    // are held for a list's type-ahead (`List`) or are taken out of their
    // field while a key acts (`Cut`): what went elsewhere comes along, and
    // all are held with the run.
    void holdAt(QObject *where, Place::Kind kind = Place::Nowhere);

private:
    HandBack m_handBack;
    Run m_run;   // the run of printable keys going on
    Run m_ended; // the run the latest Return ended (empty if none)
    Run m_typing;
    Run m_endedTyping;
    int m_count = 0;        // characters typed, all told
    int m_countAtPause = 0; // at the latest real pause

    void pausedTyping(ulong stamp);
    int m_returnKey = 0;
    ulong m_returnStamp = 0;
};
