#pragma once
// The log writer: every Qt message becomes one line in "./log" (relative to
// the working directory), one file per day and message kind, and also goes to
// the debugger output.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The Qt message handler; safe to call from any thread.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The clock that stamps the lines and picks the day's file. Null (the
// default) is the local system time.
using LogClock = QDateTime (*)();
void setLogClock(LogClock clock);
