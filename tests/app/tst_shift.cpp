// An operator's shift rather than a case: from one seed, a generator plays
// scans at a scanner's paces, numbers and weights typed by a person who
// hesitates, clicks, Escape, F5, Tab and F3, stations and the waybill list
// opened and left, questions answered, and replies that come at once or
// seconds later, interleaved as they fall. The main window, its stations and
// the sample service run for real over HTTP; the keys carry exact times and
// the key guard's clock follows them, so a seed plays the same way each time.
//
// What must hold whatever the interleaving:
// - every number the service receives is one the operator typed or scanned
//   whole: never a part of one, never two glued;
// - a number is looked up or acted on no more often than it was entered;
// - a scan at a station is sent, told in a message or stands in a field;
// - no question or message is answered by typed characters: it closes only
//   when the operator answers it, nothing is held that the operator did not
//   say 是 to, and the program never quits.
//
// A failing seed prints its steps, to be made a row of a case table. More
// seeds by hand: VARO_SHIFT_SEEDS="1-300,977" (and VARO_SHIFT_STEPS for
// longer shifts).

#include "app/Varo_Dlg_Main.h"

#include "service/Varo_Session.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/SampleRun.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_StationFrame.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVector>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>

using namespace varo::test;

namespace {

// How the shift's loop ended: the test left it, or gave up on it.
constexpr int kShiftDone = 7;
constexpr int kShiftStuck = 8;
// A shift that has not ended after this long (real time) is stuck.
constexpr int kStuckAfterMs = 30000;
// A reply that changes nothing the test can see has been handled by now.
constexpr int kSettleMs = 1500;
constexpr int kDefaultSteps = 24;

// The sample's waybills (to look up, pack, weigh, ship, hold, refuse), item
// barcodes of its outbound lines, and weights near their standard ones.
const QStringList kWaybills = {"ZT7300000001", "ZT7300000005", "ZT7300000009", "ZT7300000013", "SF7300000004",
                               "SF7300000008", "SF7300000012", "JD7300000003", "ZT7300000017", "BS7300000002",
                               "NOPE999"};
const QStringList kItems = {"6901234567892", "6901234567908", "691004502", "692001101", "691002301"};
const QStringList kWeights = {"580", "680", "760", "520", "660", "1250"};

// The main window's buttons that open a window played here.
const QStringList kOpeners = {"btn_scan", "btn_pack", "btn_weight", "btn_outbound", "btn_printFreightOrder"};

// The windows played: the stations, the item check and the ship detail
// they open, and the waybill list. Any other (设置, opened by a person's
// Return at the main window) the operator leaves with Escape.
const QStringList kPlayed = {"Varo_Dlg_Scan",          "Varo_Dlg_Scan_Detail", "Varo_Dlg_Pack",
                             "Varo_Dlg_Weigh",         "Varo_Dlg_Send",        "Varo_Dlg_Outbound_Detail",
                             "Varo_Dlg_Print_Freight"};

// Parameters that carry what the operator typed.
const QStringList kTypedKeys = {"freightOrderNumber", "feightOrderNumber", "number", "actualWeight", "barcodes"};
// Calls made once per number entered: a lookup by a station (a list's query
// pages, a station's does not), and the steps that change the parcel.
const QStringList kOncePerEntry = {"api.warehouse.get.scan",          "api.transpation.freightOrder.find",
                                   "api.warehouse.outboundPass.pack", "api.warehouse.passOutbound.weight",
                                   "api.warehouse.passOutbound.ship", "api.warehouse.outboundHeadByFreightOrder.hold"};
const QString kHold = QStringLiteral("api.warehouse.outboundHeadByFreightOrder.hold");
const QString kExitQuestion = QStringLiteral("是否退出？");
// The refund question's word: a 是 to it holds the order.
const QString kHoldWord = QStringLiteral("拦截");

// Counts and permissions answer at once: they are the main window's own
// and no key meets them.
bool answeredAtOnce(const QString &method)
{
    return method.contains(QLatin1String("Count")) || method.endsWith(QLatin1String("authorByUserId.find"));
}

// What the operator does besides typing characters.
struct Deed
{
    enum Kind { None, Open, ClickField, Key, Answer };
    Kind kind = None;
    QString button;             // Open: the main window's button
    Qt::Key key = Qt::Key_unknown; // Key; Answer: Return or Space (unknown: a click)
    bool yes = false;           // Answer by a click: 是, else 否

    QString describe() const
    {
        switch (kind) {
        case Open:
            return QStringLiteral("click %1").arg(button);
        case ClickField:
            return QStringLiteral("click the number field");
        case Key:
            return QStringLiteral("press %1").arg(QKeySequence(key).toString());
        case Answer:
            return key == Qt::Key_unknown ? QStringLiteral("answer by clicking %1").arg(yes ? "是" : "否")
                                          : QStringLiteral("answer with %1").arg(QKeySequence(key).toString());
        case None:
            break;
        }
        return QString();
    }
};

// One step of the shift: keys typed (a scan or a person's typing), a deed,
// or a scan cut by a deed between two of its keys.
struct Step
{
    int pause = 0;    // ms after the step before ended
    QString text;     // the characters typed, if any
    QList<int> gaps;  // ms before each key after the first, then before Return (absent: no Return)
    bool fast = false; // a fast scanner: two keys a millisecond
    bool scanner = false;
    Deed deed;
    int cutAt = -1; // the deed falls after this many characters, `cutGap` ms after the last
    int cutGap = 0;

