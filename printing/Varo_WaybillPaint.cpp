/*
 * Provides the shared pieces of waybill printing: finding an order's carrier, encoding and
 * painting its Code 128 barcode, composing the receiver and sender texts, and painting one page on
 * a named printer. A Page is used in order: begin() opens the printer and starts the painter, then
 * mm(), text(), background() and painter() draw, and finish() ends the painter and checks the
 * printer. Every refusal goes through refuse(), so each failure is logged and also handed to the
 * caller's error text when one is given. Form images come from a resource library that is
 * registered once, on the first formImage() call.
 */
#include "printing/Varo_WaybillPaint.h"

#include "printing/PrinterPort.h"
#include "printing/Varo_PrintUnits.h"
#include "service/Varo_Session.h"
#include "service/records/Carrier.h"
#include "service/records/FreightOrder.h"

#include <QImage>
#include <QPageSize>
#include <QtDebug>

// Font family of every Page font: begin() makes it the painter's default, and text() builds each
// font from it.
static const QString kWaybillFont = QStringLiteral("微软雅黑");

// Returns true only so that the result can initialise a function-local static in formImage(),
// which runs the registration exactly once.
static bool initWaybillForms()
{
    // The resource lives in a static library: its registration must be
    // pulled in by name (and outside any namespace).
    Q_INIT_RESOURCE(waybillforms);
    return true;
}

