#include "platform/Varo_SafeSave.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace SafeSave {

namespace {

TestFaults faults;

QString noSpaceText()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Writes every byte at the file's current position; a short write is a
// failure. The file is unbuffered, so each write reaches the system here.
bool writeAll(QFile &file, const QByteArray &data, QString *error)
{
    qint64 done = 0;
    while (done < data.size()) {
        qint64 chunk = data.size() - done;
        if (faults.spaceLeft >= 0) {
            if (faults.spaceLeft == 0) {
                setError(error, noSpaceText());
                return false;
            }
            chunk = std::min(chunk, faults.spaceLeft);
        }
        const qint64 written = file.write(data.constData() + done, chunk);
        if (written <= 0) {
            setError(error, file.errorString());
            return false;
        }
        if (faults.spaceLeft >= 0)
            faults.spaceLeft -= written;
        done += written;
    }
    return true;
}

bool syncToDisk(QFile &file, QString *error)
{
#ifdef Q_OS_WIN
    const bool synced = ::_commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced)
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
    return synced;
}

// The rename is what makes the new content the file's: atomic, replacing.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    const bool moved = ::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                                     reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved)
        setError(error, QStringLiteral("MoveFileEx error %1").arg(::GetLastError()));
    return moved;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The rename itself is on the disk once the folder is synced.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
#endif
}

const QLatin1String kNewFileMark(".new-");

// A save holds its new file locked until it is renamed or removed, so a new
// file nobody holds is one a killed save left, however young it is. (On
// Windows the open file itself refuses to be removed.)
void holdWhileSaving(QFile &file)
{
#ifndef Q_OS_WIN
    // Without locks on this file system a save under way is not told apart;
    // the save itself goes on all the same.
    ::flock(file.handle(), LOCK_EX | LOCK_NB);
#else
    Q_UNUSED(file)
#endif
}

// A save that has made its file but not yet locked it (a moment) counts as
// left; removed under it, that save fails and says so.
bool heldBySaveUnderWay(const QString &path)
{
#ifndef Q_OS_WIN
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool held = ::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(handle);
    return held;
#else
    Q_UNUSED(path)
    return false;
#endif
}

QString newFileName(const QString &path)
{
    return path + kNewFileMark + QString::number(QRandomGenerator::global()->generate(), 36);
}

// Removes the new files that earlier saves of path left behind when the
// program was killed midway: only names this file's saves give (the file's
// name, the mark and a base-36 number of at most 32 bits), only plain files,
// and none a save under way (another copy of the program) still holds.
void removeStaleNewFiles(const QString &path)
{
    const QFileInfo target(path);
    const QRegularExpression own(QRegularExpression::anchoredPattern(QRegularExpression::escape(target.fileName())
                                                                     + QRegularExpression::escape(kNewFileMark)
                                                                     + QStringLiteral("[0-9a-z]{1,7}")));
    const QFileInfoList entries =
        target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!own.match(entry.fileName()).hasMatch() || heldBySaveUnderWay(entry.filePath()))
            continue;
        if (QFile::remove(entry.filePath()))
            qInfo().noquote() << QStringLiteral("%1: removed, left by an interrupted save").arg(entry.filePath());
        else
            qWarning().noquote()
                << QStringLiteral("%1 is left by an interrupted save and cannot be removed").arg(entry.filePath());
    }
}

enum class NewFile {
    Saved,
    Failed,
    Refused // the folder took no new file: nothing was written
};

NewFile saveThroughNewFile(const QString &path, const QByteArray &data, QString *error)
{
    const QString temporary = newFileName(path);
    QFile file(temporary);
    if (faults.refuseNewFiles || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        setError(error, faults.refuseNewFiles ? QStringLiteral("Permission denied") : file.errorString());
        return NewFile::Refused;
    }
    holdWhileSaving(file);
    if (QFile::exists(path))
        file.setPermissions(QFile::permissions(path));
    const bool written = writeAll(file, data, error) && syncToDisk(file, error);
    const bool whole = written && file.size() == data.size();
    if (written && !whole)
        setError(error, QStringLiteral("%1 of %2 bytes reached the file").arg(file.size()).arg(data.size()));
    file.close();
    const bool closed = file.error() == QFileDevice::NoError;
    if (whole && !closed)
        setError(error, file.errorString());
    if (!whole || !closed || !replaceFile(temporary, path, error)) {
        QFile::remove(temporary);
        return NewFile::Failed;
    }
    return NewFile::Saved;
}

