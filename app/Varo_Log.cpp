#include "app/Varo_Log.h"

#include "platform/Varo_DebugOutput.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <atomic>

namespace {

std::atomic<LogClock> logClock{nullptr};

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString kindFileName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return QStringLiteral("Warning.log");
    case QtCriticalMsg:
        return QStringLiteral("Critical.log");
    case QtFatalMsg:
        return QStringLiteral("Fatal.log");
    default:
        return QStringLiteral("Debug.log");
    }
}

// __FILE__ carries the build's source path; the log shows the name only.
QString sourceFileName(const char *file)
{
    if (!file)
        return QString();
    const QString path = QString::fromUtf8(file);
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

void setLogClock(LogClock clock)
{
    logClock.store(clock);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&logMutex());

    const LogClock clock = logClock.load();
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    // Digits and separators must not follow the system locale.
    const QLocale c = QLocale::c();

    QDir here;
    if (!here.exists(QStringLiteral("log")))
        here.mkdir(QStringLiteral("log"));

    const QString fileName =
        QStringLiteral("log/") + c.toString(now, QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') + kindFileName(type);
    const QString location =
        QStringLiteral("File:(%1) Line:(%2) ").arg(sourceFileName(context.file), QString::number(context.line));
    const QString line =
        QStringLiteral("(%1) %2 %3\r\n").arg(c.toString(now, QStringLiteral("hh:mm:ss")), location, message);

    debugOutput(line);

    // No text mode: "\r\n" reaches the file unchanged.
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out.setGenerateByteOrderMark(false);
        out << line;
        out.flush();
        file.close();
    }
}
