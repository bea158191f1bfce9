// Pick lists and outbound orders on their HTML pages: paging and values on
// the filled pages, print jobs on fake printers read back from their PDFs,
// the refusals the operator is told about, and the preview window.

#include "platform/Varo_Fonts.h"
#include "printing/PrinterPort.h"
#include "printing/Varo_Barcode.h"
#include "printing/Varo_HtmlPage.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_PrintOrderDlg.h"
#include "support/BarcodeDecode.h"
#include "support/DialogAnswerer.h"
#include "support/PrintedPdf.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebView>
#include <QtTest>
#include <memory>

using PrintOrder::Varo_PrintOrderDlg;
using varo::test::DialogAnswerer;

namespace {

// Lines numbered from 1: item "I<n>", quantity n unless given, a parent id
// where listed.
QJsonArray makeLines(int count, const QMap<int, QString> &parentIds = {}, const QList<double> &quantities = {})
{
    // Line i has quantity i unless one is given, so totals are 1 + … + n: 4 lines give 10, 5 give
    // 15, 9 give 45, 13 give 91.
    QJsonArray lines;
    for (int i = 1; i <= count; ++i) {
        QJsonObject line{{"itemNumber", QString("I%1").arg(i)},
                         {"itemName", QString("商品%1").arg(i)},
                         {"itemSpecCode", QString("S%1").arg(i)},
                         {"itemSpecName", "规格"},
                         {"itemUom", "件"},
                         {"fromLocatorName", QString("A-01-%1").arg(i)},
                         {"lotNumber", "L1"},
                         {"unitPrice", 12.5},
                         {"quantity", quantities.size() >= i ? quantities.at(i - 1) : double(i)}};
        if (parentIds.contains(i))
            line.insert("parentId", parentIds.value(i));
        lines.append(line);
    }
    return lines;
}

Picking makePicking(const QJsonArray &lines, const QString &type = "NORMAL", const QString &freight = "SF1001")
{
    // The fixed fields that the page checks look for: PK0001, freight number SF1001, and the
    // remark.
    return Picking(QJsonObject{{"number", "PK0001"},
                               {"type", type},
                               {"outboundNumber", "OB0001"},
                               {"pickingBoxLabel", "B-07"},
                               {"ownerUserName", "王五"},
                               {"freightOrderNumber", freight},
                               {"remark", "轻拿轻放"},
                               {"creationTime", "1765584000000"},
                               {"pickingLineList", lines}});
}

OutboundHead makeOutbound(const QJsonArray &lines, const QString &number = "OB2025121300001")
{
    // The town is empty, so the printed address must join province, city, district and street
    // without it.
    const QJsonObject freight{
        {"shipToContactName", "张三"},    {"shipToContactPhone", "13800000000"}, {"shipFromContactPhone", "021-5555"},
        {"shipToProvinceName", "上海市"}, {"shipToCityName", "上海市"},          {"shipToDistrictName", "浦东新区"},
        {"shipToTownName", ""},           {"shipToAddress", "世纪大道1号"},      {"shopName", "旗舰店"},
        {"sourceSummary", "请尽快发货"}};
    return OutboundHead(QJsonObject{{"number", number},
                                    {"batchNumber", "BA01"},
                                    {"customerName", "某客户"},
                                    {"platformNumber", "P-1"},
                                    {"freightOrder", freight},
                                    {"outboundLineList", lines}});
}

QVariant js(QWebView *view, const QString &script)
{
    return Varo_HtmlPage::evaluate(view, script);
}

// The first cell of every row on a page.
QString rowNumbers(QWebView *view)
{
    // Rows are joined by commas; a page with no rows gives an empty string.
    return js(view, "(function() { var out = []; var rows = document.getElementById('lines').rows;"
                    " for (var i = 0; i < rows.length; ++i) out.push(rows[i].cells[0].textContent);"
                    " return out.join(','); })()")
        .toString();
}

QString textOf(QWebView *view, const QString &id)
{
    return js(view, QString("document.getElementById('%1').textContent").arg(id)).toString();
}

bool isShown(QWebView *view, const QString &id)
{
    // Uses the computed style, so an element hidden by the stylesheet also counts as not shown.
    return js(view, QString("getComputedStyle(document.getElementById('%1')).display").arg(id)).toString() != "none";
}

// The program's templates but one, in a folder of their own that the loader
// uses while the object lives; other tests keep the real folder untouched.
class TemplatesWithout
{
public:
    // An empty missing name copies every template. m_dir is built before this body runs and
    // destroyed after the destructor body, so the loader is pointed back to its default folder
    // before the copy is deleted.
    explicit TemplatesWithout(const QString &missing)
    {
        const QDir real(QCoreApplication::applicationDirPath() + "/template");
        for (const QString &name : real.entryList(QDir::Files))
            if (name != missing)
                QFile::copy(real.filePath(name), m_dir.filePath(name));
        Varo_HtmlPage::setTemplateDir(m_dir.path());
    }
    ~TemplatesWithout() { Varo_HtmlPage::setTemplateDir(QString()); }

private:
    QTemporaryDir m_dir;
};

// The template's file name tells which template a page was built from.
QString templateOf(QWebView *view)
{
    return view->url().fileName();
}

QString pdfText(const QString &path)
{
    return varo::test::pdfPageTexts(path).join("\n");
}

} // namespace