// The file keeps its old bytes until the new ones have room: it is grown
// first, and cut back when that fails.
bool saveInPlace(const QString &path, const QByteArray &data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        setError(error, file.errorString());
        return false;
    }
    const QByteArray old = file.readAll();
    if (data.size() > old.size()) {
        if (!file.seek(old.size()) || !writeAll(file, data.mid(old.size()), error) || !syncToDisk(file, error)) {
            file.resize(old.size());
            return false;
        }
    }
    const qint64 head = std::min<qint64>(old.size(), data.size());
    const TestFaults kept = faults;
    faults.spaceLeft = -1; // overwriting needs no new room
    const bool overwritten = file.seek(0) && writeAll(file, data.left(int(head)), error) && file.resize(data.size())
                             && syncToDisk(file, error);
    faults = kept;
    if (!overwritten) {
        // Put the old bytes back as well as the disk allows.
        QString ignored;
        file.seek(0);
        writeAll(file, old, &ignored);
        file.resize(old.size());
        return false;
    }
    return true;
}

} // namespace

bool save(const QString &path, const QByteArray &data, QString *error, Fallback fallback)
{
    // First, so that their room is free for this save.
    removeStaleNewFiles(path);
    QString reason;
    NewFile outcome = saveThroughNewFile(path, data, &reason);
    if (outcome == NewFile::Refused && fallback == Fallback::InPlace && QFile::exists(path)) {
        qWarning().noquote() << QStringLiteral("%1: no new file beside it (%2); writing it in place").arg(path, reason);
        outcome = saveInPlace(path, data, &reason) ? NewFile::Saved : NewFile::Failed;
    }
    if (outcome == NewFile::Saved)
        return true;
    qWarning().noquote() << QStringLiteral("%1 could not be saved, the previous file is kept: %2").arg(path, reason);
    setError(error, reason);
    return false;
}

bool keepAside(const QString &path, const QString &why)
{
    if (!QFile::exists(path))
        return true;
    const QString bad = path + QStringLiteral(".bad");
    if (QFile::exists(bad) && !QFile::remove(bad)) {
        qWarning().noquote() << QStringLiteral("%1 is damaged (%2); %3 cannot be replaced").arg(path, why, bad);
        return false;
    }
    if (!QFile::rename(path, bad)) {
        qWarning().noquote() << QStringLiteral("%1 is damaged (%2); it cannot be moved to %3").arg(path, why, bad);
        return false;
    }
    qWarning().noquote() << QStringLiteral("%1 is damaged (%2); it was kept as %3").arg(path, why, bad);
    return true;
}

ObjectFile readObjectFile(const QString &path)
{
    ObjectFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        out.unreadable = QStringLiteral("empty");
        return out;
    }
    // A crash can leave a file of zeros, or zeros after some text: JSON
    // text never holds a NUL byte.
    if (bytes.contains('\0')) {
        out.unreadable = QStringLiteral("holds NUL bytes");
        return out;
    }
    if (bytes.trimmed().isEmpty()) {
        out.unreadable = QStringLiteral("only white space");
        return out;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        out.unreadable = error.errorString();
    else if (!document.isObject())
        out.unreadable = QStringLiteral("not an object");
    else
        out.object = document.object();
    return out;
}

bool wrongType(const QJsonValue &value, QJsonValue::Type type)
{
    return !value.isUndefined() && !value.isNull() && value.type() != type;
}

void setTestFaults(const TestFaults &value)
{
    faults = value;
}

} // namespace SafeSave
