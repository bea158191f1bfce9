/*
 * Draws text as a barcode into a rectangle, using Code 39 for type 3 and Code 128 for every other
 * type.
 */
#include "printing/Varo_Template.h"

#include "printing/Varo_Barcode.h"

#include <QRect>

bool Varo_Template::drawBarcode(QPainter *painter, const QRect &rect, int fontSize, const QString &text, int type)
{
    if (rect.isEmpty() || text.isEmpty())
        return false;
    if (type == 3)
        Varo_Barcode::drawCode39(painter, text, rect, fontSize);
    else
        Varo_Barcode::drawCode128(painter, text, type, rect);
    return true;
}
