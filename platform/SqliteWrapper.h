#pragma once
// A small object layer over SQLite's C interface: a connection, compiled
// statements with positional binding, and queries read by column name.
// Every failure is thrown as SqliteException with SQLite's code and message.

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteException : public std::exception
{
public:
    SqliteException(int code, const QString &message);

    int code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    QString m_message;
    QByteArray m_what;
};

// The statement handle is shared by the statement and the queries it
// produced, so a query stays readable after its statement is gone.
using SqliteStatementHandle = std::shared_ptr<sqlite3_stmt>;

// Rows of one executed statement, stepped through in order. A fresh query
// stands on its first row, or at the end when there is none.
class SqliteQuery
{
public:
    SqliteQuery() = default;

    bool eof() const { return m_eof; }
    void nextRow();

    int fieldCount() const;
    // Index of the named column (exact, case-sensitive); throws when unknown.
    int fieldIndex(const QString &name) const;
    bool fieldIsNull(const QString &name) const;
    // UTF-8 text of the column; nullValue when it is NULL.
    QString stringField(const QString &name, const QString &nullValue = QString()) const;
    int intField(const QString &name, int nullValue = 0) const;
    qint64 int64Field(const QString &name, qint64 nullValue = 0) const;

private:
    friend class SqliteStatement;
    friend class SqliteDatabase;
    SqliteQuery(sqlite3 *db, SqliteStatementHandle statement);
    void step();
    int checkedIndex(const QString &name) const;

    sqlite3 *m_db = nullptr;
    SqliteStatementHandle m_statement;
    bool m_eof = true;
};

// One compiled statement with parameters bound by position (from 1). A
// bind rewinds a statement that ran before; queries still reading it end.
class SqliteStatement
{
public:
    SqliteStatement() = default;

    void bind(int position, const QString &value); // as UTF-8 text
    void bind(int position, const char *value);    // UTF-8 text
    void bind(int position, int value);
    void bind(int position, qint64 value);
    void bindNull(int position);

    // Runs a statement that returns no rows; the number of rows it changed.
    int execDML();
    // Runs a statement that returns rows.
    SqliteQuery execQuery();
    // Back to before the first run, the bindings kept.
    void reset();

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3 *db, SqliteStatementHandle statement);
    sqlite3_stmt *checkedHandle() const;
    sqlite3_stmt *bindHandle() const;
    void checkBind(int result) const;

    sqlite3 *m_db = nullptr;
    SqliteStatementHandle m_statement;
};

// One connection; closed by close() or when the object is destroyed.
// Statements and queries must not outlive it.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens (SQLite creates a missing file) the file at path, given to
    // SQLite in UTF-8.
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Encrypts pages with AES-128 in the legacy page layout of
    // 1024-byte pages, keyed with the bytes given (the cipher derives its key
    // from the first 32). Call right after open, before any statement.
    void setKey(const QByteArray &key);
    void setBusyTimeout(int milliseconds);

    SqliteStatement compileStatement(const QString &sql);
    SqliteQuery execQuery(const QString &sql);
    int execDML(const QString &sql);
    bool tableExists(const QString &table);

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *checkedDb() const;

    sqlite3 *m_db = nullptr;
};
