// The outbound order form, its barcode label and the putaway list, printed
// through their templates to fake printers and read back from the PDF files:
// pages and their sums, every field, values with quotes intact, the label's
// barcode scanning as the order number, and refused printers.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_Barcode.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_Template.h"
#include "service/records/OutboundHead.h"
#include "service/records/PutawayHead.h"
#include "support/BarcodeDecode.h"
#include "support/PrintedPdf.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using varo::test::FakePrinter;
using varo::test::pdfPageTexts;

namespace {

// Prints the outbound order, its barcode label and the putaway list through Varo_Template to a
// FakePrinter and checks the PDF files each job leaves. outboundOrder builds an order with a
// chosen number of lines, and compactPages strips white space so a caption and its value read as
// one string. init moves each test into its own temporary directory before loadPrintConfig runs,
// and cleanup moves back and reloads, so printConfig starts fresh for every test. Checks cover
// pages and their sums, each field, text with quotes kept, the label's Code 39 barcode and
// printers that are refused.
const QString office = QStringLiteral("办公室打印机");

// An item name in Chinese with quotes and a backslash, which must print as is.
const QString trickyName = QStringLiteral("苹果\"红富士\"\\特级");

// The text of a job's pages without white space, which the page layout
// spreads between a caption and its value.
QStringList compactPages(const QString &pdf)
{
    // Each entry is the text of one page of the PDF, in page order.
    QStringList pages = pdfPageTexts(pdf);
    // White space is removed from every page, so "单据编号：" and its value compare as one string
    // however the layout spaced them.
    for (QString &page : pages)
        page.remove(QRegularExpression(QStringLiteral("\\s+")));
    return pages;
}

QString itemNumber(int i)
{
    // The number is padded to two digits, so 9 becomes "ITEM-09", and no item number is the prefix
    // of another.
    return QStringLiteral("ITEM-%1").arg(i, 2, 10, QLatin1Char('0'));
}

OutboundHead outboundOrder(int lineCount)
{
    QJsonArray lines;
    for (int i = 1; i <= lineCount; ++i)
        lines.append(QJsonObject{{"itemNumber", itemNumber(i)},
                                 {"itemSpecCode", "SPEC" + QString::number(i)},
                                 {"itemName", i == 1 ? trickyName : "商品" + QString::number(i)},
                                 {"itemSpecName", "规格名" + QString::number(i)},
                                 {"unitPrice", 2.0},
                                 {"quantity", 1.5}});
    const QJsonObject freight{{"shipToContactName", "张三"},
                              {"shipToContactPhone", "13800000001"},
                              {"shipFromContactPhone", "021-5550123"},
                              {"shipToProvinceName", "浙江省"},
                              {"shipToCityName", "杭州市"},
                              {"shipToDistrictName", "西湖区"},
                              {"shipToTownName", "文新街道"},
                              {"shipToAddress", "古墩路\"88\"号"},
                              {"sourceSummary", "请尽快发货"},
                              {"originalFreightFee", 12.5},
                              {"paidAmount", 99}};
    // The number and batch here are the values that outboundOrderFields expects to find on the
    // printed page.
    return OutboundHead(QJsonObject{{"number", "CK20261213001"},
                                    {"batchNumber", "PC-7"},
                                    {"memberName", "会员王五"},
                                    {"freightOrder", freight},
                                    {"outboundLineList", lines}});
}

} // namespace

class TestTemplateDocuments : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void outboundOrderPages_data();
    void outboundOrderPages();
    void outboundOrderFields();
    void quantityTotalBeyondAnIntIsPrintedWhole();
    void barcodeLabelScansAsNumber();
    void putawayList();
    void putawayWithoutLines();
    void refusedPrinter_data();
    void refusedPrinter();

private:
    // Held by a unique_ptr so each init can create a new directory and cleanup can delete it.
    std::unique_ptr<QTemporaryDir> m_workDir;
    // The working directory from before init, which cleanup restores before the temporary
    // directory is deleted.
    QString m_previousDir;
};

