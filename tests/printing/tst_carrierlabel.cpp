// The painted SF and JD labels, printed on a fake printer and read back from
// the PDF: texts, form pictures, and barcodes that scan as the waybill number
// in the right code set.

#include "platform/Varo_Fonts.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_Template.h"
#include "service/Varo_Session.h"
#include "support/BarcodeDecode.h"
#include "support/PrintedPdf.h"
#include "support/WaybillFixtures.h"

#include <QDate>
#include <QDir>
#include <QtTest>

using namespace varo::test;

namespace {

// Default rendering resolution, the thermal printer's 203 dpi that the code-set tests also scan
// at.
constexpr int kDpi = 203;
// The waybill number most tests print and then look for in the text and the barcodes.
const QString kNumber = QStringLiteral("SF1400123456");

// A box on the page, in millimetres from the printable area's origin, as
// pixels of the page rasterised at kDpi.
QRect pagePixels(const FakePrinter &printer, const QRectF &mm)
{
    // Every box in this file is converted at kDpi, so it suits only pages rendered at kDpi.
    return printer.pagePixels(mm, kDpi);
}

bool darkAt(const QImage &page, const FakePrinter &printer, double xMm, double yMm)
{
    // Checks a 0.8 mm square centred on the point and returns on the first pixel darker than grey
    // 128. valid() skips parts of the square that fall off the image, so points 0.2 mm from the
    // page edge work.
    const QRect spot = pagePixels(printer, QRectF(xMm - 0.4, yMm - 0.4, 0.8, 0.8));
    for (int y = spot.top(); y <= spot.bottom(); ++y)
        for (int x = spot.left(); x <= spot.right(); ++x)
            if (page.valid(x, y) && qGray(page.pixel(x, y)) < 128)
                return true;
    return false;
}

BarcodeScan scanBarcode(const QImage &page, const FakePrinter &printer, const QRectF &boxMm, int dpi = kDpi)
{
    // The box is converted at the dpi passed in, which must be the dpi the page was rendered at,
    // or the wrong region is scanned.
    return scanCode128(page, printer.pagePixels(boxMm, dpi));
}

} // namespace

class TestCarrierLabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void sfCopies_data();
    void sfCopies();
    void sfEditions_data();
    void sfEditions();
    void sfPaymentAndCodeSet_data();
    void sfPaymentAndCodeSet();
    void sfGoodsRowsFollowTheLowestText();

    void jdLabel_data();
    void jdLabel();

    void refused_data();
    void refused();
};

void TestCarrierLabel::initTestCase()
{
    installFontSubstitutes();
    // Every test reads its result back from the PDF as text, image and scanned barcodes, so the
    // whole suite is skipped without both tools.
    if (!pdfToolsAvailable() || !barcodeDecoderAvailable())
        QSKIP("needs poppler-utils and a barcode decoder");
}

void TestCarrierLabel::init()
{
    // sfEditions changes the process-wide edition, so each test starts again from edition 1.
    edition = 1;
    // Carriers are found by id, and each brings a code set and a payment type; SF-B also brings
    // the account number that sfCopies expects printed. SF-lower, with lower-case "128c", and
    // SF-none, with no code set, exist for the refusals in refused.
    carrierList = {waybillCarrier("SF-B", "128B", "SEND", "0201234567"), waybillCarrier("SF-C", "128C", "RECEIVE"),
                   waybillCarrier("SF-A", "128A", "THIRD_PARTY"), waybillCarrier("SF-lower", "128c", "send"),
                   waybillCarrier("SF-none", QString())};
}

void TestCarrierLabel::sfCopies_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("jdCode");
    QTest::addColumn<int>("copyCount"); // barcodes and printed numbers
    QTest::addColumn<bool>("goods");    // the goods list below the second copy
    QTest::addColumn<QString>("form");  // "SF", "JD", "SF3" or "" (none)

    // The form column says which form picture must be painted. A JD order keeps the SF3 picture
    // with three copies. "jd" in lower case does not count as JD.
    QTest::newRow("two copies") << sfWaybillTwoPart << QString() << 2 << false << "SF";
    QTest::newRow("three copies") << sfWaybillThreePart << QString() << 3 << false << "SF3";
    QTest::newRow("three copies, JD order") << sfWaybillThreePart << "JD" << 3 << false << "SF3";
    QTest::newRow("two copies and goods") << sfWaybillThreePartGoods << QString() << 2 << true << "SF";
    QTest::newRow("two copies, JD order") << sfWaybillTwoPart << "JD" << 2 << false << "JD";
    QTest::newRow("jdCode other than JD") << sfWaybillTwoPart << "jd" << 2 << false << "SF";
    // With no copy setting, two copies are still printed, but no form picture is.
    QTest::newRow("no copy setting") << QString() << QString() << 2 << false << "";
}

