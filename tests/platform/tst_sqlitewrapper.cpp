/*
 * Exercises the SQLite wrapper against files in one temporary folder, and each slot starts from a
 * missing test.db because init deletes it first. SqliteDatabase opens a file and either runs SQL
 * directly or compiles an SqliteStatement. The statement binds 1-based positions and can run
 * repeatedly, yielding an SqliteQuery whose rows are read by column name. Failures go through one
 * data-driven slot: each row holds a lambda run on an open database and must throw SqliteException
 * with a given code and message text. The last slot checks that setKey leaves the file unreadable
 * on disk and that opening it without that key fails with SQLITE_NOTADB.
 */
#include "platform/SqliteWrapper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

using DatabaseAction = std::function<void(SqliteDatabase &)>;
// Registering the std::function type lets it serve as a QTest data column; QFETCH of the action
// needs this metatype.
Q_DECLARE_METATYPE(DatabaseAction)

namespace {

// The explicit length of 16 keeps the trailing zero byte, which a plain string literal constructor
// would stop before.
const QByteArray kPlainHeader("SQLite format 3\0", 16);

// Returns at most size bytes from the start of the file, fewer if the file is shorter, and an
// empty array if it cannot be opened.
QByteArray fileStart(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(size);
}

} // namespace

class TestSqliteWrapper : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void boundValuesReadBackByName();
    void changedRowCounts();
    void queryOutlivesItsStatement();
    void failuresThrowWithSqliteCode_data();
    void failuresThrowWithSqliteCode();
    void keyedFileIsEncryptedAndOpensOnlyWithItsKey();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void createUsers(SqliteDatabase &db);

    // One folder serves the whole test object; only the database file inside it is removed between
    // slots.
    QTemporaryDir m_dir;
};

void TestSqliteWrapper::init()
{
    QVERIFY(m_dir.isValid());
    // For the first slot no file exists yet, and the failed remove is simply ignored.
    QFile::remove(path("test.db"));
}

void TestSqliteWrapper::createUsers(SqliteDatabase &db)
{
    // No insert in this file writes NOTE, so it stays NULL and exercises the default-value
    // readers.
    db.execDML("CREATE TABLE USERS (ID INTEGER, ACCOUNT TEXT, FLAG INTEGER, NOTE TEXT)");
}

void TestSqliteWrapper::boundValuesReadBackByName()
{
    SqliteDatabase db;
    db.open(path("test.db"));
    createUsers(db);

    struct Row
    {
        qint64 id;
        QString account;
        int flag;
    };
    // Text beyond ASCII, an id beyond 32 bits and one beyond the signed range
    // (an unsigned passport id stored as its 64-bit pattern).
    const Row rows[] = {
        {1, QStringLiteral("张三@1001"), 1},
        {Q_INT64_C(8589934593), QStringLiteral("ops@tenant@2002"), 0},
        {qint64(Q_UINT64_C(18446744073709551615)), QStringLiteral("Zoë"), 1},
    };
    // Compiled once and re-bound for every row, without recompiling.
    SqliteStatement insert = db.compileStatement("INSERT INTO USERS (ID, ACCOUNT, FLAG) VALUES (?, ?, ?)");
    for (const Row &row : rows) {
        insert.bind(1, row.id);
        insert.bind(2, row.account);
        insert.bind(3, row.flag);
        // execDML on a statement returns the number of changed rows, which is 1 for each insert.
        QCOMPARE(insert.execDML(), 1);
    }

    SqliteStatement select = db.compileStatement("SELECT * FROM USERS WHERE FLAG = ? ORDER BY ID");
    // FLAG 1 selects ids 1 and the all-ones pattern, which is stored as -1, so ORDER BY ID puts
    // Zoë (-1) before 张三@1001 (1).
    select.bind(1, 1);
    SqliteQuery query = select.execQuery();
    QStringList accounts;
    for (; !query.eof(); query.nextRow()) {
        accounts << query.stringField("ACCOUNT");
        // NOTE was never written: the defaults given come back.
        QVERIFY(query.fieldIsNull("NOTE"));
        QCOMPARE(query.stringField("NOTE"), QString());
        QCOMPARE(query.stringField("NOTE", "none"), QStringLiteral("none"));
        QCOMPARE(query.intField("NOTE", 7), 7);
    }
    QCOMPARE(accounts, (QStringList{QStringLiteral("Zoë"), QStringLiteral("张三@1001")}));

    SqliteQuery big = db.execQuery("SELECT ID FROM USERS WHERE ACCOUNT = 'ops@tenant@2002'");
    QVERIFY(!big.eof());
    // 8589934593 is 2^33 + 1, so this checks that a value wider than 32 bits survives the round
    // trip.
    QCOMPARE(big.int64Field("ID"), Q_INT64_C(8589934593));
    big.nextRow();
    QVERIFY(big.eof());

    // The same compiled statement runs again with new bindings.
    select.bind(1, 0);
    // Running the statement after rebinding position 1 to 0 now selects only the FLAG 0 row.
    SqliteQuery again = select.execQuery();
    QVERIFY(!again.eof());
    QCOMPARE(again.stringField("ACCOUNT"), QStringLiteral("ops@tenant@2002"));
}

