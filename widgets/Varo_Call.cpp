#include "widgets/Varo_Call.h"

#include <QDebug>
#include <QPointer>

#include "service/ApiRequest.h"
#include "service/Varo_Http.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"

namespace Varo_Call {

QString errorText(const QString &step, int code, const QString &serviceText)
{
    if (!serviceText.trimmed().isEmpty())
        return serviceText;
    // Built by concatenation: the step may carry outside text.
    return step + QStringLiteral("（错误代码 ") + QString::number(code) + QStringLiteral("）");
}

QString failureMessage(const QString &failureText, int code, const QString &serviceText)
{
    const QString step = failureText.trimmed().isEmpty() ? QStringLiteral("请求失败") : failureText;
    if (serviceText.trimmed().isEmpty())
        return errorText(step, code, serviceText);
    return step + QLatin1Char('\n') + serviceText;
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
    QPointer<QWidget> parent(options.parent);
    {
        Varo_Dlg_Http call(method, params, busyText, options.closable, parent.data());
        out.code = call.runRequest();
        if (Varo_Http *http = call.http()) {
            out.reply = http->replyObject();
            out.result = http->result();
            out.error = http->errorMessage();
            out.allErrors = http->allErrorMessages();
        }
    }
    if (out.code != 0) {
        qWarning().noquote() << QStringLiteral("%1 failed with code %2: %3")
                                    .arg(method)
                                    .arg(out.code)
                                    .arg(out.error.isEmpty() ? QStringLiteral("(no text)") : out.error);
        if (options.tellFailure)
            showInfo(failureMessage(failureText, out.code, out.error), parent.data());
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

} // namespace Varo_Call