void TestTemplateDocuments::initTestCase()
{
    // Fonts are set up once for the whole run, and the barcode font is registered before any label
    // is drawn.
    installFontSubstitutes();
    Varo_Barcode::registerBarcodeFont();
    // Every test reads its PDFs with poppler-utils, so the whole case is skipped when those tools
    // are missing.
    if (!varo::test::pdfToolsAvailable())
        QSKIP("needs poppler-utils");
}

// Each test gets its own print.config.
void TestTemplateDocuments::init()
{
    // The directory is saved first so cleanup can change back before the temporary directory is
    // deleted.
    m_previousDir = QDir::currentPath();
    m_workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workDir->isValid());
    // loadPrintConfig runs after the change of directory, so it reads the empty temporary
    // directory and no print.config from an earlier run is picked up.
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    loadPrintConfig();
}

void TestTemplateDocuments::cleanup()
{
    // The directory is restored before m_workDir.reset(), so the temporary directory is not the
    // working directory when it is deleted. The reload that follows clears any keys the test
    // wrote.
    QDir::setCurrent(m_previousDir);
    m_workDir.reset();
    loadPrintConfig();
}

void TestTemplateDocuments::outboundOrderPages_data()
{
    // A QJsonValue column lets one row leave the count out completely, as a Null value.
    QTest::addColumn<QJsonValue>("configured");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("expectedPerPage");
    QTest::newRow("nine lines, four a page") << QJsonValue(4) << 9 << 4;
    QTest::newRow("seven lines, three a page") << QJsonValue(3) << 7 << 3;
    QTest::newRow("no lines") << QJsonValue(4) << 0 << 4;
    // The last three rows expect the default of 4 lines a page whenever the setting is missing,
    // zero or negative.
    QTest::newRow("count missing") << QJsonValue() << 5 << 4;
    QTest::newRow("count zero") << QJsonValue(0) << 5 << 4;
    QTest::newRow("count below zero") << QJsonValue(-2) << 5 << 4;
}

