#include "widgets/Varo_KeyRun.h"

// After a real pause a person types afresh.
void Varo_KeyRun::pausedTyping(ulong stamp)
{
    if (stamp - m_typing.lastStamp >= ulong(Varo_KeyGuard::kTypingPauseMs)) {
        m_typing.length = m_typing.untaken = m_typing.refusedFrom = 0;
        m_typing.text.clear();
        m_typing.place = {};
        m_countAtPause = m_count;
    }
}

bool Varo_KeyRun::paceOf(ulong stamp)
{
    pausedTyping(stamp);
    if (m_run.length == 0) {
        m_run.fast = true;
        return true;
    }
    m_run.fast = m_run.fast && inBurst(stamp);
    if (stamp - m_run.lastStamp > ulong(Varo_KeyGuard::kBurstGapMs + kStampLateMs))
        m_run.tailFrom = m_run.length;
    return false;
}

void Varo_KeyRun::add(const QString &text, ulong stamp, qint64 at, bool shown, bool untaken)
{
    for (Run *run : {&m_run, &m_typing}) {
        run->firstStamp = run->length++ == 0 ? stamp : run->firstStamp;
        run->lastStamp = stamp;
        run->lastAt = at;
        run->text += text;
        run->untaken += untaken ? 1 : 0;
        run->pauseLooks = 0;
    }
    ++m_count;
    if (shown && m_run.place.kind != Place::None)
        ++m_run.place.chars;
    m_run.cut = false;
    // A scanner's code behind slower keys of its run (a key touched by mistake) starts the run afresh: it is alone.
    if (!m_run.fast && m_run.length - m_run.tailFrom >= Varo_KeyGuard::kScanMinChars) {
        m_run.text.remove(0, m_run.tailFrom);
        m_run.length -= std::exchange(m_run.tailFrom, 0);
        m_run.firstStamp = stamp; // its pace is judged from here on
        m_run.fast = true;
    }
}

void Varo_KeyRun::end(ulong stamp)
{
    const Run run = std::exchange(m_run, {});
    if ((run.place.kind == Place::Nowhere || (run.place.kind == Place::List && run.place.where))
        && typedSince(stamp) > 0)
        m_run.place = {run.place.kind, run.place.where, 0, run.place.carried + run.text.right(run.place.chars)};
}

bool Varo_KeyRun::keyEnds(int key, ulong stamp)
{
    const bool enter = isReturn(key);
    const bool endsRun = enter && inRun(stamp);
    m_endedTyping = {};
    if (enter || key == Qt::Key_Space) {
        pausedTyping(stamp);
        m_endedTyping = std::exchange(m_typing, {});
        // What it typed counts on across its Return, up to a real pause
        // after it: that Return is its last key.
        m_typing.lastStamp = m_endedTyping.length > 0 ? stamp : m_endedTyping.lastStamp;
    }
    m_returnKey = enter ? key : 0;
    m_returnStamp = enter ? stamp : 0;
    m_ended = endsRun ? m_run : Run();
    // A scanner sends its Return at the pace of its characters.
    m_ended.fast = m_ended.fast && inBurst(stamp);
    return endsRun;
}

bool Varo_KeyRun::cut(ulong stamp)
{
    // Between two of a scanner's keys there is room for one of a person's;
    // from its first key on, the next key's pace says whether it went on.
    // A click reaches its window, then the widget under the pointer and
    // maybe its parents: one click, one cut.
    if (m_run.cut)
        return stamp == 0;
    if (m_run.length < 1 || !m_run.fast || (stamp != 0 && !inBurst(stamp)))
        return false;
    m_run.cut = true;
    return true;
}

bool Varo_KeyRun::lookedPaused(qint64 now, bool typing)
{
    Run &run = typing ? m_typing : m_run;
    if (run.length == 0 || run.pauseLooks >= 2)
        return true;
    const bool paused = now - run.lastAt > (typing ? Varo_KeyGuard::kTypingPauseMs : Varo_KeyGuard::kRunGapMs);
    run.pauseLooks = paused ? run.pauseLooks + 1 : 0;
    return run.pauseLooks >= 2;
}

QString Varo_KeyRun::take(Run &run, int tail)
{
    const Place place = std::exchange(run.place, {});
    if (place.kind == Place::None || (place.chars <= 0 && place.carried.isEmpty()))
        return QString();
    const QString start = place.carried + run.text.left(run.text.size() - tail).right(place.chars);
    return m_handBack ? m_handBack(run, place, start) : start;
}

QString Varo_KeyRun::keptHere(QObject *home, int size)
{
    m_typing.place = {Place::Keeper, home, 0, QString()};
    if (m_run.place.keptBy(home)) {
        ++m_run.place.chars;
        return QString();
    }
    // The character itself counts in the run already: the start is what
    // came before it.
    const QString start = take(m_run, size);
    m_run.place = {Place::Keeper, home, qMin(start.size(), m_run.length - 1) + 1, QString()};
    return start;
}

QString Varo_KeyRun::endKeptHere(QObject *home)
{
    if (m_ended.length == 0 || m_ended.place.keptBy(home))
        return QString();
    const QString start = take(m_ended, 0);
    m_ended.place = {Place::Keeper, home, qMin(start.size(), m_ended.length), QString()};
    return start;
}

QString Varo_KeyRun::keptBy(const QObject *home, bool *fast) const
{
    if (!goingOn() || !m_run.place.keptBy(home) || m_run.place.chars <= 0)
        return QString();
    if (fast)
        *fast = m_run.fast;
    return m_run.text.right(m_run.place.chars);
}

void Varo_KeyRun::moved(const QObject *from, QObject *to)
{
    for (Run *run : {&m_run, &m_typing})
        if (run->place.keptBy(from))
            run->place = to ? Place{run->place.kind, to, run->place.chars, run->place.carried} : Place{};
}

void Varo_KeyRun::leavePlace()
{
    if (m_run.place.kind != Place::None)
        m_run.mixed = true;
    m_run.place = {};
}

void Varo_KeyRun::holdAt(QObject *where, Place::Kind kind)
{
    if (m_run.place.kind == kind && m_run.place.where == where)
        return;
    const QString start = take(m_run, 0);
    const int chars = qMin(start.size(), m_run.length);
    m_run.place = {kind, where, chars, start.left(start.size() - chars)};
}
