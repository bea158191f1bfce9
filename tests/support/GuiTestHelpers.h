#pragma once
// Small helpers for driving dialogs in GUI tests.

#include "widgets/Varo_Overlay.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace varo::test {

// The window of that class on screen, or null: one a call opens (it shows
// itself while it is still being made).
template <typename T> T *visibleTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The window takes the keys typed into it as its own: none opening over
// another still keeps them, nothing works inside it without a cover.
inline bool keysItsOwn(const QWidget *window)
{
    const Varo_CoverKeys *keys = Varo_CoverKeys::of(window);
    return !keys || !keys->busy();
}

// Runs `act` once, as the first window of class `which` shows: with no
// event-loop turn since the call that opens it (a click's handler, exec),
// before the window system has it on screen; or, OnScreen, at the first
// turn after, once it is on screen and before it has asked for the
// keyboard. Keys queued at Showing are a scanner's right behind the click.
class AtFirstShow : public QObject
{
public:
    enum When { Showing, OnScreen };

    AtFirstShow(const QMetaObject &which, When when, std::function<void(QWidget *)> act)
        : m_which(which)
        , m_when(when)
        , m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *shown = qobject_cast<QWidget *>(watched);
        if (!m_act || event->type() != QEvent::Show || !shown->isWindow() || !shown->metaObject()->inherits(&m_which))
            return false;
        const std::function<void(QWidget *)> act = std::move(m_act);
        m_act = nullptr;
        if (m_when == Showing)
            act(shown);
        else
            QMetaObject::invokeMethod(
                shown, [act, shown] { act(shown); }, Qt::QueuedConnection);
        return false;
    }

private:
    const QMetaObject &m_which;
    When m_when;
    std::function<void(QWidget *)> m_act;
};

// Shows the window and makes it the active one, as the operator finds it;
// false when the window system never activates it.
inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A station-like window, shown and active, with a focused scanner entry.
struct StationWindow
{
    QWidget window;
    QLineEdit *entry;

    explicit StationWindow(const QRect &geometry = QRect(120, 80, 800, 600))
    {
        entry = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(entry);
        window.setGeometry(geometry);
        // Focus checks in the tests fail plainly if this never happens.
        (void)showActive(window);
        entry->setFocus();
    }
};

// Whatever was queued before now has run (a window's home handing out what
// it kept once its work or cover ended, a reaction posted by a key or a
// click): once a call posted now has run, so has all that came before it.
inline bool handedOutByNow()
{
    bool run = false;
    QMetaObject::invokeMethod(
        qApp, [&run] { run = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&run] { return run; });
}

// The result of a modal run that was still open after the time-out.
constexpr int kDialogTimedOut = -99;

// Starts `run` (exec or a wrapper of it) and carries out `act` from inside the
// dialog's own loop once it is shown; a dialog still open after timeoutMs is
// ended with kDialogTimedOut so that a test cannot hang.
inline int runWhileShown(QDialog &dialog, const std::function<int()> &run, const std::function<void()> &act = {},
                         int timeoutMs = 5000)
{
    QTimer::singleShot(0, &dialog, [&] {
        if (act && QTest::qWaitFor([&] { return dialog.isVisible(); }, 2000))
            act();
    });
    QTimer::singleShot(timeoutMs, &dialog, [&] { dialog.done(kDialogTimedOut); });
    return run();
}

// Ends the test process once a step asked of the event loop has waited
// `ms` unanswered: a program that spins in one handler runs no timer of the
// test's again, and a QTRY wait would never come back to fail. Disarmed
// when it goes. Made with `what`, the step is asked at once.
class HangWatch
{
public:
    HangWatch(int ms, QString report, const QString &what = {})
        : m_ms(ms)
        , m_report(std::move(report))
        , m_thread([this] { watch(); })
    {
        if (!what.isEmpty())
            asked(what);
    }
    ~HangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    HangWatch(const HangWatch &) = delete;
    HangWatch &operator=(const HangWatch &) = delete;

    // A step was handed to the loop; `answered` once it came back.
    void asked(const QString &what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting++ == 0) {
            m_since = std::chrono::steady_clock::now();
            m_what = what;
        }
    }
    void answered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_waiting > 0)
            m_since = std::chrono::steady_clock::now();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; }))
            if (m_waiting > 0 && std::chrono::steady_clock::now() - m_since > std::chrono::milliseconds(m_ms)) {
                const QString text = QStringLiteral("FAIL! %1: the program did not come back within %2 ms; %3\n")
                                         .arg(m_what)
                                         .arg(m_ms)
                                         .arg(m_report);
                std::fputs(text.toUtf8().constData(), stderr);
                std::fflush(stderr);
                std::_Exit(99);
            }
    }

    const int m_ms;
    const QString m_report;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_waiting = 0;
    std::chrono::steady_clock::time_point m_since;
    QString m_what;
    std::thread m_thread; // last: starts once the rest is made
};

} // namespace varo::test
