#pragma once
// What the station tests share: the local test service with the client
// pointed at it, a print.config of the test's own, the messages answered,
// the sounds recorded; opening a station, typing a scan as a scanner does
// (into whatever has the keyboard), waiting for a nested dialog, reading the
// journal, and pressing keys at a message the station shows.

#include "printing/Varo_PrintConfig.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_SoundPlayer.h"
#include "widgets/Varo_StationFrame.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

namespace varo::test {

struct StationFixture
{
    TestRouterService service;
    DialogAnswerer answerer;
    RecordingSoundPlayer sounds;
    QTemporaryDir workDir;
    QString previousDir;

    StationFixture()
    {
        service.start();
        useTestService(service);
        // Each fixture has its own print.config: the modes a test sets stay
        // with it.
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        loadPrintConfig();
    }

    ~StationFixture()
    {
        QDir::setCurrent(previousDir);
        loadPrintConfig();
    }

    // The methods received, in order.
    QStringList methods() const { return service.methods(); }

    // The texts of the informations and questions shown, in order.
    QStringList messages() const { return answerer.messageTexts(); }

    int successTones() const { return sounds.played.count(Varo_SoundPlayer::soundUrl(Varo_SoundPlayer::Success)); }
    int errorTones() const { return sounds.errorTones(); }
};

// A station dialog built as the main window builds it (no parent), shown and
// active; its constructor has shown it already in every edition but the
// full-screen one.
template <class Dialog, class... Args> std::unique_ptr<Dialog> openStation(const Args &...args)
{
    auto dialog = std::make_unique<Dialog>(args...);
    dialog->show();
    dialog->activateWindow();
    (void)QTest::qWaitForWindowActive(dialog.get());
    return dialog;
}

// Types text and Enter as a scanner does: into the widget that has the
// keyboard (the active window when no widget has it).
inline void typeScan(const QString &text, bool enter = true)
{
    // Activation after a closed message may still be on its way.
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QTest::keyClicks(target, text);
    if (enter)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Return);
}

inline void pressKey(Qt::Key key)
{
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key);
}

// Whether a busy cover or a message is laid inside the window: a call or a
// question of its own is still running there.
inline bool coveredInside(const QWidget *window)
{
    const QList<QDialog *> dialogs = window->findChildren<QDialog *>();
    for (const QDialog *dialog : dialogs)
        if (!dialog->isWindow() && dialog->isVisible())
            return true;
    return false;
}

// Once `method` has arrived held and the open modal dialog of that class
// lies under its busy cover (a window still opening, or at work), runs
// meanwhile(dialog), the impatient operator, and releases the call. Polls
// from the event loop while it lives: the test owns it for its scope.
template <class Dialog> class WhileHeldIn
{
public:
    WhileHeldIn(TestRouterService &service, const QString &method, std::function<void(Dialog *)> meanwhile)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this, &service, method, meanwhile] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (service.calls(method).isEmpty() || !dialog || !coveredInside(dialog))
                return;
            m_poll.stop();
            meanwhile(dialog);
            acted = true;
            service.releaseHeld();
        });
        m_poll.start();
    }

    bool acted = false;

private:
    QTimer m_poll;
};

// A scan typed in real time from `afterMs` on (the time line paused as
// long), its keys `gap` apart as typeOnAtPace takes them (a fast scanner's
// all at once), each into the window that has the keyboard then: the open
// modal one, else `window`. The operator scanning on while the program
// works. `*typed` turns true once its Return has been typed.
inline void scanInRealTime(QWidget *window, const QString &text, int afterMs, int gap, bool *typed)
{
    const QStringList keys = gap < 0 ? QStringList{text} : text.split(QString(), Qt::SkipEmptyParts);
    for (int i = 0; i <= keys.size(); ++i) {
        QTimer::singleShot(afterMs + i * qMax(gap, 0), window, [=] {
            QWidget *modal = QApplication::activeModalWidget();
            if (i == 0)
                pauseTyping(ulong(afterMs));
            typeOnAtPace(modal ? modal : window, keys.value(i), gap, i == keys.size());
            *typed = i == keys.size();
        });
    }
}

// The operator touches a key by mistake; a second and a half later (by the
// keys' times) a scan comes at `gap`, typeAtPace's pace.
inline void strayThenScan(QWidget *window, const QString &stray, const QString &scan, int gap = 0)
{
    typeAsPerson(window, stray, false);
    pauseTyping(1500);
    typeAtPace(window, scan, gap);
}

// A pace as typeAtPace takes it, named for a test row.
inline QString paceName(int gap)
{
    if (gap == 0)
        return QStringLiteral("a scanner");
    return gap < 0 ? QStringLiteral("0.5 ms a key") : QStringLiteral("%1 ms a key").arg(gap);
}