Q_DECLARE_METATYPE(Picking)

class TestPrintOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickListPages_data();
    void pickListPages();
    void outboundPages_data();
    void outboundPages();
    void lineCountBelowOneIsStoredAsFour_data();
    void lineCountBelowOneIsStoredAsFour();
    void valuesArriveIntact();

    void nineLinePickListPrintsThreeJobs();
    void outboundOrderPrintsIntactThenItsLabel();
    void paperTypeChoosesThePages_data();
    void paperTypeChoosesThePages();
    void labelFailureLeavesOrdersPrinted();
    void refusals_data();
    void refusals();

    void previewShowsEveryPageSized();
    void thermalPaperHasNoPreview();
    void previewWithoutTemplateSaysSo();

private:
    void configure(const QJsonObject &settings);
    QStringList jobs(const QString &printer) const;

    QString m_previousDir;
    std::unique_ptr<QTemporaryDir> m_workDir;
    std::unique_ptr<varo::test::FakePrinter> m_printers;
    std::unique_ptr<DialogAnswerer> m_answerer;
};

// Font substitutes and the barcode font are set up once, before any page is rendered.
void TestPrintOrder::initTestCase()
{
    installFontSubstitutes();
    Varo_Barcode::registerBarcodeFont();
}

// print.config is kept inside the temporary folder. The three fake printers are the only names
// that resolve. The answerer records every message shown, for the checks on shown().
void TestPrintOrder::init()
{
    m_previousDir = QDir::currentPath();
    m_workDir = std::make_unique<QTemporaryDir>();
    m_printers =
        std::make_unique<varo::test::FakePrinter>(QStringList{"pick-printer", "order-printer", "label-printer"});
    QVERIFY(m_workDir->isValid() && m_printers->isValid());
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    loadPrintConfig();
    m_answerer = std::make_unique<DialogAnswerer>();
}

// Torn down in reverse order; the previous folder is restored before the temporary one is deleted.
void TestPrintOrder::cleanup()
{
    m_answerer.reset();
    m_printers.reset();
    QDir::setCurrent(m_previousDir);
    m_workDir.reset();
}

// Writes the settings as the whole file and reloads, replacing anything an earlier case stored in
// memory.
void TestPrintOrder::configure(const QJsonObject &settings)
{
    QFile file("print.config");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(settings).toJson());
    file.close();
    loadPrintConfig();
}

// Matches on the printer name followed by '-', the form in which job files are named.
QStringList TestPrintOrder::jobs(const QString &printer) const
{
    QStringList paths;
    for (const QString &path : m_printers->jobs())
        if (QFileInfo(path).fileName().startsWith(printer + "-"))
            paths.append(path);
    return paths;
}

