#pragma once
// The local database "varo.db" beside the executable that remembers the
// accounts logged in on this workstation (table VARO_USER).

#include "platform/SqliteWrapper.h"
#include "platform/Varo_Process.h"

// One connection per object, opened by the constructor and closed by the
// destructor. When "pos.db" beside the executable says so, the file is
// encrypted with the database key of the client settings.
//
// A file that cannot be opened or read (wrong key, damaged, not writable
// for a missing table) is logged as a warning and leaves the object closed:
// isOpen() is false and every statement on db() throws SqliteException.
// Statements on an open connection may throw too; callers catch
// SqliteException and go on without remembered users.
class LocalDatabase
{
public:
    LocalDatabase();

    SqliteDatabase &db() { return m_db; }
    bool isOpen() const { return m_db.isOpen(); }

private:
    SqliteDatabase m_db;
};

// Whether database files of this deployment are encrypted: "pos.db" beside
// the executable exists and does not begin with "SQLite format 3".
bool isEncryptedDbFile();
