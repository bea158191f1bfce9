// Barcode drawing functions: their type numbers, Code 39 by the shipped
// font read back by a scanner at print size, and the millimetre helpers.

#include "printing/Code128Encoder.h"
#include "printing/Varo_Barcode.h"
#include "printing/Varo_PrintUnits.h"
#include "printing/Varo_Template.h"
#include "support/BarcodeDecode.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Builds a white RGB32 page whose dots per metre match the given dpi, so millimetre conversions
// and point sizes on a painter over it scale as on a printer of that resolution; 300 dpi, for
// example, gives qRound(300 / 0.0254) = 11811 dots per metre on each axis.
QImage blankPage(int dpi, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

// Chooses which of the two drawBarcode entry points a data row drives. The two take the same
// values in a different argument order and map type numbers differently.
enum Drawer { FreeFunction, TemplateFunction };

// Forwards to the chosen function, reordering the arguments for Varo_Template::drawBarcode, and
// returns its result unchanged.
bool drawWith(Drawer drawer, QPainter *painter, const QString &text, int type, const QRect &rect, int size)
{
    return drawer == FreeFunction ? Varo_Barcode::drawBarcode(painter, text, type, rect, size)
                                  : Varo_Template::drawBarcode(painter, rect, size, text, type);
}

} // namespace

// Lets Drawer be used as a QTest data column.
Q_DECLARE_METATYPE(Drawer)

class TestBarcode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typeNumbers_data();
    void typeNumbers();
    void emptyTextOrRectangleDrawsNothing_data();
    void emptyTextOrRectangleDrawsNothing();
    void code39ScansAtPrintSize_data();
    void code39ScansAtPrintSize();
    void code39KeepsPainterFont();
    void millimetres_data();
    void millimetres();
    void millimetreRectangle();
};

void TestBarcode::initTestCase()
{
    // Code 39 is drawn with a registered font family, so registration must succeed and
    // QFontDatabase must list the family before any row draws a Code 39 type.
    QVERIFY(Varo_Barcode::registerBarcodeFont());
    QVERIFY(QFontDatabase().families().contains(Varo_Barcode::code39FontFamily));
}

void TestBarcode::typeNumbers_data()
{
    QTest::addColumn<Drawer>("drawer");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("drawn"); // "39", "A", "B", "C" or "none"

    // Index is the type number. The free function maps 0 to Code 39 and 1 to 3 to Code 128 sets A,
    // B and C. The template function maps 0 to 2 to sets A to C and 3 to Code 39. Type 4 draws
    // nothing in either function.
    const char *const freeKinds[] = {"39", "A", "B", "C", "none"};
    const char *const templateKinds[] = {"A", "B", "C", "39", "none"};
    for (int type = 0; type <= 4; ++type) {
        QTest::addRow("drawBarcode type %d", type) << FreeFunction << type << QString(freeKinds[type]);
        QTest::addRow("Varo_Template::drawBarcode type %d", type)
            << TemplateFunction << type << QString(templateKinds[type]);
    }
    // A negative type draws nothing and still counts as drawn.
    QTest::addRow("drawBarcode type -1") << FreeFunction << -1 << QString("none");
}

