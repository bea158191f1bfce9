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

// Our own code builds with QT_MESSAGELOGCONTEXT: a message without a source
// file comes from Qt or a library below it.
bool fromOutside(const QMessageLogContext &context)
{
    return !context.file || !*context.file;
}

// Qt Multimedia relays GStreamer's warnings as 'Warning: "<text>"'. They
// come from the sound output, which goes on without the failing part (a
// sound server that is not there is skipped), so the operator's step is not
// affected: a warning in the log would read as a fault of the service.
bool isSoundOutputWarning(QtMsgType type, QLatin1String category, const QString &message)
{
    if (type != QtWarningMsg)
        return false;
    return category.startsWith(QLatin1String("qt.multimedia"))
           || (category == QLatin1String("default") && message.startsWith(QLatin1String("Warning: \"")));
}

} // namespace

void setLogClock(LogClock clock)
{
    logClock.store(clock);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&logMutex());

    // A message from outside our code says where it came from, as Qt's own
    // output names the category; the sound output's warnings go to debug.
    QString text = message;
    if (fromOutside(context)) {
        const QLatin1String category(context.category ? context.category : "");
        if (isSoundOutputWarning(type, category, message)) {
            type = QtDebugMsg;
            if (category == QLatin1String("default"))
                text = QStringLiteral("GStreamer ") + message;
        }
        if (!category.isEmpty() && category != QLatin1String("default"))
            text = category + QStringLiteral(": ") + text;
    }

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
        QStringLiteral("(%1) %2 %3\r\n").arg(c.toString(now, QStringLiteral("hh:mm:ss")), location, text);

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