    QString describe() const
    {
        QString line = QStringLiteral("+%1 ms: ").arg(pause);
        if (text.isEmpty())
            return line + deed.describe();
        if (fast)
            line += QStringLiteral("scan \"%1\" at 0.5 ms a key").arg(text);
        else if (scanner)
            line += QStringLiteral("scan \"%1\" at %2 ms a key").arg(text).arg(gaps.value(0));
        else {
            QStringList g;
            for (int i = 0; i < text.size() - 1 && i < gaps.size(); ++i)
                g << QString::number(gaps.at(i));
            line += QStringLiteral("type \"%1\", gaps %2").arg(text, g.join(QLatin1Char('/')));
        }
        if (gaps.size() >= text.size())
            line += QStringLiteral(", Return +%1").arg(gaps.at(text.size() - 1));
        else if (!fast)
            line += QStringLiteral(", no Return");
        if (cutAt >= 0)
            line += QStringLiteral("; after %1 keys (+%2 ms): %3").arg(cutAt).arg(cutGap).arg(deed.describe());
        return line;
    }
};

// The shift a seed plays.
QList<Step> makeShift(unsigned seed, int steps)
{
    std::mt19937 rng(seed);
    auto uniform = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto pick = [&](const QStringList &from) { return from.at(uniform(0, from.size() - 1)); };
    auto someDeed = [&](bool inScan) {
        Deed deed;
        const int roll = uniform(0, 99);
        if (roll < (inScan ? 30 : 35)) {
            deed.kind = Deed::Open;
            deed.button = pick(kOpeners);
        } else if (roll < 45) {
            deed.kind = Deed::ClickField;
        } else if (inScan || roll < 75) {
            deed.kind = Deed::Key;
            const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Escape, Qt::Key_F5, Qt::Key_Tab, Qt::Key_F3};
            deed.key = keys[uniform(0, 4)];
        } else {
            deed.kind = Deed::Answer;
            const Qt::Key by[] = {Qt::Key_unknown, Qt::Key_unknown, Qt::Key_Return, Qt::Key_Space};
            deed.key = by[uniform(0, 3)];
            deed.yes = uniform(0, 99) < 40;
        }
        return deed;
    };

    QList<Step> shift;
    for (int i = 0; i < steps; ++i) {
        Step step;
        const int when = uniform(0, 99);
        // Right behind the step before, after a moment, or after a while.
        step.pause = when < 25 ? uniform(0, 250) : when < 85 ? uniform(300, 1500) : uniform(1500, 2500);
        const int what = uniform(0, 99);
        if (what < 40) {
            step.scanner = true;
            step.text = uniform(0, 99) < 75 ? pick(kWaybills) : uniform(0, 99) < 70 ? pick(kItems) : pick(kWeights);
            step.fast = uniform(0, 99) < 20;
            if (!step.fast) {
                const int pace = uniform(4, 65);
                for (int k = 0; k < step.text.size(); ++k)
                    step.gaps << pace;
                if (uniform(0, 99) < 35) {
                    step.cutAt = uniform(1, step.text.size() - 1);
                    step.cutGap = uniform(0, pace);
                    step.deed = someDeed(true);
                }
            }
        } else if (what < 60) {
            step.text = uniform(0, 99) < 65 ? pick(kWeights) : pick(kWaybills);
            for (int k = 0; k < step.text.size() - 1; ++k)
                step.gaps << uniform(60, 250);
            // A look at the label before the last key or two, or midway.
            if (step.text.size() > 1 && uniform(0, 99) < 45)
                step.gaps[uniform(qMax(0, step.text.size() - 3), step.text.size() - 2)] = uniform(180, 400);
            step.gaps << uniform(55, 250);
        } else {
            step.deed = someDeed(false);
        }
        shift.append(step);
    }
    return shift;
}

// One key or deed of a step, when it falls.
struct Action
{
    enum Kind { Char, Return, FastScan, Do };
    Kind kind;
    int step;
    int gap; // ms after the action before
    QChar c;
    QString text; // FastScan
    Deed deed;
};