void TestCarrierLabel::sfCopies()
{
    QFETCH(QString, copies);
    QFETCH(QString, jdCode);
    QFETCH(int, copyCount);
    QFETCH(bool, goods);
    QFETCH(QString, form);

    FakePrinter printer("顺丰");
    FreightOrder order = waybillOrder(
        kNumber, "SF-B", {goodsLine("A-100", "保温杯", "500ml", 2), goodsLine("B-200", "杯套", "蓝", 1.5)});
    if (!jdCode.isEmpty())
        order.set("jdCode", jdCode);
    QString error;
    // The order uses carrier SF-B, so every barcode must come out in set B.
    QVERIFY(Varo_Template::printFreightOrder_SF(order, printer.name(), "freight_SF.xml", copies, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printer.jobs().size(), 1);
    const QString pdf = printer.jobs().first();
    // All copies share one page of a single job.
    QCOMPARE(pdfPageCount(pdf), 1);
    const QString text = pdfText(pdf);
    const QImage page = pdfPageImage(pdf, 1, kDpi);
    QVERIFY(!page.isNull());

    // Every copy: barcode scanning as the number in the carrier's set B, the
    // number under it, receiver and sender.
    const QList<QRectF> barcodes = {{6, 12, 60, 10}, {35, 95, 60, 18}, {35, 155, 60, 18}};
    // Boxes past the copy count must scan as nothing, so an extra copy is caught as well as a
    // missing one.
    for (int copy = 0; copy < 3; ++copy) {
        const BarcodeScan scan = scanBarcode(page, printer, barcodes.at(copy));
        if (copy < copyCount) {
            QCOMPARE(scan.text, kNumber);
            QCOMPARE(scan.set, 1);
        } else {
            QCOMPARE(scan.text, QString());
        }
    }
    // The number is printed under each barcode, and once more in the goods heading when there are
    // goods.
    QCOMPARE(text.count(kNumber), copyCount + (goods ? 1 : 0));
    QCOMPARE(text.count("张三 13800138000"), copyCount);
    QCOMPARE(text.count("中国广东省深圳市南山区粤海街道科技园一路8号"), copyCount);
    QCOMPARE(text.count("李四 02161234567"), copyCount);
    QCOMPARE(text.count("中国上海市上海市浦东新区张江路99号"), copyCount);
    QVERIFY(text.contains("755WF"));
    QVERIFY(text.contains("寄方付"));
    QVERIFY(text.contains("0201234567"));
    // The product text is left out for JD orders.
    QCOMPARE(text.contains("顺丰次日"), jdCode != "JD");

    QCOMPARE(text.contains("物流单号:" + kNumber), goods);
    QCOMPARE(text.contains("商品"), goods);
    // A run of 102 hyphens separates the goods header from the rows.
    QCOMPARE(text.contains(QString(102, '-')), goods);
    QCOMPARE(text.contains("保温杯"), goods);
    QCOMPARE(text.contains("A-100"), goods);
    // The 1.5 quantity shows that a fractional count is printed as it is.
    QCOMPARE(text.contains("1.5"), goods);

    // The form picture: ruled boxes (a line of the receiver box), the logo
    // block that carrier_JD.jpg leaves empty, the second stub of the long form.
    QCOMPARE(darkAt(page, printer, 50, 39), !form.isEmpty());
    QCOMPARE(darkAt(page, printer, 3, 5), form == "SF" || form == "SF3");
    QCOMPARE(darkAt(page, printer, 50, 179), form == "SF3");
}

void TestCarrierLabel::sfEditions_data()
{
    // mark is whether a separate word "E" appears. Edition 1 is the only one without it and the
    // only one with the next-day product name. Only edition 4 prints a different account number in
    // place of the carrier's.
    QTest::addColumn<int>("ed");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("account");

    QTest::newRow("edition 0") << 0 << true << "顺丰隔日"
                               << "0201234567";
    QTest::newRow("edition 1") << 1 << false << "顺丰次日"
                               << "0201234567";
    QTest::newRow("edition 2") << 2 << true << "云仓专配隔日"
                               << "0201234567";
    QTest::newRow("edition 3") << 3 << true << "顺丰隔日"
                               << "0201234567";
    QTest::newRow("edition 4") << 4 << true << "云仓专配隔日"
                               << "8294061538";
    QTest::newRow("edition 5") << 5 << true << "顺丰隔日"
                               << "0201234567";
}

void TestCarrierLabel::sfEditions()
{
    QFETCH(int, ed);
    QFETCH(bool, mark);
    QFETCH(QString, product);
    QFETCH(QString, account);

    edition = ed;
    FakePrinter printer("顺丰");
    // An empty template name is accepted.
    QVERIFY(Varo_Template::printFreightOrder_SF(waybillOrder(kNumber, "SF-B"), printer.name(), "", sfWaybillTwoPart));
    QCOMPARE(printer.jobs().size(), 1);
    const QList<PdfWord> words = pdfWords(printer.jobs().first());
    // pdfWords splits on spaces, so "E" must stand alone, not just appear inside another word.
    QCOMPARE(!pdfWordBox(words, "E").isNull(), mark);
    QVERIFY(!pdfWordBox(words, product).isNull());
    QVERIFY(!pdfWordBox(words, account).isNull());
    // When edition 4 swaps the account, the carrier's own account must not appear anywhere.
    if (account != "0201234567")
        QVERIFY(pdfWordBox(words, "0201234567").isNull());
}

void TestCarrierLabel::sfPaymentAndCodeSet_data()
{
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<int>("set");

    // The carrier's code set decides the set the bars scan in. SF-C has an all-digit number of
    // even length, as set C needs, SF-A has an upper-case number with a hyphen, and SF-B has a
    // lower-case one, which only set B can carry.
    QTest::newRow("set C, receiver pays") << "SF-C"
                                          << "775012345678"
                                          << "收方付" << 2;
    QTest::newRow("set A, third party pays") << "SF-A"
                                             << "SF-77501"
                                             << "第三方付" << 0;
    QTest::newRow("set B, sender pays") << "SF-B"
                                        << "sf77501"
                                        << "寄方付" << 1;
}

void TestCarrierLabel::sfPaymentAndCodeSet()
{
    QFETCH(QString, carrier);
    QFETCH(QString, number);
    QFETCH(QString, payment);
    QFETCH(int, set);

    FakePrinter printer("顺丰");
    QVERIFY(Varo_Template::printFreightOrder_SF(waybillOrder(number, carrier), printer.name(), "", sfWaybillThreePart));
    QCOMPARE(printer.jobs().size(), 1);
    const QString pdf = printer.jobs().first();
    // Every copy's bars read back at a thermal printer's 203 dpi, at 300 and
    // at 600 dpi: bars painted apart module by module used to break at some.
    for (const int dpi : {kDpi, 300, 600}) {
        const QImage page = pdfPageImage(pdf, 1, dpi);
        for (const QRectF &box : {QRectF(6, 12, 60, 10), QRectF(35, 95, 60, 18), QRectF(35, 155, 60, 18)}) {
            // The set is checked along with the text, so a label that scans correctly in a
            // different set still fails.
            const BarcodeScan scan = scanBarcode(page, printer, box, dpi);
            QCOMPARE(scan.set, set);
            QCOMPARE(scan.text, number);
        }
    }
    const QString text = pdfText(pdf);
    // Three copies, no goods: the number appears once under each barcode.
    QCOMPARE(text.count(number), 3);
    QVERIFY(text.contains("张三 13800138000"));
    // Only the payment text for the carrier's payment type may appear.
    for (const QString known : {"寄方付", "收方付", "第三方付"})
        QCOMPARE(text.contains(known), known == payment);
}

void TestCarrierLabel::sfGoodsRowsFollowTheLowestText()
{
    // The first row's name wraps over several lines; the second row starts
    // below its last line, the columns side by side.
    FakePrinter printer("顺丰");
    // Forty W's with no space must wrap within the name column. Each wrapped line then comes back
    // as a word made only of W's.
    const QString longName(40, 'W');
    const QJsonArray lines = {goodsLine("N-1", longName, "S-1", 2), goodsLine("N-2", "Mug", "S-2", 1.5)};
    QVERIFY(Varo_Template::printFreightOrder_SF(waybillOrder(kNumber, "SF-B", lines), printer.name(), "",
                                                sfWaybillThreePartGoods));
    const QList<PdfWord> words = pdfWords(printer.jobs().value(0));

    qreal nameBottom = 0;
    int nameLines = 0;
    for (const PdfWord &word : words)
        if (!word.text.isEmpty() && word.text.count('W') == word.text.size()) {
            nameBottom = qMax(nameBottom, word.box.bottom());
            ++nameLines;
        }
    QVERIFY2(nameLines >= 3, "the long name should wrap");
    const QRectF first = pdfWordBox(words, "N-1");
    const QRectF second = pdfWordBox(words, "N-2");
    QVERIFY(!first.isNull() && !second.isNull());
    QVERIFY(second.top() > nameBottom);
    // Columns on one row share a top edge, compared to a tenth of a unit so small rendering
    // differences do not matter.
    QCOMPARE(qRound(pdfWordBox(words, "S-2").top() * 10), qRound(second.top() * 10));
    QVERIFY(pdfWordBox(words, "Mug").top() < second.top()); // column 1 sits 3 px higher
    QVERIFY(pdfWordBox(words, "S-1").left() > first.right());
    QVERIFY(!pdfWordBox(words, "2").isNull());
    QVERIFY(!pdfWordBox(words, "1.5").isNull());
    // Heading above the column header, header above the separator.
    QVERIFY(pdfWordBox(words, "物流单号:" + kNumber).bottom() <= pdfWordBox(words, "商品").top());
    QVERIFY(pdfWordBox(words, "商品").bottom() <= first.top());
}

void TestCarrierLabel::jdLabel_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QJsonValue>("weight");
    QTest::addColumn<QString>("weightText");
    QTest::addColumn<QString>("carrier");

    // standardWeight is shown in kilograms with two decimals and a KG suffix: 150000 gives 1.50KG
    // and 123456 gives 1.23KG. An absent or zero weight gives 0.00KG.
    QTest::newRow("two copies, 1.5 kg") << sfWaybillTwoPart << QJsonValue(150000) << "1.50KG"
                                        << "SF-B";
    QTest::newRow("three copies, rounded down") << sfWaybillThreePart << QJsonValue(123456) << "1.23KG"
                                                << "SF-C";
    QTest::newRow("goods setting, no weight") << sfWaybillThreePartGoods << QJsonValue() << "0.00KG"
                                              << "SF-C";
    // Unlike the SF label, the JD label still prints for a carrier missing from the list.
    QTest::newRow("no setting, carrier unknown") << QString() << QJsonValue(0) << "0.00KG"
                                                 << "not listed";
}

