#pragma once
// The program's start-up: crash handler, application object, font, log
// writer, edition and router configuration, then the login and the event loop.

#include "app/Varo_Environment.h"

#include <QStringList>

// With the log writer in place: logs the start and the arguments, chooses the
// environment (editions from editionsFile), writes the banner, sets `edition`
// and configures the router client. Returns what it chose.
Environment startEnvironment(const QStringList &arguments, const QString &editionsFile);

// The whole run; returns the event loop's exit code.
int runVaro(int &argc, char **argv);
