/*
 * Wraps SQLite's C calls so that every failure becomes a SqliteException carrying SQLite's code
 * and message, or kWrapperError for misuse caught before SQLite is reached. SqliteDatabase owns
 * the connection and compiles SQL into a SqliteStatement, and the statement and every SqliteQuery
 * it yields share one finalizing handle. A query steps once when it is built, so it already stands
 * on its first row or at eof. Reading a field checks for a current row and finds the column by
 * name. Binding rewinds the shared handle, so a query still reading it loses its place.
 */
#include "platform/SqliteWrapper.h"

#include <sqlite3.h>

namespace {

// Our own code for misuse that SQLite never sees (no connection, unknown
// column); SQLite's codes are all below it.
const int kWrapperError = 1000;

// Page size given to the legacy cipher layout in setKey.
const int kLegacyPageSize = 1024;

// Prefers the connection's message, which describes the latest failure on it; without a connection
// it falls back to SQLite's generic text for the code.
QString sqliteMessage(sqlite3 *db, int code)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

[[noreturn]] void throwSqlite(sqlite3 *db, int code)
{
    throw SqliteException(code, sqliteMessage(db, code));
}

} // namespace

// The what() text is built once here so what() can return a pointer into a member that lives as
// long as the exception, e.g. code 1 and message "near x" give "SQLite error 1: near x".
SqliteException::SqliteException(int code, const QString &message)
    : m_code(code)
    , m_message(message)
    , m_what(QStringLiteral("SQLite error %1: %2").arg(code).arg(message).toUtf8())
{}

// ---------------------------------------------------------------- query

SqliteQuery::SqliteQuery(sqlite3 *db, SqliteStatementHandle statement)
    : m_db(db)
    , m_statement(std::move(statement))
    , m_eof(false)
{
    // Steps at once, so a fresh query is on its first row or at eof before any field is read.
    step();
}

void SqliteQuery::step()
{
    const int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW)
        return;
    // Any result other than a row ends the iteration; eof is set before throwing, so later reads
    // fail with "no current row".
    m_eof = true;
    if (result != SQLITE_DONE) {
        // Reset reports the statement's underlying error code; when reset itself returns OK, the
        // step's own result is thrown instead.
        const int code = sqlite3_reset(m_statement.get());
        throwSqlite(m_db, code == SQLITE_OK ? result : code);
    }
}

void SqliteQuery::nextRow()
{
    // Stepping again after the end is refused here rather than being passed to SQLite.
    if (m_eof)
        throw SqliteException(kWrapperError, QStringLiteral("no row to advance from"));
    step();
}

int SqliteQuery::fieldCount() const
{
    // A default-constructed query has no handle and reports zero columns.
    return m_statement ? sqlite3_column_count(m_statement.get()) : 0;
}

int SqliteQuery::fieldIndex(const QString &name) const
{
    const QByteArray wanted = name.toUtf8();
    const int count = fieldCount();
    // Byte-exact comparison of UTF-8 names in column order, so the first column with a duplicated
    // name wins; -1 when none matches.
    for (int i = 0; i < count; ++i) {
        if (wanted == sqlite3_column_name(m_statement.get(), i))
            return i;
    }
    return -1;
}

int SqliteQuery::checkedIndex(const QString &name) const
{
    // Checked before the name, so a read at eof fails even for a valid column name.
    if (m_eof)
        throw SqliteException(kWrapperError, QStringLiteral("no current row"));
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqliteException(kWrapperError, QStringLiteral("no such column: %1").arg(name));
    return index;
}

bool SqliteQuery::fieldIsNull(const QString &name) const
{
    return sqlite3_column_type(m_statement.get(), checkedIndex(name)) == SQLITE_NULL;
}

QString SqliteQuery::stringField(const QString &name, const QString &nullValue) const
{
    const int index = checkedIndex(name);
    sqlite3_stmt *statement = m_statement.get();
    // NULL is tested first because the text call gives a null pointer for NULL, which would
    // otherwise read as empty text.
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return nullValue;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
    // The byte count is read after the text pointer, so it matches the UTF-8 form just produced
    // and embedded NUL bytes are kept.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, index));
}

int SqliteQuery::intField(const QString &name, int nullValue) const
{
    const int index = checkedIndex(name);
    if (sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL)
        return nullValue;
    // A value that is not an integer is converted by SQLite rather than refused.
    return sqlite3_column_int(m_statement.get(), index);
}

qint64 SqliteQuery::int64Field(const QString &name, qint64 nullValue) const
{
    const int index = checkedIndex(name);
    if (sqlite3_column_type(m_statement.get(), index) == SQLITE_NULL)
        return nullValue;
    return sqlite3_column_int64(m_statement.get(), index);
}

// ------------------------------------------------------------ statement

SqliteStatement::SqliteStatement(sqlite3 *db, SqliteStatementHandle statement)
    : m_db(db)
    , m_statement(std::move(statement))
{}

sqlite3_stmt *SqliteStatement::checkedHandle() const
{
    // A default-constructed statement has no handle.
    if (!m_statement)
        throw SqliteException(kWrapperError, QStringLiteral("statement not compiled"));
    return m_statement.get();
}

sqlite3_stmt *SqliteStatement::bindHandle() const
{
    // Binding starts a new run: a statement stepped before is rewound first
    // (its bindings stay).
    sqlite3_stmt *statement = checkedHandle();
    // The result of the reset is ignored: it repeats the previous run's error, which was already
    // thrown then.
    sqlite3_reset(statement);
    return statement;
}

void SqliteStatement::checkBind(int result) const
{
    if (result != SQLITE_OK)
        throwSqlite(m_db, result);
}

