/*
 * Maps a putaway order number to a draft file and writes or reads it. fileName() percent-encodes
 * the number byte by byte and guards device names, and filePath() places the result in
 * folderPath() and verifies that it stays there. save() creates the folder when needed and hands
 * the compact JSON to SafeSave; read() returns the file's text and moves a file that is not a JSON
 * object aside.
 */
#include "putaway/PutawayDraft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include "platform/Varo_Process.h"
#include "platform/Varo_SafeSave.h"
#include "service/JsonRecord.h"

namespace PutawayDraft {

namespace {

bool keptAsIs(char c)
{
    // ASCII only: bytes of multi-byte UTF-8 characters are negative as char and fall outside every
    // range, so they are encoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
           || c == '-';
}

QString percentByte(char c)
{
    // The uchar cast keeps high bytes at two hex digits: byte 0xE4 gives "%E4", not a
    // sign-extended value.
    return QString::asprintf("%%%02X", uint(uchar(c)));
}

// Windows opens a device for these names, whatever extension follows.
bool isDeviceName(const QString &stem)
{
    static const QStringList names = [] {
        // Built once: the four plain names plus COM0 to COM9 and LPT0 to LPT9.
        QStringList list{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 0; i <= 9; ++i) {
            list.append(QStringLiteral("COM") + QString::number(i));
            list.append(QStringLiteral("LPT") + QString::number(i));
        }
        return list;
    }();
    // Upper-cased first, so "con" and "Nul" match as well.
    return names.contains(stem.toUpper());
}

} // namespace

QString folderPath()
{
    return QDir::cleanPath(Varo_Process::executableDirectory() + QStringLiteral("putaway"));
}

QString fileName(const QString &number)
{
    if (number.isEmpty())
        return QString();
    const QByteArray bytes = number.toUtf8();
    QString name;
    for (const char c : bytes)
        name += keptAsIs(c) ? QString(QLatin1Char(c)) : percentByte(c);
    // Only the part before the first "." is tested: "nul.x" has the stem "nul", so it becomes
    // "%6Eul.x.json".
    if (isDeviceName(name.section(QLatin1Char('.'), 0, 0)))
        name = percentByte(bytes.at(0)) + name.mid(1);
    return name + QStringLiteral(".json");
}

QString filePath(const QString &number)
{
    const QString name = fileName(number);
    if (name.isEmpty())
        return QString();
    const QString folder = folderPath();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // The encoding leaves no separator and no "..", so this holds; checked
    // all the same, as a path outside the folder must never be written.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return QString();
    return path;
}

bool save(const QString &number, const QJsonObject &draft, QString *error)
{
    const QString path = filePath(number);
    if (path.isEmpty()) {
        *error = QStringLiteral("上架单号为空");
        return false;
    }
    // The result is ignored: an existing folder is fine, and a folder that cannot be made shows up
    // as the save's failure.
    QDir(Varo_Process::executableDirectory()).mkdir(QStringLiteral("putaway"));
    return SafeSave::save(path, JsonRecord::toText(draft).toUtf8(), error);
}

QString read(const QString &number, bool *damaged)
{
    // Reset first, so that every early return leaves it false.
    if (damaged)
        *damaged = false;
    const QString path = filePath(number);
    if (path.isEmpty())
        return QString();
    QFile file(path);
    // A missing or unopenable file is not treated as damaged; it simply means there is no draft.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is not an object, such as an array, is treated as damaged as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (damaged)
            *damaged = true;
        // Kept for whoever wants to look at it; the next save starts afresh.
        SafeSave::keepAside(path, error.error != QJsonParseError::NoError ? error.errorString()
                                                                          : QStringLiteral("not an object"));
        return QString();
    }
    // The text is returned exactly as read; the parsed document is not returned.
    return QString::fromUtf8(bytes);
}

} // namespace PutawayDraft