void TestSqliteWrapper::changedRowCounts()
{
    SqliteDatabase db;
    db.open(path("test.db"));
    createUsers(db);
    QCOMPARE(db.execDML("INSERT INTO USERS (ACCOUNT, FLAG) VALUES ('a', 0), ('b', 0), ('c', 1)"), 3);

    SqliteStatement update = db.compileStatement("UPDATE USERS SET NOTE = ? WHERE FLAG = ?");
    update.bind(1, "x");
    update.bind(2, 0);
    // Two rows have FLAG 0. Rebinding only position 2 below keeps "x" bound at position 1, and no
    // row has FLAG 5, so the count is 0.
    QCOMPARE(update.execDML(), 2);
    update.bind(2, 5);
    QCOMPARE(update.execDML(), 0);
}

void TestSqliteWrapper::queryOutlivesItsStatement()
{
    SqliteDatabase db;
    db.open(path("test.db"));
    createUsers(db);
    db.execDML("INSERT INTO USERS (ACCOUNT) VALUES ('first'), ('second')");

    SqliteQuery query;
    {
        SqliteStatement statement = db.compileStatement("SELECT ACCOUNT FROM USERS ORDER BY ACCOUNT");
        // The statement is destroyed at the closing brace, yet the query must still step through
        // every row afterwards.
        query = statement.execQuery();
    }
    // A fresh query already stands on its first row, so no nextRow is needed before the first
    // read.
    QCOMPARE(query.stringField("ACCOUNT"), QStringLiteral("first"));
    query.nextRow();
    QCOMPARE(query.stringField("ACCOUNT"), QStringLiteral("second"));
    query.nextRow();
    QVERIFY(query.eof());
}