void TestPrintOrder::pickListPages_data()
{
    QTest::addColumn<int>("perPage");
    QTest::addColumn<Picking>("picking");
    QTest::addColumn<QStringList>("rowsByPage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("total");

    // Four lines a page: nine lines fill pages of 4, 4 and 1.
    QTest::newRow("nine lines, four a page")
        << 4 << makePicking(makeLines(9)) << QStringList{"1,2,3,4", "5,6,7,8", "9"} << "picking_send.html"
        << "45";
    QTest::newRow("no lines") << 4 << makePicking({}) << QStringList{""} << "picking_send.html"
                              << "0";
    // Line 3 belongs to a parent line: it keeps its place on page 1, gets
    // no row number and adds nothing; ids that are 0, empty or not a number
    // show the line.
    QTest::newRow("line with a parent") << 4 << makePicking(makeLines(6, {{2, "0"}, {3, "123"}, {4, "abc"}, {5, ""}}))
                                        << QStringList{"1,2,3", "4,5"} << "picking_send.html"
                                        << "18";
    // Only "MERGE" in upper case chooses the merge template.
    QTest::newRow("merged list") << 4 << makePicking(makeLines(2), "MERGE") << QStringList{"1,2"}
                                 << "picking_send_merge.html"
                                 << "3";
    QTest::newRow("merge in lower case") << 4 << makePicking(makeLines(2), "merge") << QStringList{"1,2"}
                                         << "picking_send.html"
                                         << "3";
    // Quantities are cut to whole numbers line by line before adding: 0.5, 0.5 and 1.5 give 0 + 0
    // + 1 = 1, not 2.5.
    QTest::newRow("halves cut after each line")
        << 10 << makePicking(makeLines(3, {}, {0.5, 0.5, 1.5})) << QStringList{"1,2,3"} << "picking_send.html"
        << "1";
}

void TestPrintOrder::pickListPages()
{
    QFETCH(int, perPage);
    QFETCH(Picking, picking);
    QFETCH(QStringList, rowsByPage);
    QFETCH(QString, file);
    QFETCH(QString, total);
    configure({{"pickingOrderPrintLineCount", perPage}});

    // The caller owns the returned views; the scope guard deletes them even when a check returns
    // early.
    const QVector<QWebView *> pages = Varo_PrintOrderDlg::fillPickingOrder({picking});
    auto release = qScopeGuard([&] { qDeleteAll(pages); });
    QCOMPARE(pages.size(), rowsByPage.size());
    for (int i = 0; i < pages.size(); ++i) {
        QWebView *page = pages.at(i);
        const bool last = i == pages.size() - 1;
        QVERIFY(Varo_HtmlPage::isLoaded(page));
        QCOMPARE(templateOf(page), file);
        QCOMPARE(rowNumbers(page), rowsByPage.at(i));
        // The count and the freight numbers appear only on the last page; every page carries its
        // page number and the picking number.
        QCOMPARE(textOf(page, "page-no"), QString("第%1页/共%2页").arg(i + 1).arg(pages.size()));
        QCOMPARE(isShown(page, "count"), last);
        QCOMPARE(textOf(page, "freight-list"), last ? QString("物流单号：SF1001") : QString());
        QCOMPARE(textOf(page, "number"), QString("PK0001"));
        if (last)
            QCOMPARE(textOf(page, "item-count"), total);
    }
}

void TestPrintOrder::outboundPages_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QStringList>("rowsByPage");
    QTest::addColumn<QString>("total");

    QTest::newRow("no lines") << 0 << QStringList{""} << "0";
    // With a setting of 4, the first page holds 4 lines and a later page holds 8: thirteen lines
    // give pages of 4, 8 and 1.
    QTest::newRow("four lines, one page") << 4 << QStringList{"1,2,3,4"} << "10";
    QTest::newRow("five lines") << 5 << QStringList{"1,2,3,4", "5"} << "15";
    QTest::newRow("thirteen lines") << 13 << QStringList{"1,2,3,4", "5,6,7,8,9,10,11,12", "13"} << "91";
}