void TestCarrierLabel::jdLabel()
{
    QFETCH(QString, copies);
    QFETCH(QJsonValue, weight);
    QFETCH(QString, weightText);
    QFETCH(QString, carrier);

    const QString number = QStringLiteral("JDV000123456789");
    FakePrinter printer("京东");
    FreightOrder order = waybillOrder(number, carrier, {goodsLine("A-100", "保温杯", "500ml", 2)});
    // jdCode is set to JD on every row.
    order.set("jdCode", "JD");
    if (!weight.isNull())
        order.set("standardWeight", weight);
    QVERIFY(Varo_Template::printFreightOrder_JD(order, printer.name(), "freight_SF.xml", copies));
    QCOMPARE(printer.jobs().size(), 1);
    const QString pdf = printer.jobs().first();
    QCOMPARE(pdfPageCount(pdf), 1);

    const QString text = pdfText(pdf);
    QVERIFY(text.contains(weightText));
    QVERIFY(text.contains("运单号：" + number));
    QVERIFY(text.contains("收件信息: 张三 13800138000"));
    // The receiver's address wraps in its 55 mm box.
    QVERIFY(QString(text).remove(QRegularExpression("\\s")).contains("中国广东省深圳市南山区粤海街道科技园一路8号"));
    QVERIFY(text.contains("李四 02161234567"));
    QVERIFY(text.contains("中国上海市上海市浦东新区张江路99号"));
    QVERIFY(text.contains("始发地址:"));
    // The four routing texts come from the order fixture.
    for (const QString routing : {"上海分拣中心", "021A", "深圳转运中心", "755B"})
        QVERIFY2(text.contains(routing), qPrintable(routing));
    // Today's date is printed twice.
    QCOMPARE(text.count(QDate::currentDate().toString("yyyy-MM-dd")), 2);
    QCOMPARE(text.count(number), 3);
    // The JD label leaves out the goods lines even though the order has one.
    QVERIFY(!text.contains("保温杯"));

    // Both barcodes in set A, whatever the carrier's code set, read back
    // at 203, 300 and 600 dpi.
    for (const int dpi : {kDpi, 300, 600}) {
        const QImage rendered = pdfPageImage(pdf, 1, dpi);
        for (const QRectF &box : {QRectF(8, 5, 75, 10), QRectF(6, 74, 45, 7)}) {
            const BarcodeScan scan = scanBarcode(rendered, printer, box, dpi);
            QCOMPARE(scan.text, number);
            QCOMPARE(scan.set, 0);
        }
    }
    const QImage page = pdfPageImage(pdf, 1, kDpi);
    // The form picture spans 100 × 113 mm: its outer frame at both ends.
    QVERIFY(darkAt(page, printer, 50, 0.2));
    QVERIFY(darkAt(page, printer, 50, 112.7));
    // A point 5 mm below the frame's lower edge must be light, so the picture ends at about 113
    // mm.
    QVERIFY(!darkAt(page, printer, 50, 118));
}