void SqliteStatement::bind(int position, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this call returns.
    checkBind(sqlite3_bind_text(bindHandle(), position, utf8.constData(), utf8.size(), SQLITE_TRANSIENT));
}

void SqliteStatement::bind(int position, const char *value)
{
    // Length -1: SQLite reads up to the terminating NUL.
    checkBind(sqlite3_bind_text(bindHandle(), position, value, -1, SQLITE_TRANSIENT));
}

void SqliteStatement::bind(int position, int value)
{
    checkBind(sqlite3_bind_int(bindHandle(), position, value));
}

void SqliteStatement::bind(int position, qint64 value)
{
    checkBind(sqlite3_bind_int64(bindHandle(), position, value));
}

void SqliteStatement::bindNull(int position)
{
    checkBind(sqlite3_bind_null(bindHandle(), position));
}

int SqliteStatement::execDML()
{
    sqlite3_stmt *statement = checkedHandle();
    const int result = sqlite3_step(statement);
    // A row result is accepted too, so a statement that returns rows can be run for its effect;
    // only one step is taken before rewinding.
    if (result == SQLITE_DONE || result == SQLITE_ROW) {
        sqlite3_reset(statement);
        // The count comes from the connection's most recently completed INSERT, UPDATE or DELETE,
        // so another kind of statement reports that earlier count.
        return sqlite3_changes(m_db);
    }
    const int code = sqlite3_reset(statement);
    // throwSqlite never returns, so no return value is needed here.
    throwSqlite(m_db, code == SQLITE_OK ? result : code);
}

SqliteQuery SqliteStatement::execQuery()
{
    // Rewinds so that the query's first step starts at the first row, even when the statement ran
    // before.
    sqlite3_reset(checkedHandle());
    // The query shares the handle, so it stays readable after this object is gone, but a later
    // bind or reset on this statement restarts it.
    return SqliteQuery(m_db, m_statement);
}

void SqliteStatement::reset()
{
    sqlite3_reset(checkedHandle());
}

// ------------------------------------------------------------- database

SqliteDatabase::~SqliteDatabase()
{
    close();
}

void SqliteDatabase::open(const QString &path)
{
    // Opening again first closes any earlier connection.
    close();
    sqlite3 *db = nullptr;
    const int result = sqlite3_open(path.toUtf8().constData(), &db);
    if (result != SQLITE_OK) {
        // The message is taken before closing, because sqlite3_open can return a connection that
        // holds the error text even on failure.
        const SqliteException error(result, sqliteMessage(db, result));
        sqlite3_close(db);
        throw error;
    }
    m_db = db;
}

void SqliteDatabase::close()
{
    if (!m_db)
        return;
    // Statements still held elsewhere keep the connection until they go.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDatabase::setKey(const QByteArray &key)
{
    sqlite3 *db = checkedDb();
    // The cipher and its layout are chosen before the key is applied: the
    // key call reads them. The legacy layout encrypts the header too, so the
    // page size cannot be read from the file: it is the 1024 bytes that
    // files of this layout have always used.
    const int cipher = sqlite3mc_cipher_index("aes128cbc");
    // Each configuration call returns the value it set, so a mismatch means the cipher or the
    // parameter is not supported; all three are checked before the key is applied.
    if (cipher < 0 || sqlite3mc_config(db, "cipher", cipher) != cipher
        || sqlite3mc_config_cipher(db, "aes128cbc", "legacy", 1) != 1
        || sqlite3mc_config_cipher(db, "aes128cbc", "legacy_page_size", kLegacyPageSize) != kLegacyPageSize)
        throw SqliteException(SQLITE_ERROR, QStringLiteral("cipher aes128cbc not available"));
    const int result = sqlite3_key(db, key.constData(), key.size());
    if (result != SQLITE_OK)
        throwSqlite(db, result);
}

void SqliteDatabase::setBusyTimeout(int milliseconds)
{
    const int result = sqlite3_busy_timeout(checkedDb(), milliseconds);
    if (result != SQLITE_OK)
        throwSqlite(m_db, result);
}

sqlite3 *SqliteDatabase::checkedDb() const
{
    if (!m_db)
        throw SqliteException(kWrapperError, QStringLiteral("database not open"));
    return m_db;
}

SqliteStatement SqliteDatabase::compileStatement(const QString &sql)
{
    sqlite3 *db = checkedDb();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    // Passing the byte length bounds the text. Only the first statement is compiled, and any text
    // after it is ignored.
    const int result = sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &statement, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(statement);
        throwSqlite(db, result);
    }
    // SQL of only whitespace or comments compiles with SQLITE_OK but yields no statement.
    if (!statement)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("empty statement"));
    // The deleter finalizes the statement when the last statement or query sharing the handle is
    // destroyed.
    return SqliteStatement(db, SqliteStatementHandle(statement, sqlite3_finalize));
}

SqliteQuery SqliteDatabase::execQuery(const QString &sql)
{
    // The temporary statement dies here, but the returned query keeps the shared handle alive.
    return compileStatement(sql).execQuery();
}

int SqliteDatabase::execDML(const QString &sql)
{
    return compileStatement(sql).execDML();
}

bool SqliteDatabase::tableExists(const QString &table)
{
    // The name is a bound parameter, so it needs no quoting and is compared exactly. count(*)
    // always yields one row, so the query is never at eof.
    SqliteStatement statement =
        compileStatement(QStringLiteral("SELECT count(*) AS N FROM sqlite_master WHERE type = 'table' AND name = ?"));
    statement.bind(1, table);
    return statement.execQuery().intField(QStringLiteral("N")) > 0;
}
