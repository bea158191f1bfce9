#include "picking/Varo_PickingConfirm.h"

#include "service/ApiRequest.h"
#include "widgets/Varo_Call.h"

#include <QPointer>
#include <QWidget>

bool runPickingConfirmation(QWidget *window, const ApiRequest &request, const QString &busyText,
                            const QString &failureText, const QString &successText, const QString &number)
{
    // The window may go while the call or a message waits in its own loop.
    QPointer<QWidget> guard(window);
    Varo_Call::Options options;
    options.number = number;
    const Varo_CallResult call = Varo_Call::run(request, busyText, failureText, options);
    if (call.ok() && guard)
        Varo_Call::showInfo(successText);
    if (!guard)
        return false;
    guard->activateWindow();
    return call.ok();
}
