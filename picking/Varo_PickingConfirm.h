#pragma once
// The confirmation step the pick-list dialogs share: the request runs behind
// the busy cover, its outcome is told in a message, and the dialog gets its
// window (and with it the keyboard) back once the message closes.

#include <QString>

class ApiRequest;
class QKeyEvent;
class QWidget;
class Varo_ScanHome;

// True when the service accepted the request and `window` still exists.
bool runPickingConfirmation(QWidget *window, const ApiRequest &request, const QString &busyText,
                            const QString &failureText, const QString &successText);

// For the dialogs that collect the scanner's keys themselves: the scan that
// the Return `event` ends (what was typed before the scan's pause is no part
// of it), or a null string when it ends none. A scan begun under a cover of
// the window and ended in it holds the start the window's home kept, which
// is taken from the home.
QString scanEndedBy(const QKeyEvent &event, Varo_ScanHome *home);