QList<Action> actionsOf(const QList<Step> &shift)
{
    QList<Action> actions;
    for (int s = 0; s < shift.size(); ++s) {
        const Step &step = shift.at(s);
        if (step.text.isEmpty()) {
            actions.append({Action::Do, s, step.pause, QChar(), QString(), step.deed});
            continue;
        }
        if (step.fast) {
            actions.append({Action::FastScan, s, step.pause, QChar(), step.text, Deed()});
            continue;
        }
        for (int k = 0; k < step.text.size(); ++k) {
            if (k == step.cutAt)
                actions.append({Action::Do, s, step.cutGap, QChar(), QString(), step.deed});
            const int gap = k == 0 ? step.pause : step.gaps.at(k - 1) - (k == step.cutAt ? step.cutGap : 0);
            actions.append({Action::Char, s, qMax(0, gap), step.text.at(k), QString(), Deed()});
        }
        if (step.gaps.size() >= step.text.size())
            actions.append({Action::Return, s, step.gaps.at(step.text.size() - 1), QChar(), QString(), Deed()});
    }
    return actions;
}

QList<unsigned> seedsFrom(const QByteArray &list)
{
    QList<unsigned> seeds;
    for (const QByteArray &part : list.split(',')) {
        const QList<QByteArray> range = part.trimmed().split('-');
        bool ok = false;
        const unsigned first = range.value(0).toUInt(&ok);
        if (!ok)
            continue;
        const unsigned last = range.size() > 1 ? range.at(1).toUInt() : first;
        for (unsigned seed = first; seed <= last; ++seed)
            seeds.append(seed);
    }
    return seeds;
}

// Records the sounds asked for and says so as each is.
class HeardTones : public RecordingSoundPlayer
{
public:
    std::function<void(const QUrl &)> heard;
    void play(const QUrl &url, QObject *owner) override
    {
        RecordingSoundPlayer::play(url, owner);
        if (heard)
            heard(url);
    }
};

// The window over the main one that has the keyboard's attention: a station,
// a list, a cover or a question; null at the main window itself.
const QWidget *s_main = nullptr;
QWidget *topModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal == s_main ? nullptr : modal;
}

QList<Varo_Dlg_Message *> shownMessages()
{
    QList<Varo_Dlg_Message *> shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *own = qobject_cast<Varo_Dlg_Message *>(top))
            shown.append(own);
        for (Varo_Dlg_Message *message : top->findChildren<Varo_Dlg_Message *>())
            if (message->isVisible() && message->type() != Varo_Dlg_Message::TYPE_NOTE)
                shown.append(message);
    }
    return shown;
}

int busyCovers()
{
    int covers = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (Varo_Dlg_Http *cover : top->findChildren<Varo_Dlg_Http *>())
            covers += cover->isVisible();
    return covers;
}

// The window keys go to now, as the window system addresses them.
QWidget *keyWindow(QWidget *main)
{
    // On X a key the window system still addresses to a window a modal one
    // blocks is handed to the modal one (Varo_ModalKeys); offscreen, Qt
    // would drop it.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *active = QApplication::activeWindow();
    if (modal && modal->isVisible() && active && active != modal && !QApplication::activePopupWidget()
        && !modal->isAncestorOf(active))
        return modal;
    if (active)
        return active;
    if (QWidget *modal = topModal())
        return modal;
    return main;
}

// Plays one shift and says what broke.
class Shift : public QObject
{
public:
    Shift(unsigned seed, QList<Step> steps, TestRouterService &service, Varo_Dlg_Main &main, FakeGuardClock &clock,
          HeardTones &tones)
        : m_steps(std::move(steps))
        , m_actions(actionsOf(m_steps))
        , m_service(service)
        , m_main(main)
        , m_clock(clock)
        , m_replies(seed ^ 0x5eedu)
    {
        s_main = &main;
        m_stampBase = qint64(typingStamp()) + 1000;
        // Calls are counted as the journal counts them, from what the main
        // window asked as it was made.
        m_calls = int(m_service.journal().size());
        for (int i = 0; i < m_calls; ++i)
            m_callSteps.append(-1);
        m_service.setReplyTiming([this](const RouterCall &call, const RouterReply &reply) { return timed(call, reply); });
        connect(&m_service, &TestRouterService::callReceived, this, [this](const RouterCall &call) {
            m_callSteps.append(m_current);
            trace(QStringLiteral("call %1").arg(callText(m_callSteps.size() - 1, call)));
        });
        tones.heard = [this](const QUrl &url) {
            if (url != Varo_SoundPlayer::soundUrl(Varo_SoundPlayer::Error))
                return;
            m_errorTones.append(m_now);
            trace(QStringLiteral("error tone"));
        };
        m_tones = &tones;
        qApp->installEventFilter(this);
        m_poll.setInterval(2);
        connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
    }

    ~Shift() override
    {
        m_service.setReplyTiming({});
        m_tones->heard = nullptr;
        s_main = nullptr;
    }

    // Plays the shift inside the application's own loop; its exit code.
    int play()
    {
        m_real.start();
        m_poll.start();
        const int code = QCoreApplication::exec();
        m_poll.stop();
        return code;
    }

    QStringList faults(int loopCode)
    {
        QStringList faults;
        if (loopCode == 0)
            faults << QStringLiteral("the program quit: nobody answered 是 to %1").arg(kExitQuestion);
        if (loopCode == kShiftStuck)
            faults << QStringLiteral("the shift never ended: a window or a call still waited after %1 s")
                          .arg(kStuckAfterMs / 1000);
        checkJournal(faults);
        checkMessages(faults);
        checkTold(faults);
        return faults;
    }

