#include "tests/support/KeyTyping.h"

#include "widgets/Varo_KeyGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace varo::test {
namespace {

constexpr ulong kScannerGapMs = 4;
constexpr ulong kPersonGapMs = 200;

// One time line for every key a test types, so a later key never looks
// older than an earlier one.
ulong s_stamp = 100000;
FakeGuardClock *s_clock = nullptr;

// The guard reads a key's own time against its clock, taking the key whose
// time ran furthest ahead of that clock as one handled at once. Keys typed
// apart from the last run as far ahead, never less, however slowly the keys
// before them were delivered (a loaded machine takes longer than a
// scanner's few milliseconds a key).
struct Lead
{
    qint64 most = 0;
    bool known = false;
} s_lead;

qint64 clockNow()
{
    static QElapsedTimer real;
    if (!real.isValid())
        real.start();
    return s_clock ? s_clock->now() : real.elapsed();
}

void typedApart(ulong gap)
{
    s_stamp += gap;
    if (s_lead.known)
        s_stamp = ulong(qMax<qint64>(qint64(s_stamp), clockNow() + s_lead.most));
}

Qt::Key keyOf(QChar c)
{
    const ushort u = c.toUpper().unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
        return Qt::Key(u);
    switch (u) {
    case ' ':
        return Qt::Key_Space;
    case '-':
        return Qt::Key_Minus;
    case '.':
        return Qt::Key_Period;
    case '/':
        return Qt::Key_Slash;
    case '\b': // a person taking back the key before it
        return Qt::Key_Backspace;
    default:
        return Qt::Key(u);
    }
}

// The text a key types, as the window system gives it.
QString textOf(Qt::Key key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Escape)
        return QString(QChar(0x1b));
    // As the window system sends it: a text box left to itself types it.
    if (key == Qt::Key_Tab)
        return QStringLiteral("\t");
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key)).toLower();
    if (key >= 0x20 && key < 0x80)
        return QString(QChar(key));
    return QString();
}

// At `at`, or on the time line when 0.
void send(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text,
          Delivery delivery, bool autoRepeat = false, ulong at = 0)
{
    const ulong stamp = at != 0 ? at : s_stamp;
    Varo_KeyGuard::install();
    // An open popup (a combo box's list) has grabbed the keyboard: the
    // window system gives it the keys.
    QWidget *popup = QApplication::activePopupWidget();
    QWindow *window = (popup ? popup : widget->window())->windowHandle();
    Q_ASSERT(window);
    const qint64 lead = qint64(stamp) - clockNow();
    s_lead = {s_lead.known ? qMax(s_lead.most, lead) : lead, true};
    if (delivery == Delivery::Now)
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, stamp, type, key, modifiers, text, autoRepeat);
    else
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, stamp, type, key, modifiers, text, autoRepeat);
}

// A key `gap` ms after the last key went down: the gaps of a pace are from
// press to press, its release a moment after its press.
void click(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text, ulong gap, Delivery delivery)
{
    s_stamp += gap;
    send(widget, QEvent::KeyPress, key, modifiers, text, delivery);
    s_stamp += 1;
    send(widget, QEvent::KeyRelease, key, modifiers, text, delivery);
    s_stamp -= 1;
}

void type(QWidget *window, const QString &text, bool withReturn, ulong gap, Delivery delivery, bool goOn = false)
{
    // Apart from whatever was typed before, unless it goes on from it.
    if (goOn)
        s_stamp += gap;
    else
        typedApart(kPersonGapMs);
    bool first = true;
    for (const QChar c : text) {
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        click(window, keyOf(c), modifiers, QString(c), first ? 0 : gap, delivery);
        first = false;
    }
    if (withReturn)
        click(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), first ? 0 : gap, delivery);
}

// Two keys in each millisecond; going on from the keys typed last, or
// after a person's pause.
void typeFast(QWidget *window, const QString &text, bool withReturn, Delivery delivery, bool goOn)
{
    if (!goOn)
        typedApart(kPersonGapMs);
    const ulong start = s_stamp;
    QString keys = text;
    if (withReturn)
        keys += QLatin1Char('\r');
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        const bool enter = c == QLatin1Char('\r');
        const Qt::Key key = enter ? Qt::Key_Return : keyOf(c);
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        // Key i goes down and up within the half millisecond at i / 2.
        s_stamp = start + ulong(i) / 2;
        const bool sameInstant = i > 0 && ulong(i - 1) / 2 == ulong(i) / 2;
        const bool doubled = sameInstant && keys.at(i - 1) == c;
        send(window, QEvent::KeyPress, key, modifiers, QString(c), delivery, doubled);
        send(window, QEvent::KeyRelease, key, modifiers, QString(c), delivery, false);
    }
    s_stamp += 1;
}

} // namespace

