#pragma once
// What the waybill printers share: the carrier of an order, its barcode, the
// receiver and sender texts, and one painted page on a named printer.

#include "printing/Code128Encoder.h"
#include "printing/Varo_Template.h"

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <memory>
#include <optional>

class Carrier;
class FreightOrder;
class QPageSize;

using LayoutItem = Varo_Template::LayoutItem;

// Draws one text of a layout file at its item's place: the item's font size
// (below 1 keeps the painter's size) and family become the painter's font,
// and the text is drawn top-left into the item's box, wrapping anywhere and
// clipped; a width or height below 1 counts as 9999.
void drawLayoutItem(QPainter *painter, const QString &text, const LayoutItem &item);

namespace waybill {

// The first carrier of carrierList with the order's carrier id.
std::optional<Carrier> findCarrier(const FreightOrder &order);
// The same; none, with the reason recorded as refuse() does, when the list
// has no such carrier.
std::optional<Carrier> listedCarrier(const FreightOrder &order, QString *error);

// The carrier's Code 128 set for waybill numbers: "sysCarrier" → "codeOrder".
QString codeOrder(const Carrier &carrier);

// Encodes the number starting in the code set "128A", "128B" or "128C".
// False, with the reason for the operator in *error and the log, when the
// code set is none of them or the set cannot encode the number exactly: a
// waybill whose barcode cannot be drawn is not printed at all.
bool encodeNumber(Code128Encoder &encoder, const QString &codeSet, const QString &number, QString *error);

// Bars opaque black, spaces opaque white, filling the box.
void paintBarcode(QPainter *painter, const Code128Encoder &encoder, const QRect &box);

// Composed texts of the painted labels.
QString receiver(const FreightOrder &order);        // name, blank, phone
QString receiverAddress(const FreightOrder &order); // country … town, address
QString sender(const FreightOrder &order);          // name, blank, phone
QString senderAddress(const FreightOrder &order);   // country … district, address (no town)

// Records the reason a waybill was not printed: into *error when given, and
// into the log. Returns false for the caller to return.
bool refuse(QString *error, const QString &reason);

// One painted page on a named printer: the printer in screen-resolution mode
// from the printer port, a painter with antialiased lines, text and pixmaps
// and the font "微软雅黑" at 12 points.
class Page
{
public:
    // False, with the reason, when the printer is unknown or cannot be painted on.
    bool begin(const QString &printerName, const QPageSize *pageSize, QString *error);
    // Ends the painter, which sends the page; false when that failed.
    bool finish(QString *error);

    QPainter *painter() { return &m_painter; }

    // A box given in millimetres, in device pixels.
    QRect mm(int x, int y, int width, int height) const;
    // Text into a box (device pixels, see mm()) in "微软雅黑" at the given
    // size, wrapping anywhere and clipped to the box.
    void text(const QRect &box, int pointSize, bool bold, Qt::Alignment alignment, const QString &text);
    // Draws the image scaled and smoothed onto the page's top-left
    // width × height millimetres; a null image draws nothing.
    void background(const QImage &image, int widthMm, int heightMm);

private:
    QString m_printerName;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
};

// The images of the painted carrier forms, from the program's resources.
QImage formImage(const QString &path);

} // namespace waybill