void drawLayoutItem(QPainter *painter, const QString &text, const LayoutItem &item)
{
    // Starts from the painter's current font, so its weight, italic and other settings carry over
    // and only the size and family are replaced.
    QFont font = painter->font();
    // QFont refuses sizes below 1 anyway; asking would only log a warning.
    if (item.fontSize >= 1)
        font.setPointSize(item.fontSize);
    font.setFamily(item.fontFamily);
    painter->setFont(font);
    // Both limits are in the painter's units, so 9999 makes the box reach well past any page edge.
    const int width = item.width < 1 ? 9999 : item.width;
    const int height = item.height < 1 ? 9999 : item.height;
    painter->drawText(QRect(item.x, item.y, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
}

namespace waybill {

// Linear scan of carrierList with an exact, case-sensitive id match; the carrier is returned by
// value.
std::optional<Carrier> findCarrier(const FreightOrder &order)
{
    const QString carrierId = order.carrierId();
    for (const Carrier &carrier : carrierList)
        if (carrier.id() == carrierId)
            return carrier;
    return std::nullopt;
}

std::optional<Carrier> listedCarrier(const FreightOrder &order, QString *error)
{
    // Returns exactly what findCarrier() found; the refusal text names the order number and the
    // carrier id it searched for.
    std::optional<Carrier> carrier = findCarrier(order);
    if (!carrier)
        refuse(error,
               QStringLiteral("运单%1的承运商(%2)不在承运商列表里,无法打印!").arg(order.number(), order.carrierId()));
    return carrier;
}

QString codeOrder(const Carrier &carrier)
{
    // A missing key yields an empty object and then an empty string, so encodeNumber() refuses
    // with its "no code set" message.
    return carrier.toJson()
        .value(QStringLiteral("sysCarrier"))
        .toObject()
        .value(QStringLiteral("codeOrder"))
        .toString();
}

bool encodeNumber(Code128Encoder &encoder, const QString &codeSet, const QString &number, QString *error)
{
    Code128Encoder::CodeSet set;
    // Exact, case-sensitive match: "128c" or " 128C" falls into the refusal, and an empty set gets
    // its own message.
    if (codeSet == QLatin1String("128A"))
        set = Code128Encoder::SetA;
    else if (codeSet == QLatin1String("128B"))
        set = Code128Encoder::SetB;
    else if (codeSet == QLatin1String("128C"))
        set = Code128Encoder::SetC;
    else
        return refuse(error,
                      codeSet.isEmpty()
                          ? QStringLiteral("承运商没有设置条码类型(128A/128B/128C),无法打印运单%1的条码!").arg(number)
                          : QStringLiteral("承运商的条码类型\"%1\"不是128A/128B/128C,无法打印运单%2的条码!")
                                .arg(codeSet, number));
    // The encoder receives the number as UTF-8 bytes, so a number it cannot hold in the chosen set
    // fails here rather than printing a wrong barcode.
    if (!encoder.encode(set, number.toUtf8().constData()))
        return refuse(error, QStringLiteral("运单号%1不能按条码类型%2编码,无法打印条码!").arg(number, codeSet));
    return true;
}

void paintBarcode(QPainter *painter, const Code128Encoder &encoder, const QRect &box)
{
    encoder.paint(painter, box, QColor(0, 0, 0, 255), QColor(255, 255, 255, 255));
}

QString receiver(const FreightOrder &order)
{
    // The blank is always inserted, so an empty name still gives a leading blank before the phone.
    return order.shipToContactName() + QLatin1Char(' ') + order.shipToContactPhone();
}

QString receiverAddress(const FreightOrder &order)
{
    // The parts are joined with no separator, as the address fields are expected to read on as one
    // line.
    return order.shipToCountryName() + order.shipToProvinceName() + order.shipToCityName() + order.shipToDistrictName()
           + order.shipToTownName() + order.shipToAddress();
}

QString sender(const FreightOrder &order)
{
    return order.shipFromContactName() + QLatin1Char(' ') + order.shipFromContactPhone();
}

QString senderAddress(const FreightOrder &order)
{
    return order.shipFromCountryName() + order.shipFromProvinceName() + order.shipFromCityName()
           + order.shipFromDistrictName() + order.shipFromLocationAddress();
}

bool refuse(QString *error, const QString &reason)
{
    // Logged even when error is null, so callers that pass no error text still leave a trace.
    qWarning().noquote() << reason;
    if (error)
        *error = reason;
    return false;
}

bool Page::begin(const QString &printerName, const QPageSize *pageSize, QString *error)
{
    QString reason;
    // Stored before the printer is opened, so that finish() can name the printer in its message.
    m_printerName = printerName;
    // A null pageSize leaves the page size to the port's plain open call.
    m_printer = pageSize ? PrinterPort::open(printerName, *pageSize, &reason) : PrinterPort::open(printerName, &reason);
    if (!m_printer) {
        // The port has logged why.
        if (error)
            *error = reason;
        return false;
    }
    // On this failure the printer stays open in m_printer; the message names the printer.
    if (!m_painter.begin(m_printer.get()))
        return refuse(error, QStringLiteral("打印机\"%1\"无法打印,请检查打印机!").arg(printerName));
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    QFont font = m_painter.font();
    font.setPointSize(12);
    font.setFamily(kWaybillFont);
    m_painter.setFont(font);
    return true;
}

bool Page::finish(QString *error)
{
    // Needs a successful begin(), since m_printer is dereferenced here. Either a failed end() or a
    // printer left in its error state counts as failure.
    if (!m_painter.end() || m_printer->printerState() == QPrinter::Error)
        return refuse(error, QStringLiteral("打印机\"%1\"打印失败,请检查打印机!").arg(m_printerName));
    return true;
}

QRect Page::mm(int x, int y, int width, int height) const
{
    // The conversion uses the open printer's resolution, so mm() is meaningful only after begin().
    return Varo_PrintUnits::mmToPixel(m_printer.get(), QRect(x, y, width, height));
}

void Page::text(const QRect &box, int pointSize, bool bold, Qt::Alignment alignment, const QString &text)
{
    // A fresh font on each call: unlike drawLayoutItem(), nothing of the previous font carries
    // over.
    QFont font(kWaybillFont);
    font.setPointSize(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    m_painter.setFont(font);
    // The caller's alignment is combined with wrap-anywhere, so long numbers break even where they
    // have no spaces.
    m_painter.drawText(box, int(alignment) | Qt::TextWrapAnywhere, text);
}

void Page::background(const QImage &image, int widthMm, int heightMm)
{
    if (!image.isNull())
        m_painter.drawImage(mm(0, 0, widthMm, heightMm), image);
}

QImage formImage(const QString &path)
{
    // The static is initialised once, and thread-safely, on the first call, so later calls skip
    // the registration.
    static const bool registered = initWaybillForms();
    Q_UNUSED(registered)
    const QImage image(path);
    // The null image is still returned; background() then draws nothing, and the waybill prints
    // without its form.
    if (image.isNull())
        qWarning().noquote() << QStringLiteral("Waybill form image %1 is missing; printed without it").arg(path);
    return image;
}

} // namespace waybill
