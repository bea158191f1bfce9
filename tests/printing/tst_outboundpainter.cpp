// Outbound orders painted on thermal rolls, printed to fake printers and read
// back from the PDF files: the texts of every block, the page widths, one job
// per order, the 102 mm paged mode page by page, and refused printers.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_OutboundPainter.h"
#include "support/PrintedPdf.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPageSize>
#include <QPrinter>
#include <QtTest>

using PrintOrder::Varo_OutboundPainter;
using varo::test::FakePrinter;
using varo::test::pdfPageSizesMm;
using varo::test::pdfPageTexts;

namespace {

const QString roll = QStringLiteral("热敏打印机");

QJsonObject line(const QString &number, const QString &name, const QString &spec, double quantity)
{
    return QJsonObject{{"itemNumber", number}, {"itemName", name}, {"itemSpecCode", spec}, {"quantity", quantity}};
}

OutboundHead order(const QString &number, const QJsonArray &lines)
{
    const QJsonObject freight{{"shipToContactName", "张三"},           {"shipToContactPhone", "13800000001"},
                              {"shipFromContactPhone", "021-5550123"}, {"shipToCountryName", "中国"},
                              {"shipToProvinceName", "浙江省"},        {"shipToCityName", "杭州市"},
                              {"shipToDistrictName", "西湖区"},        {"shipToTownName", "文新街道"},
                              {"shipToAddress", "古墩路88号"},         {"shopName", "旗舰店"},
                              {"sourceSummary", "请尽快发货"},         {"remark", "易碎"}};
    return OutboundHead(QJsonObject{{"number", number},
                                    {"freightOrderNumber", "SF" + number},
                                    {"customerName", "李四"},
                                    {"platformNumber", "TB998877"},
                                    {"freightOrder", freight},
                                    {"outboundLineList", lines}});
}

// An item name in Chinese with quotes and a backslash, which must print as is.
const QString trickyName = QStringLiteral("苹果\"红富士\"\\特级");

QJsonArray twoLines()
{
    return QJsonArray{line("A-100", trickyName, "5KG", 1.5), line("B-200", "香蕉", "1KG", 1.5)};
}

// Whether the needles occur in the text in turn (a caption may share its
// column's text with a neighbour's caption that runs over into it).
bool inOrder(const QString &text, const QStringList &needles)
{
    int from = 0;
    for (const QString &needle : needles) {
        const int at = text.indexOf(needle, from);
        if (at < 0) {
            qWarning().noquote() << "missing or out of order:" << needle << "\nin:\n" << text;
            return false;
        }
        from = at + needle.size();
    }
    return true;
}

// pdftotext gives each line of a painted text on its own line; wrapped values
// come back in pieces, so the checks join the lines first, and leave out the
// rules of hyphens.
QString joined(QString text)
{
    return text.remove(QLatin1Char('\n')).remove(QRegularExpression("-{3,}"));
}

// The text of each goods column of a one-page job, top to bottom. The columns
// take 4, 3, 2 and 1 tenths of the printable width a fake printer reports for
// the page, each starting at the previous one's right edge; shares are given
// in the column order across the page.
QStringList columnTexts(const QString &pdf, const QVector<int> &shares)
{
    const QSizeF pageMm = pdfPageSizesMm(pdf).value(0);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(pageMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const double pt = 72.0 / printer.resolution();
    const double pageHeight = pageMm.height() * 72 / 25.4;
    QStringList texts;
    int x = 0;
    for (int share : shares) {
        const QRect column(x, 0, paint.width() * share / 10, 1);
        texts.append(joined(varo::test::pdfAreaText(
            pdf, 1, QRectF((paint.left() + column.left()) * pt, 0, (column.width() - 2) * pt, pageHeight))));
        x = column.right();
    }
    return texts;
}

// Rows for a test that runs with either painter.
void bothPainters()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("narrow") << false;
    QTest::newRow("102 mm") << true;
}

} // namespace

class TestOutboundPainter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void narrowRolls_data();
    void narrowRolls();
    void wideRoll();
    void orderWithoutFreightOrderOrLines_data();
    void orderWithoutFreightOrderOrLines();
    void pagedMode_data();
    void pagedMode();
    void totalBeyondAnIntIsPrintedWhole();
    void oneJobPerOrder_data();
    void oneJobPerOrder();
    void refusedPrinter_data();
    void refusedPrinter();
};

void TestOutboundPainter::initTestCase()
{
    installFontSubstitutes();
    if (!varo::test::pdfToolsAvailable())
        QSKIP("needs poppler-utils");
}

void TestOutboundPainter::narrowRolls_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::newRow("58 mm roll") << 47;
    QTest::newRow("80 mm roll") << 72;
}

