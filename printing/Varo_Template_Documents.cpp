/*
 * Prints the outbound order form and the putaway list by filling HTML templates through named page
 * functions and printing the loaded view, and prints a single Code 39 label straight through a
 * painter. fail logs a reason and hands it to the caller. printPage checks that the view loaded,
 * opens the printer and prints, freeing the view when it returns. The outbound form builds one
 * view and one print job per page of lines, so a failure stops the later pages after the earlier
 * ones have already been sent.
 */
#include "printing/Varo_Template.h"

#include "printing/PrinterPort.h"
#include "printing/Varo_HtmlPage.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_PrintUnits.h"
#include "service/Varo_Helpers.h"
#include "service/records/FreightOrder.h"
#include "service/records/OutboundHead.h"
#include "service/records/PutawayHead.h"
#include "service/records/PutawayLine.h"

#include <QDate>
#include <QDateTime>
#include <QPainter>
#include <QWebView>
#include <QtDebug>

#include <memory>

namespace {

// Logs the reason as a warning and copies it into *error when error is given. It returns false, so
// callers can return its result directly.
bool fail(QString *error, const QString &reason)
{
    qWarning().noquote() << reason;
    if (error)
        *error = reason;
    return false;
}

// Calls each page function with its one text, in turn.
void callEach(QWebView *view, const QList<QPair<QString, QString>> &calls)
{
    for (const auto &call : calls)
        Varo_HtmlPage::call(view, call.first, {call.second});
}

// Two decimals: 12.5 gives "12.50".
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// No decimals, rounded: 2.6 gives "3".
QString whole(double value)
{
    return QString::number(value, 'f', 0);
}

// Prints one loaded page as its own job and releases the view.
bool printPage(std::unique_ptr<QWebView> view, const QString &fileName, const QString &printerName,
               const QString &document, QString *error)
{
    // A template that did not load is reported with its file name before any printer is opened.
    if (!Varo_HtmlPage::isLoaded(view.get()))
        return fail(error, QStringLiteral("打印模板\"%1\"无法加载,%2未打印!").arg(fileName, document));
    // On failure this returns false without writing *error itself.
    std::unique_ptr<QPrinter> printer = PrinterPort::open(printerName, error, QPrinter::ScreenResolution);
    if (!printer)
        return false;
    if (!Varo_HtmlPage::print(view.get(), printer.get()))
        return fail(error, QStringLiteral("打印机\"%1\"打印%2失败!").arg(printerName, document));
    return true;
}

} // namespace

