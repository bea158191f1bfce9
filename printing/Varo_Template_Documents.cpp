#include "printing/Varo_Template.h"

#include "printing/PrinterPort.h"
#include "printing/Varo_PrintUnits.h"
#include "service/records/OutboundHead.h"
#include "service/records/PutawayHead.h"

#include <QPainter>
#include <QtDebug>

namespace {

bool fail(QString *error, const QString &reason)
{
    qWarning().noquote() << reason;
    if (error)
        *error = reason;
    return false;
}

bool notYet(QString *error) { return fail(error, QStringLiteral("该单据打印尚不可用!")); }

} // namespace

bool Varo_Template::printOutboundOrderHtml(const OutboundHead &, const QString &, QString *error)
{
    return notYet(error);
}

bool Varo_Template::printBarcodeLabel(const QString &number, const QString &printerName, QString *error)
{
    std::unique_ptr<QPrinter> printer = PrinterPort::open(printerName, error, QPrinter::ScreenResolution);
    if (!printer)
        return false;
    QPainter painter;
    if (!painter.begin(printer.get()))
        return fail(error, QStringLiteral("打印机\"%1\"无法开始打印标签\"%2\"!").arg(printerName, number));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // An empty number draws nothing; the blank label still goes out.
    drawBarcode(&painter, QRect(5, 8, mmToPixelX(printer.get(), 55), 99999), 26, number, 3);
    if (!painter.end())
        return fail(error, QStringLiteral("打印机\"%1\"打印标签\"%2\"失败!").arg(printerName, number));
    return true;
}

bool Varo_Template::printPutawayOrder(const PutawayHead &, const QString &, QString *error)
{
    return notYet(error);
}
