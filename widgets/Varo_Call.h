#pragma once
// One way for a window to call the service: the busy overlay runs the call,
// and a failure is told to the operator in one form. Every window that sends
// a request goes through here, so an empty error text (network failure,
// time-out, a busy dialog the operator closed) never reaches the screen as an
// empty box.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

class ApiRequest;
class QWidget;

struct Varo_CallResult
{
    int code = -1;     // 0 success; see Varo_Http for the others
    QJsonObject reply; // the whole reply object
    QJsonArray result; // its "result" array
    QString error;     // the service's error text, possibly empty
    // The window given as Options::parent was destroyed while the call
    // waited: the caller must not touch it (code is then -1).
    bool windowClosed = false;
    QString allErrors; // every "errors" message, each with a line break
    QString cause;     // why it failed in the operator's words, when the service gave no text
    QString number;    // the number the call was for (Options::number)
    bool ok() const { return code == 0; }
    // No whole reply came or was waited for (the operator closed the busy
    // cover, or its window went), or a call that changes something had a
    // reply that cannot be read: the service may have carried it out or not.
    bool outcomeUnknown() const;
};

namespace Varo_Call {

// The text that stands for a failure: the service's own text when it sent
// one, else a fixed text naming the step, the cause (when known: "连接被拒绝",
// "服务器返回 HTTP 500" ...) and the result code. A call whose outcome is
// unknown is no failure: it stands for unknownOutcomeText(number) alone.
QString errorText(const QString &step, int code, const QString &serviceText, const QString &cause = QString(),
                  const QString &number = QString());
QString errorText(const QString &step, const Varo_CallResult &result);

// "failureText\n" + errorText(step ...): the usual station message. The step
// named in the fixed text is failureText itself. Without a failureText the
// service's text stands alone.
QString failureMessage(const QString &failureText, int code, const QString &serviceText,
                       const QString &cause = QString(), const QString &number = QString());
QString failureMessage(const QString &failureText, const Varo_CallResult &result);

// What the operator is told of a call the client stopped waiting for: the
// service may have done it, so the step is not named as failed. The number
// the call was for, when it was for one, is named: the parcel to check.
QString unknownOutcomeText(const QString &number = QString());

// Several numbers named as one, as the messages list them: joined by ", ",
// the empty ones left out. The message cuts a long text and logs it whole.
QString numbersText(const QStringList &numbers);

// What the operator is told when a reply's record lacks what the window works
// on (by default a usable id: a non-empty string): nothing is sent for it.
QString unusableReplyText(const QString &step, const QString &missing = QStringLiteral("单据ID"));

// What the operator is told when a settings file could not be saved.
QString settingsNotSavedText();

// Shows a TYPE_INFO message; parent may be null (covers the active window).
void showInfo(const QString &text, QWidget *parent = nullptr);

// Asks a TYPE_QUESTION; true for "是".
bool ask(const QString &text, QWidget *parent = nullptr);

struct Options
{
    bool closable = true;      // the operator may close the busy overlay
    bool tellFailure = true;   // show failureMessage on failure
    QWidget *parent = nullptr; // covered window; null covers the active one
    QString number;            // the number(s) the call is for (numbersText), named when its outcome is unknown
    // What the reply's "result" must be. A reply that holds another cannot
    // be read as an answer: the call fails as such (code -1, the cause
    // "服务器返回的数据无法使用"), told like any other failure.
    enum Result {
        AnyResult,    // whatever it holds: what is not a list reads as an empty one
        List,         // a list (an empty one too)
        ListOrNothing // a list, or none at all where "totalCount" counts no rows: an empty list
    };
    Result result = AnyResult;
};

// Runs method/params behind the busy overlay with busyText. On failure logs
// the method, code and text, and (unless told not to) shows
// failureMessage(failureText, ...). Safe when the calling window is destroyed
// while the call waits: nothing here touches it after the wait.
Varo_CallResult run(const QString &method, const QJsonObject &params, const QString &busyText,
                    const QString &failureText, const Options &options);
Varo_CallResult run(const QString &method, const QJsonObject &params, const QString &busyText,
                    const QString &failureText);
Varo_CallResult run(const ApiRequest &request, const QString &busyText, const QString &failureText,
                    const Options &options);
Varo_CallResult run(const ApiRequest &request, const QString &busyText, const QString &failureText);

// Runs work on a worker thread while the window waits behind a busy cover
// with busyText (not closable): the window stays painted and takes no input.
// Returns what work returned, once it has ended. work touches no widget.
int runOnWorker(const QString &busyText, const std::function<int()> &work, QWidget *parent = nullptr);

} // namespace Varo_Call