// A column "gap" of typeAtPace's paces, one row each.
inline void addPaceRows(std::initializer_list<int> gaps)
{
    QTest::addColumn<int>("gap");
    for (const int gap : gaps)
        QTest::newRow(qPrintable(paceName(gap))) << gap;
}

// The open modal dialog of that class once it is ready to be worked in:
// on top of the modal stack, free (it has the keyboard, its keys are its
// own) and nothing running inside it. A station
// dialog shows itself in its constructor and runs its opening calls there,
// behind covers inside it; only when it stood free at two polls in a row is
// its own loop running (a cover that just ended may still be leaving its
// loop at the first).
template <class Dialog> class ReadyDialogWatch
{
public:
    Dialog *poll()
    {
        auto *found = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!found || coveredInside(found) || !keysItsOwn(found)) {
            m_free = nullptr;
            return nullptr;
        }
        if (m_free != found) {
            m_free = found;
            return nullptr;
        }
        return found;
    }

private:
    QPointer<Dialog> m_free;
};

// Runs act(dialog) once a dialog of that class is the open modal one, ready
// (a station opens it with exec, so the test cannot wait for it in line).
// Polls from the event loop without blocking it: the busy overlays the
// station runs before and while the dialog opens must be able to end. Gives
// up after timeoutMs. A dialog still open a minute after `act` began is
// closed, so that a failing test cannot hang.
template <class Dialog> void whenShown(QObject *context, std::function<void(Dialog *)> act, int timeoutMs = 10000)
{
    auto *poll = new QTimer(context);
    auto *clock = new QElapsedTimer;
    auto watch = std::make_shared<ReadyDialogWatch<Dialog>>();
    clock->start();
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, context, [poll, clock, act, timeoutMs, watch] {
        Dialog *found = watch->poll();
        if (!found && clock->elapsed() < timeoutMs)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (!found)
            return;
        QTimer::singleShot(60000, found, [dialog = QPointer<Dialog>(found)] {
            if (dialog && dialog->isVisible())
                dialog->close();
        });
        act(found);
    });
    poll->start();
}

// The operator at a message that the answerer leaves open: once `text` shows
// inside `window` and the answerer has recorded this showing of it, `keys`
// are pressed long after it came up (past the guard's grace, on the fake
// clock when one stands in); whether the message stayed open through them
// and what the service had received by then are noted; then, if it is still
// open, the operator answers it. Acts from the event loop while it lives:
// the test owns it for its scope.
class KeysAtMessage
{
public:
    enum Answer {
        LoneReturn, // a Return alone, a person's real pause after the keys
        ClickRight, // a click on its right button: 否, or 确定
        Space       // Space on its focused button (是, or 确定), a person's real pause after the keys
    };

    KeysAtMessage(StationFixture &fx, QWidget *window, const QString &text, std::function<void()> keys, Answer answer)
        : m_when(
              window, text,
              [&fx, text, before = fx.messages().count(text)] { return fx.messages().count(text) > before; },
              [this, &fx, window, keys, answer](Varo_Dlg_Message *message) {
                  if (FakeGuardClock *clock = FakeGuardClock::current())
                      clock->advance(Varo_KeyGuard::kGraceMs);
                  keys();
                  openAfterKeys = message->isVisible();
                  sentWhileOpen = fx.methods();
                  if (!openAfterKeys)
                      return;
                  if (answer != ClickRight) {
                      pauseTyping(Varo_KeyGuard::kTypingPauseMs);
                      pressAsPerson(window, answer == LoneReturn ? Qt::Key_Return : Qt::Key_Space);
                      return;
                  }
                  // A hand goes from the keys to the mouse: longer than a scanner's gap.
                  if (FakeGuardClock *clock = FakeGuardClock::current())
                      clock->advance(200);
                  QTest::mouseClick(message->findChild<QPushButton *>(QStringLiteral("btn_right")),
                                        Qt::LeftButton);
              })
    {}

    bool openAfterKeys = false; // stays false until the message has shown
    QStringList sentWhileOpen; // the methods received when the keys were done

private:
    WhenMessageShown m_when;
};

// Starts `start` (which waits inside the window), and once `method` has
// arrived held and the window lies under its busy cover, runs `meanwhile`
// (the impatient operator) and releases the call. True when all happened.
// A window that `start` opens itself (the call is made while it opens) is
// found by `window` once it is there.
inline bool whileHeld(TestRouterService &service, const QString &method, const std::function<QWidget *()> &window,
                      const std::function<void()> &start, const std::function<void()> &meanwhile)
{
    const int before = service.calls(method).size();
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *covered = window();
        if (service.calls(method).size() <= before || !covered || !coveredInside(covered))
            return;
        poll.stop();
        meanwhile();
        acted = true;
        service.releaseHeld();
    });
    poll.start();
    bool returned = false;
    QTimer::singleShot(0, &poll, [&] {
        start();
        returned = true;
    });
    return QTest::qWaitFor([&] { return returned; }, 10000) && acted;
}

