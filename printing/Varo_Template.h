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
    // (The record types are declared by their elaborated names here.)

    // The outbound order form through "outbound.html", one print job per
    // page of lines (the line count of print.config per page). These print
    // functions return true only when everything was handed to the printer;
    // false when no printer is named, the printer is unknown, the template
    // did not load or a page could not be printed, with the reason for the
    // operator in *error.
    static bool printOutboundOrderHtml(const class OutboundHead &order, const QString &printerName,
                                       QString *error = nullptr);

    // One label carrying number as a Code 39 barcode.
    static bool printBarcodeLabel(const QString &number, const QString &printerName, QString *error = nullptr);

    // The putaway list of one order through "putaway.html", one print job.
    static bool printPutawayOrder(const class PutawayHead &order, const QString &printerName,
                                  QString *error = nullptr);

    // ---- end of outbound order, barcode label and putaway list ----

    // ---- Carrier waybills: layout, server template, SF and JD ----

    // ---- end of carrier waybills ----
};