void TestBarcode::typeNumbers()
{
    QFETCH(Drawer, drawer);
    QFETCH(int, type);
    QFETCH(QString, drawn);

    // Digits scan in every set; the quote and backslash must reach the
    // symbol unchanged, so only set B (and the font) can draw this text.
    const QString digits = QStringLiteral("20251213");
    const QString quoted = QStringLiteral("a\"b\\c");
    const QRect rect(40, 40, 600, 120);

    // Each text is painted twice: once through the function under test and once directly on a
    // reference page in the expected symbology. A wrong type mapping then shows up as differing
    // pixels.
    for (const QString &text : {digits, quoted}) {
        QImage image = blankPage(300, QSize(680, 400));
        QPainter painter(&image);
        // This is required for every row, including "none" rows and texts the chosen set rejects.
        // With non-empty text and rectangle, the return value does not depend on the type.
        QVERIFY(drawWith(drawer, &painter, text, type, rect, 26));
        painter.end();

        QImage expected = blankPage(300, image.size());
        QPainter expectedPainter(&expected);
        if (drawn == "39") {
            Varo_Barcode::drawCode39(&expectedPainter, text, rect, 26);
        } else if (drawn != "none") {
            Code128Encoder encoder;
            const int set = drawn == "A" ? 0 : drawn == "B" ? 1 : 2;
            // When the encoder rejects the text for that set, the reference page stays blank, so
            // the drawn page must be blank too. The quoted text in set A or C is such a case,
            // since it holds lower-case letters and non-digits.
            if (encoder.encode(Code128Encoder::CodeSet(set), text.toUtf8().constData()))
                encoder.paint(&expectedPainter, rect, QColor(0, 0, 0, 255), QColor(255, 255, 255, 255));
        }
        expectedPainter.end();
        QVERIFY2(image == expected, qPrintable(QString("text %1 not drawn as %2").arg(text, drawn)));

        // Decoding is checked only where a Code 128 symbol was painted: set B with both texts,
        // sets A and C with the digits only. The comparison itself runs only when a decoder is
        // built in.
        if (drawn == "B" || (drawn != "none" && drawn != "39" && text == digits)) {
            const auto decoded = varo::test::decodeBarcode(image, varo::test::BarcodeKind::Code128);
            if (varo::test::barcodeDecoderAvailable())
                QCOMPARE(decoded.value_or("(unreadable)"), text.toUtf8());
        }
    }
}

void TestBarcode::emptyTextOrRectangleDrawsNothing_data()
{
    QTest::addColumn<Drawer>("drawer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");
    for (Drawer drawer : {FreeFunction, TemplateFunction}) {
        const char *name = drawer == FreeFunction ? "drawBarcode" : "Varo_Template::drawBarcode";
        QTest::addRow("%s: empty text", name) << drawer << QString() << QRect(0, 0, 100, 50);
        QTest::addRow("%s: empty rectangle", name) << drawer << QString("12345") << QRect(0, 0, 0, 50);
    }
}

void TestBarcode::emptyTextOrRectangleDrawsNothing()
{
    QFETCH(Drawer, drawer);
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    // Types 0 to 3 cover both symbologies in both functions. A null text or a zero-width rectangle
    // must make the call return false and leave the page identical to a fresh blank one.
    for (int type = 0; type <= 3; ++type) {
        QImage image = blankPage(96, QSize(120, 60));
        QPainter painter(&image);
        QVERIFY(!drawWith(drawer, &painter, text, type, rect, 26));
        painter.end();
        QCOMPARE(image, blankPage(96, QSize(120, 60)));
    }
}

void TestBarcode::code39ScansAtPrintSize_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<QString>("text");

    // The outbound-order label: 26 points in a box 55 mm wide.
    QTest::newRow("label 203 dpi") << 203 << 26 << 55 << QString("OB2025121300001");
    QTest::newRow("label 300 dpi") << 300 << 26 << 55 << QString("OB2025121300001");
    QTest::newRow("letters") << 300 << 26 << 200 << QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTest::newRow("digits") << 300 << 26 << 200 << QString("0123456789");
    // Punctuation from the Code 39 character set, placed between letters.
    QTest::newRow("signs between letters") << 300 << 26 << 200 << QString("A-B.C D$E/F+G%H");
}

