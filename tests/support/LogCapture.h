#pragma once
// Collects the Qt messages written while it lives (and lets them through to
// the handler that was installed before), so a test can read what reached
// the log.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace varo::test {

class LogCapture
{
public:
    LogCapture()
    {
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        current() = this;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList warnings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_warnings;
    }
    // Every message, of whatever kind.
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The warnings that contain every one of the parts.
    QStringList warningsWith(const QStringList &parts) const
    {
        QStringList found;
        for (const QString &line : warnings()) {
            bool all = true;
            for (const QString &part : parts)
                all = all && line.contains(part);
            if (all)
                found.append(line);
        }
        return found;
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (LogCapture *self = current()) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.append(text);
            if (type == QtWarningMsg || type == QtCriticalMsg)
                self->m_warnings.append(text);
            lock.unlock();
            if (self->m_previous)
                self->m_previous(type, context, text);
        }
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_warnings;
    QStringList m_lines;
};

// The texts (log lines, shown messages) that hold a part of `password`:
// three of its characters in a row, or all of a shorter one, once what they
// may show for its own sake (`shown`: the account, which may share some with
// it) is taken out. Empty when none gives any of it away.
inline QStringList holdingPartOf(const QStringList &texts, const QString &password, const QStringList &shown = {})
{
    const int part = qMin(3, password.size());
    QStringList holding;
    for (const QString &text : texts) {
        QString rest = text;
        for (const QString &own : shown)
            rest.remove(own);
        for (int at = 0; part > 0 && at + part <= password.size(); ++at)
            if (rest.contains(password.midRef(at, part))) {
                holding.append(text);
                break;
            }
    }
    return holding;
}

} // namespace varo::test