void TestTemplateDocuments::outboundOrderPages()
{
    QFETCH(QJsonValue, configured);
    QFETCH(int, lines);
    QFETCH(int, expectedPerPage);
    // A Null value leaves the key out of printConfig, which is how the "count missing" row is
    // tested.
    if (!configured.isNull())
        printConfig["outboundOrderPrintLineCount"] = configured;

    FakePrinter printers(office);
    QString error;
    QVERIFY(Varo_Template::printOutboundOrderHtml(outboundOrder(lines), office, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The count the printer used is read back, so this shows how an invalid setting was replaced.
    QCOMPARE(getOutboundOrderPrintLineCount(), expectedPerPage);

    // Pages are counted by rounding up. Nine lines at four a page give (9 + 3) / 4 = 3 pages. An
    // order with no lines still prints one page.
    const int pages = lines == 0 ? 1 : (lines + expectedPerPage - 1) / expectedPerPage;
    // Each page is its own print job, so the number of jobs must equal the number of pages.
    const QStringList jobs = printers.jobs();
    QCOMPARE(jobs.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QString text = compactPages(jobs[p]).join(QString());
        QVERIFY2(text.contains(QString("第%1页/共%2页").arg(p + 1).arg(pages)), qPrintable(text));
        // This page's lines only, with their sums: quantities 1.5 counted
        // whole after each line, amounts 1.5 × 2.00.
        int quantity = 0;
        double amount = 0;
        for (int i = 1; i <= lines; ++i) {
            // Line i belongs on page (i - 1) / expectedPerPage. With four a page, ITEM-05 goes on
            // page 1, counting from 0, and must not appear on any other page.
            const bool onPage = (i - 1) / expectedPerPage == p;
            QVERIFY2(text.contains(itemNumber(i)) == onPage, qPrintable(QString("%1 on page %2").arg(i).arg(p + 1)));
            if (onPage) {
                // The running total is cut back to a whole number after each line: 0 becomes
                // int(1.5) = 1, then int(2.5) = 2. So the page sum equals the number of lines on
                // that page, and the last page of the nine-line row shows 1.
                quantity = int(quantity + 1.5);
                amount += 3;
            }
        }
        QVERIFY2(text.contains(QString("商品数量：%1").arg(quantity)), qPrintable(text));
        // The amount is printed with two decimals. Four lines give 12.00, and one line gives 3.00.
        QVERIFY2(text.contains(QString("金额：%1").arg(amount, 0, 'f', 2)), qPrintable(text));
    }
}

void TestTemplateDocuments::outboundOrderFields()
{
    FakePrinter printers(office);
    // The error argument is left out here, so the printing call must also work without it.
    QVERIFY(Varo_Template::printOutboundOrderHtml(outboundOrder(2), office));
    QCOMPARE(printers.jobs().size(), 1);
    const QString text = compactPages(printers.jobs().first()).join(QString());
    // The outbound date is today, so the expected text is built from the current date.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (const QString &expected :
         {QString("单据编号：CK20261213001"), QString("出库日期：") + today, QString("批次号：PC-7"),
          QString("会员：会员王五"), QString("收件人：张三"), QString("店铺电话：021-5550123"),
          QString("收件人电话：13800000001"), QString("地址：浙江省杭州市西湖区文新街道古墩路\"88\"号"),
          QString("买家留言：请尽快发货"), QString("运费：12.50"), QString("实付金额：99.00"),
          // Line 1: number, codes, the name intact, unit price, 1.5 rounded.
          QString("1ITEM-01SPEC1") + trickyName + "规格名12.002", QString("2ITEM-02SPEC2商品2规格名22.002"),
          QString("第1页/共1页")})
        QVERIFY2(text.contains(expected), qPrintable(expected + "\nin:\n" + text));
}

// Quantities no int holds add up whole, never wrapped.
void TestTemplateDocuments::quantityTotalBeyondAnIntIsPrintedWhole()
{
    // The order is rebuilt from its JSON so that only the quantities change and every other field
    // keeps the fixture's value.
    QJsonObject json = outboundOrder(3).toJson();
    QJsonArray lines = json.value("outboundLineList").toArray();
    // One value for each of the three lines. The first is already too large for a 32-bit int.
    const double quantities[] = {3000000000.0, 1e12, 1.5};
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        line.insert("quantity", quantities[i]);
        lines.replace(i, line);
    }
    json.insert("outboundLineList", lines);
    FakePrinter printers(office);
    QVERIFY(Varo_Template::printOutboundOrderHtml(OutboundHead(json), office));
    QCOMPARE(printers.jobs().size(), 1);
    const QString text = compactPages(printers.jobs().first()).join(QString());
    // 3000000000 + 1e12 + 1.5 is 1003000000001.5, cut to a whole number. Rounding each line first
    // would give ...002, and an int total would wrap.
    QVERIFY2(text.contains("商品数量：1003000000001"), qPrintable(text));
}

void TestTemplateDocuments::barcodeLabelScansAsNumber()
{
    // The decoder is optional, so only this test is skipped when it is missing.
    if (!varo::test::barcodeDecoderAvailable())
        QSKIP("needs a barcode decoder");
    FakePrinter printers(office);
    const QString number = QStringLiteral("CK20261213001");
    QVERIFY(Varo_Template::printBarcodeLabel(number, office));
    QCOMPARE(printers.jobs().size(), 1);

    // The first page is rendered at 203 dots per inch, and that image is what the decoder scans.
    const QImage page = varo::test::pdfPageImage(printers.jobs().first(), 1, 203);
    QVERIFY(!page.isNull());
    const auto decoded = varo::test::decodeBarcode(page, varo::test::BarcodeKind::Code39);
    QVERIFY2(decoded.has_value(), "the label's barcode could not be read");
    // The decoded bytes must match the order number exactly.
    QCOMPARE(QString::fromUtf8(*decoded), number);
}

