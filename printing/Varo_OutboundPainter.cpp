#include "printing/Varo_OutboundPainter.h"

#include "printing/PrinterPort.h"
#include "service/LogMask.h"
#include "service/Varo_Helpers.h"
#include "service/records/FreightOrder.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QtDebug>

#include <cmath>
#include <functional>
#include <memory>

namespace PrintOrder {

namespace {

const int centred = Qt::AlignTop | Qt::AlignHCenter | Qt::TextWrapAnywhere;
const int left = Qt::AlignTop | Qt::AlignLeft | Qt::TextWrapAnywhere;
const int plain = 0;

// The 102 mm roll is drawn as if its page had no end.
const int unlimitedHeight = 1410065407;
// A continuous roll's page: long enough for any order.
const double endlessPageMm = 99999;
// Paper left below the last line of a measured page.
const double tearOffMarginMm = 8;

QString rule()
{
    return QString(102, QLatin1Char('-'));
}

QFont songFont(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(false);
    return font;
}

enum class Roll { Narrow, Wide };

// The four columns of the goods table; each one starts at the previous one's
// right edge.
struct Columns
{
    QRect itemNumber, itemName, itemSpecCode, quantity;

    void place(Roll roll, int width, int height, int y)
    {
        // The columns' order across the page differs between the rolls.
        QRect *order[4] = {&itemNumber, &itemName, &itemSpecCode, &quantity};
        int shares[4] = {4, 3, 2, 1};
        if (roll == Roll::Wide) {
            order[1] = &itemSpecCode;
            order[2] = &itemName;
            shares[1] = 2;
            shares[2] = 3;
        }
        int x = 0;
        for (int i = 0; i < 4; ++i) {
            *order[i] = QRect(x, y, width * shares[i] / 10, height);
            x = order[i]->right();
        }
    }
};

// One order on one printer job: the running rectangle R of the last text
// drawn, from which the next element is placed.
class OrderPage
{
public:
    // paintSize is the printable area of the page, where painting starts;
    // newPage (paged mode only) starts the next page.
    OrderPage(QPainter &painter, const QSize &paintSize, Roll roll, bool paged, std::function<bool()> newPage = {})
        : m_painter(painter)
        , m_newPage(std::move(newPage))
        , m_roll(roll)
        , m_paged(paged)
    {
        m_page = QRect(QPoint(0, 0), paintSize);
        m_width = m_page.width();
        m_height = roll == Roll::Wide ? unlimitedHeight : m_page.height();
        m_r = m_page;
        m_r.setBottom(0);
    }

    bool paint(const OutboundHead &head)
    {
        m_painter.setFont(songFont(8));
        const FreightOrder freight(head.freightOrder());
        if (m_roll == Roll::Narrow)
            narrowHeader(head, freight);
        else
            wideHeader(head, freight);
        columnHeader();

        // Whole pieces after each line, in a double: no quantity makes it wrap.
        double total = 0;
        for (const OutboundLine &line : head.outboundLineList()) {
            if (!goodsLine(line))
                return false;
            total = Varo_Helpers::wholePieces(total + line.quantity());
        }

        m_r.setBottom(m_r.bottom() + 5);
        if (m_roll == Roll::Narrow) {
            draw(0, m_r.bottom() + 10, left, QStringLiteral("留言: ") + freight.sourceSummary());
            return true;
        }
        const QString sum = QStringLiteral("商品数量: ") + QString::number(total, 'f', 0);
        if (m_paged) {
            const QRect needed = m_painter.boundingRect(QRect(0, m_r.bottom() + 10, m_width, m_height), left, sum);
            qDebug() << "order total" << needed << "page" << m_page;
            if (needed.bottom() > m_page.bottom() - 10 && !breakPage())
                return false;
        }
        draw(0, m_r.bottom() + 10, left, sum);
        return true;
    }

    // The lowest device row that the order's texts reached.
    int bottom() const { return m_r.bottom(); }

private:
    void draw(int x, int y, int flags, const QString &text)
    {
        m_painter.drawText(QRect(x, y, m_width, m_height), flags, text, &m_r);
    }

    // Shares the top line of the element drawn just before.
    void drawRightHalf(const QString &text) { draw(int(m_width / 1.8), m_r.top(), left, text); }

