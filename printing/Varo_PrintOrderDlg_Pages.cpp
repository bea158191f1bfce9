// Filling the HTML pages of pick lists and outbound orders: which template,
// how the lines are paged, and the calls each page receives.

#include "printing/Varo_HtmlPage.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_PrintOrderDlg.h"
#include "service/Varo_Helpers.h"
#include "service/records/FreightOrder.h"

#include <QDateTime>
#include <QUrl>
#include <QWebView>
#include <QtDebug>

namespace PrintOrder {

namespace {

// The running quantity total keeps whole pieces only, cut after each line;
// in a double, so that no quantity makes it wrap.
double addQuantity(double total, double quantity)
{
    return Varo_Helpers::wholePieces(total + quantity);
}

// Rounds to the nearest whole number, for example 2.6 gives "3".
QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

// Both numbers are 1-based, for example page 2 of 3.
QString pageText(int page, int pages)
{
    return QStringLiteral("第%1页/共%2页").arg(page).arg(pages);
}

// Limits the remark to eight lines that end in an ellipsis.
const QString kTipsStyle = QStringLiteral("document.getElementById('tips').style.overflow='hidden';"
                                          "document.getElementById('tips').style.textOverflow='ellipsis';  "
                                          "document.getElementById('tips').style.display= '-webkit-box';"
                                          "document.getElementById('tips').style.webkitLineClamp = '8';"
                                          "document.getElementById('tips').style.webkitBoxOrient='vertical'");

// Fills the header fields of one pick-list page. It is called for every page, after that page's
// lines are added.
void fillPickingPage(QWebView *view, const Picking &picking)
{
    using Page = Varo_HtmlPage;
    Page::call(view, QStringLiteral("addItem1"), {picking.number()});
    Page::call(view, QStringLiteral("addItem2"), {picking.outboundNumber()});
    Page::call(view, QStringLiteral("addItem3"), {picking.pickingBoxLabel()});
    Page::call(view, QStringLiteral("addItem4"), {picking.ownerUserName()});
    // addItem5 and addItem9 are called only for a non-empty value, so an empty value leaves the
    // template's field untouched.
    if (!picking.freightOrderNumber().isEmpty())
        Page::call(view, QStringLiteral("addItem5"), {picking.freightOrderNumber()});
    Page::evaluate(view, kTipsStyle);
    // The remark travels percent-encoded; the page decodes it.
    const QString remark = QString::fromLatin1(QUrl::toPercentEncoding(picking.remark()));
    Page::evaluate(view, QStringLiteral("addItem6(decodeURIComponent(%1))").arg(jsString(remark)));
    // This is the time of filling, not the picking's creation time, which goes to addItem8.
    Page::call(view, QStringLiteral("addItem7"),
               {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss"))});
    Page::call(view, QStringLiteral("addItem8"), {Varo_Helpers::jsonDateText(picking.creationTime())});
    if (!picking.number().isEmpty())
        Page::call(view, QStringLiteral("addItem9"), {picking.number()});
}

} // namespace

// Each picking gets totalPages(n, perPage) pages of its template. Lines are placed by slot index,
// perPage slots per page, so skipped child lines can leave a page with fewer listed rows.
QVector<QWebView *> Varo_PrintOrderDlg::fillPickingOrder(const QVector<Picking> &pickings)
{
    using Page = Varo_HtmlPage;
    const int perPage = pickingOrderLinesPerPage();
    QVector<QWebView *> views;
    for (const Picking &picking : pickings) {
        const QList<PickingLine> lines = picking.pickingLineList();
        const int n = lines.size();
        const int pages = Varo_Helpers::totalPages(n, perPage);
        // The type "MERGE" chooses the merge template; any other type, including an empty one,
        // chooses the plain template.
        const QString file = picking.type() == QLatin1String("MERGE") ? QStringLiteral("picking_send_merge.html")
                                                                      : QStringLiteral("picking_send.html");
        // row counts only listed lines and runs on across pages. total also runs on, so each
        // page's count is the sum up to that page, but only the last page shows it.
        int row = 1;
        double total = 0;
        for (int page = 0; page < pages; ++page) {
            qDebug().noquote() << "Pick list page" << Page::templateUrl(file).toString();
            QWebView *view = Page::load(file, true);
            if (page != pages - 1)
                Page::call(view, QStringLiteral("hideItemCount"));
            // Slots run from page*perPage up to (page+1)*perPage, cut at n; for example, perPage 4
            // with 10 lines gives slots 0–3, 4–7 and 8–9.
            for (int j = page * perPage; j < n && j < (page + 1) * perPage; ++j) {
                const PickingLine &line = lines.at(j);
                // A line with a parent line is part of it: it keeps its
                // place on the page but is not listed.
                if (line.parentId().toULongLong() != 0)
                    continue;
                QString name = line.itemName();
                // Carriage returns and line feeds are removed so the name reaches the page as one
                // line of text.
                name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
                Page::call(view, QStringLiteral("addItem"),
                           {QString::number(row), line.fromLocatorName(), line.itemNumber(), line.itemSpecCode(),
                            line.itemSpecName(), name, line.itemUom(), line.lotNumber(), wholeNumber(line.quantity())});
                total = addQuantity(total, line.quantity());
                ++row;
            }
            fillPickingPage(view, picking);
            Page::call(view, QStringLiteral("setItemCount"), {wholeNumber(total)});
            Page::call(view, QStringLiteral("setPage"), {pageText(page + 1, pages)});
            // The stored freight numbers are comma-separated. They are shown on the last page
            // only, rejoined with a comma and a space.
            if (page == pages - 1 && !picking.freightOrderNumber().isEmpty()) {
                const QStringList numbers = picking.freightOrderNumber().split(QLatin1Char(','));
                Page::call(view, QStringLiteral("setFreightNumberList"),
                           {QStringLiteral("物流单号：") + numbers.join(QStringLiteral(", "))});
            }
            views.append(view);
        }
    }
    return views;
}

QVector<QWebView *> Varo_PrintOrderDlg::fillOutboundOrder(const QVector<OutboundHead> &heads)
{
    using Page = Varo_HtmlPage;
    // At least 1, since outboundOrderLinesPerPage replaces smaller counts.
    const int first = outboundOrderLinesPerPage();
    // Later pages have no address block and take four lines more.
    const int next = first + 4;
    QVector<QWebView *> views;
    for (const OutboundHead &head : heads) {
        const QList<OutboundLine> lines = head.outboundLineList();
        const int n = lines.size();
        // One page when all lines fit on the first, including an order with no lines, which still
        // prints one page.
        const int pages = n <= first ? 1 : 1 + Varo_Helpers::ceilDiv(n - first, next);
        // Built once per order; every page of the order repeats the same header values.
        const FreightOrder freight(head.freightOrder());
        // The address parts are joined without separators.
        const QString address = freight.shipToProvinceName() + freight.shipToCityName() + freight.shipToDistrictName()
                                + freight.shipToTownName() + freight.shipToAddress();
        double total = 0;
        for (int page = 0; page < pages; ++page) {
            QWebView *view =
                Page::load(page == 0 ? QStringLiteral("outbound.html") : QStringLiteral("outbound_next.html"));
            if (page != pages - 1)
                Page::call(view, QStringLiteral("hideItemCount"));
            const int begin = page == 0 ? 0 : first + (page - 1) * next;
            const int end = qMin(n, page == 0 ? first : first + page * next);
            for (int j = begin; j < end; ++j) {
                const OutboundLine &line = lines.at(j);
                // The row number j+1 counts across pages, so the second page of that example
                // starts at 5.
                Page::call(view, QStringLiteral("addItem"),
                           {QString::number(j + 1), line.itemNumber(), line.itemSpecCode(), line.itemName(),
                            line.itemSpecName(), QString::number(line.unitPrice(), 'f', 2),
                            wholeNumber(line.quantity())});
                // The running total carries over between pages; with hideItemCount on earlier
                // pages, only the last page shows it.
                total = addQuantity(total, line.quantity());
            }
            Page::call(view, QStringLiteral("setBatchNumber"), {head.batchNumber()});
            Page::call(view, QStringLiteral("setOrderNumber"), {head.number()});
            // The out date is the date of filling and is the same on every page.
            Page::call(view, QStringLiteral("setOutTime"),
                       {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
            Page::call(view, QStringLiteral("setCustomer"), {head.customerName()});
            Page::call(view, QStringLiteral("setReceiver"), {freight.shipToContactName()});
            Page::call(view, QStringLiteral("setShopPhone"), {freight.shipFromContactPhone()});
            Page::call(view, QStringLiteral("setReceiverPhone"), {freight.shipToContactPhone()});
            Page::call(view, QStringLiteral("setAddress"), {address});
            Page::call(view, QStringLiteral("setTips"), {freight.sourceSummary()});
            Page::call(view, QStringLiteral("setItemCount"), {wholeNumber(total)});
            Page::call(view, QStringLiteral("setPlatformNumber"), {head.platformNumber()});
            Page::call(view, QStringLiteral("setShopName"), {freight.shopName()});
            Page::call(view, QStringLiteral("setPage"), {pageText(page + 1, pages)});
            views.append(view);
        }
    }
    return views;
}

} // namespace PrintOrder