void TestTemplateDocuments::putawayList()
{
    // Quantities 2.6 and 2.4 lie on either side of .5, so they show that the printed value is
    // rounded and not cut.
    const QJsonArray lines{QJsonObject{{"itemNumber", "P-1"},
                                       {"itemSpecCode", "S1"},
                                       {"itemName", trickyName},
                                       {"itemUom", "箱"},
                                       {"quantity", 2.6},
                                       {"toLocatorName", "A-01-02"},
                                       {"lotNumber", "LOT1"}},
                           QJsonObject{{"itemNumber", "P-2"},
                                       {"itemSpecCode", "S2"},
                                       {"itemName", "梨"},
                                       {"itemUom", "个"},
                                       {"quantity", 2.4},
                                       {"toLocatorName", "B-03-04"},
                                       {"lotNumber", "LOT2"}}};
    // The post time is a local date and time sent as milliseconds in a string, and it must print
    // as the same local minute.
    const qint64 posted = QDateTime(QDate(2026, 12, 1), QTime(9, 30)).toMSecsSinceEpoch();
    const PutawayHead order(QJsonObject{{"number", "PA001"},
                                        {"inboundOrderNumber", "RK002"},
                                        {"ownerUserName", "赵六"},
                                        {"type", "RECEIPT"},
                                        {"postTime", QString::number(posted)},
                                        {"putawayLineList", lines}});
    FakePrinter printers(office);
    QString error;
    QVERIFY(Varo_Template::printPutawayOrder(order, office, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printers.jobs().size(), 1);

    const QString text = compactPages(printers.jobs().first()).join(QString());
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Text is compared without white space, so a caption runs straight into its value. The type
    // RECEIPT must print as "采购收货".
    for (const QString &expected :
         {QString("上架员赵六"), QString("入库类型采购收货"), QString("过账时间2026-12-0109:30"),
          QString("打印时间") + today, QString("PA001"), QString("RK002"),
          // Numbered in order; 2.6 rounds to 3 and 2.4 to 2.
          QString("1P-1S1") + trickyName + "箱3A-01-02LOT1", QString("2P-2S2梨个2B-03-04LOT2")})
        QVERIFY2(text.contains(expected), qPrintable(expected + "\nin:\n" + text));
}

void TestTemplateDocuments::putawayWithoutLines()
{
    FakePrinter printers(office);
    // An order that has only a number and a type it does not know must still print one page.
    QVERIFY(
        Varo_Template::printPutawayOrder(PutawayHead(QJsonObject{{"number", "PA002"}, {"type", "UNKNOWN_T"}}), office));
    QCOMPARE(printers.jobs().size(), 1);
    const QString text = compactPages(printers.jobs().first()).join(QString());
    // A type the template does not know is printed as its code, here UNKNOWN_T.
    QVERIFY2(text.contains("PA002") && text.contains("入库类型UNKNOWN_T"), qPrintable(text));
    // No numbered row may appear when there are no lines.
    QVERIFY2(!text.contains("序号1"), qPrintable(text));
}

void TestTemplateDocuments::refusedPrinter_data()
{
    QTest::addColumn<int>("document");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");
    // Each of the three documents gets two rows: no printer name at all, and a name the
    // FakePrinter does not offer.
    const char *names[] = {"outbound order", "label", "putaway list"};
    for (int document = 0; document < 3; ++document) {
        QTest::addRow("%s, no printer", names[document]) << document << ""
                                                         << "没有配置打印机";
        QTest::addRow("%s, unknown", names[document]) << document << "不存在"
                                                      << "找不到打印机\"不存在\"";
    }
}

void TestTemplateDocuments::refusedPrinter()
{
    QFETCH(int, document);
    QFETCH(QString, printer);
    QFETCH(QString, message);
    // Only "办公室打印机" exists, so the rows' empty name and "不存在" are both refused.
    FakePrinter printers(office);
    QString error;
    // This starts as true, so a document number that printed nothing cannot pass by mistake.
    bool printed = true;
    if (document == 0)
        printed = Varo_Template::printOutboundOrderHtml(outboundOrder(2), printer, &error);
    else if (document == 1)
        printed = Varo_Template::printBarcodeLabel("CK1", printer, &error);
    else
        printed = Varo_Template::printPutawayOrder(PutawayHead(QJsonObject{{"number", "PA1"}}), printer, &error);
    QVERIFY(!printed);
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(printers.jobs().isEmpty());
    // Nothing was looked up for a refused job.
    QVERIFY(!printConfig.contains("outboundOrderPrintLineCount"));
}

QTEST_MAIN(TestTemplateDocuments)
#include "tst_templatedocuments.moc"