bool Varo_Template::printOutboundOrderHtml(const OutboundHead &order, const QString &printerName, QString *error)
{
    // The printer name is checked before any template is loaded, so a missing or unknown printer
    // costs no work.
    if (!PrinterPort::check(printerName, error))
        return false;

    const QString fileName = QStringLiteral("outbound.html");
    const int perPage = outboundOrderLinesPerPage();
    const QList<OutboundLine> lines = order.outboundLineList();
    const int count = lines.size();
    // The page count comes from the line count and the configured lines per page; the loop below
    // makes one job per page.
    const int pages = Varo_Helpers::totalPages(count, perPage);
    const FreightOrder freight(order.freightOrder());
    // The address parts are joined without separators, from province down to street address.
    const QString address = freight.shipToProvinceName() + freight.shipToCityName() + freight.shipToDistrictName()
                            + freight.shipToTownName() + freight.shipToAddress();

    for (int page = 0; page < pages; ++page) {
        // A fresh view per page keeps the rows of one page out of the next.
        std::unique_ptr<QWebView> view(Varo_HtmlPage::load(fileName));
        QWebView *v = view.get();
        // Both totals restart on each page, so the amount and quantity fields show that page's
        // lines only.
        double amount = 0;
        double quantity = 0; // whole pieces after each line; never wraps
        for (int i = page * perPage; i < count && i < (page + 1) * perPage; ++i) {
            const OutboundLine &line = lines.at(i);
            // The first value is the 1-based position in the whole order, so page 2 at 10 per page
            // starts at 11.
            Varo_HtmlPage::call(v, QStringLiteral("addItem"),
                                {QString::number(i + 1), line.itemNumber(), line.itemSpecCode(), line.itemName(),
                                 line.itemSpecName(), money(line.unitPrice()), whole(line.quantity())});
            // The amount uses the unrounded quantity times the unit price; only the total is
            // rounded, by money, to two decimals.
            amount += line.quantity() * line.unitPrice();
            // wholePieces is applied to the running sum after each line, not once at the end.
            quantity = Varo_Helpers::wholePieces(quantity + line.quantity());
        }
        // The page's fields in the order the page expects them.
        callEach(v, {{QStringLiteral("addItem1"), order.batchNumber()},
                     {QStringLiteral("addItem2"), order.number()},
                     {QStringLiteral("addItem3"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("addItem5"), order.memberName()},
                     {QStringLiteral("addItem6"), freight.shipToContactName()},
                     {QStringLiteral("addItem4"), freight.shipFromContactPhone()},
                     {QStringLiteral("addItem7"), freight.shipToContactPhone()},
                     {QStringLiteral("addItem8"), address},
                     {QStringLiteral("addItem9"), freight.sourceSummary()},
                     {QStringLiteral("addItem10"), QString::number(quantity, 'f', 0)},
                     {QStringLiteral("addItem11"), money(amount)},
                     {QStringLiteral("addItem12"), money(freight.originalFreightFee())},
                     {QStringLiteral("addItem13"), money(freight.paidAmount())},
                     {QStringLiteral("setPage"), QStringLiteral("第%1页/共%2页").arg(page + 1).arg(pages)}});
        // The page number goes into the document name, so a failure message tells which page did
        // not print.
        const QString document = QStringLiteral("出库单\"%1\"第%2页").arg(order.number()).arg(page + 1);
        // The first page that fails stops the loop and returns false; the pages before it have
        // already gone to the printer.
        if (!printPage(std::move(view), fileName, printerName, document, error))
            return false;
    }
    return true;
}

bool Varo_Template::printBarcodeLabel(const QString &number, const QString &printerName, QString *error)
{
    // In ScreenResolution mode the printer's device units follow the screen's resolution, so the
    // fixed offsets below and the 55 mm width are in those units.
    std::unique_ptr<QPrinter> printer = PrinterPort::open(printerName, error, QPrinter::ScreenResolution);
    if (!printer)
        return false;
    QPainter painter;
    // If the painter cannot begin on the printer, the label fails with a reason naming the printer
    // and the number.
    if (!painter.begin(printer.get()))
        return fail(error, QStringLiteral("打印机\"%1\"无法开始打印标签\"%2\"!").arg(printerName, number));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // An empty number draws nothing; the blank label still goes out.
    drawBarcode(&painter, QRect(5, 8, Varo_PrintUnits::mmToPixelX(printer.get(), 55), 99999), 26, number, 3);
    // end() finishes the page. If it fails, the label counts as not printed.
    if (!painter.end())
        return fail(error, QStringLiteral("打印机\"%1\"打印标签\"%2\"失败!").arg(printerName, number));
    return true;
}

bool Varo_Template::printPutawayOrder(const PutawayHead &order, const QString &printerName, QString *error)
{
    // The printer name is checked before the template is loaded.
    if (!PrinterPort::check(printerName, error))
        return false;

    const QString fileName = QStringLiteral("putaway.html");
    // All lines go into one view, so the whole list is a single print job, whatever its length.
    std::unique_ptr<QWebView> view(Varo_HtmlPage::load(fileName));
    QWebView *v = view.get();
    // The lines come straight from the order's JSON. A missing "putawayLineList" gives an empty
    // array, and the list prints with no rows.
    const QJsonArray lines = order.get(QStringLiteral("putawayLineList")).toArray();
    for (int i = 0; i < lines.size(); ++i) {
        const PutawayLine line(lines.at(i).toObject());
        // The first value is the line's 1-based position in the list.
        Varo_HtmlPage::call(v, QStringLiteral("addItem"),
                            {QString::number(i + 1), line.itemNumber(), line.itemSpecCode(), line.itemName(),
                             line.itemUom(), whole(line.quantity()), line.toLocatorName(), line.lotNumber()});
    }
    // Between asterisks the numbers take the form a Code 39 font draws.
    const QString starredNumber = QLatin1Char('*') + order.number() + QLatin1Char('*');
    // The starred order number fills both addItem1 and addItem7, and the starred inbound order
    // number fills addItem2. The print time is given to the second; the post time goes through
    // jsonDateText.
    callEach(
        v, {{QStringLiteral("addItem1"), starredNumber},
            {QStringLiteral("addItem2"), QLatin1Char('*') + order.inboundOrderNumber() + QLatin1Char('*')},
            {QStringLiteral("addItem3"), order.ownerUserName()},
            {QStringLiteral("addItem4"), Varo_Helpers::typeDisplayName(order.type())},
            {QStringLiteral("addItem5"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss"))},
            {QStringLiteral("addItem6"), Varo_Helpers::jsonDateText(order.postTime())},
            {QStringLiteral("addItem7"), starredNumber}});
    // The release of the view and any failure message are left to printPage.
    return printPage(std::move(view), fileName, printerName, QStringLiteral("上架单\"%1\"").arg(order.number()), error);
}