void typeAsScanner(QWidget *window, const QString &text, bool withReturn, Delivery delivery)
{
    type(window, text, withReturn, kScannerGapMs, delivery);
}

void typeOnAsScanner(QWidget *window, const QString &text, bool withReturn, Delivery delivery)
{
    type(window, text, withReturn, kScannerGapMs, delivery, true);
}

void typeAsFastScanner(QWidget *window, const QString &text, bool withReturn, Delivery delivery)
{
    typeFast(window, text, withReturn, delivery, false);
}

void typeAtPace(QWidget *window, const QString &text, int gapMs, bool withReturn, Delivery delivery)
{
    if (gapMs == 0)
        typeAsScanner(window, text, withReturn, delivery);
    else if (gapMs < 0)
        typeAsFastScanner(window, text, withReturn, delivery);
    else
        typeWithGap(window, text, ulong(gapMs), withReturn, delivery);
}

void typeOnAtPace(QWidget *window, const QString &text, int gapMs, bool withReturn, Delivery delivery)
{
    if (gapMs == 0)
        typeOnAsScanner(window, text, withReturn, delivery);
    else if (gapMs < 0)
        typeFast(window, text, withReturn, delivery, true);
    else
        type(window, text, withReturn, ulong(gapMs), delivery, true);
}

void typeAsPerson(QWidget *window, const QString &text, bool withReturn, Delivery delivery)
{
    type(window, text, withReturn, kPersonGapMs, delivery);
}

void typeWithGap(QWidget *window, const QString &text, ulong gapMs, bool withReturn, Delivery delivery)
{
    type(window, text, withReturn, gapMs, delivery);
}

namespace {

void typeGaps(QWidget *window, const QString &text, const QList<int> &gaps, int returnGap, Delivery delivery,
              bool keypad = false)
{
    const Qt::KeyboardModifiers pad = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int gap = gaps.isEmpty() ? int(kPersonGapMs) : gaps.at(qMin(i, gaps.size() - 1));
        const Qt::KeyboardModifiers modifiers = (c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier) | pad;
        if (i == 0 && gap <= 0) {
            typedApart(kPersonGapMs);
            gap = 0;
        }
        click(window, keyOf(c), modifiers, QString(c), ulong(gap), delivery);
    }
    if (returnGap >= 0)
        click(window, keypad ? Qt::Key_Enter : Qt::Key_Return, pad, QStringLiteral("\r"), ulong(returnGap), delivery);
}

} // namespace

void typeWithGaps(QWidget *window, const QString &text, const QList<int> &gaps, int returnGap, Delivery delivery)
{
    typeGaps(window, text, gaps, returnGap, delivery);
}

void typeRolling(QWidget *window, const QString &text, const QList<int> &roll, bool keypad, Delivery delivery)
{
    // Their rhythm up to the roll, which begins after a gap a run ends at.
    static const int pace[] = {180, 140, 250, 160, 120, 210, 190, 230, 150};
    const int first = int(text.size() - roll.size()); // the first key rolled
    QList<int> gaps;
    for (int i = 0; i < text.size(); ++i)
        gaps.append(i == 0 ? 0 : i < first ? pace[i % 9] : i == first ? 220 : roll.at(i - first - 1));
    typeGaps(window, text, gaps, roll.last(), delivery, keypad);
}

void typeInChunks(QWidget *window, const QString &head, const QString &tail, bool withReturn, Delivery delivery)
{
    QList<int> gaps;
    for (int i = 0; i < head.size(); ++i)
        gaps.append(200);
    if (!tail.isEmpty())
        gaps.append(600);
    for (int i = 1; i < tail.size(); ++i)
        gaps.append(100);
    typeWithGaps(window, head + tail, gaps, withReturn ? 100 : -1, delivery);
}

void typeHesitating(QWidget *window, const QString &text, int hesitationMs, int returnGapMs, Delivery delivery)
{
    static const int pace[] = {120, 95, 140, 110, 90, 130};
    QString keys;
    QList<int> gaps;
    for (const QChar c : text) {
        if (c == QLatin1Char('|')) {
            gaps.append(hesitationMs);
            continue;
        }
        if (gaps.size() == keys.size())
            gaps.append(keys.isEmpty() ? 0 : pace[keys.size() % 6]);
        keys += c;
    }
    typeWithGaps(window, keys, gaps, returnGapMs, delivery);
}

