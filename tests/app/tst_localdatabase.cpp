/*
 * Checks LocalDatabase, which opens varo.db in the folder given to
 * Varo_Process::setExecutableDirectory and creates the VARO_USER table when the file is missing or
 * empty. Whether the file is written encrypted follows isEncryptedDbFile, which inspects pos.db in
 * the same folder: a missing, empty or plain-SQLite pos.db means plain, any other bytes mean
 * encrypted. init gives every test a fresh temporary folder and points the executable directory at
 * it, and cleanup clears it again. Tests open the database in nested scopes so each LocalDatabase
 * is destroyed before its file is read back or opened again.
 */
#include "app/LocalDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The 16-byte header of a plain SQLite file with its trailing NUL; the explicit length keeps the
// NUL, which the C-string constructor alone would drop.
const QByteArray kPlainHeader("SQLite format 3\0", 16);

// Truncate replaces any file written earlier in the same test; a failed open fails the test and
// returns from this helper.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// Matches the warning LocalDatabase gives when it cannot use the file, whatever path precedes
// varo.db.
QRegularExpression notUsableWarning()
{
    return QRegularExpression(QStringLiteral("^Local user database .*varo\\.db not usable"));
}

} // namespace

class TestLocalDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyTest_data();
    void keyTest();
    void newOrEmptyFileGetsTheUserTable_data();
    void newOrEmptyFileGetsTheUserTable();
    void existingRowsAreKept();
    void loginStatementsRunOnTheCreatedTable();
    void encryptedDeploymentWritesEncryptedFile();
    void unreadableFileWarnsAndStaysClosed_data();
    void unreadableFileWarnsAndStaysClosed();

private:
    // m_folder always ends in '/', so plain concatenation gives the file path.
    QString path(const QString &name) const { return m_folder + name; }
    // Moves the executable's folder into a new subfolder (none when empty).
    bool enterSubfolder(const QString &subfolder);
    void insertUser(LocalDatabase &local, const QString &account);
    QStringList accounts(LocalDatabase &local);

    // Recreated in every init(), which removes the previous test's folder and everything in it.
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestLocalDatabase::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QLatin1Char('/');
    Varo_Process::setExecutableDirectory(m_folder);
}

void TestLocalDatabase::cleanup()
{
    Varo_Process::setExecutableDirectory(QString());
}

bool TestLocalDatabase::enterSubfolder(const QString &subfolder)
{
    if (subfolder.isEmpty())
        return true;
    if (!QDir(m_folder).mkpath(subfolder))
        return false;
    // The executable directory moves only after the folder exists, so a failed mkpath leaves both
    // unchanged.
    m_folder += subfolder + QLatin1Char('/');
    Varo_Process::setExecutableDirectory(m_folder);
    return true;
}

void TestLocalDatabase::insertUser(LocalDatabase &local, const QString &account)
{
    // LAST_UPDATE_TIME is left out so the column default fills it; the insert must change exactly
    // one row.
    SqliteStatement insert = local.db().compileStatement(
        "INSERT INTO VARO_USER (ID, ACCOUNT, LOGIN_PASSWORD, NAME, IS_AUTO_LOGIN, IS_REMEMBER) "
        "VALUES(?, ?, ?, ?, ?, ?)");
    insert.bind(1, qint64(42));
    insert.bind(2, account);
    insert.bind(3, "0123456789abcdef0123456789abcdef");
    insert.bind(4, QStringLiteral("仓库员"));
    insert.bind(5, 1);
    insert.bind(6, 1);
    QCOMPARE(insert.execDML(), 1);
}

QStringList TestLocalDatabase::accounts(LocalDatabase &local)
{
    QStringList found;
    // Rows come back sorted by account, so callers compare against a sorted list.
    for (SqliteQuery query = local.db().execQuery("SELECT * FROM VARO_USER ORDER BY ACCOUNT"); !query.eof();
         query.nextRow())
        found << query.stringField("ACCOUNT");
    return found;
}

void TestLocalDatabase::keyTest_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("encrypted");

    // A plain header followed by zero padding, 100 bytes in all.
    const QByteArray plainFile = kPlainHeader + QByteArray(84, '\0');
    QTest::newRow("no pos.db") << QString() << false << QByteArray() << false;
    QTest::newRow("empty pos.db") << QString() << true << QByteArray() << false;
    QTest::newRow("plain SQLite pos.db") << QString() << true << plainFile << false;
    // Only the first 15 bytes are compared, case-sensitively, so the NUL is not needed and the
    // lower-case text counts as encrypted.
    QTest::newRow("exactly the 15 header bytes") << QString() << true << QByteArray("SQLite format 3") << false;
    QTest::newRow("a few other bytes") << QString() << true << QByteArray("abc") << true;
    QTest::newRow("header in lower case") << QString() << true << QByteArray("sqlite format 3") << true;
    QTest::newRow("encrypted page") << QString() << true << QByteArray(1024, '\x5a') << true;
    // A non-ASCII folder must still be found.
    QTest::newRow("non-ASCII folder, other bytes") << QStringLiteral("仓库 Zoë") << true << QByteArray("xyz") << true;
    QTest::newRow("non-ASCII folder, plain") << QStringLiteral("仓库 Zoë") << true << plainFile << false;
}

