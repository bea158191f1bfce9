#pragma once
// The running program's folder and starting other programs: what the
// Windows build took from GetModuleFileName and ShellExecuteEx.

#include <QString>

namespace Varo_Process {

// The folder of the running executable, ending with "/". Tests may point it
// at another folder; an empty text goes back to the real one.
QString executableDirectory();
void setExecutableDirectory(const QString &folder);

// Starts file with the parameters (split like a command line; may be empty)
// in directory (empty: the current one). Without exitCode it does not wait
// and returns the new process id, 0 when it could not be started; with
// exitCode it waits for the end, stores the exit code and returns the id.
// Windows' show flag has no counterpart here: the program decides.
qint64 runProgram(const QString &file, const QString &parameters, bool show, const QString &directory,
                  quint32 *exitCode);

} // namespace Varo_Process