    QString stepList() const
    {
        QStringList lines;
        for (int i = 0; i < m_steps.size(); ++i)
            lines << QStringLiteral("  %1 %2").arg(i + 1, 2).arg(m_steps.at(i).describe());
        return lines.join(QLatin1Char('\n'));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *message = qobject_cast<Varo_Dlg_Message *>(watched); message
                && message->type() != Varo_Dlg_Message::TYPE_NOTE && !m_messageIndex.contains(message)) {
                m_messageIndex.insert(message, m_messages.size());
                m_messages.append({message->text(), message->type(), m_now, m_current, false, -2});
                trace(QStringLiteral("shows \"%1\"").arg(message->text()));
                connect(message, &QDialog::finished, this, [this, message](int result) {
                    trace(QStringLiteral("closed with %1: \"%2\"").arg(result).arg(message->text()));
                    Message &record = m_messages[m_messageIndex.value(message)];
                    if (record.result == -2)
                        record.result = result;
                });
                connect(message, &QObject::destroyed, this, [this, message] { m_messageIndex.remove(message); });
            }
        }
        return false;
    }

private:
    struct Message
    {
        QString text;
        Varo_Dlg_Message::DLG_TYPE type;
        qint64 shownAt;
        int step;
        bool answered; // by the operator
        int result;    // -2 while open
    };
    struct Held
    {
        int call;
        qint64 due;
    };
    struct Entered
    {
        QString text;
        int step;
        bool scan;
        bool atStation; // a station or list had the keyboard when it ended
        qint64 endedAt;
    };

    RouterReply timed(const RouterCall &call, const RouterReply &reply)
    {
        const int index = m_calls++;
        if (answeredAtOnce(call.method))
            return reply;
        const int roll = std::uniform_int_distribution<int>(0, 99)(m_replies);
        const int delay = roll < 55 ? 0 : roll < 70 ? std::uniform_int_distribution<int>(20, 90)(m_replies)
                                          : roll < 88 ? std::uniform_int_distribution<int>(100, 700)(m_replies)
                                                      : std::uniform_int_distribution<int>(1000, 2000)(m_replies);
        // Held even when it answers at once: released by the shift, it is
        // handled before the next key, however fast the machine.
        m_held.append({index, m_now + delay});
        return reply.heldUntilReleased();
    }

    void advanceTo(qint64 at)
    {
        if (at > m_now) {
            m_clock.advance(at - m_now);
            m_now = at;
        }
    }

    // The gap a key goes after so that it falls at the shift's now.
    ulong keyGap() const { return ulong(qMax<qint64>(0, m_stampBase + m_now - qint64(typingStamp()))); }

    struct Snapshot
    {
        int covers;
        int calls;
        int messages;
        QWidget *modal;
        bool operator==(const Snapshot &o) const
        {
            return covers == o.covers && calls == o.calls && messages == o.messages && modal == o.modal;
        }
    };
    static bool workingUncovered()
    {
        QWidget *modal = topModal();
        if (!modal || busyCovers() > 0 || !shownMessages().isEmpty())
            return false;
        const auto frames = modal->findChildren<Varo_StationFrame *>();
        return std::any_of(frames.cbegin(), frames.cend(), [](const Varo_StationFrame *f) { return f->isWorking(); });
    }

    Snapshot snapshot() const { return {busyCovers(), m_calls, int(m_messages.size()), topModal()}; }

    void tick()
    {
        if (m_real.elapsed() > kStuckAfterMs) {
            m_poll.stop();
            QCoreApplication::exit(kShiftStuck);
            return;
        }
        if (m_settling) {
            if (snapshot() == m_before && m_settleClock.elapsed() < kSettleMs)
                return;
            m_settling = false;
        }
        if (m_posted)
            return;
        // A message just answered: its loop ends and what the window puts
        // back after it (a number offered, selected) comes within a few
        // turns of the event loop, before the operator's next key.
        if (m_quietTurns > 0) {
            --m_quietTurns;
            return;
        }
        // A call is on its way (its cover is up, the service has not got it
        // yet): the shift waits for it, as the operator's time stands still.
        if (busyCovers() > m_held.size()) {
            if (!m_inFlight.isValid())
                m_inFlight.start();
            if (m_inFlight.elapsed() < kSettleMs)
                return;
        }
        m_inFlight.invalidate();
        // A window just opened gets the keyboard from the window system a
        // moment later, on the real clock: the operator's keys come after.
        if (QWidget *modal = topModal(); modal && modal->isWindow() && modal->windowHandle()
            && modal->windowHandle() != QGuiApplication::focusWindow() && !QApplication::activePopupWidget()) {
            if (!m_activating.isValid())
                m_activating.start();
            if (m_activating.elapsed() < kSettleMs)
                return;
        }
        m_activating.invalidate();
        // A station at work with nothing over it (the scale's half-second
        // wait before a weight is confirmed) runs on a real timer: the
        // shift's time waits for it, as the operator's would.
        if (workingUncovered()) {
            if (!m_working.isValid())
                m_working.start();
            if (m_working.elapsed() < kSettleMs)
                return;
        }
        m_working.invalidate();
        noteScreen();
        if (leaveUnplayed())
            return;
        if (m_next >= m_actions.size()) {
            windDown();
            return;
        }
        const Action &action = m_actions.at(m_next);
        qint64 at = m_lastAt + action.gap;
        // A person reads a question before answering it; a key that answers
        // comes well after any typing, which it would otherwise end.
        if (action.kind == Action::Do && action.deed.kind == Deed::Answer) {
            if (const Message *open = openMessage())
                at = std::max({at, open->shownAt + 450,
                               m_lastKeyAt + (action.deed.key == Qt::Key_unknown ? 250 : 1100)});
        }
        if (releaseDueBy(at))
            return;
        advanceTo(at);
        m_lastAt = at;
        m_current = action.step;
        ++m_next;
        m_posted = true;
        // Its own turn of the loop: a key or click that opens a window or
        // waits for a call runs a loop of its own, and the shift goes on
        // from inside it.
        QTimer::singleShot(0, this, [this, action] {
            m_posted = false;
            perform(action);
        });
    }

    // A window the shift does not play is left at once, as the operator
    // leaves one opened by mistake; true when it was.
    bool leaveUnplayed()
    {
        QWidget *modal = topModal();
        if (!modal || !modal->isWindow() || kPlayed.contains(QLatin1String(modal->metaObject()->className()))
            || !shownMessages().isEmpty() || busyCovers() > 0)
            return false;
        const qint64 at = std::max(m_lastAt, m_lastKeyAt) + 400;
        if (releaseDueBy(at))
            return true;
        advanceTo(at);
        m_lastAt = at;
        m_posted = true;
        QTimer::singleShot(0, this, [this] {
            m_posted = false;
            trace(QStringLiteral("leaves it with Escape"));
            lonePress(keyWindow(&m_main), Qt::Key_Escape);
        });
        return true;
    }

    // Answers the held call due first if it is due by `at`; true when one was.
    bool releaseDueBy(qint64 at)
    {
        int first = -1;
        for (int i = 0; i < m_held.size(); ++i)
            if (m_held.at(i).due <= at && (first < 0 || m_held.at(i).due < m_held.at(first).due))
                first = i;
        if (first < 0)
            return false;
        const Held due = m_held.takeAt(first);
        advanceTo(due.due);
        trace(QStringLiteral("reply to call %1").arg(due.call));
        m_before = snapshot();
        if (m_service.releaseHeldCall(due.call)) {
            m_settling = true;
            m_settleClock.start();
        }
        return true;
    }

    const Message *openMessage() const
    {
        for (Varo_Dlg_Message *shown : shownMessages())
            if (m_messageIndex.contains(shown))
                return &m_messages.at(m_messageIndex.value(shown));
        return nullptr;
    }

    // What fields and labels show now: a number standing there was told.
    void noteScreen()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QLineEdit *field : top->findChildren<QLineEdit *>())
                if (!field->text().isEmpty())
                    m_shown.insert(field->text());
            for (QLabel *label : top->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    m_shownLabels.insert(label->text());
            // A row counted or listed: the item check's lines, a batch.
            for (QTreeWidget *tree : top->findChildren<QTreeWidget *>())
                for (int row = 0; row < tree->topLevelItemCount(); ++row)
                    for (int column = 0; column < tree->columnCount(); ++column)
                        m_shown.insert(tree->topLevelItem(row)->text(column));
        }
    }

    // With VARO_SHIFT_TRACE set, what happens when, to read a failing seed by.
    void trace(const QString &what) const
    {
        static const bool on = qEnvironmentVariableIsSet("VARO_SHIFT_TRACE");
        if (!on)
            return;
        const QWidget *modal = topModal();
        const QWidget *focus = QApplication::focusWidget();
        const auto *field = qobject_cast<const QLineEdit *>(focus);
        std::fprintf(stderr, "%6lld step %2d [%s/%s%s] %s\n", m_now, m_current + 1,
                     modal ? modal->metaObject()->className() : "main", focus ? qPrintable(focus->objectName()) : "-",
                     field ? qPrintable(QStringLiteral(" \"%1\"").arg(field->text())) : "", qPrintable(what));
    }

    void perform(const Action &action)
    {
        // What came on screen since the action was posted was seen before it.
        noteScreen();
        QWidget *window = keyWindow(&m_main);
        trace(action.kind == Action::Char       ? QStringLiteral("key %1").arg(action.c)
              : action.kind == Action::Return   ? QStringLiteral("Return")
              : action.kind == Action::FastScan ? QStringLiteral("fast scan %1").arg(action.text)
                                                : action.deed.describe());
        switch (action.kind) {
        case Action::Char:
            if (m_typed.isEmpty()) {
                m_typedFrom = action.step;
                // What the field held as the run began.
                m_runField = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                m_runFieldText = m_runField ? m_runField->text() : QString();
            }
            m_typed += action.c;
            // Not 0: the helper reads a first key's 0 as a person's pause.
            typeWithGaps(window, QString(action.c), {qMax(1, int(keyGap()))}, -1);
            m_lastKeyAt = m_now;
            break;
        case Action::FastScan:
            pauseTyping(keyGap());
            m_typedFrom = action.step;
            m_typed = action.text;
            ended(true);
            typeOnAtPace(window, action.text, -1);
            m_lastKeyAt = m_now;
            break;
        case Action::Return:
            ended(m_steps.at(action.step).scanner);
            typeWithGaps(window, QString(), {}, int(keyGap()));
            m_lastKeyAt = m_now;
            break;
        case Action::Do:
            act(action.deed, window);
            break;
        }
    }

    // A run of characters ends with its Return: the number entered.
    void ended(bool scan)
    {
        if (m_typed.isEmpty())
            return;
        const QWidget *modal = topModal();
        const bool atStation = modal && kPlayed.contains(QLatin1String(modal->window()->metaObject()->className()));
        m_entered.append({std::exchange(m_typed, {}), m_typedFrom, scan, atStation, m_now});
    }

    void act(const Deed &deed, QWidget *window)
    {
        switch (deed.kind) {
        case Deed::Open:
            if (!topModal()) {
                if (auto *button = m_main.findChild<QAbstractButton *>(deed.button); button && button->isEnabled()) {
                    clickAt(button, button->rect().center());
                    return;
                }
            }
            clickField();
            return;
        case Deed::ClickField:
            clickField();
            return;
        case Deed::Key:
            lonePress(window, deed.key);
            return;
        case Deed::Answer:
            answer(deed, window);
            return;
        case Deed::None:
            return;
        }
    }

    // A press that ends no typing: what the field holds may be entered again.
    void lonePress(QWidget *window, Qt::Key key)
    {
        if (key == Qt::Key_Return || key == Qt::Key_F5 || key == Qt::Key_F3 || key == Qt::Key_Space) {
            // Pressed during a scan, it acts on the field as it was before
            // the scan.
            const auto before = [this](const QLineEdit *field) {
                if (!m_typed.isEmpty() && field == m_runField)
                    return m_runFieldText;
                const QString text = field->text();
                return !m_typed.isEmpty() && text.endsWith(m_typed) ? text.left(text.size() - m_typed.size()) : text;
            };
            if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()); field && !before(field).isEmpty())
                m_pressedOn[before(field)] += 1;
            // F5 and F3 act on every number field of the window.
            if (key == Qt::Key_F5 || key == Qt::Key_F3)
                if (QWidget *modal = topModal())
                    for (QLineEdit *field : modal->findChildren<QLineEdit *>())
                        if (!before(field).isEmpty() && field != QApplication::focusWidget())
                            m_pressedOn[before(field)] += 1;
        }
        pressAfter(window, key, keyGap());
        m_lastKeyAt = m_now;
    }

    void clickField()
    {
        QWidget *modal = topModal();
        if (!modal || !shownMessages().isEmpty())
            return;
        auto *field = modal->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
        if (!field || !field->isVisible())
            field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (field && field->isVisible() && field->window() == modal)
            clickAt(field, field->rect().center());
    }

    void answer(const Deed &deed, QWidget *window)
    {
        const QList<Varo_Dlg_Message *> open = shownMessages();
        if (open.isEmpty() || !m_messageIndex.contains(open.last()))
            return;
        Varo_Dlg_Message *message = open.last();
        Message &record = m_messages[m_messageIndex.value(message)];
        record.answered = true;
        m_quietTurns = 5;
        // The operator stays at work: never 是 to leaving.
        const bool exit = message->text() == kExitQuestion;
        if (deed.key == Qt::Key_unknown || exit) {
            const bool yes = deed.yes && !exit && message->type() == Varo_Dlg_Message::TYPE_QUESTION;
            auto *button = message->findChild<QAbstractButton *>(yes ? "btn_left" : "btn_right");
            if (!button || !button->isVisible())
                button = message->findChild<QAbstractButton *>(yes ? "btn_right" : "btn_left");
            if (yes && message->text().contains(kHoldWord))
                ++m_holdsSaid;
            if (button && button->isVisible())
                clickAt(button, button->rect().center());
            return;
        }
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (focused && focused->objectName() == QLatin1String("btn_left")
            && message->type() == Varo_Dlg_Message::TYPE_QUESTION && message->text().contains(kHoldWord))
            ++m_holdsSaid;
        pressAfter(window, deed.key, keyGap());
        m_lastKeyAt = m_now;
    }

    // After the last step: the replies still held come, whatever is still
    // asked is answered 否 (确定), and the windows left are closed.
    void windDown()
    {
        if (!m_held.isEmpty()) {
            releaseDueBy(std::numeric_limits<qint64>::max());
            return;
        }
        const QList<Varo_Dlg_Message *> open = shownMessages();
        if (!open.isEmpty()) {
            Deed no;
            no.kind = Deed::Answer;
            advanceTo(m_now + 500);
            m_posted = true;
            QTimer::singleShot(0, this, [this, no] {
                m_posted = false;
                answer(no, keyWindow(&m_main));
            });
            return;
        }
        if (QWidget *modal = topModal()) {
            if (busyCovers() == 0) {
                m_posted = true;
                QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(modal)] {
                    m_posted = false;
                    if (modal)
                        modal->close();
                });
            }
            return;
        }
        m_poll.stop();
        QCoreApplication::exit(kShiftDone);
    }

    // ---- What must hold ----

    int entries(const QString &value) const
    {
        int count = m_pressedOn.value(value);
        for (const Entered &entry : m_entered)
            count += entry.text == value;
        return count;
    }

    static QStringList typedValues(const RouterCall &call)
    {
        QStringList values;
        for (const QString &key : kTypedKeys) {
            const QJsonValue value = call.params.value(key);
            if (value.isArray()) {
                for (const QJsonValue &element : value.toArray())
                    values << element.toVariant().toString();
            } else if (!value.toString().isEmpty()) {
                values << value.toString();
            }
        }
        return values;
    }

    bool entered(const QString &value) const
    {
        for (const Entered &entry : m_entered)
            if (entry.text == value)
                return true;
        // A weight goes as a number: "580" may go as "580.0".
        bool number = false;
        const double sent = value.toDouble(&number);
        if (number)
            for (const Entered &entry : m_entered)
                if (entry.text.toDouble() == sent && !entry.text.isEmpty() && entry.text.at(0).isDigit())
                    return true;
        return m_pressedOn.contains(value);
    }

    QString callText(int index, const RouterCall &call) const
    {
        QStringList params;
        for (const QString &key : kTypedKeys)
            if (call.params.contains(key))
                params << key + QLatin1Char('=') + call.params.value(key).toVariant().toString();
        return QStringLiteral("%1 %2 (step %3)")
            .arg(call.method, params.join(QLatin1Char(' ')))
            .arg(m_callSteps.value(index, -1) + 1);
    }

    void checkJournal(QStringList &faults) const
    {
        const QList<RouterCall> journal = m_service.journal();
        QHash<QString, int> sent;
        int holds = 0;
        for (int i = 0; i < journal.size(); ++i) {
            const RouterCall &call = journal.at(i);
            holds += call.method == kHold;
            for (const QString &value : typedValues(call)) {
                if (!entered(value))
                    faults << QStringLiteral("sent a number never entered whole (a part or a join): %1")
                                  .arg(callText(i, call));
                // A list's query pages; a station's lookup does not.
                if (kOncePerEntry.contains(call.method) && !call.params.contains(QLatin1String("pageSize"))) {
                    const QString key = call.method + QLatin1Char(' ') + value;
                    if (++sent[key] == entries(value) + 1)
                        faults << QStringLiteral("sent more often than entered (%1 entries): %2")
                                      .arg(entries(value))
                                      .arg(callText(i, call));
                }
            }
        }
        if (holds > m_holdsSaid)
            faults << QStringLiteral("%1 hold(s) sent, the operator said 是 to %2 refund question(s)")
                          .arg(holds)
                          .arg(m_holdsSaid);
    }

    void checkMessages(QStringList &faults) const
    {
        for (const Message &message : m_messages) {
            if (message.answered || message.result < 0)
                continue;
            // Closed by the program with nothing chosen is not an answer.
            if (message.result == 0 && message.type == Varo_Dlg_Message::TYPE_INFO)
                continue;
            faults << QStringLiteral("\"%1\" (shown at step %2) closed with %3 though the operator never answered it")
                          .arg(message.text)
                          .arg(message.step + 1)
                          .arg(message.result);
        }
    }

    // A scan refused where no text is taken (the item check's barcode that
    // is none of its lines, a combo box) is told by the error tone alone.
    // Each tone tells one entry not told otherwise: first the one whose
    // Return it came with, then, in the order typed, one kept and judged
    // later.
    void checkTold(QStringList &faults) const
    {
        const QList<RouterCall> journal = m_service.journal();
        QVector<bool> told(m_entered.size(), false);
        for (int e = 0; e < m_entered.size(); ++e) {
            const QString &text = m_entered.at(e).text;
            bool seen = m_shown.contains(text);
            for (const QString &label : m_shownLabels)
                seen = seen || label.contains(text);
            for (const Message &message : m_messages)
                seen = seen || message.text.contains(text);
            for (const RouterCall &call : journal)
                seen = seen || typedValues(call).contains(text);
            told[e] = seen;
        }
        QVector<bool> toneUsed(m_errorTones.size(), false);
        for (int pass = 0; pass < 2; ++pass)
            for (int e = 0; e < m_entered.size(); ++e)
                for (int t = 0; t < m_errorTones.size() && !told.at(e); ++t)
                    if (!toneUsed.at(t) && (pass == 0 ? m_errorTones.at(t) == m_entered.at(e).endedAt
                                                      : m_errorTones.at(t) > m_entered.at(e).endedAt))
                        toneUsed[t] = told[e] = true;
        for (int e = 0; e < m_entered.size(); ++e) {
            const Entered &entry = m_entered.at(e);
            if (entry.scan && entry.atStation && entry.text.size() >= 3 && !told.at(e))
                faults << QStringLiteral("\"%1\" scanned at step %2 was neither sent, told nor shown in a field")
                              .arg(entry.text)
                              .arg(entry.step + 1);
        }
    }

    const QList<Step> m_steps;
    const QList<Action> m_actions;
    TestRouterService &m_service;
    Varo_Dlg_Main &m_main;
    FakeGuardClock &m_clock;
    std::mt19937 m_replies;
    QTimer m_poll;
    QElapsedTimer m_real;

    qint64 m_stampBase = 0;
    qint64 m_now = 0;       // the shift's time, ms
    qint64 m_lastAt = 0;    // of the action before
    qint64 m_lastKeyAt = -1000;
    int m_next = 0;         // the next action
    int m_current = 0;      // the step under way
    bool m_posted = false;  // an action waits for its turn of the loop
    int m_quietTurns = 0;   // turns of the loop to let pass before the next action
    bool m_settling = false;
    Snapshot m_before{};
    QElapsedTimer m_settleClock;
    QElapsedTimer m_working;
    QElapsedTimer m_activating; // since a window opened without the keyboard yet
    QElapsedTimer m_inFlight; // since a cover showed for a call not yet come

    int m_calls = 0;
    QList<Held> m_held;
    QList<int> m_callSteps; // the step under way as each call came
    QList<Message> m_messages;
    QHash<const Varo_Dlg_Message *, int> m_messageIndex;
    int m_holdsSaid = 0;

    QString m_typed; // characters of the run going on
    QPointer<QLineEdit> m_runField; // the field that had the keyboard as it began
    QString m_runFieldText;         // and what it held then
    int m_typedFrom = 0;
    QList<Entered> m_entered;
    QHash<QString, int> m_pressedOn; // a Return, F3 or F5 with the number in a field
    QSet<QString> m_shown;
    QSet<QString> m_shownLabels;
    HeardTones *m_tones = nullptr;
    QList<qint64> m_errorTones; // when each was heard
};

} // namespace