void TestSqliteWrapper::failuresThrowWithSqliteCode_data()
{
    QTest::addColumn<DatabaseAction>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("syntax error") << DatabaseAction([](SqliteDatabase &db) {
        db.compileStatement("SELEC * FROM USERS");
    }) << SQLITE_ERROR << "syntax error";
    QTest::newRow("no such table") << DatabaseAction([](SqliteDatabase &db) {
        db.execQuery("SELECT * FROM VARO_USER");
    }) << SQLITE_ERROR << "no such table: VARO_USER";
    QTest::newRow("constraint") << DatabaseAction([](SqliteDatabase &db) {
        db.execDML("CREATE TABLE K (A TEXT NOT NULL UNIQUE)");
        db.execDML("INSERT INTO K VALUES ('x')");
        db.execDML("INSERT INTO K VALUES ('x')");
    }) << SQLITE_CONSTRAINT << "UNIQUE constraint failed";
    // The statement has one parameter, so position 2 is out of range and SQLite reports
    // SQLITE_RANGE.
    QTest::newRow("bind position out of range")
        << DatabaseAction([](SqliteDatabase &db) { db.compileStatement("SELECT ?").bind(2, 1); }) << SQLITE_RANGE
        << "column index out of range";
    // Errors found by the wrapper itself rather than by SQLite carry code 1000, as this row and
    // the two after it show.
    QTest::newRow("unknown column") << DatabaseAction([](SqliteDatabase &db) {
        db.execQuery("SELECT 1 AS ONE").intField("TWO");
    }) << 1000 << "no such column: TWO";
    QTest::newRow("reading past the last row") << DatabaseAction([](SqliteDatabase &db) {
        SqliteQuery query = db.execQuery("SELECT 1 AS ONE");
        query.nextRow();
        query.intField("ONE");
    }) << 1000 << "no current row";
    QTest::newRow("statement after close") << DatabaseAction([](SqliteDatabase &db) {
        db.close();
        db.execDML("CREATE TABLE T (A)");
    }) << 1000 << "database not open";
    QTest::newRow("open in a missing folder")
        << DatabaseAction([](SqliteDatabase &db) { db.open(QStringLiteral("/nonexistent-folder/sub/test.db")); })
        << SQLITE_CANTOPEN << "unable to open database file";
}

void TestSqliteWrapper::failuresThrowWithSqliteCode()
{
    QFETCH(DatabaseAction, action);
    QFETCH(int, code);
    QFETCH(QString, message);

    SqliteDatabase db;
    // Every action runs on a database that is already open, so the missing-folder row calls open a
    // second time on the same object.
    db.open(path("test.db"));
    try {
        action(db);
        // Reached only when the action returns without throwing.
        QFAIL("no exception");
    } catch (const SqliteException &error) {
        QCOMPARE(error.code(), code);
        // Both message() and what() must carry the expected text.
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QVERIFY(QString::fromUtf8(error.what()).contains(message));
    }
}

void TestSqliteWrapper::keyedFileIsEncryptedAndOpensOnlyWithItsKey()
{
    const QString file = path("test.db");
    const QByteArray key("5E2B9D10-3C7A-4F81-B6E4-92D0A7C35F18");
    {
        SqliteDatabase db;
        db.open(file);
        // The key is set right after open, before any table is written.
        db.setKey(key);
        createUsers(db);
        db.execDML("INSERT INTO USERS (ACCOUNT) VALUES ('kept')");
        // The page size is pinned at 1024, and the file size below must be a whole number of such
        // pages.
        QCOMPARE(db.execQuery("PRAGMA page_size").intField("page_size"), 1024);
    }
    // The database was closed at the end of the block above, so the file on disk is complete.
    QCOMPARE(QFileInfo(file).size() % 1024, 0);
    const QByteArray start = fileStart(file, 16);
    QCOMPARE(start.size(), 16);
    QVERIFY(start != kPlainHeader);
    // The stored account text must not appear in plain form within the first 4096 bytes.
    QVERIFY(!fileStart(file, 4096).contains("kept"));

    {
        SqliteDatabase db;
        db.open(file);
        db.setKey(key);
        QCOMPARE(db.execQuery("SELECT ACCOUNT FROM USERS").stringField("ACCOUNT"), QStringLiteral("kept"));
    }

    // This cipher derives its key from the first 32 bytes of the passphrase.
    const QByteArray wrongKeys[] = {QByteArray(), QByteArray("6E2B9D10-3C7A-4F81-B6E4-92D0A7C35F18")};
    // The empty entry skips setKey entirely; the other key differs from the right one only in its
    // first character.
    for (const QByteArray &wrong : wrongKeys) {
        SqliteDatabase db;
        db.open(file);
        if (!wrong.isEmpty())
            db.setKey(wrong);
        try {
            // Any read of the schema without the matching key must throw SQLITE_NOTADB.
            db.tableExists("USERS");
            QFAIL("read without the right key");
        } catch (const SqliteException &error) {
            QCOMPARE(error.code(), SQLITE_NOTADB);
        }
    }
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSqliteWrapper)
#include "tst_sqlitewrapper.moc"
