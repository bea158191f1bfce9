// Waybills from an XML layout file beside the program and from the service's
// print templates, printed on a fake printer and read back from the PDF.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_Template.h"
#include "service/Varo_Session.h"
#include "support/BarcodeDecode.h"
#include "support/PrintedPdf.h"
#include "support/WaybillFixtures.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QTextCodec>
#include <QtTest>

using namespace varo::test;

namespace {

// Exercises waybill printing from XML layouts in the program's template directory and from the
// service's JSON print templates. LayoutFile writes one layout for a single test, and
// readLayoutTemplate reads it, with describe turning the items into a string for comparison. Print
// jobs go to a FakePrinter, and their PDFs are read back as words with boxes, as plain text and as
// a raster image, so barcodes can be scanned. Positions are in the printer's device units, which
// unitsToMm and printableOriginMm convert into PDF millimetres. init resets the global carrierList
// before every test, because each carrier's barcode code set decides whether a waybill can be
// printed.
constexpr int kDpi = 203;
// An all-digit number, which Code 128 set C can encode as digit pairs.
const QString kNumber = QStringLiteral("7700123456");

QString withoutBlanks(QString text)
{
    // Wrapped or spaced text is compared without any white space in between.
    return text.remove(QRegularExpression("\\s"));
}

// A layout file written beside the shipped ones for one test, removed after it.
class LayoutFile
{
public:
    // The name combines the process id with a counter, so several tests in one process, or several
    // runs at once, never share a file. If the file cannot be opened, nothing is written, and the
    // file simply does not exist.
    explicit LayoutFile(const QByteArray &content)
    {
        static int sequence = 0;
        m_name = QString("test-layout-%1-%2.xml").arg(QCoreApplication::applicationPid()).arg(++sequence);
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    // The file is removed when the object goes out of scope, so the template directory keeps only
    // the shipped layouts.
    ~LayoutFile() { QFile::remove(path()); }
    // Only the bare file name is returned. Both readLayoutTemplate and printFreightOrderByLayout
    // take it and look in the template directory.
    QString name() const { return m_name; }

private:
    // The same template directory that holds the shipped freight.xml, which initTestCase checks
    // for.
    QString path() const { return QCoreApplication::applicationDirPath() + "/template/" + m_name; }
    QString m_name;
};

QString describe(const QList<Varo_Template::LayoutItem> &items)
{
    QStringList parts;
    for (const auto &item : items)
        parts << QString("%1,%2,%3,%4,%5,%6,%7")
                     .arg(item.x)
                     .arg(item.y)
                     .arg(item.width)
                     .arg(item.height)
                     .arg(item.fontSize)
                     .arg(item.fontFamily, item.itemName);
    return parts.join(';');
}

// Device units of the printer (screen resolution) as millimetres.
double unitsToMm(const FakePrinter &printer, double units)
{
    // The printer reports how many device units make one millimetre, and this divides by it.
    return units / printer.unitsPerMm();
}

// The barcode in a box of device units.
BarcodeScan scanBarcode(const QImage &page, const FakePrinter &printer, const QRect &units)
{
    // The box is converted from device units to millimetres, and pagePixels then places it on the
    // image rendered at kDpi.
    const QRectF mm(unitsToMm(printer, units.x()), unitsToMm(printer, units.y()), unitsToMm(printer, units.width()),
                    unitsToMm(printer, units.height()));
    // The result holds both the decoded text and the Code 128 set used, which shippedLayout
    // compares.
    return scanCode128(page, printer.pagePixels(mm, kDpi));
}

PrintTemplate serverTemplate(const QJsonValue &itemConfig, double width = 100, double height = 150)
{
    // "不应出现" is stored under customFive, and serverTemplate100x150 checks that this text never
    // prints.
    QJsonObject json{{"carrierId", "ZTO"},     {"type", "PAPER"},          {"customFirst", "易碎品"},
                     {"customSecond", "轻放"}, {"customFive", "不应出现"}, {"itemConfig", itemConfig}};
    // A width or height of 0 or less leaves the key out, so the template has no size of its own.
    if (width > 0)
        json.insert("sizeWidth", width);
    if (height > 0)
        json.insert("sizeHeight", height);
    // itemConfig is passed on as it is, so the tests can send values that are not strings or not
    // JSON.
    return PrintTemplate(json);
}

QString itemConfigText(const QJsonArray &items)
{
    // The fields become the compact JSON text of an array, which is the form every working
    // template uses.
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

} // namespace

class TestTemplateWaybill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void readLayout_data();
    void readLayout();
    void readMissingLayout();