void typeUnevenly(QWidget *window, const QString &text, bool withReturn, Delivery delivery)
{
    // A person's rhythm, the same every time: mostly 80 to 250 ms, with a
    // quick pair now and then.
    static const int pattern[] = {0, 180, 45, 140, 250, 90, 30, 160, 120, 60, 210, 80, 35, 230, 100, 55};
    QList<int> gaps;
    for (int i = 0; i < text.size(); ++i)
        gaps.append(pattern[i % int(sizeof(pattern) / sizeof(pattern[0]))]);
    // They end on a quick run of four keys, after a look at the label.
    static const int tail[] = {230, 90, 130, 45};
    for (int i = 0; i < 4 && text.size() > 4; ++i)
        gaps[text.size() - 4 + i] = tail[i];
    typeWithGaps(window, text, gaps, withReturn ? 120 : -1, delivery);
}

void holdKey(QWidget *window, Qt::Key key, int repeats, Delivery delivery)
{
    pressAndHold(window, key, delivery);
    repeatAndRelease(window, key, repeats, delivery);
}

void pressAndHold(QWidget *window, Qt::Key key, Delivery delivery, int afterMs)
{
    if (afterMs >= 0)
        s_stamp += ulong(afterMs);
    else
        typedApart(kPersonGapMs);
    send(window, QEvent::KeyPress, key, Qt::NoModifier, textOf(key), delivery);
}

void repeatAndRelease(QWidget *window, Qt::Key key, int repeats, Delivery delivery)
{
    // The delay before a key repeats, then the X server's usual rate.
    constexpr ulong kRepeatDelayMs = 500;
    constexpr ulong kRepeatGapMs = 33;
    const QString text = textOf(key);
    for (int i = 0; i < repeats; ++i) {
        s_stamp += i == 0 ? kRepeatDelayMs : kRepeatGapMs;
        // X sends a repeat as a release and a press at one instant; Qt marks
        // the pair only when the press had arrived as the release was read,
        // which on a real display is about every other pair.
        const bool marked = i % 4 < 2;
        send(window, QEvent::KeyRelease, key, Qt::NoModifier, text, delivery, marked);
        send(window, QEvent::KeyPress, key, Qt::NoModifier, text, delivery, marked);
    }
    s_stamp += kRepeatGapMs;
    send(window, QEvent::KeyRelease, key, Qt::NoModifier, text, delivery);
}

void typeAsScannerHandledLate(QWidget *window, const QStringList &scans, FakeGuardClock &clock, int afterMs)
{
    pressAsPerson(window, Qt::Key_Shift);
    clock.advance(afterMs);
    for (const QString &scan : scans)
        typeAsScanner(window, scan, true, Delivery::Queued);
    clock.advance(Varo_KeyGuard::kGraceMs);
    QCoreApplication::processEvents();
}

qint64 typeAsItOpens(QWidget *opening, QWidget *below, FakeGuardClock &clock, qint64 since, const QString &text,
                     const QList<int> &gaps)
{
    qint64 at = since;
    for (int i = 0; i < text.size(); ++i) {
        const int gap = gaps.value(i, gaps.isEmpty() ? 0 : gaps.last());
        at += gap;
        clock.advance(qMax<qint64>(0, at - clock.now()));
        QWidget *to = QGuiApplication::focusWindow() == opening->windowHandle() ? opening : below;
        if (text.at(i) == QLatin1Char('\r'))
            typeWithGaps(to, QString(), {}, gap, Delivery::Queued);
        else
            typeWithGaps(to, text.mid(i, 1), {gap}, -1, Delivery::Queued);
        QCoreApplication::processEvents();
    }
    return at;
}

void pauseTyping(ulong ms)
{
    s_stamp += ms;
}

ulong typingStamp()
{
    return s_stamp;
}

void pressAsPerson(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers, Delivery delivery)
{
    typedApart(kPersonGapMs);
    click(window, key, modifiers, textOf(key), 0, delivery);
}

void pressDuringTyping(QWidget *window, Qt::Key key, ulong afterMs, Delivery delivery)
{
    // Off the time line: what is typed while the key acts (a call it makes
    // waits) goes on from the last key.
    const ulong at = s_stamp + afterMs;
    send(window, QEvent::KeyPress, key, Qt::NoModifier, textOf(key), delivery, false, at);
    send(window, QEvent::KeyRelease, key, Qt::NoModifier, textOf(key), delivery, false, at + 1);
}

void pressAfter(QWidget *window, Qt::Key key, ulong gapMs, Qt::KeyboardModifiers modifiers, Delivery delivery)
{
    click(window, key, modifiers, textOf(key), gapMs, delivery);
}

FakeGuardClock::FakeGuardClock(qint64 start)
    : m_now(start)
{
    Varo_KeyGuard::install();
    s_clock = this;
    s_lead.known = false;
    Varo_KeyGuard::setClockForTests([this] { return m_now; });
}

FakeGuardClock::~FakeGuardClock()
{
    Varo_KeyGuard::setClockForTests({});
    s_clock = nullptr;
    s_lead.known = false;
}

FakeGuardClock *FakeGuardClock::current()
{
    return s_clock;
}

} // namespace varo::test
