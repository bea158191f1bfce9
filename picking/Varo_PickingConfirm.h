#pragma once
// The confirmation step the pick-list dialogs share: the request runs behind
// the busy cover, its outcome is told in a message, and the dialog gets its
// window (and with it the keyboard) back once the message closes.

#include <QString>

class ApiRequest;
class QWidget;

// True when the service accepted the request and `window` still exists.
// `number`: the number(s) the request confirms (Varo_Call::numbersText),
// named if its outcome is unknown.
bool runPickingConfirmation(QWidget *window, const ApiRequest &request, const QString &busyText,
                            const QString &failureText, const QString &successText, const QString &number = QString());