void TestPrintOrder::outboundPages()
{
    QFETCH(int, lineCount);
    QFETCH(QStringList, rowsByPage);
    QFETCH(QString, total);
    configure({{"outboundOrderPrintLineCount", 4}});

    const QVector<QWebView *> pages = Varo_PrintOrderDlg::fillOutboundOrder({makeOutbound(makeLines(lineCount))});
    auto release = qScopeGuard([&] { qDeleteAll(pages); });
    QCOMPARE(pages.size(), rowsByPage.size());
    for (int i = 0; i < pages.size(); ++i) {
        QWebView *page = pages.at(i);
        const bool last = i == pages.size() - 1;
        // The first page uses outbound.html and the rest use outbound_next.html.
        QCOMPARE(templateOf(page), i == 0 ? QString("outbound.html") : QString("outbound_next.html"));
        QCOMPARE(rowNumbers(page), rowsByPage.at(i));
        QCOMPARE(textOf(page, "page-no"), QString("第%1页/共%2页").arg(i + 1).arg(pages.size()));
        QCOMPARE(isShown(page, "count"), last);
        QCOMPARE(textOf(page, "number"), QString("单据编号：OB2025121300001"));
        if (last)
            QCOMPARE(textOf(page, "count"), "商品数量：" + total);
    }
    QCOMPARE(textOf(pages.first(), "address"), QString("地址：上海市上海市浦东新区世纪大道1号"));
}

void TestPrintOrder::lineCountBelowOneIsStoredAsFour_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::newRow("absent") << QJsonObject{};
    QTest::newRow("zero") << QJsonObject{{"pickingOrderPrintLineCount", 0}, {"outboundOrderPrintLineCount", 0}};
    QTest::newRow("negative") << QJsonObject{{"pickingOrderPrintLineCount", -3}, {"outboundOrderPrintLineCount", -4}};
}

// An absent, zero or negative count splits five lines as 4 and 1, and a 4 is written back to
// print.config for each count.
void TestPrintOrder::lineCountBelowOneIsStoredAsFour()
{
    QFETCH(QJsonObject, settings);
    configure(settings);

    const QVector<QWebView *> picking = Varo_PrintOrderDlg::fillPickingOrder({makePicking(makeLines(5))});
    const QVector<QWebView *> outbound = Varo_PrintOrderDlg::fillOutboundOrder({makeOutbound(makeLines(5))});
    auto release = qScopeGuard([&] { qDeleteAll(picking + outbound); });
    QCOMPARE(picking.size(), 2);
    QCOMPARE(rowNumbers(picking.first()), QString("1,2,3,4"));
    QCOMPARE(outbound.size(), 2);
    QCOMPARE(rowNumbers(outbound.last()), QString("5"));

    QFile file("print.config");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(stored.value("pickingOrderPrintLineCount").toInt(), 4);
    QCOMPARE(stored.value("outboundOrderPrintLineCount").toInt(), 4);
}