    void title()
    {
        m_painter.setFont(songFont(12, true));
        draw(0, m_r.bottom() + 5, centred, QStringLiteral("出库单"));
        m_painter.setFont(songFont(8));
        m_r.setBottom(m_r.bottom() + 5);
    }

    void narrowHeader(const OutboundHead &head, const FreightOrder &freight)
    {
        title();
        m_painter.setFont(songFont(10, true));
        draw(0, m_r.bottom() + 10, left, QStringLiteral("运单号: ") + head.freightOrderNumber());
        draw(0, m_r.bottom() + 10, left, QStringLiteral("收件人: ") + freight.shipToContactName());
        m_painter.setFont(songFont(8));
        draw(0, m_r.bottom() + 5, plain, rule());
    }

    void wideHeader(const OutboundHead &head, const FreightOrder &freight)
    {
        title();
        draw(0, m_r.bottom() + 10, left, QStringLiteral("单据编号: ") + head.number());
        qDebug().noquote() << "outbound order" << LogMask::maskedText(head.text());
        drawRightHalf(QStringLiteral("出库日期: ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        draw(0, m_r.bottom() + 10, left, QStringLiteral("店铺电话: ") + freight.shipFromContactPhone());
        drawRightHalf(QStringLiteral("会员: ") + head.customerName());
        draw(0, m_r.bottom() + 10, left, QStringLiteral("收件人: ") + freight.shipToContactName());
        drawRightHalf(QStringLiteral("电话: ") + freight.shipToContactPhone());
        draw(0, m_r.bottom() + 10, left,
             QStringLiteral("地址: ") + freight.shipToCountryName() + freight.shipToProvinceName()
                 + freight.shipToCityName() + freight.shipToDistrictName() + freight.shipToTownName()
                 + freight.shipToAddress());
        draw(0, m_r.bottom() + 10, left, QStringLiteral("店铺: ") + freight.shopName());
        drawRightHalf(QStringLiteral("平台单号: ") + head.platformNumber());
        draw(0, m_r.bottom() + 10, left, QStringLiteral("买家备注: ") + freight.sourceSummary());
        draw(0, m_r.bottom() + 10, left, QStringLiteral("卖家备注: ") + freight.remark());
        draw(0, m_r.bottom() + 5, plain, rule());
    }

    void columnHeader()
    {
        Columns columns;
        columns.place(m_roll, m_width, m_height, m_r.bottom());
        const bool wide = m_roll == Roll::Wide;
        const int oneLine = Qt::AlignTop | Qt::AlignLeft;
        m_painter.drawText(columns.itemNumber, oneLine, wide ? QStringLiteral("商品编号") : QStringLiteral("货号"),
                           &m_r);
        if (wide) {
            m_painter.drawText(columns.itemSpecCode, oneLine, QStringLiteral("规格代码"), &m_r);
            m_painter.drawText(columns.itemName, oneLine, QStringLiteral("商品名称"), &m_r);
        } else {
            m_painter.drawText(columns.itemName, oneLine, QStringLiteral("名称"), &m_r);
            m_painter.drawText(columns.itemSpecCode, oneLine, QStringLiteral("规格"), &m_r);
        }
        m_painter.drawText(columns.quantity, Qt::AlignTop | Qt::AlignRight, QStringLiteral("数量"), &m_r);
        draw(0, m_r.bottom() + 5, plain, rule());
    }

    // The row ends at the bottom of its tallest cell.
    void drawCell(const QRect &cell, int flags, const QString &text)
    {
        QRect bounds;
        m_painter.drawText(cell, flags, text, &bounds);
        if (bounds.height() > m_r.height())
            m_r = bounds;
    }

    bool goodsLine(const OutboundLine &line)
    {
        Columns columns;
        columns.place(m_roll, m_width, m_height, m_r.bottom() + 5);
        if (m_paged) {
            // Only the name column decides; it is the one that wraps most.
            const QRect name = m_painter.boundingRect(columns.itemName, left, line.itemName());
            qDebug() << "item name" << name << "page" << m_page;
            if (name.bottom() > m_page.bottom() - 10) {
                if (!breakPage())
                    return false;
                columns.place(m_roll, m_width, m_height, m_r.bottom() + 5);
            }
        }
        m_painter.drawText(columns.itemNumber, left, line.itemNumber(), &m_r);
        drawCell(columns.quantity, Qt::AlignTop | Qt::AlignRight | Qt::TextWrapAnywhere,
                 QString::number(line.quantity(), 'g', 6));
        drawCell(columns.itemSpecCode, left, line.itemSpecCode());
        drawCell(columns.itemName, left, line.itemName());
        m_r.setBottom(m_r.bottom() + 5);
        draw(0, m_r.bottom() + 5, plain, rule());
        return true;
    }

    bool breakPage()
    {
        if (!m_newPage || !m_newPage())
            return false;
        m_r.setBottom(m_page.top());
        return true;
    }

    QPainter &m_painter;
    std::function<bool()> m_newPage;
    Roll m_roll;
    bool m_paged;
    QRect m_page;
    int m_width = 0;
    int m_height = 0;
    QRect m_r;
};

bool fail(QString *error, const QString &reason)
{
    qWarning().noquote() << reason;
    if (error)
        *error = reason;
    return false;
}

QSize paintSize(const QPrinter &printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

// How far down the order's texts reach on a page of that printable width,
// measured by painting them where nothing is printed: an image with the
// printer's resolution, so fonts come out the same size.
int measuredBottom(const OutboundHead &head, const QPrinter &printer, Roll roll)
{
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(printer.resolution() / 0.0254);
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&probe);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QSize size(paintSize(printer).width(), unlimitedHeight);
    OrderPage page(painter, size, roll, false);
    page.paint(head);
    return page.bottom();
}

// One print job per order, each on a printer opened for it (the print system
// gets one job per order, a fake printer one file per order). setPage sizes
// the page for the order before the job starts.
bool printOrders(const QVector<OutboundHead> &heads, const QString &printerName, QString *error, Roll roll, bool paged,
                 const std::function<void(QPrinter &, const OutboundHead &)> &setPage)
{
    for (const OutboundHead &head : heads) {
        std::unique_ptr<QPrinter> printer = PrinterPort::open(printerName, error, QPrinter::ScreenResolution);
        if (!printer)
            return false;
        setPage(*printer, head);
        QPainter painter;
        if (!painter.begin(printer.get()))
            return fail(error, QStringLiteral("打印机\"%1\"无法开始打印出库单\"%2\"!").arg(printerName, head.number()));
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        QPrinter *job = printer.get();
        OrderPage page(painter, paintSize(*printer), roll, paged, [job] { return job->newPage(); });
        const bool painted = page.paint(head);
        if (!painter.end() || !painted)
            return fail(error, QStringLiteral("打印机\"%1\"打印出库单\"%2\"失败!").arg(printerName, head.number()));
    }
    return true;
}

} // namespace

bool Varo_OutboundPainter::printOutboundOrder_narrow(const QVector<OutboundHead> &heads, const QString &printerName,
                                                     int widthMm, QString *error)
{
    return printOrders(
        heads, printerName, error, Roll::Narrow, false, [widthMm](QPrinter &printer, const OutboundHead &head) {
            // A roll printer feeds as much paper as the page is long: the page
            // is as long as the order's texts, measured first, plus a margin to
            // tear off at.
            const auto setLength = [&printer, widthMm](double lengthMm) {
                printer.setPageSize(
                    QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            };
            setLength(endlessPageMm);
            const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
            const double contentMm = (measuredBottom(head, printer, Roll::Narrow) + 1) * 25.4 / printer.resolution();
            setLength(std::ceil(margins.top() + contentMm + tearOffMarginMm + margins.bottom()));
        });
}

bool Varo_OutboundPainter::printOutboundOrder_102mm(const QVector<OutboundHead> &heads, const QString &printerName,
                                                    bool pagedMode, QString *error)
{
    const bool paged = pagedMode || printerName.toLower().contains(QStringLiteral("km-118"));
    return printOrders(heads, printerName, error, Roll::Wide, paged, [paged](QPrinter &printer, const OutboundHead &) {
        if (!paged)
            printer.setPageSize(
                QPageSize(QSizeF(94, endlessPageMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    });
}

} // namespace PrintOrder
