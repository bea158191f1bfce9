#pragma once
// Holder of the template print functions; never instantiated.

#include <QString>

class QPainter;
class QRect;

class Varo_Template
{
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
    static bool printPutawayOrder(const class PutawayHead &order, const QString &printerName, QString *error = nullptr);

    // ---- end of outbound order, barcode label and putaway list ----

    // ---- Carrier waybills: layout, server template, SF and JD ----

    // One field of an XML layout file: its box in device units of the
    // printer (the file's shift already added), its font and what it shows.
    struct LayoutItem
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int fontSize = 12;
        QString fontFamily;
        QString itemName;
    };

    // The items of the layout file of that name in the "template" folder
    // beside the program, in document order; empty when the file cannot be
    // read, is not well-formed XML or has no items.
    static QList<LayoutItem> readLayoutTemplate(const QString &fileName);

    // Each waybill printer paints one page and sends it to the named printer
    // (the record types are declared by their elaborated names here). They
    // return true only when the page went to the printer; false when the
    // order's carrier is unknown, no printer is named or the printer is
    // unknown, the layout cannot be read or has no items, the waybill's
    // barcode cannot be drawn (no or an unknown code set, or a number the set
    // cannot encode), a server template has nothing to print, or the page
    // cannot be painted, with the reason in *error and in the log. Everything
    // that depends on the order alone is checked before the printer opens.
    static bool printFreightOrderByLayout(const class FreightOrder &order, const QString &printerName,
                                          const QString &layoutFile, QString *error = nullptr);
    // On a page of the template's size, each enabled field of its
    // configuration at the field's box.
    static bool printFreightOrderByServerTemplate(const class FreightOrder &order, const QString &printerName,
                                                  const class PrintTemplate &printTemplate, QString *error = nullptr);
    // The fixed SF label on its form image; copiesType is the SF copy setting
    // ("2联", "3联", "3联(商品)"). templateName is not consulted.
    static bool printFreightOrder_SF(const class FreightOrder &order, const QString &printerName,
                                     const QString &templateName, const QString &copiesType, QString *error = nullptr);
    // The fixed two-part JD label; templateName and copiesType are not consulted.
    static bool printFreightOrder_JD(const class FreightOrder &order, const QString &printerName,
                                     const QString &templateName, const QString &copiesType, QString *error = nullptr);

    // ---- end of carrier waybills ----
};