void TestPrintOrder::valuesArriveIntact()
{
    configure({{"pickingOrderPrintLineCount", 4}, {"outboundOrderPrintLineCount", 4}});
    // Quotes, backslashes, newlines, markup and U+2028 must all arrive as text, not be read as
    // script or HTML.
    const QString name = "他说\"好\"\n第二行\\末尾 </td><b>";
    const QString twoLines = QString("请\"尽快\"发货\r\n谢谢") + QChar(0x2028) + "!";

    QJsonArray pickLines = makeLines(1);
    QJsonObject pickLine = pickLines.at(0).toObject();
    pickLine.insert("itemName", name);
    pickLines[0] = pickLine;
    // The empty entry between the commas is kept: "SF1,SF2,,SF3" prints as "SF1, SF2, , SF3".
    Picking picking = makePicking(pickLines, "NORMAL", "SF1,SF2,,SF3");
    QJsonObject pickObject = picking.toJson();
    pickObject.insert("remark", "备注 100% \"满意\"\n第二行");
    picking = Picking(pickObject);

    QJsonArray outLines = makeLines(1);
    QJsonObject outLine = outLines.at(0).toObject();
    outLine.insert("itemName", name);
    outLines[0] = outLine;
    QJsonObject head = makeOutbound(outLines).toJson();
    head.insert("platformNumber", "PN\"7\\");
    QJsonObject freight = head.value("freightOrder").toObject();
    freight.insert("sourceSummary", twoLines);
    head.insert("freightOrder", freight);

    const QVector<QWebView *> pick = Varo_PrintOrderDlg::fillPickingOrder({picking});
    const QVector<QWebView *> out = Varo_PrintOrderDlg::fillOutboundOrder({OutboundHead(head)});
    auto release = qScopeGuard([&] { qDeleteAll(pick + out); });
    QCOMPARE(pick.size(), 1);
    QCOMPARE(out.size(), 1);

    const QString cellScript = "document.getElementById('lines').rows[0].cells[%1].textContent";
    // A pick list shows an item name on one line.
    QCOMPARE(js(pick.first(), cellScript.arg(5)).toString(), QString("他说\"好\"第二行\\末尾 </td><b>"));
    QCOMPARE(textOf(pick.first(), "tips"), QString("备注 100% \"满意\"\n第二行"));
    QCOMPARE(textOf(pick.first(), "freight-list"), QString("物流单号：SF1, SF2, , SF3"));

    // An outbound order keeps the newline in the name, unlike the pick list.
    QCOMPARE(js(out.first(), cellScript.arg(3)).toString(), name);
    QCOMPARE(textOf(out.first(), "platform"), "平台单号：" + QString("PN\"7\\"));
    QCOMPARE(textOf(out.first(), "tips"), "买家留言：" + twoLines);
}

// Each page is printed as its own job, so nine lines at 4 a page make three PDFs. Item numbers are
// matched as whole words, and the total and freight line must appear only in the last job.
void TestPrintOrder::nineLinePickListPrintsThreeJobs()
{
    if (!varo::test::pdfToolsAvailable())
        QSKIP("needs the poppler tools");
    configure({{"pickOrder_config", "pick-printer"}, {"pickingOrderPrintLineCount", 4}});

    QVERIFY(Varo_PrintOrderDlg::printPickingOrders({makePicking(makeLines(9), "NORMAL", "SF1001,SF1002")}));
    QVERIFY(m_answerer->shown().isEmpty());
    const QStringList printed = jobs("pick-printer");
    QCOMPARE(printed.size(), 3);
    const QStringList itemsByPage[] = {{"I1", "I2", "I3", "I4"}, {"I5", "I6", "I7", "I8"}, {"I9"}};
    for (int i = 0; i < 3; ++i) {
        const QString text = pdfText(printed.at(i));
        QVERIFY2(text.contains(QString("第%1页/共3页").arg(i + 1)), qPrintable(text));
        for (const QString &item : itemsByPage[i])
            QVERIFY2(text.contains(QRegularExpression("\\b" + item + "\\b")), qPrintable(item + "\n" + text));
        QVERIFY2(text.contains("拣货单") && text.contains("PK0001") && text.contains("轻拿轻放"), qPrintable(text));
        const bool last = i == 2;
        QCOMPARE(text.contains("合计数量"), last);
        QCOMPARE(text.contains("物流单号：SF1001, SF1002"), last);
    }
    QVERIFY(QRegularExpression("合计数量：\\s*45\\b").match(pdfText(printed.last())).hasMatch());
}