void TestBarcode::code39ScansAtPrintSize()
{
    // Unlike typeNumbers, this test has nothing to check without a decoder, so it skips.
    if (!varo::test::barcodeDecoderAvailable())
        QSKIP("no barcode decoder built in");
    QFETCH(int, dpi);
    QFETCH(int, pointSize);
    QFETCH(int, widthMm);
    QFETCH(QString, text);

    // The page is 20 mm wider than the barcode box and 30 mm tall. For 55 mm at 203 dpi that is
    // int(75 / 25.4 × 203) = 599 by int(30 / 25.4 × 203) = 239 pixels, with the box starting at
    // 79, 39.
    QImage image = blankPage(dpi, QSize(int((widthMm + 20) / 25.4 * dpi), int(30 / 25.4 * dpi)));
    // The width comes from mmToPixelX on the page itself, so it follows the page's dpi. The height
    // of 99999 is passed as is.
    const QRect rect(int(10 / 25.4 * dpi), int(5 / 25.4 * dpi), Varo_PrintUnits::mmToPixelX(&image, widthMm), 99999);
    QPainter painter(&image);
    // Type 0 of the free function is Code 39, as typeNumbers_data shows.
    QVERIFY(Varo_Barcode::drawBarcode(&painter, text, 0, rect, pointSize));
    painter.end();

    const auto decoded = varo::test::decodeBarcode(image, varo::test::BarcodeKind::Code39);
    QVERIFY2(decoded.has_value(), "the Code 39 barcode could not be read");
    // The decoder yields bytes, so they are read as Latin-1 before comparing with the text.
    QCOMPARE(QString::fromLatin1(*decoded), text);
}

void TestBarcode::code39KeepsPainterFont()
{
    // The painter's font, including an absolute letter spacing of 3, must be exactly the same
    // after a Code 39 drawing as before it.
    QImage image = blankPage(96, QSize(300, 100));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(font);
    const QFont before = painter.font();
    QVERIFY(Varo_Barcode::drawBarcode(&painter, QStringLiteral("12345"), 0, QRect(0, 0, 300, 100), 26));
    QCOMPARE(painter.font(), before);
    QCOMPARE(painter.font().letterSpacing(), 3.0);
}

void TestBarcode::millimetres_data()
{
    QTest::addColumn<int>("mm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    // Expected values are mm / 25.4 × dpi made whole. 55 mm at 96 dpi is 207.87, giving 208, and 1
    // mm at 300 dpi is 11.81, giving 12. The negative case of -18.90 gives -18, not -19.
    QTest::newRow("-5 mm at 96 dpi rounds toward zero") << -5 << 96 << -18;
    QTest::newRow("55 mm at 96 dpi") << 55 << 96 << 208;
    QTest::newRow("0 mm") << 0 << 300 << 0;
    // 100 / 25.4 × 203 = 799.2, giving 799.
    QTest::newRow("100 mm at 203 dpi") << 100 << 203 << 799;
    QTest::newRow("1 mm at 300 dpi") << 1 << 300 << 12;
}

void TestBarcode::millimetres()
{
    QFETCH(int, mm);
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    // A 1 × 1 page is enough, since only its resolution matters. Both axes share the dpi here, so
    // X and Y must agree.
    const QImage device = blankPage(dpi, QSize(1, 1));
    QCOMPARE(Varo_PrintUnits::mmToPixelX(&device, mm), pixels);
    QCOMPARE(Varo_PrintUnits::mmToPixelY(&device, mm), pixels);
}

void TestBarcode::millimetreRectangle()
{
    // x and widths follow the horizontal resolution, y and heights the vertical.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(300 / 0.0254));
    // At 96 dpi horizontally, -5 mm gives -18 and 55 mm gives 208. At 300 dpi vertically, 2 mm
    // gives 23.62, rounded to 24, and 10 mm gives 118.11, rounded to 118.
    QCOMPARE(Varo_PrintUnits::mmToPixel(&device, QRect(-5, 2, 55, 10)), QRect(-18, 24, 208, 118));
    QCOMPARE(Varo_PrintUnits::mmToPixel(&device, QPoint(10, 10)), QPoint(38, 118));
    QCOMPARE(Varo_PrintUnits::mmToPixel(&device, QSize(10, 10)), QSize(38, 118));
}

// QTEST_MAIN supplies main(). The moc include is needed because the QObject class is declared in
// this .cpp file.
QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