inline bool whileHeld(TestRouterService &service, const QString &method, QWidget *window,
                      const std::function<void()> &start, const std::function<void()> &meanwhile)
{
    return whileHeld(
        service, method, [window] { return window; }, start, meanwhile);
}

// The operator touches one key by mistake, while `method` (scripted held)
// waits behind the window's cover (underCall) or once `message` (expected
// LeaveOpen) is up, and two seconds later answers the message with a
// person's Return (`bySpace`: Space on 确定). `start` sets off the call, or
// the message alone when `method` is empty. True when all happened and that
// key answered the message; a message still open is then answered with
// 确定, so the test goes on. Needs a FakeGuardClock, which is moved past the
// message's grace.
inline bool oneKeyThenPersonsReturn(TestRouterService &service, const DialogAnswerer &answerer, QWidget *window,
                                    const QString &method, const QString &message, const QString &key, bool underCall,
                                    const std::function<void()> &start, bool bySpace = false)
{
    bool answered = false;
    WhenMessageShown atMessage(
        window, message, [&] { return answerer.messageTexts().contains(message); },
        [&](Varo_Dlg_Message *shown) {
            if (FakeGuardClock *clock = FakeGuardClock::current())
                clock->advance(Varo_KeyGuard::kGraceMs);
            if (!underCall)
                typeAsPerson(window, key, false);
            pauseTyping(2000);
            pressAsPerson(window, bySpace ? Qt::Key_Space : Qt::Key_Return);
            answered = !shown->isVisible();
            if (!answered)
                QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        });
    if (method.isEmpty()) {
        start();
        return !underCall && answered;
    }
    const bool typedWhileHeld = whileHeld(service, method, window, start, [&] {
        if (underCall)
            typeAsPerson(window, key, false);
    });
    return typedWhileHeld && answered;
}

// A person typing `number` as they read it off a label, for a table's
// column "head": the keys before their pause (one, or half of it), then the
// rest; empty, at an uneven pace; "\t", a fast typist rolling the last three
// keys and Return at 30, 50 and 60 ms.
inline void addPersonsPaceRows(const QString &number)
{
    QTest::addColumn<QString>("head");
    QTest::newRow("one key, a pause, the rest") << number.left(1);
    QTest::newRow("half, a pause, the rest") << number.left(number.size() / 2);
    QTest::newRow("unevenly") << QString();
    QTest::newRow("the last keys rolled") << QStringLiteral("\t");
}

// `number` and Return as such a person types it (typeInChunks, typeRolling,
// or typeUnevenly when `head` is empty).
inline void typeAtPersonsPace(QWidget *window, const QString &number, const QString &head)
{
    if (head.isEmpty())
        typeUnevenly(window, number);
    else if (head == QLatin1String("\t"))
        typeRolling(window, number, {30, 50, 60});
    else
        typeInChunks(window, head, number.mid(head.size()));
}

// Once everything the station set off has run its course: its work is over
// (a wait for the scale with it), what its home hands out once free has been
// handed out, and every call it posted without waiting for the reply (the
// count) has been answered. Each call it made is in the journal by then, so
// one missing there was never sent.
inline bool settledByNow(const QWidget *station)
{
    const auto *frame = station->findChild<Varo_StationFrame *>();
    return frame && QTest::qWaitFor([frame] { return !frame->isWorking(); }) && handedOutByNow()
           && QTest::qWaitFor([station] { return station->findChildren<Varo_Http *>().isEmpty(); });
}

// The text values of a JSON array parameter as the service received it.
inline QStringList textsOf(const QJsonValue &array)
{
    QStringList texts;
    for (const QJsonValue &value : array.toArray())
        texts.append(value.isString() ? value.toString() : QString::number(value.toDouble()));
    return texts;
}

// A key brushed before a scan, at the paces scanners were seen at (a
// scanner, 0.5, 23 and 61 ms a key), and a person's typing at 200 ms a key
// after it: column "pace" as typeAtPace takes it, and `column` with what
// each leaves (the scan alone, or the person's keys going on from the stray).
template <class T> void addStrayThenScanRows(const char *column, const T &scanAlone, const T &personGoesOn)
{
    QTest::addColumn<int>("pace");
    QTest::addColumn<T>(column);
    for (const int pace : {0, -1, 23, 61})
        QTest::newRow(qPrintable(paceName(pace))) << pace << scanAlone;
    QTest::newRow("typed by a person") << 200 << personGoesOn;
}

} // namespace varo::test
