#include "app/LocalDatabase.h"

#include "app/ClientSettings.h"

#include <QFile>
#include <QtDebug>

namespace {

// The table of remembered users, created in a database that lacks it. A new
// row carries the local time until its account's next login updates it.
const char kVaroUserTableSql[] = "CREATE TABLE VARO_USER ("
                                 " ID INTEGER NOT NULL DEFAULT 0,"
                                 " ACCOUNT TEXT NOT NULL UNIQUE,"
                                 " LOGIN_PASSWORD TEXT NOT NULL DEFAULT '',"
                                 " NAME TEXT NOT NULL DEFAULT '',"
                                 " IS_AUTO_LOGIN INTEGER NOT NULL DEFAULT 0,"
                                 " IS_REMEMBER INTEGER NOT NULL DEFAULT 0,"
                                 " LAST_UPDATE_TIME TEXT NOT NULL DEFAULT (datetime('now', 'localtime')))";

// A lock held by another connection is waited for this long. The remembered
// users are optional: the login window must not wait a minute for them, so
// after this the statement fails ("database is locked", logged) and the
// login goes on without them.
const int kBusyTimeoutMs = 2000;

} // namespace

bool isEncryptedDbFile()
{
    static const QByteArray plainHeader("SQLite format 3");
    QFile file(Varo_Process::executableDirectory() + QStringLiteral("pos.db"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(plainHeader.size());
    return !start.isEmpty() && start != plainHeader;
}

LocalDatabase::LocalDatabase()
{
    const QString path = Varo_Process::executableDirectory() + QStringLiteral("varo.db");
    try {
        const QByteArray key = isEncryptedDbFile() ? ClientSettings::current().databaseKey.toUtf8() : QByteArray();
        m_db.open(path);
        if (!key.isEmpty())
            m_db.setKey(key);
        m_db.setBusyTimeout(kBusyTimeoutMs);
        // The first read of the schema is what finds a wrong key or a
        // damaged file.
        if (!m_db.tableExists(QStringLiteral("VARO_USER")))
            m_db.execDML(QString::fromLatin1(kVaroUserTableSql));
    } catch (const SqliteException &error) {
        qWarning().noquote() << QStringLiteral("Local user database %1 not usable (%2: %3); "
                                               "logging in without remembered users")
                                    .arg(path)
                                    .arg(error.code())
                                    .arg(error.message());
        m_db.close();
    }
}