void TestOutboundPainter::narrowRolls()
{
    QFETCH(int, widthMm);
    FakePrinter printers(roll);
    QString error;
    QVERIFY(Varo_OutboundPainter::printOutboundOrder_narrow({order("CK001", twoLines())}, roll, widthMm, &error));
    QVERIFY(error.isEmpty());

    const QStringList jobs = printers.jobs();
    QCOMPARE(jobs.size(), 1);
    const QList<QSizeF> sizes = pdfPageSizesMm(jobs.first());
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(qRound(sizes.first().width()), widthMm);
    // The roll feeds what the order needs: the page ends a tear-off margin
    // below the last text, which it still holds whole.
    double lowest = 0;
    for (const varo::test::PdfWord &word : varo::test::pdfWords(jobs.first()))
        lowest = qMax(lowest, word.box.bottom());
    QVERIFY2(lowest > 30, qPrintable(QString::number(lowest)));
    QVERIFY2(sizes.first().height() >= lowest + 5 && sizes.first().height() <= lowest + 20,
             qPrintable(QString("page %1 mm, text down to %2 mm").arg(sizes.first().height()).arg(lowest)));

    const QString text = joined(pdfPageTexts(jobs.first()).value(0));
    QVERIFY(inOrder(text, {"出库单", "运单号: SFCK001", "收件人: 张三", "货号", "A-100", "B-200", "留言: 请尽快发货"}));
    const QStringList columns = columnTexts(jobs.first(), {4, 3, 2, 1});
    QVERIFY(inOrder(columns[0], {"货号", "A-100", "B-200"}));
    QVERIFY(inOrder(columns[1], {"名称", trickyName, "香蕉"}));
    QVERIFY(inOrder(columns[2], {"规格", "5KG", "1KG"}));
    QVERIFY(inOrder(columns[3], {"量", "1.5", "1.5"}));
    // The narrow roll has no room for the 102 mm header fields.
    QVERIFY(!text.contains("单据编号") && !text.contains("商品数量"));
}

void TestOutboundPainter::wideRoll()
{
    FakePrinter printers(roll);
    QVERIFY(Varo_OutboundPainter::printOutboundOrder_102mm({order("CK002", twoLines())}, roll, false));

    const QStringList jobs = printers.jobs();
    QCOMPARE(jobs.size(), 1);
    const QList<QSizeF> sizes = pdfPageSizesMm(jobs.first());
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(qRound(sizes.first().width()), 94);
    QCOMPARE(qRound(sizes.first().height()), 99999);

    const QString text = joined(pdfPageTexts(jobs.first()).value(0));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QVERIFY(inOrder(text, {"出库单", "单据编号: CK002", "出库日期: " + today, "店铺电话: 021-5550123", "会员: 李四",
                           "收件人: 张三", "电话: 13800000001", "地址: 中国浙江省杭州市西湖区文新街道古墩路88号",
                           "店铺: 旗舰店", "平台单号: TB998877", "买家备注: 请尽快发货", "卖家备注: 易碎", "商品编号",
                           "A-100", "B-200",
                           // 1.5 + 1.5 counted whole after each line: 1, then 2.
                           "商品数量: 2"}));
    const QStringList columns = columnTexts(jobs.first(), {4, 2, 3, 1});
    QVERIFY(inOrder(columns[0], {"商品编号", "A-100", "B-200"}));
    QVERIFY(inOrder(columns[1], {"规格代码", "5KG", "1KG"}));
    QVERIFY(inOrder(columns[2], {"商品名称", trickyName, "香蕉"}));
    QVERIFY(inOrder(columns[3], {"数量", "1.5", "1.5"}));
    QVERIFY(!text.contains("留言"));
}

void TestOutboundPainter::orderWithoutFreightOrderOrLines_data()
{
    bothPainters();
}

void TestOutboundPainter::orderWithoutFreightOrderOrLines()
{
    QFETCH(bool, wide);
    FakePrinter printers(roll);
    const OutboundHead bare(QJsonObject{{"number", "CK003"}});
    QVERIFY(wide ? Varo_OutboundPainter::printOutboundOrder_102mm({bare}, roll, false)
                 : Varo_OutboundPainter::printOutboundOrder_narrow({bare}, roll, 72));
    QCOMPARE(printers.jobs().size(), 1);
    const QString text = pdfPageTexts(printers.jobs().first()).value(0);
    if (wide)
        QVERIFY(inOrder(text, {"单据编号: CK003", "收件人:", "地址:", "卖家备注:", "商品编号", "数量", "商品数量: 0"}));
    else
        QVERIFY(inOrder(text, {"运单号:", "收件人:", "货号", "数量", "留言:"}));
}