    void shippedLayout_data();
    void shippedLayout();
    void layoutShiftAndBoxes_data();
    void layoutShiftAndBoxes();
    void layoutRefused_data();
    void layoutRefused();

    void serverTemplate100x150();
    void serverTemplateWithoutFields_data();
    void serverTemplateWithoutFields();
    void serverTemplateRefused_data();
    void serverTemplateRefused();
};

void TestTemplateWaybill::initTestCase()
{
    // Font substitutes are installed before any job is printed.
    installFontSubstitutes();
    QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + "/template/freight.xml"),
             "the build copies the templates beside the tests");
}

void TestTemplateWaybill::init()
{
    // Each carrier has a Code 128 set, and BEST has none. The layoutRefused rows depend on these
    // exact entries.
    carrierList = {waybillCarrier("ZTO", "128B"), waybillCarrier("YTO", "128C"), waybillCarrier("STO", "128A"),
                   waybillCarrier("BEST", QString())};
}

void TestTemplateWaybill::readLayout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shift of the template root")
        << QByteArray(R"(<template posX="5" posY="-3"><item itemName="number" x="10" y="20" width="30" )"
                      R"(height="40" fontSize="9" fontFamily="宋体"/></template>)")
        << "15,17,30,40,9,宋体,number";
    // Another root name ignores posX and posY. Attributes that are missing read as 0, or as empty
    // text.
    QTest::newRow("no shift under another root")
        << QByteArray(R"(<layout posX="5" posY="7"><a itemName="inspection" x="1" y="2"/></layout>)")
        << "1,2,0,0,0,,inspection";
    // posX "ten" counts as 0, y "3.5" becomes 0 plus posY 2, and the hex, empty or unit-suffixed
    // values all read as 0.
    QTest::newRow("numbers that are no whole decimal numbers read as 0")
        << QByteArray(R"(<template posX="ten" posY="2"><i itemName="number" x="12px" y="3.5" width="0x10" )"
                      R"(height="" fontSize="nine"/></template>)")
        << "0,2,0,0,0,,number";
    // Text, comments, an element without itemName and a nested item are all skipped. The two
    // paintMarker items stay in file order.
    QTest::newRow("only direct element children with itemName, in order, duplicates kept")
        << QByteArray("<template>text<!-- note --><i x=\"1\"/><g><i itemName=\"deep\"/></g>"
                      "<i itemName=\"paintMarker\" x=\"1\"/><i itemName=\"paintMarker\" x=\"2\"/></template>")
        << "1,0,0,0,0,,paintMarker;2,0,0,0,0,,paintMarker";
    QTest::newRow("encoding of the declaration")
        << (QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><template><i itemName=\"x\" fontFamily=\"")
            + QTextCodec::codecForName("GBK")->fromUnicode("微软雅黑") + "\"/></template>")
        << "0,0,0,0,0,微软雅黑,x";
    // A file that does not parse, an empty file and a file without named items all give an empty
    // list.
    QTest::newRow("malformed") << QByteArray("<template><item itemName=\"number\"></template>") << "";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("no items") << QByteArray("<template posX=\"3\"><item x=\"1\"/></template>") << "";
}

