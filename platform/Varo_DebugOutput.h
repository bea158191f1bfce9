#pragma once
// Stand-in for the debugger output of the log writer: on Linux the lines go to
// standard error, where a terminal or the service manager's journal sees them.

#include <QString>

void debugOutput(const QString &text);