// Each order prints as one job on the order printer, then each label on the label printer. The
// labels are rendered at 203 dpi and must decode as Code 39 to their order numbers, in order.
void TestPrintOrder::outboundOrderPrintsIntactThenItsLabel()
{
    if (!varo::test::pdfToolsAvailable())
        QSKIP("needs the poppler tools");
    configure({{"outboundOrder_config", "order-printer"},
               {"outboundOrderLabel_config", "label-printer"},
               {"outboundOrder_paperType_config", "A4纸"},
               {"outboundOrderPrintLineCount", 4}});
    QJsonArray lines = makeLines(2);
    QJsonObject line = lines.at(1).toObject();
    line.insert("itemName", "他说\"好\"\n第二行\\末尾");
    lines[1] = line;

    QVERIFY(
        Varo_PrintOrderDlg::printOutboundOrders({makeOutbound(lines, "OB001"), makeOutbound(makeLines(1), "OB002")}));
    QVERIFY(m_answerer->shown().isEmpty());

    const QStringList orders = jobs("order-printer");
    QCOMPARE(orders.size(), 2);
    const QString first = pdfText(orders.first());
    QVERIFY2(first.contains("出库单") && first.contains("OB001") && first.contains("第1页/共1页"), qPrintable(first));
    QVERIFY2(first.contains("他说\"好\"") && first.contains("第二行\\末尾"), qPrintable(first));
    QVERIFY2(pdfText(orders.last()).contains("OB002"), qPrintable(pdfText(orders.last())));

    // The pause was not set: print.config names it as 0 from now on.
    QFile file("print.config");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(stored.contains("outboundPrintSleepTime"));
    QCOMPARE(stored.value("outboundPrintSleepTime").toInt(-1), 0);

    const QStringList labels = jobs("label-printer");
    QCOMPARE(labels.size(), 2);
    if (!varo::test::barcodeDecoderAvailable())
        QSKIP("needs a barcode decoder for the labels");
    const QStringList numbers = {"OB001", "OB002"};
    for (int i = 0; i < 2; ++i) {
        const QImage label = varo::test::pdfPageImage(labels.at(i), 1, 203);
        const auto decoded = varo::test::decodeBarcode(label, varo::test::BarcodeKind::Code39);
        QVERIFY2(decoded.has_value(), "the label's barcode could not be read");
        QCOMPARE(QString::fromUtf8(*decoded), numbers.at(i));
    }
}

// Only the exact roll texts pick a narrower page (47, 72 or 94 mm wide). Anything else, including
// the text in upper case, prints at A4's 210 mm.
void TestPrintOrder::paperTypeChoosesThePages_data()
{
    QTest::addColumn<QString>("paperType");
    QTest::addColumn<int>("widthMm");
    QTest::newRow("A4") << "A4纸" << 210;
    QTest::newRow("no paper type") << "" << 210;
    QTest::newRow("other text") << "热敏纸(58MM)" << 210;
    QTest::newRow("58 mm roll") << "热敏纸(58mm)" << 47;
    QTest::newRow("80 mm roll") << "热敏纸(80mm)" << 72;
    QTest::newRow("102 mm roll") << "热敏纸(102mm)" << 94;
}

void TestPrintOrder::paperTypeChoosesThePages()
{
    if (!varo::test::pdfToolsAvailable())
        QSKIP("needs the poppler tools");
    QFETCH(QString, paperType);
    QFETCH(int, widthMm);
    configure({{"outboundOrder_config", "order-printer"},
               {"outboundOrderLabel_config", "label-printer"},
               {"outboundOrder_paperType_config", paperType}});

    QVERIFY(Varo_PrintOrderDlg::printOutboundOrders(
        {makeOutbound(makeLines(2), "OB001"), makeOutbound(makeLines(3), "OB002")}));
    QVERIFY(m_answerer->shown().isEmpty());
    const QStringList all = m_printers->jobs();
    QCOMPARE(all.size(), 4);
    // The orders, one job each, then their labels. Every paper shows the
    // lines; the first order has two, the second three.
    const QStringList lastItems = {"I2", "I3"};
    // The jobs list holds both orders first and then both labels, so order i pairs with job i+2.
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(QFileInfo(all.at(i)).fileName().startsWith("order-printer-"), qPrintable(all.at(i)));
        QVERIFY2(QFileInfo(all.at(i + 2)).fileName().startsWith("label-printer-"), qPrintable(all.at(i + 2)));
        QCOMPARE(qRound(varo::test::pdfPageSizesMm(all.at(i)).value(0).width()), widthMm);
        const QString text = pdfText(all.at(i));
        QVERIFY2(text.contains("出库单") && text.contains(lastItems.at(i)), qPrintable(text));
    }
}

