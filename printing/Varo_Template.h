#pragma once
// Holder of the template print functions; never instantiated.

#include <QString>

class QPainter;
class QRect;

class Varo_Template {
public:
    Varo_Template() = delete;

    // Types: 0 / 1 / 2 Code 128 starting in set A / B / C, 3 Code 39 by font.
    // False, drawing nothing, for an empty rectangle or text; otherwise true,
    // also when nothing could be drawn.
    static bool drawBarcode(QPainter *painter, const QRect &rect, int fontSize, const QString &text, int type);

    // ---- Outbound order, barcode label and putaway list ----

    // ---- end of outbound order, barcode label and putaway list ----

    // ---- Carrier waybills: layout, server template, SF and JD ----

    // ---- end of carrier waybills ----
};