void TestCarrierLabel::refused_data()
{
    QTest::addColumn<bool>("jd");
    QTest::addColumn<QString>("printerName");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("reason"); // part of the error text

    // Each reason is a fragment of the error text. The printer named in the order is the only one
    // that exists, so "不存在" is unknown and an empty name means none is set.
    QTest::newRow("SF: carrier not listed") << false << "顺丰"
                                            << "not listed" << kNumber << "不在承运商列表";
    QTest::newRow("SF: no printer set") << false << ""
                                        << "SF-B" << kNumber << "没有配置打印机";
    QTest::newRow("SF: unknown printer") << false << "不存在"
                                         << "SF-B" << kNumber << "找不到打印机";
    QTest::newRow("JD: no printer set") << true << ""
                                        << "SF-B" << kNumber << "没有配置打印机";
    QTest::newRow("JD: unknown printer") << true << "不存在"
                                         << "SF-B" << kNumber << "找不到打印机";
    // A label whose barcode cannot be drawn is no label.
    QTest::newRow("SF: no code set") << false << "顺丰"
                                     << "SF-none" << kNumber << "没有设置条码类型";
    // The error text quotes the rejected code-set value.
    QTest::newRow("SF: code set 128c") << false << "顺丰"
                                       << "SF-lower" << kNumber << "\"128c\"不是128A/128B/128C";
    QTest::newRow("SF: lower case in set A") << false << "顺丰"
                                             << "SF-A"
                                             << "sf77501"
                                             << "sf77501不能按条码类型128A";
    QTest::newRow("SF: odd digits in set C") << false << "顺丰"
                                             << "SF-C"
                                             << "77501A"
                                             << "77501A不能按条码类型128C";
    // The JD label uses set A even for a set C carrier, so a lower-case number is refused with a
    // set A message.
    QTest::newRow("JD: lower case in set A") << true << "顺丰"
                                             << "SF-C"
                                             << "jd0001"
                                             << "jd0001不能按条码类型128A";
}

void TestCarrierLabel::refused()
{
    QFETCH(bool, jd);
    QFETCH(QString, printerName);
    QFETCH(QString, carrier);
    QFETCH(QString, number);
    QFETCH(QString, reason);

    FakePrinter printer("顺丰");
    const FreightOrder order = waybillOrder(number, carrier);
    QString error;
    // Both functions take the optional error string last. An empty template name is used so only
    // the tested fault can cause the refusal.
    const bool printed = jd ? Varo_Template::printFreightOrder_JD(order, printerName, "", sfWaybillTwoPart, &error)
                            : Varo_Template::printFreightOrder_SF(order, printerName, "", sfWaybillTwoPart, &error);
    QVERIFY(!printed);
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Refused before the printer was opened: not even an empty job.
    QVERIFY(printer.jobs().isEmpty());
    // Checking the printer's directory also catches a file written without a job being recorded.
    QVERIFY(QDir(printer.dir()).entryList(QDir::Files).isEmpty());
}

// QTEST_MAIN supplies main(). The moc include is needed because the QObject class is declared in
// this .cpp file.
QTEST_MAIN(TestCarrierLabel)
#include "tst_carrierlabel.moc"
