#pragma once
// The putaway drafts on this workstation: one file per putaway order number,
// "<number>.json" in the folder "putaway" of the program's folder.
//
// The number comes from the service, so it never chooses the path: only
// ASCII letters, digits, ".", "_" and "-" stay as they are, every other byte
// of its UTF-8 form becomes "%XX" ("%" too, so two numbers never share a
// file), and a name Windows keeps for a device ("CON", "NUL", "COM1" ...)
// has its first letter encoded. An empty number has no draft.

#include <QJsonObject>
#include <QString>

namespace PutawayDraft {

// The folder, without a trailing "/".
QString folderPath();

// "<encoded number>.json"; empty for an empty number.
QString fileName(const QString &number);

// The draft's path inside folderPath(); empty when the number has none.
QString filePath(const QString &number);

// Writes the object as compact UTF-8 JSON in place of the earlier draft, all
// or nothing: a failure leaves the earlier draft as it was and gives the
// reason in *error.
bool save(const QString &number, const QJsonObject &draft, QString *error);

// The draft's text; empty when there is none or it cannot be read. A draft
// that is no JSON object is moved aside as "<file>.bad" (logged), and
// *damaged (may be null) says so, for the operator to be told.
QString read(const QString &number, bool *damaged = nullptr);

} // namespace PutawayDraft
