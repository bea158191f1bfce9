#pragma once
// Barcode drawing: Code 39 through the barcode font, Code 128 through the
// program's own encoder, behind one call with a type number.

#include <QString>

class QPainter;
class QRect;

namespace Varo_Barcode {

// Family name of the Code 39 barcode font shipped in the resources.
extern const QString code39FontFamily;

// Makes the shipped Code 39 font known to the application's font database.
// Call once after the application object exists; later calls only report
// whether the family is there. Drawing registers it on first use as well.
bool registerBarcodeFont();

// Types: 0 Code 39 by font, 1 / 2 / 3 Code 128 starting in set A / B / C.
// False, drawing nothing, for an empty rectangle or text; otherwise true,
// also when the text cannot be encoded or the type is unknown (nothing is
// drawn then).
bool drawBarcode(QPainter *painter, const QString &text, int type, const QRect &rect, int fontSize);

// The two ways of drawing, shared by both type numberings.
void drawCode39(QPainter *painter, const QString &text, const QRect &rect, int pointSize);
// set: 0 = A, 1 = B, 2 = C. Bars opaque black, spaces opaque white.
bool drawCode128(QPainter *painter, const QString &text, int set, const QRect &rect);

} // namespace Varo_Barcode