void TestPrintOrder::labelFailureLeavesOrdersPrinted()
{
    configure({{"outboundOrder_config", "order-printer"},
               {"outboundOrderLabel_config", "nowhere"},
               {"outboundOrder_paperType_config", "A4纸"}});

    // The orders did print, so they count as printed; the labels' printer is
    // reported once and no label is attempted after it.
    QVERIFY(Varo_PrintOrderDlg::printOutboundOrders(
        {makeOutbound(makeLines(1), "OB001"), makeOutbound(makeLines(1), "OB002")}));
    // Only the two order jobs exist, and a single message names the missing printer.
    QCOMPARE(jobs("order-printer").size(), 2);
    QCOMPARE(m_printers->jobs().size(), 2);
    QCOMPARE(m_answerer->shown().size(), 1);
    QVERIFY(m_answerer->shown().first().text.contains("找不到打印机\"nowhere\""));
}

void TestPrintOrder::refusals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("hiddenTemplate");
    QTest::addColumn<QString>("message");

    // The expected messages, matched as substrings of the one dialog each refusal must show.
    const QString nothing = "请先选择需要打印的订单!";
    const QString noPrinter = "请先在主页面设置里配置相关单据的打印机!";
    const QString unknown = "找不到打印机\"nowhere\"";
    const QString noTemplate = "打印模板加载失败";
    const QJsonObject pick{{"pickOrder_config", "pick-printer"}};
    const QJsonObject order{{"outboundOrder_config", "order-printer"}, {"outboundOrderPrintLineCount", 4}};

    QTest::newRow("no pick lists") << "pick" << pick << 0 << "" << nothing;
    QTest::newRow("no outbound orders") << "outbound" << order << 0 << "" << nothing;
    // An unset printer and "无" are refused in the same way.
    QTest::newRow("pick printer not set") << "pick" << QJsonObject{} << 1 << "" << noPrinter;
    QTest::newRow("pick printer none") << "pick" << QJsonObject{{"pickOrder_config", "无"}} << 1 << "" << noPrinter;
    QTest::newRow("outbound printer not set") << "outbound" << QJsonObject{} << 1 << "" << noPrinter;
    QTest::newRow("unknown pick printer")
        << "pick" << QJsonObject{{"pickOrder_config", "nowhere"}} << 1 << "" << unknown;
    QTest::newRow("unknown outbound printer")
        << "outbound" << QJsonObject{{"outboundOrder_config", "nowhere"}} << 1 << "" << unknown;
    QTest::newRow("pick template missing") << "pick" << pick << 1 << "picking_send.html" << noTemplate;
    // The second page's template is missing: not even the first page prints.
    QTest::newRow("later outbound page missing") << "outbound" << order << 1 << "outbound_next.html" << noTemplate;
    QTest::newRow("label printer empty") << "label" << QJsonObject{} << 1 << "" << noPrinter;
    QTest::newRow("unknown label printer") << "label:nowhere" << QJsonObject{} << 1 << "" << unknown;
}

void TestPrintOrder::refusals()
{
    QFETCH(QString, operation);
    QFETCH(QJsonObject, settings);
    QFETCH(int, records);
    QFETCH(QString, hiddenTemplate);
    QFETCH(QString, message);
    configure(settings);
    // The settings are kept so the empty-selection rows can show that no getter ran; a getter
    // lookup would add null keys.
    const QJsonObject before = printConfig;

    TemplatesWithout templates(hiddenTemplate);

    bool result = true;
    // A "label:name" operation passes the part after the colon as the label printer; a bare
    // "label" passes an empty name.
    if (operation == "pick")
        result = Varo_PrintOrderDlg::printPickingOrders(QVector<Picking>(records, makePicking(makeLines(5))));
    else if (operation == "outbound")
        result = Varo_PrintOrderDlg::printOutboundOrders(QVector<OutboundHead>(records, makeOutbound(makeLines(5))));
    else
        result = Varo_PrintOrderDlg::printOutboundLabel("OB001", operation.section(':', 1));

    QVERIFY(!result);
    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(m_answerer->shown().first().type, Varo_Dlg_Message::TYPE_INFO);
    QVERIFY2(m_answerer->shown().first().text.contains(message), qPrintable(m_answerer->shown().first().text));
    QVERIFY(m_printers->jobs().isEmpty());
    // An empty selection is refused before any setting is looked at.
    if (records == 0)
        QCOMPARE(printConfig, before);
}

