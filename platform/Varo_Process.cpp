/*
 * Resolves the program's folder, with an override that holds for the whole process, and starts
 * other programs either detached or waited for, by pid.
 */
#include "platform/Varo_Process.h"

#include <QCoreApplication>
#include <QProcess>

namespace Varo_Process {

namespace {

QString &directoryOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString executableDirectory()
{
    // A non-empty override wins. Either way the result ends with a slash, so callers can append a
    // file name directly.
    QString folder = directoryOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void setExecutableDirectory(const QString &folder)
{
    directoryOverride() = folder;
}

qint64 runProgram(const QString &file, const QString &parameters, bool show, const QString &directory,
                  quint32 *exitCode)
{
    // The show flag has no effect here.
    Q_UNUSED(show)
    const QStringList arguments = QProcess::splitCommand(parameters);
    // Without an exit-code pointer, the program runs detached and its pid is returned, or 0 when
    // it could not start.
    if (!exitCode) {
        qint64 pid = 0;
        if (!QProcess::startDetached(file, arguments, directory, &pid))
            return 0;
        return pid;
    }
    QProcess process;
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(file, arguments);
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    // Blocks with no time limit until the program ends.
    process.waitForFinished(-1);
    *exitCode = quint32(process.exitCode());
    return pid;
}

} // namespace Varo_Process