void TestOutboundPainter::pagedMode_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("pagedMode");
    QTest::newRow("asked for") << roll << true;
    QTest::newRow("km-118 printer") << "KM-118 Roll" << false;
}

void TestOutboundPainter::pagedMode()
{
    QFETCH(QString, printer);
    QFETCH(bool, pagedMode);
    FakePrinter printers(printer);
    QJsonArray lines;
    const int count = 70;
    for (int i = 1; i <= count; ++i)
        lines.append(line(QString("ITEM-%1").arg(i, 3, 10, QLatin1Char('0')), "商品" + QString::number(i), "S", 1));
    QVERIFY(Varo_OutboundPainter::printOutboundOrder_102mm({order("CK004", lines)}, printer, pagedMode));

    const QStringList jobs = printers.jobs();
    QCOMPARE(jobs.size(), 1);
    const QStringList pages = pdfPageTexts(jobs.first());
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // The printer keeps its own paper (a fake printer's is A4).
    for (const QSizeF &size : pdfPageSizesMm(jobs.first()))
        QCOMPARE(size.toSize(), QSize(210, 297));

    // The header is printed once; every line on exactly one page, in order,
    // and the total after the last line.
    QVERIFY(pages.first().contains("单据编号: CK004") && pages.first().contains("商品编号"));
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            QVERIFY2(!pages[p].contains("单据编号") && !pages[p].contains("商品编号"), qPrintable(pages[p]));
        const int first = next;
        while (next <= count && pages[p].contains(QString("ITEM-%1").arg(next, 3, 10, QLatin1Char('0'))))
            ++next;
        QVERIFY2(next > first || p == pages.size() - 1, qPrintable(QString("page %1 has no lines").arg(p + 1)));
    }
    QCOMPARE(next, count + 1);
    QVERIFY(pages.last().contains(QString("商品数量: %1").arg(count)));
}

// Quantities no int holds add up whole, never wrapped.
void TestOutboundPainter::totalBeyondAnIntIsPrintedWhole()
{
    FakePrinter printers(roll);
    const QJsonArray lines{line("A-100", "苹果", "5KG", 3000000000.0), line("B-200", "香蕉", "1KG", 1e12),
                           line("C-300", "梨", "1KG", 1.5)};
    QVERIFY(Varo_OutboundPainter::printOutboundOrder_102mm({order("CK005", lines)}, roll, false));
    QCOMPARE(printers.jobs().size(), 1);
    const QString text = joined(pdfPageTexts(printers.jobs().first()).value(0));
    QVERIFY2(text.contains("商品数量: 1003000000001"), qPrintable(text));
}

void TestOutboundPainter::oneJobPerOrder_data()
{
    bothPainters();
}

void TestOutboundPainter::oneJobPerOrder()
{
    QFETCH(bool, wide);
    FakePrinter printers(roll);
    const QVector<OutboundHead> heads{order("CK010", twoLines()), order("CK011", {}), order("CK012", twoLines())};
    QVERIFY(wide ? Varo_OutboundPainter::printOutboundOrder_102mm(heads, roll, false)
                 : Varo_OutboundPainter::printOutboundOrder_narrow(heads, roll, 47));
    const QStringList jobs = printers.jobs();
    QCOMPARE(jobs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString text = pdfPageTexts(jobs[i]).join(QString());
        QVERIFY2(text.contains(QString(wide ? "单据编号: CK01%1" : "运单号: SFCK01%1").arg(i)), qPrintable(text));
    }

    QVERIFY(Varo_OutboundPainter::printOutboundOrder_narrow({}, roll, 47));
    QCOMPARE(printers.jobs().size(), 3);
}

void TestOutboundPainter::refusedPrinter_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");
    QTest::newRow("narrow, no printer") << false << ""
                                        << "没有配置打印机";
    QTest::newRow("narrow, unknown") << false << "不存在的打印机"
                                     << "找不到打印机\"不存在的打印机\"";
    QTest::newRow("102 mm, no printer") << true << ""
                                        << "没有配置打印机";
    QTest::newRow("102 mm, unknown") << true << "km-118 gone"
                                     << "找不到打印机\"km-118 gone\"";
}

void TestOutboundPainter::refusedPrinter()
{
    QFETCH(bool, wide);
    QFETCH(QString, printer);
    QFETCH(QString, message);
    FakePrinter printers(roll);
    QString error;
    const QVector<OutboundHead> heads{order("CK020", twoLines())};
    QVERIFY(!(wide ? Varo_OutboundPainter::printOutboundOrder_102mm(heads, printer, false, &error)
                   : Varo_OutboundPainter::printOutboundOrder_narrow(heads, printer, 47, &error)));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(printers.jobs().isEmpty());
}

QTEST_MAIN(TestOutboundPainter)
#include "tst_outboundpainter.moc"