// Nine lines at 4 a page give three pages, and the merged list one more, so four pages in all. A
// page counts as sized once its minimum and maximum sizes match. Each page must then be 20 pixels
// larger than its content in both directions.
void TestPrintOrder::previewShowsEveryPageSized()
{
    configure({{"pickingOrderPrintLineCount", 4}});
    Varo_PrintOrderDlg dialog(nullptr);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.windowState() & Qt::WindowMaximized);

    // Checked from inside the preview's own loop, once every page is sized.
    QStringList findings;
    QTimer poll;
    poll.setInterval(20);
    // previewPickingOrders runs its own loop and returns only when the dialog closes, so the
    // checks run from this timer, and Escape closes the dialog as rejected.
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        QVBoxLayout *column = dialog.pagesLayout();
        if (column->count() != 4)
            return;
        for (int i = 0; i < column->count(); ++i) {
            auto *page = qobject_cast<QWebView *>(column->itemAt(i)->widget());
            if (!page || page->minimumSize() != page->maximumSize())
                return;
        }
        poll.stop();
        for (int i = 0; i < column->count(); ++i) {
            auto *page = qobject_cast<QWebView *>(column->itemAt(i)->widget());
            const QSizeF content = Varo_HtmlPage::contentSize(page);
            if (content.width() < 100 || content.height() < 100)
                findings << QString("page %1 reports %2 x %3").arg(i).arg(content.width()).arg(content.height());
            if (page->size() != QSize(int(content.width() + 20), int(content.height() + 20)))
                findings << QString("page %1 is %2 x %3").arg(i).arg(page->width()).arg(page->height());
            if (page->parentWidget() == nullptr || page->window() != &dialog)
                findings << QString("page %1 is not in the dialog").arg(i);
        }
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    poll.start();
    // Bounds a hang: done(-99) ends the loop with a result that fails the Rejected check.
    QTimer::singleShot(30000, &dialog, [&] { dialog.done(-99); });

    dialog.previewPickingOrders({makePicking(makeLines(9)), makePicking(makeLines(1), "MERGE")});
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join("\n")));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_answerer->shown().isEmpty());
}

// Thermal paper gets no preview. The dialog stays hidden with no pages, and one message mentions
// "热敏纸".
void TestPrintOrder::thermalPaperHasNoPreview()
{
    configure({{"outboundOrder_paperType_config", "热敏纸(80mm)"}});
    Varo_PrintOrderDlg dialog(nullptr);
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(-99); });
    dialog.previewOutboundOrders({makeOutbound(makeLines(2))});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.pagesLayout()->count(), 0);
    QCOMPARE(m_answerer->shown().size(), 1);
    QVERIFY(m_answerer->shown().first().text.contains("热敏纸"));
}

void TestPrintOrder::previewWithoutTemplateSaysSo()
{
    configure({{"outboundOrderPrintLineCount", 4}});
    TemplatesWithout templates("outbound.html");

    Varo_PrintOrderDlg dialog(nullptr);
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(-99); });
    dialog.previewOutboundOrders({makeOutbound(makeLines(2))});
    // The result is not -99, so the dialog ended before the timer closed it.
    QVERIFY(dialog.result() != -99);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_answerer->shown().size(), 1);
    QVERIFY(m_answerer->shown().first().text.contains("打印模板加载失败"));
}

QTEST_MAIN(TestPrintOrder)
#include "tst_printorder.moc"
