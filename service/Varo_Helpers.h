#pragma once
// Shared free functions of every subsystem that need no widgets: JSON text,
// display texts for service values, page counts and the program's version.
// The cell-label builders and header helpers live with the widgets.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QFont;

namespace Varo_Helpers {

// The object parsed from the text's UTF-8 bytes; empty when it is not one.
QJsonObject jsonObjectFromText(const QString &text);
// Compact JSON text (no spaces or line breaks).
QString jsonObjectToText(const QJsonObject &object);
QString jsonArrayToText(const QJsonArray &array);

// "是" for JSON true, "否" for any other defined, non-null value, empty text
// for an undefined or null value.
QString yesNoText(const QJsonValue &value);

// Quantities and counts the service sends are JSON numbers. A window that
// counts pieces holds them in ints: countFits says whether it can, the
// value finite and, cut toward zero or rounded to the nearest, within an
// int (3000000000 and 1e12 are not: no count reaches them, and converting
// them would be undefined). wholePieces cuts toward zero without any
// conversion, so a total of any size adds up in a double, never wrapping
// (exact far past any real count).
bool countFits(double value);
double wholePieces(double value);

// Integer quotient rounded up; b must not be 0.
int ceilDiv(int a, int b);
// Page count of a paged list: 1 when either argument is 0.
int totalPages(int total, int pageSize);

// Chinese display name of an order, locator or invoice type code; a code not
// in the table (compared exactly) comes back unchanged.
QString typeDisplayName(const QString &code);

// Present and neither undefined nor null.
bool jsonHas(const QJsonObject &object, const QString &key);
// A JSON number that is a whole number an int holds, else 0 (a fraction,
// 3000000000, another type): never converted out of range.
int jsonInt(const QJsonValue &value);

// A service time (epoch milliseconds as decimal text) as local
// "yyyy-MM-dd hh:mm"; any other string unchanged; a non-string gives "".
QString jsonDateText(const QJsonValue &value);
QString msecsToMinuteText(qint64 msecs);

// The text elided on the right when it is at least `width` pixels wide in
// the font, else unchanged.
QString elideToWidth(const QFont &font, const QString &text, int width);

// The program's own version as "major.minor.build", each number reduced to
// its low 8 bits as the version resource reading always did.
QString fileVersionText();
QString fileVersionText(int major, int minor, int build);

} // namespace Varo_Helpers
