/*
 * Answers and records message dialogs by polling. WhenMessageShown checks one window every 10 ms
 * and runs its act once. DialogAnswerer checks every 20 ms across all top-level windows and their
 * children. It records each newly visible dialog, answers it by the first fitting expectation or
 * by a default, and keeps it in m_open so it is not answered again while it stays shown with the
 * same text.
 */
#include "tests/support/DialogAnswerer.h"

#include "tests/support/KeyTyping.h"
#include "widgets/Varo_KeyGuard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

namespace varo::test {

Varo_Dlg_Message *shownMessage(const QWidget *window, const QString &text)
{
    // Returns the first visible match in findChildren order.
    for (Varo_Dlg_Message *m : window->findChildren<Varo_Dlg_Message *>())
        if (m->isVisible() && (text.isEmpty() || m->text() == text))
            return m;
    return nullptr;
}

WhenMessageShown::WhenMessageShown(const QWidget *window, const QString &text, Act act)
    : WhenMessageShown(window, text, {}, std::move(act))
{}

WhenMessageShown::WhenMessageShown(const QWidget *window, const QString &text, std::function<bool()> ready, Act act)
{
    m_poll.setInterval(10);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll,
                     [this, watched = QPointer<const QWidget>(window), text, ready, act] {
                         Varo_Dlg_Message *message = watched ? shownMessage(watched, text) : nullptr;
                         if (!message || (ready && !ready()))
                             return;
                         // Stopping before act means a loop that act runs cannot make the timer
                         // fire this again.
                         m_poll.stop();
                         act(message);
                     });
    m_poll.start();
}

DialogAnswerer::DialogAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(20);
    // Timer events are delivered inside nested loops too, so this runs while a dialog's exec
    // blocks the test.
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::expect(Varo_Dlg_Message::DLG_TYPE type, const QString &textPart, Answer answer)
{
    // Entries are appended; poll takes the first that fits, so the order of calls decides which
    // dialog each entry answers.
    m_expected.append({type, textPart, answer});
}

QList<DialogAnswerer::Shown> DialogAnswerer::unexpected() const
{
    QList<Shown> out;
    for (const Shown &s : m_shown)
        if (!s.expected)
            out.append(s);
    return out;
}

QStringList DialogAnswerer::messageTexts() const
{
    QStringList texts;
    for (const Shown &s : m_shown)
        if (s.type != Varo_Dlg_Message::TYPE_NOTE)
            texts.append(s.text);
    return texts;
}

bool DialogAnswerer::waitForShown(int n, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // qWait processes events, which lets poll run and fill m_shown.
    while (m_shown.size() < n && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    return m_shown.size() >= n;
}

void DialogAnswerer::poll()
{
    // Forget dialogs that went away; one shown again counts again.
    for (int i = m_open.size() - 1; i >= 0; --i) {
        const QPointer<Varo_Dlg_Message> &seen = m_open.at(i).first;
        // An entry goes once its dialog is destroyed, hidden, or showing other text, so the same
        // box reused with new text is answered anew.
        if (!seen || !seen->isVisible() || seen->text() != m_open.at(i).second)
            m_open.removeAt(i);
    }

    // Overlays with a parent are not windows: look inside every window.
    QList<Varo_Dlg_Message *> dialogs;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *own = qobject_cast<Varo_Dlg_Message *>(top))
            dialogs.append(own);
        dialogs.append(top->findChildren<Varo_Dlg_Message *>());
    }

    for (Varo_Dlg_Message *dialog : qAsConst(dialogs)) {
        const QString text = dialog->text();
        if (!dialog->isVisible() || m_open.contains({dialog, text}))
            continue;
        m_open.append({dialog, text});
        // Without a matching entry, notes stay open and every other type gets the right button.
        Answer chosen = dialog->type() == Varo_Dlg_Message::TYPE_NOTE ? LeaveOpen : Right;
        bool matched = false;
        for (int i = 0; i < m_expected.size(); ++i) {
            const Expectation &e = m_expected.at(i);
            // An empty textPart matches any text, because every string contains the empty string;
            // a matched entry is removed so it is used only once.
            if (e.type == dialog->type() && text.contains(e.textPart)) {
                chosen = e.answer;
                matched = true;
                m_expected.removeAt(i);
                break;
            }
        }
        // The dialog is recorded before it is answered, because answering can run nested loops,
        // and waitForShown must see it counted by then.
        m_shown.append({dialog->type(), text, matched});
        answer(dialog, chosen);
    }
}

void DialogAnswerer::answer(Varo_Dlg_Message *shownDialog, Answer answer)
{
    // QPointer is needed because a click or key can close and destroy the dialog.
    QPointer<Varo_Dlg_Message> dialog = shownDialog;
    switch (answer) {
    case Left:
    case Right: {
        auto *button = dialog->findChild<QAbstractButton *>(answer == Left ? QStringLiteral("btn_left")
                                                                           : QStringLiteral("btn_right"));
        // A missing or hidden button means nothing is clicked.
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case ReturnKey:
    case SpaceHeld: {
        // As a person answers: once the question has been on screen long
        // enough for a key to count.
        const QKeyEvent pressed(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // With a fake clock the guard's grace time is simply skipped; otherwise this waits, up to
        // 2 s, until the guard would accept Return or the dialog is gone.
        if (FakeGuardClock *clock = FakeGuardClock::current())
            clock->advance(Varo_KeyGuard::kGraceMs);
        else
            (void)QTest::qWaitFor([&] { return !dialog || Varo_KeyGuard::answers(pressed, dialog); }, 2000);
        // If the dialog closed while waiting, there is nothing left to answer.
        if (!dialog || !dialog->isVisible())
            break;
        QWidget *window = dialog->window();
        if (answer == SpaceHeld) {
            // Tab moves focus to the next button and Space is held on it; it is released only if
            // the dialog is still open.
            pressAsPerson(window, Qt::Key_Tab);
            pressAndHold(window, Qt::Key_Space);
            // Still open: the person lets go, rather than hold it for ever.
            if (dialog && dialog->isVisible())
                repeatAndRelease(window, Qt::Key_Space, 0);
            break;
        }
        QWidget *target = QApplication::focusWidget();
        // Return goes to the focused widget, or to the dialog when nothing has focus.
        QTest::keyClick(target ? target : dialog.data(), Qt::Key_Return);
        break;
    }
    case LeaveOpen:
        break;
    }
}

} // namespace varo::test
