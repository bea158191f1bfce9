#include "widgets/Varo_Call.h"

#include <QDebug>
#include <QPointer>
#include <QThread>
#include <memory>

#include "service/ApiRequest.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Http.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"

bool Varo_CallResult::outcomeUnknown() const
{
    return !ok() && error.trimmed().isEmpty() && cause == Varo_Http::unknownOutcomeCause();
}

namespace Varo_Call {

QString errorText(const QString &step, int code, const QString &serviceText, const QString &cause,
                  const QString &number)
{
    if (!serviceText.trimmed().isEmpty())
        return serviceText;
    if (cause == Varo_Http::unknownOutcomeCause())
        return unknownOutcomeText(number);
    // Built by concatenation: the step may carry outside text.
    const QString reason = cause.isEmpty() ? QString() : cause + QStringLiteral("，");
    return step + QStringLiteral("（") + reason + QStringLiteral("错误代码 ") + QString::number(code)
           + QStringLiteral("）");
}

QString errorText(const QString &step, const Varo_CallResult &result)
{
    return errorText(step, result.code, result.error, result.cause, result.number);
}

QString failureMessage(const QString &failureText, int code, const QString &serviceText, const QString &cause,
                       const QString &number)
{
    const bool noStep = failureText.trimmed().isEmpty();
    const QString step = noStep ? QStringLiteral("请求失败") : failureText;
    if (serviceText.trimmed().isEmpty())
        return errorText(step, code, serviceText, cause, number);
    return noStep ? serviceText : step + QLatin1Char('\n') + serviceText;
}

QString failureMessage(const QString &failureText, const Varo_CallResult &result)
{
    return failureMessage(failureText, result.code, result.error, result.cause, result.number);
}

QString unknownOutcomeText(const QString &number)
{
    // The number is outside text: joined, never used as a format.
    const QString which = number.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + number.trimmed();
    return QStringLiteral("已停止等待服务器答复, 结果未知") + which + QStringLiteral("\n请重新扫描或查询确认");
}

QString numbersText(const QStringList &numbers)
{
    QStringList named;
    for (const QString &number : numbers) {
        if (!number.trimmed().isEmpty())
            named.append(number.trimmed());
    }
    return named.join(QStringLiteral(", "));
}

QString unusableReplyText(const QString &step, const QString &missing)
{
    return step + QStringLiteral("\n服务器返回的数据无法使用(缺少") + missing + QStringLiteral("), 未提交");
}

QString settingsNotSavedText()
{
    return QStringLiteral("设置保存失败! \n请检查磁盘空间和文件权限");
}

void showInfo(const QString &text, QWidget *parent)
{
    Varo_Dlg_Message(Varo_Dlg_Message::TYPE_INFO, text, parent).exec();
}

bool ask(const QString &text, QWidget *parent)
{
    return Varo_Dlg_Message(Varo_Dlg_Message::TYPE_QUESTION, text, parent).exec() == 1;
}

Varo_CallResult run(const QString &method, const QJsonObject &params, const QString &busyText,
                    const QString &failureText, const Options &options)
{
    Varo_CallResult out;
    out.number = options.number;
    QPointer<QWidget> parent(options.parent);
    // On the heap: a parent destroyed while the call waits takes its child
    // dialog with it, which a dialog on this stack would not survive.
    QPointer<Varo_Dlg_Http> call(new Varo_Dlg_Http(method, params, busyText, options.closable, parent.data()));
    out.code = call->runRequest();
    if (call) {
        if (Varo_Http *http = call->http()) {
            out.reply = http->replyObject();
            out.result = http->result();
            out.error = http->errorMessage();
            out.allErrors = http->allErrorMessages();
            out.cause = http->failureCause();
        }
        delete call.data();
    } else {
        // Gone with its window: its loop ended without a reply.
        out.code = -1;
        out.cause = Varo_Http::unknownOutcomeCause();
    }
    const bool windowGone = options.parent && !parent;
    out.windowClosed = windowGone;
    if (windowGone) {
        out.code = -1;
        out.cause = Varo_Http::unknownOutcomeCause();
    }
    const QJsonValue result = out.reply.value(QStringLiteral("result"));
    // A page that counts rows and holds none would show a total over an
    // empty table.
    const bool noRowsCounted = Varo_Helpers::jsonInt(out.reply.value(QStringLiteral("totalCount"))) == 0;
    const bool resultTaken = options.result == Options::AnyResult || result.isArray()
                             || (options.result == Options::ListOrNothing && result.isUndefined() && noRowsCounted);
    if (out.ok() && !resultTaken) {
        out.code = -1;
        out.cause = QStringLiteral("服务器返回的数据无法使用");
    }
    if (out.code != 0) {
        qWarning().noquote() << QStringLiteral("%1 failed with code %2: %3")
                                    .arg(method)
                                    .arg(out.code)
                                    .arg(out.error.isEmpty() ? QStringLiteral("(no text; %1)").arg(out.cause)
                                                             : out.error);
        // A window closed meanwhile has no one left to tell.
        if (options.tellFailure && !windowGone)
            showInfo(failureMessage(failureText, out), parent.data());
    }
    return out;
}

Varo_CallResult run(const QString &method, const QJsonObject &params, const QString &busyText,
                    const QString &failureText)
{
    return run(method, params, busyText, failureText, Options());
}

Varo_CallResult run(const ApiRequest &request, const QString &busyText, const QString &failureText,
                    const Options &options)
{
    return run(request.method(), request.params(), busyText, failureText, options);
}

Varo_CallResult run(const ApiRequest &request, const QString &busyText, const QString &failureText)
{
    return run(request, busyText, failureText, Options());
}

int runOnWorker(const QString &busyText, const std::function<int()> &work, QWidget *parent)
{
    int result = -1;
    std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result = work(); }));
    QPointer<Varo_Dlg_Http> cover(new Varo_Dlg_Http(busyText, parent));
    // Queued to this thread: it ends the cover's loop even when the work
    // ended before the loop started.
    QObject::connect(thread.get(), &QThread::finished, cover.data(), [cover] {
        if (cover)
            cover->finish(0);
    });
    thread->start();
    cover->exec();
    // The work reads the caller's data: never left running past here, also
    // when the cover went with its window.
    thread->wait();
    delete cover.data();
    return result;
}

} // namespace Varo_Call