void TestLocalDatabase::keyTest()
{
    QFETCH(QString, subfolder);
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(bool, encrypted);

    QVERIFY(enterSubfolder(subfolder));
    if (present)
        writeFile(path("pos.db"), content);
    // isEncryptedDbFile takes no path; it reads pos.db from the executable directory set above.
    QCOMPARE(isEncryptedDbFile(), encrypted);
}

void TestLocalDatabase::newOrEmptyFileGetsTheUserTable_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<bool>("emptyFile");

    QTest::newRow("missing file") << QString() << false;
    QTest::newRow("empty file") << QString() << true;
    QTest::newRow("missing file in a non-ASCII folder") << QStringLiteral("仓库 Zoë") << false;
}

void TestLocalDatabase::newOrEmptyFileGetsTheUserTable()
{
    QFETCH(QString, subfolder);
    QFETCH(bool, emptyFile);

    QVERIFY(enterSubfolder(subfolder));
    if (emptyFile)
        writeFile(path("varo.db"), QByteArray());

    // Timestamps carry whole seconds, so the accepted window is widened by one second on each
    // side.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    {
        LocalDatabase local;
        QVERIFY(local.isOpen());
        insertUser(local, QStringLiteral("张三@1001"));

        // The insert writes no time: the column's default, local time.
        SqliteQuery row = local.db().execQuery("SELECT * FROM VARO_USER");
        QVERIFY(!row.eof());
        const QDateTime stamp =
            QDateTime::fromString(row.stringField("LAST_UPDATE_TIME"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(stamp.isValid(), qPrintable(row.stringField("LAST_UPDATE_TIME")));
        QVERIFY(stamp >= before);
        QVERIFY(stamp <= QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(row.int64Field("ID"), qint64(42));
        QCOMPARE(row.stringField("NAME"), QStringLiteral("仓库员"));
        QCOMPARE(row.intField("IS_AUTO_LOGIN"), 1);
        QCOMPARE(row.intField("IS_REMEMBER"), 1);
    }
    // The file is in the executable's folder, plain (no pos.db).
    QFile file(path("varo.db"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header is read after the scope, once the database is closed, and must be the plain one.
    QCOMPARE(file.read(16), kPlainHeader);
}

void TestLocalDatabase::existingRowsAreKept()
{
    {
        LocalDatabase local;
        insertUser(local, QStringLiteral("a@1"));
    }
    // The second open finds the existing table and keeps the first row rather than starting a new
    // file.
    LocalDatabase again;
    QVERIFY(again.isOpen());
    insertUser(again, QStringLiteral("b@1"));
    QCOMPARE(accounts(again), (QStringList{QStringLiteral("a@1"), QStringLiteral("b@1")}));
}

// The statements the login runs, as it runs them: a remembered account is
// updated, a new one inserted, the list read newest first.
void TestLocalDatabase::loginStatementsRunOnTheCreatedTable()
{
    // Returns false when an existing row was updated and true when a new row was inserted.
    const auto saveUser = [](const QString &account, const QString &hash, int autoLogin, int remember,
                             const QString &time) {
        LocalDatabase local;
        SqliteStatement update =
            local.db().compileStatement("UPDATE  VARO_USER SET   LOGIN_PASSWORD = ?, NAME = ?, LAST_UPDATE_TIME = ?, "
                                        "IS_AUTO_LOGIN = ?, IS_REMEMBER = ? WHERE ACCOUNT = ?");
        update.bind(1, hash);
        update.bind(2, QStringLiteral("名字"));
        update.bind(3, time);
        update.bind(4, autoLogin);
        update.bind(5, remember);
        update.bind(6, account);
        if (update.execDML() >= 1)
            return false;
        SqliteStatement insert = local.db().compileStatement(
            "INSERT INTO VARO_USER (ID, ACCOUNT, LOGIN_PASSWORD, NAME, IS_AUTO_LOGIN, IS_REMEMBER) "
            "VALUES(?, ?, ?, ?, ?, ?)");
        // The ID exceeds the int64 maximum of 9223372036854775807, so the cast stores
        // -446744073709551616; reading it with int64Field and casting to quint64 restores
        // 18000000000000000000.
        insert.bind(1, qint64(Q_UINT64_C(18000000000000000000)));
        insert.bind(2, account);
        insert.bind(3, hash);
        insert.bind(4, QStringLiteral("名字"));
        insert.bind(5, autoLogin);
        insert.bind(6, remember);
        return insert.execDML() == 1;
    };

    // The first two saves insert with the default current time; the third updates the first
    // account with an explicit earlier time, so newest-first order puts the second account before
    // it.
    QVERIFY(saveUser(QStringLiteral("old@1"), "h1", 0, 1, QString()));
    QVERIFY(saveUser(QStringLiteral("张三@1"), "h2", 1, 1, QString()));
    // The second login of an account updates its row.
    QVERIFY(!saveUser(QStringLiteral("old@1"), "h3", 0, 0, "2000-01-01 08:00:00"));

    LocalDatabase local;
    QStringList order;
    SqliteQuery rows = local.db().execQuery("SELECT * FROM VARO_USER ORDER BY LAST_UPDATE_TIME DESC");
    for (; !rows.eof(); rows.nextRow())
        order << rows.stringField("ACCOUNT");
    QCOMPARE(order, (QStringList{QStringLiteral("张三@1"), QStringLiteral("old@1")}));

    SqliteStatement byAccount = local.db().compileStatement("SELECT * FROM VARO_USER WHERE ACCOUNT = ?");
    byAccount.bind(1, QStringLiteral("old@1"));
    SqliteQuery row = byAccount.execQuery();
    QVERIFY(!row.eof());
    QCOMPARE(row.stringField("LOGIN_PASSWORD"), QStringLiteral("h3"));
    QCOMPARE(row.intField("IS_REMEMBER"), 0);
    QCOMPARE(quint64(row.int64Field("ID")), Q_UINT64_C(18000000000000000000));
    // Only one row matches, since the repeated login updated instead of inserting.
    row.nextRow();
    QVERIFY(row.eof());
}

void TestLocalDatabase::encryptedDeploymentWritesEncryptedFile()
{
    // Any bytes other than a plain header make the deployment encrypted.
    writeFile(path("pos.db"), QByteArray("not plain"));
    {
        LocalDatabase local;
        QVERIFY(local.isOpen());
        insertUser(local, QStringLiteral("secret@1"));
    }
    QFile file(path("varo.db"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray start = file.read(16);
    QCOMPARE(start.size(), 16);
    // The encrypted file must not start with the plain header.
    QVERIFY(start != kPlainHeader);
    file.close();

    LocalDatabase again;
    QVERIFY(again.isOpen());
    QCOMPARE(accounts(again), QStringList{QStringLiteral("secret@1")});

    // Without the key the file cannot be read.
    SqliteDatabase raw;
    // Opening without a key succeeds; the failure only shows at the first read.
    raw.open(path("varo.db"));
    QVERIFY_EXCEPTION_THROWN(raw.tableExists("VARO_USER"), SqliteException);
}

void TestLocalDatabase::unreadableFileWarnsAndStaysClosed_data()
{
    // The rows cover a plain file opened as encrypted, an encrypted file opened as plain, an
    // encrypted file with a databaseKey in client.json other than the one it was written with, and
    // two files of damaged bytes.
    QTest::addColumn<QByteArray>("posDb");
    QTest::addColumn<QByteArray>("clientJson");
    QTest::addColumn<bool>("encryptFirst");
    QTest::addColumn<QByteArray>("varoDb");

    // encryptFirst: varo.db is first written encrypted with the built-in key.
    QTest::newRow("plain file, deployment encrypted") << QByteArray("enc") << QByteArray() << false << QByteArray();
    QTest::newRow("encrypted file, deployment plain") << QByteArray() << QByteArray() << true << QByteArray();
    QTest::newRow("encrypted file, other key in the settings")
        << QByteArray("enc") << QByteArray(R"({"databaseKey": "11111111-2222-3333-4444-555555555555"})") << true
        << QByteArray();
    QTest::newRow("damaged file") << QByteArray() << QByteArray() << false << QByteArray(4096, '\x7f');
    // A valid header followed by 0xff bytes.
    QTest::newRow("damaged header") << QByteArray() << QByteArray() << false << kPlainHeader + QByteArray(4080, '\xff');
}

void TestLocalDatabase::unreadableFileWarnsAndStaysClosed()
{
    QFETCH(QByteArray, posDb);
    QFETCH(QByteArray, clientJson);
    QFETCH(bool, encryptFirst);
    QFETCH(QByteArray, varoDb);

    // Each branch leaves a varo.db on disk: encrypted with a row, plain with a row, or the given
    // raw bytes.
    if (encryptFirst) {
        writeFile(path("pos.db"), "enc");
        LocalDatabase local;
        insertUser(local, QStringLiteral("kept@1"));
    } else if (varoDb.isEmpty()) {
        QFile::remove(path("pos.db"));
        LocalDatabase local;
        insertUser(local, QStringLiteral("kept@1"));
    } else {
        writeFile(path("varo.db"), varoDb);
    }
    // pos.db is then set for the open under test, regardless of how the file was written.
    QFile::remove(path("pos.db"));
    if (!posDb.isEmpty())
        writeFile(path("pos.db"), posDb);
    if (!clientJson.isEmpty())
        writeFile(path("client.json"), clientJson);
    // Snapshot of the file before the failing open, compared at the end.
    const QByteArray before = [this] {
        QFile file(path("varo.db"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    // Must come before the construction that warns; QtTest fails the test if no matching warning
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, notUsableWarning());
    LocalDatabase local;
    QVERIFY(!local.isOpen());
    // A closed database still hands out db(), whose queries throw SqliteException.
    QVERIFY_EXCEPTION_THROWN(local.db().execQuery("SELECT * FROM VARO_USER"), SqliteException);

    // The file is left as it was for whoever can read it.
    QFile file(path("varo.db"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestLocalDatabase)
#include "tst_localdatabase.moc"