class tst_Shift : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shift_data();
    void shift();

private:
    QTemporaryDir workDir;
    QString savedDir;
};

void tst_Shift::initTestCase()
{
    // The stations save their settings in the working folder.
    QVERIFY(workDir.isValid());
    savedDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void tst_Shift::cleanupTestCase()
{
    QDir::setCurrent(savedDir);
}

void tst_Shift::shift_data()
{
    QTest::addColumn<unsigned>("seed");
    // Seeds whose shifts pass; a seed found failing becomes a case row of
    // the table its fault belongs to.
    for (const unsigned seed :
         {1u, 7u, 10u, 16u, 17u, 27u, 29u, 34u, 49u, 81u, 82u, 91u, 92u, 101u, 114u, 121u, 128u, 131u, 143u})
        QTest::addRow("seed %u", seed) << seed;
    for (const unsigned seed : seedsFrom(qgetenv("VARO_SHIFT_SEEDS")))
        QTest::addRow("seed %u (by hand)", seed) << seed;
}

void tst_Shift::shift()
{
    QFETCH(unsigned, seed);
    const int steps = qEnvironmentVariableIsSet("VARO_SHIFT_STEPS") ? qEnvironmentVariableIntValue("VARO_SHIFT_STEPS")
                                                                     : kDefaultSteps;

    TestRouterService service;
    QVERIFY(service.start());
    const QString sample = sourcePath(QStringLiteral("tools/testservice/sample"));
    service.addFixtureDir(sample);
    serveSampleRun(service, QDir(sample));
    useTestService(service);
    passport = Passport(QJsonObject{{"id", "session-1"}, {"userId", "u-1024"}, {"userName", "王芳"}});
    HeardTones sounds;
    FakeGuardClock clock;

    auto main = std::make_unique<Varo_Dlg_Main>();
    // The window's own ticks would refresh its counts on the real clock.
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(main.get()))
        main->killTimer(timer.timerId);
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));

    Shift shift(seed, makeShift(seed, steps), service, *main, clock, sounds);
    const int loop = shift.play();
    const QStringList faults = shift.faults(loop);
    if (!faults.isEmpty()) {
        // Whole, not cut to a test message's length: the steps make a case.
        const QString report = QStringLiteral("seed %1:\n  %2\nsteps:\n%3\n")
                                   .arg(seed)
                                   .arg(faults.join(QStringLiteral("\n  ")), shift.stepList());
        std::fputs(report.toUtf8().constData(), stderr);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(faults.value(0))));
}

QTEST_MAIN(tst_Shift)
#include "tst_shift.moc"
