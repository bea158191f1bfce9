#pragma once
// Answers the message dialogs that code under test runs, so that a test never
// blocks on one, and records what each showed. It polls the application's
// windows, so it answers dialogs run by exec from inside their own loop.

#include "widgets/Varo_Dlg_Message.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace varo::test {

// The message shown inside `window` (its text exactly `text`, or any when
// empty), or null.
Varo_Dlg_Message *shownMessage(const QWidget *window, const QString &text = QString());

// Runs act(message) once, from the event loop, when shownMessage(window,
// text) finds one and ready() holds (e.g. once an answerer has recorded it
// too). A station shows its messages with a loop of their own, so the test
// acts on them from here rather than in line. Polls from when it is made
// until it has acted or is destroyed: the test owns it for its scope.
class WhenMessageShown
{
public:
    using Act = std::function<void(Varo_Dlg_Message *)>;

    WhenMessageShown(const QWidget *window, const QString &text, Act act);
    WhenMessageShown(const QWidget *window, const QString &text, std::function<bool()> ready, Act act);

private:
    QTimer m_poll;
};

class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    enum Answer {
        Left,      // click "是"
        Right,     // click "否", or "确定" of an information
        ReturnKey, // press Return in the dialog
        SpaceHeld, // Tab to "否" and press Space on it, left down (repeatAndRelease lets it go)
        LeaveOpen  // do nothing (notes are never answered)
    };

    struct Shown
    {
        Varo_Dlg_Message::DLG_TYPE type;
        QString text;
        bool expected; // matched an expect() entry
    };

    explicit DialogAnswerer(QObject *parent = nullptr);
    ~DialogAnswerer() override;

    // Answers the next dialog of this type whose text contains textPart (an
    // empty part matches every text). Entries are used once, in order.
    void expect(Varo_Dlg_Message::DLG_TYPE type, const QString &textPart, Answer answer);
    // Dialogs that no entry matches: informations get "确定", questions "否".
    QList<Shown> shown() const { return m_shown; }
    QList<Shown> unexpected() const;
    // The texts of the informations and questions shown, in order (notes left out).
    QStringList messageTexts() const;
    int pendingExpectations() const { return m_expected.size(); }
    // Runs the event loop until n dialogs in all were seen or the time is up.
    bool waitForShown(int n, int timeoutMs = 5000);

private:
    struct Expectation
    {
        Varo_Dlg_Message::DLG_TYPE type;
        QString textPart;
        Answer answer;
    };

    void poll();
    void answer(Varo_Dlg_Message *dialog, Answer answer);

    QTimer m_timer;
    QList<Expectation> m_expected;
    QList<Shown> m_shown;
    // Seen and still shown, with the text it showed: one shown again at
    // once with another text (a window's message box, used anew) counts again.
    QList<QPair<QPointer<Varo_Dlg_Message>, QString>> m_open;
};

} // namespace varo::test
