#pragma once
// The one way the program writes a file of its own (settings, column
// layouts, putaway drafts).
//
// A save is whole or nothing: the new content goes to a new file beside the
// old one, written without a buffer (so a full disk fails the write that
// hits it, not a silent flush at the end), synced to the disk, checked for
// its size, and only then renamed over the old file. Any failure removes the
// new file and leaves the old one as it was. A new file that a killed
// program left behind is removed by the file's next save; one that a save
// under way holds (another copy of the program) is left to it.
//
// Where the folder refuses new files, a caller may allow writing in place:
// the file is first grown to the new size (the only step that needs space;
// a failure there cuts it back to its old length, untouched), then
// overwritten and cut to the new length. The file is never left shorter
// than what was in it, nor empty.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace SafeSave {

enum class Fallback {
    None,   // only the new-file-and-rename road
    InPlace // write in place when the folder refuses a new file
};

// Writes data to path. False on any failure, with the reason in *error
// (may be null); the failure is logged here, so callers only tell the
// operator.
bool save(const QString &path, const QByteArray &data, QString *error = nullptr, Fallback fallback = Fallback::None);

// Moves a damaged file aside as "<path>.bad" (replacing an older one)
// and logs why; true when it was moved or there was nothing to move.
bool keepAside(const QString &path, const QString &why);

// A settings file that holds one JSON object. A missing file (or one that
// cannot be opened) holds no settings: an empty object, readable. A file
// that is empty, only white space, holds a NUL byte (as a crash can leave
// one), is no JSON or holds no object is unreadable: an empty object, and
// why in `unreadable`, for the log and keepAside.
struct ObjectFile
{
    QJsonObject object;
    QString unreadable; // empty when readable
};
ObjectFile readObjectFile(const QString &path);

// A settings file whose key holds a value of another JSON type than the
// program reads there is damaged, as an unreadable one is. True when value
// is there (neither missing nor null, which a lookup leaves) and not of type.
bool wrongType(const QJsonValue &value, QJsonValue::Type type);

// Faults for tests: the disk takes spaceLeft more bytes and then is full
// (-1: no limit); refuseNewFiles makes the folder refuse the new file.
struct TestFaults
{
    qint64 spaceLeft = -1;
    bool refuseNewFiles = false;
};
void setTestFaults(const TestFaults &faults);

} // namespace SafeSave