void TestTemplateWaybill::readLayout()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const LayoutFile file(content);
    QCOMPARE(describe(Varo_Template::readLayoutTemplate(file.name())), expected);
}

void TestTemplateWaybill::readMissingLayout()
{
    // A missing file gives an empty list and no error.
    QVERIFY(Varo_Template::readLayoutTemplate("no-such-layout.xml").isEmpty());
    // The shipped layout: both copies' barcodes and fields.
    const QString shipped = describe(Varo_Template::readLayoutTemplate("freight.xml"));
    // The separator after each name shows the names are exactly barcode and barcode2, not just
    // strings that start with them.
    QVERIFY(shipped.contains(",barcode;"));
    QVERIFY(shipped.contains(",barcode2;"));
}

void TestTemplateWaybill::shippedLayout_data()
{
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("set");

    // The last column is the expected Code 128 set, where 0 is A, 1 is B and 2 is C, matching each
    // carrier's entry in init.
    QTest::newRow("set B") << "ZTO"
                           << "ZT7700123456" << 1;
    QTest::newRow("set C") << "YTO" << kNumber << 2;
    QTest::newRow("set A") << "STO"
                           << "ST-7700" << 0;
}

void TestTemplateWaybill::shippedLayout()
{
    QFETCH(QString, carrier);
    QFETCH(QString, number);
    QFETCH(int, set);
    // Both the PDF tools and the decoder are needed, so the test is skipped at run time if either
    // is missing.
    if (!pdfToolsAvailable() || !barcodeDecoderAvailable())
        QSKIP("needs poppler-utils and a barcode decoder");

    FakePrinter printer("电子面单");
    QString error;
    QVERIFY(
        Varo_Template::printFreightOrderByLayout(waybillOrder(number, carrier), printer.name(), "freight.xml", &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printer.jobs().size(), 1);
    const QString pdf = printer.jobs().first();

    // Both barcodes of freight.xml, and the spaced number below each.
    const QImage page = pdfPageImage(pdf, 1, kDpi);
    // The two barcode boxes in device units, one for each copy on the form. Each must scan as the
    // same number in the carrier's set.
    for (const QRect &box : {QRect(30, 16, 300, 38), QRect(30, 300, 300, 38)}) {
        const BarcodeScan scan = scanBarcode(page, printer, box);
        QCOMPARE(scan.set, set);
        QCOMPARE(scan.text, number);
    }
    // The spaced number 40 units below each barcode's top: one word per
    // character, starting at the barcode's left edge.
    const QList<PdfWord> words = pdfWords(pdf);
    const QPointF origin = printer.printableOriginMm();
    for (const int top : {16 + 40, 300 + 40}) {
        QList<PdfWord> line;
        for (const PdfWord &word : words)
            if (qAbs(word.box.top() - origin.y() - unitsToMm(printer, top)) < 1.5)
                line.append(word);
        // Words are sorted from left to right, so the joined characters read in printed order.
        std::sort(line.begin(), line.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        QString joined;
        for (const PdfWord &word : line) {
            // Every character is printed as a word of its own, which is how the spaced number
            // appears in the PDF.
            QCOMPARE(word.text.size(), 1);
            joined += word.text;
        }
        QCOMPARE(joined, number);
        // The first character must lie within 1 mm of x = 30, the barcode's left edge.
        QVERIFY(qAbs(line.first().box.left() - origin.x() - unitsToMm(printer, 30)) < 1.0);
    }

    const QString text = pdfText(pdf);

    QVERIFY(text.contains("运单号: " + number));
    // Receiver, phone, address, shop and print date each appear twice, once in each copy.
    QCOMPARE(text.count("收件人: 张三"), 2);
    QCOMPARE(text.count("联系电话: 13800138000"), 2);
    // The address is compared without blanks, because it may be wrapped or spaced.
    QCOMPARE(withoutBlanks(text).count("收件人地址:中国广东省深圳市南山区粤海街道科技园一路8号"), 2);
    QCOMPARE(text.count("店铺: 李四"), 2);
    QCOMPARE(text.count("联系电话: 02161234567"), 2);
    QCOMPARE(text.count("打印日期: " + QDate::currentDate().toString("yyyy-MM-dd")), 2);
    QVERIFY(text.contains("会员王五"));
    QVERIFY(text.contains("总数: 3"));
    QVERIFY(text.contains("华南-A12"));
    QVERIFY(text.contains("已验视"));
    QVERIFY(text.contains("收件人签收"));
}

void TestTemplateWaybill::layoutShiftAndBoxes_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("shift");

    // Only a template root moves every item by posX = posY = 100.
    QTest::newRow("template root shifts") << "template" << 100;
    QTest::newRow("other root does not") << "layout" << 0;
}

void TestTemplateWaybill::layoutShiftAndBoxes()
{
    QFETCH(QString, root);
    QFETCH(int, shift);
    if (!pdfToolsAvailable())
        QSKIP("needs poppler-utils");

    // No width or height: the box reaches far enough not to wrap or clip.
    // Names that show nothing draw nothing; a name given twice draws twice.
    const QString longMarker = QString(60, 'M');
    // The layout has the number at (40, 60), two paintMarker items, and three names that must
    // print nothing.
    const LayoutFile file(QString("<%1 posX=\"100\" posY=\"100\">"
                                  "<i itemName=\"number\" x=\"40\" y=\"60\" fontSize=\"10\" fontFamily=\"微软雅黑\"/>"
                                  "<i itemName=\"paintMarker\" x=\"40\" y=\"90\" fontSize=\"8\"/>"
                                  "<i itemName=\"paintMarker\" x=\"40\" y=\"120\" width=\"30\" height=\"60\"/>"
                                  "<i itemName=\"fromContactAddress\" x=\"40\" y=\"150\"/>"
                                  "<i itemName=\"unknown\" x=\"40\" y=\"170\"/>"
                                  "<i itemName=\"memberId\" x=\"40\" y=\"190\"/></%1>")
                              .arg(root)
                              .toUtf8());
    FakePrinter printer("电子面单");
    FreightOrder order = waybillOrder(kNumber, "ZTO");
    // A run of 60 'M' characters makes the wrapping easy to see. The empty outboundHeadList leaves
    // the member name with nothing to show.
    order.set("paintMarker", longMarker);
    order.set("outboundHeadList", QJsonArray());
    QVERIFY(Varo_Template::printFreightOrderByLayout(order, printer.name(), file.name()));
    QCOMPARE(printer.jobs().size(), 1);
    const QString pdf = printer.jobs().first();

    const QList<PdfWord> words = pdfWords(pdf);
    const QRectF number = pdfWordBox(words, kNumber);
    QVERIFY(!number.isNull());
    const QPointF origin = printer.printableOriginMm();
    // The caption "运单号:" must sit within 1 mm across and 1.5 mm down of (40, 60) plus the shift.
    QVERIFY(qAbs(pdfWordBox(words, "运单号:").left() - origin.x() - unitsToMm(printer, 40 + shift)) < 1.0);
    QVERIFY(qAbs(pdfWordBox(words, "运单号:").top() - origin.y() - unitsToMm(printer, 60 + shift)) < 1.5);

    // The unbounded box keeps the marker on one line; the 30-unit box wraps it.
    // Without a font size the second marker keeps the 8 points of the first.
    int wholeLines = 0;
    int shortLines = 0;
    const qreal markerHeight = pdfWordBox(words, longMarker).height();
    for (const PdfWord &word : words) {
        if (word.text == longMarker) {
            ++wholeLines;
        } else if (!word.text.isEmpty() && word.text.count('M') == word.text.size()) {
            ++shortLines;
            QCOMPARE(qRound(word.box.height() * 10), qRound(markerHeight * 10));
        }
    }
    QCOMPARE(wholeLines, 1);
    // Sixty characters in a 30-unit box need at least three lines.
    QVERIFY(shortLines >= 3);
    // The 8-point marker is smaller than the 10-point number, so the first marker's font size took
    // effect.
    QVERIFY(markerHeight < pdfWordBox(words, kNumber).height());
    const QString text = pdfText(pdf);
    QVERIFY(!text.contains("寄件人地址"));
    QVERIFY(!text.contains("上海市浦东新区"));
    // The sender address, the unknown name and memberId with an empty outboundHeadList print
    // nothing, not even their captions.
    QVERIFY(!text.contains("会员"));
}

void TestTemplateWaybill::layoutRefused_data()
{
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("printerName");
    QTest::addColumn<QByteArray>("layout"); // empty: freight.xml; "-": no such file
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("reason"); // part of the error text

    // Each row fails at a different check: the carrier, the printer name, the layout, or the code
    // set and the number.
    QTest::newRow("carrier not listed") << "not listed"
                                        << "电子面单" << QByteArray() << kNumber << "不在承运商列表";
    QTest::newRow("no printer set") << "ZTO"
                                    << "" << QByteArray() << kNumber << "没有配置打印机";
    QTest::newRow("unknown printer") << "ZTO"
                                     << "不存在" << QByteArray() << kNumber << "找不到打印机";
    QTest::newRow("missing layout") << "ZTO"
                                    << "电子面单" << QByteArray("-") << kNumber << "无法读取或没有内容";
    QTest::newRow("damaged layout") << "ZTO"
                                    << "电子面单" << QByteArray("<template><item itemName=\"number\" x=\"1\"></templ")
                                    << kNumber << "无法读取或没有内容";
    QTest::newRow("layout without items") << "ZTO"
                                          << "电子面单" << QByteArray("<template/>") << kNumber << "无法读取或没有内容";
    // A label whose barcode cannot be drawn is no label.
    QTest::newRow("carrier without code set") << "BEST"
                                              << "电子面单" << QByteArray() << kNumber << "没有设置条码类型";
    // Code 128 set C encodes only digits, so the letter in "77001A" cannot be drawn. The error
    // names both the number and the set.
    QTest::newRow("number that set C cannot encode") << "YTO"
                                                     << "电子面单" << QByteArray() << "77001A"
                                                     << "77001A不能按条码类型128C";
}

void TestTemplateWaybill::layoutRefused()
{
    QFETCH(QString, carrier);
    QFETCH(QString, printerName);
    QFETCH(QByteArray, layout);
    QFETCH(QString, number);
    QFETCH(QString, reason);

    // The file is declared outside the branch, so it lives until the end of the test, while
    // printing reads it.
    std::unique_ptr<LayoutFile> file;
    QString layoutName = "freight.xml";
    if (layout == "-")
        layoutName = "no-such-layout.xml";
    else if (!layout.isEmpty()) {
        file = std::make_unique<LayoutFile>(layout);
        layoutName = file->name();
    }
    FakePrinter printer("电子面单");
    QString error;
    // printer is only the printer that exists. The row's printerName is what the waybill is sent
    // to.
    QVERIFY(!Varo_Template::printFreightOrderByLayout(waybillOrder(number, carrier), printerName, layoutName, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Nothing reaches the printer, not even a blank label.
    QVERIFY(printer.jobs().isEmpty());
}

void TestTemplateWaybill::serverTemplate100x150()
{
    if (!pdfToolsAvailable())
        QSKIP("needs poppler-utils");

    // Switched-on fields with a box; extra keys are added or replace.
    const auto field = [](const QString &value, int x, int y, int width, int height, const QJsonObject &extra = {}) {
        QJsonObject json{{"value", value}, {"state", true},  {"offsetX", x},
                         {"offsetY", y},   {"width", width}, {"height", height}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            json.insert(it.key(), it.value());
        return json;
    };
    // The same field as one that prints, but with its state removed, so it must not print a second
    // "张三".
    QJsonObject noSwitch = field("收件人姓名", 40, 440, 300, 30);
    noSwitch.remove("state");
    // With no width or height, this field must not print at all.
    QJsonObject noBox = field("自定义5", 40, 480, 0, 0);
    noBox.remove("width");
    noBox.remove("height");
    const QJsonArray items = {
        field("订单编号", 40, 30, 300, 30, {{"fontSize", 14}, {"isBold", true}, {"key", "number"}}),
        // No font size: the 14 points of the field before.
        field("收件人姓名", 40, 80, 150, 30),
        field("收件人电话", 200, 80, 170, 30),
        field("收件人地址", 40, 120, 330, 60, {{"fontSize", 9}, {"isOblique", true}}),
        field("收件人邮编", 300, 30, 70, 20),
        field("发件人姓名", 40, 200, 150, 20),
        field("发件人电话", 200, 200, 150, 20),
        field("发件人公司", 40, 225, 300, 20),
        field("发件人地址", 40, 250, 330, 40),
        field("备 注", 40, 300, 300, 20),
        field("备注", 40, 320, 300, 20),
        field("自定义1", 40, 350, 100, 20),
        field("自定义2", 200, 350, 100, 20),
        // Switched off, switch missing, or no box: not printed.
        field("订单编号", 40, 400, 300, 30, {{"state", false}}),
        noSwitch,
        noBox,
        // Names without data.
        field("发件人邮编", 40, 500, 300, 20),
        field("代收金额", 40, 520, 300, 20),
    };
    FakePrinter printer("纸质面单");
    QString error;
    QVERIFY(Varo_Template::printFreightOrderByServerTemplate(waybillOrder(kNumber, "ZTO"), printer.name(),
                                                             serverTemplate(itemConfigText(items)), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printer.jobs().size(), 1);
    const QString pdf = printer.jobs().first();

    // The page must be the template's 100 × 150 mm, within half a millimetre.
    const QSizeF size = pdfPageSizeMm(pdf);
    QVERIFY2(qAbs(size.width() - 100) < 0.5 && qAbs(size.height() - 150) < 0.5,
             qPrintable(QString("page %1 x %2 mm").arg(size.width()).arg(size.height())));
    QCOMPARE(pdfPageCount(pdf), 1);

    // Texts at their boxes, counted from the printable area of that page.
    const QPageSize pageSize(QSizeF(100, 150), QPageSize::Millimeter);
    // The origin is taken for the 100 × 150 page, because the printable area depends on the page
    // size.
    const QPointF origin = printer.printableOriginMm(&pageSize);
    const QList<PdfWord> words = pdfWords(pdf);
    const auto at = [&](const QString &word, int x, int y) {
        const QRectF box = pdfWordBox(words, word);
        // A word counts as placed when it is found and lies within 1 mm across and 1.5 mm down of
        // its box.
        return !box.isNull() && qAbs(box.left() - origin.x() - unitsToMm(printer, x)) < 1.0
               && qAbs(box.top() - origin.y() - unitsToMm(printer, y)) < 1.5;
    };
    QVERIFY(at(kNumber, 40, 30));
    QVERIFY(at("张三", 40, 80));
    QVERIFY(at("13800138000", 200, 80));
    QVERIFY(at("518057", 300, 30));
    QVERIFY(at("李四", 40, 200));
    QVERIFY(at("02161234567", 200, 200));
    QVERIFY(at("瓦罗旗舰店", 40, 225));
    QVERIFY(at("华南-A12", 40, 300));
    QVERIFY(at("易碎品", 40, 350));
    QVERIFY(at("轻放", 200, 350));
    // The field without a size takes the 14 points of the one before it.
    QCOMPARE(qRound(pdfWordBox(words, "张三").height() * 10), qRound(pdfWordBox(words, kNumber).height() * 10));

    // The sender and receiver addresses wrap inside their boxes, so blanks are removed before
    // searching.
    const QString text = withoutBlanks(pdfText(pdf));
    QVERIFY(text.contains("中国广东省深圳市南山区粤海街道科技园一路8号"));
    QVERIFY(text.contains("中国上海市上海市浦东新区张江路99号"));
    // The switched-off copy of the number and the field without a switch added nothing, so each
    // value appears exactly once.
    QCOMPARE(text.count(kNumber), 1);
    QCOMPARE(text.count("张三"), 1);
    QCOMPARE(text.count("华南-A12"), 1);
    QVERIFY(!text.contains("不应出现"));
}

void TestTemplateWaybill::serverTemplateWithoutFields_data()
{
    QTest::addColumn<QJsonValue>("itemConfig");

    // The rows cover itemConfig missing, an array not sent as a string, a string that is not a
    // JSON array, fields that are all off, and fields whose names have no data.
    QTest::newRow("missing") << QJsonValue();
    QTest::newRow("not a string") << QJsonValue(QJsonArray{QJsonObject{{"value", "订单编号"}, {"state", true}}});
    QTest::newRow("not a JSON array") << QJsonValue("{\"value\": \"订单编号\"}");
    QTest::newRow("every field off") << QJsonValue(itemConfigText(
        QJsonArray{QJsonObject{{"value", "订单编号"}, {"width", 100}, {"height", 20}},
                   QJsonObject{{"value", "收件人姓名"}, {"state", false}, {"width", 100}, {"height", 20}}}));
    QTest::newRow("only fields without data") << QJsonValue(
        itemConfigText(QJsonArray{QJsonObject{{"value", "发件人邮编"}, {"state", true}, {"width", 100}, {"height", 20}},
                                  QJsonObject{{"value", "自定义3"}, {"state", true}, {"width", 100}, {"height", 20}}}));
}

void TestTemplateWaybill::serverTemplateWithoutFields()
{
    QFETCH(QJsonValue, itemConfig);

    // A template that draws nothing would print a blank form: refused, and
    // nothing reaches the printer.
    FakePrinter printer("纸质面单");
    QString error;
    QVERIFY(!Varo_Template::printFreightOrderByServerTemplate(waybillOrder(kNumber, "ZTO"), printer.name(),
                                                              serverTemplate(itemConfig, 120, 80), &error));
    QVERIFY2(error.contains("没有可打印内容"), qPrintable(error));
    QVERIFY(printer.jobs().isEmpty());
}

void TestTemplateWaybill::serverTemplateRefused_data()
{
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("printerName");

    // A carrier missing from carrierList, an empty printer name and an unknown printer each make a
    // template that would print fail.
    QTest::newRow("carrier not listed") << "not listed"
                                        << "纸质面单";
    QTest::newRow("no printer set") << "ZTO"
                                    << "";
    QTest::newRow("unknown printer") << "ZTO"
                                     << "不存在";
}

void TestTemplateWaybill::serverTemplateRefused()
{
    QFETCH(QString, carrier);
    QFETCH(QString, printerName);

    FakePrinter printer("纸质面单");
    const QJsonArray items = {QJsonObject{{"value", "订单编号"}, {"state", true}, {"width", 100}, {"height", 20}}};
    QString error;
    QVERIFY(!Varo_Template::printFreightOrderByServerTemplate(waybillOrder(kNumber, carrier), printerName,
                                                              serverTemplate(itemConfigText(items)), &error));
    // Only a non-empty error is required here, because the wording differs between rows.
    QVERIFY(!error.isEmpty());
    QVERIFY(printer.jobs().isEmpty());
}

QTEST_MAIN(TestTemplateWaybill)
#include "tst_templatewaybill.moc"
