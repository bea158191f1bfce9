// Code 128 encoder: symbol values, failures and what a scanner reads back.
// Built twice: with the library and alone under AddressSanitizer and UBSan.

#include "printing/Code128Encoder.h"
#include "support/BarcodeDecode.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <vector>

// Tests Code128Encoder through its public calls: each encoded text must give the exact list of
// symbol values, including start, check and stop, plus a module count and a static checksum that
// match that list. Bad characters, misplaced control bytes and texts too long for the module array
// must fail, leave zero modules and paint nothing. When a barcode decoder is built in, each valid
// text is drawn at label-printer scale and read back. A last test checks that paint splits the
// target rectangle into equal module-wide bars. The metatype lets CodeSet values be used as
// data-driven columns.
Q_DECLARE_METATYPE(Code128Encoder::CodeSet)

namespace {

// Copies out every symbol value the encoder holds, in order from start to stop, by sizing a buffer
// and trimming it to the count that symbols() returns.
std::vector<int> symbolsOf(const Code128Encoder &encoder)
{
    // Every symbol takes at least 11 modules, so MaxModules / 11 slots already cover any symbol
    // that fits the module array; the extra slot is spare room.
    std::vector<int> values(Code128Encoder::MaxModules / 11 + 1);
    // symbols() returns how many values it wrote, and the vector is cut down to exactly that many.
    values.resize(encoder.symbols(values.data(), int(values.size())));
    return values;
}

// Draws the symbol as a label printer at 203 dpi would: 0.5 mm per module
// (rounded to pixels by the paint), 15 mm high, with a quiet zone around.
QImage render(const Code128Encoder &encoder)
{
    const int moduleWidth = 4;
    const int quiet = 10 * moduleWidth;
    // The image has room for the bars plus a 40-pixel white margin on each side, which is 10
    // modules wide.
    QImage image(encoder.moduleCount() * moduleWidth + 2 * quiet, 120 + 2 * quiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    encoder.paint(&painter, QRect(quiet, quiet, encoder.moduleCount() * moduleWidth, 120), QColor(0, 0, 0, 255),
                  QColor(255, 255, 255, 255));
    return image;
}

} // namespace

class TestCode128Encoder : public QObject
{
    Q_OBJECT
private slots:
    void symbolValues_data();
    void symbolValues();
    void failures_data();
    void failures();
    void moduleArrayBound();
    void failureClearsEarlierSymbol();
    void roundTrip_data();
    void roundTrip();
    void paintFillsRectangleExactly();
};

// Each row gives a code set, the raw bytes to encode, and the full symbol list, with the start
// symbol first and the check value and stop (106) last.
void TestCode128Encoder::symbolValues_data()
{
    QTest::addColumn<Code128Encoder::CodeSet>("set");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::vector<int>>("expected");

    // Check value: 104 + 1·17 + 2·18 = 157, and 157 mod 103 = 54.
    QTest::newRow("B: digits") << Code128Encoder::SetB << QByteArray("12") << std::vector<int>{104, 17, 18, 54, 106};
    // Set C packs each digit pair into one symbol: 01 → 1 and 23 → 23. Check value: 105 + 1 + 2·23
    // = 152, and 152 mod 103 = 49.
    QTest::newRow("C: even digits") << Code128Encoder::SetC << QByteArray("0123")
                                    << std::vector<int>{105, 1, 23, 49, 106};
    // 105 + 12 + 2·100 + 3·19 = 374 → 374 mod 103 = 65
    QTest::newRow("C: odd last digit goes through B")
        << Code128Encoder::SetC << QByteArray("123") << std::vector<int>{105, 12, 100, 19, 65, 106};
    // The switch byte is encoded as its own symbol (99), and that symbol is weighted into the
    // check like any data symbol. Check value: 104 + 99 + 2·34 = 271, and 271 mod 103 = 65.
    QTest::newRow("B: CODE C byte then digits") << Code128Encoder::SetB
                                                << QByteArray("\xC7"
                                                              "34")
                                                << std::vector<int>{104, 99, 34, 65, 106};
    // A: control character 0x01 is 65, then CODE B (byte 200) switches to B.
    // 103 + 33 + 2·65 + 3·100 + 4·65 = 826 → 826 mod 103 = 2
    QTest::newRow("A: control char, switch to B") << Code128Encoder::SetA
                                                  << QByteArray("A\x01\xC8"
                                                                "a")
                                                  << std::vector<int>{103, 33, 65, 100, 65, 2, 106};
    // C: byte 200 is CODE B; the rest is read in set B.
    // 105 + 12 + 2·100 + 3·33 = 416 → 416 mod 103 = 4
    QTest::newRow("C: switch byte to B") << Code128Encoder::SetC
                                         << QByteArray("12\xC8"
                                                       "A")
                                         << std::vector<int>{105, 12, 100, 33, 4, 106};
    // SHIFT in B reads the next byte in set A: 0x09 is 73 there.
    // 104 + 33 + 2·98 + 3·73 = 552 → 552 mod 103 = 37
    QTest::newRow("B: SHIFT reads next in A")
        << Code128Encoder::SetB << QByteArray("A\xC6\x09") << std::vector<int>{104, 33, 98, 73, 37, 106};
    // With no data, the check value is just the start value: 104 mod 103 = 1.
    QTest::newRow("empty text") << Code128Encoder::SetB << QByteArray("") << std::vector<int>{104, 1, 106};
}

void TestCode128Encoder::symbolValues()
{
    QFETCH(Code128Encoder::CodeSet, set);
    QFETCH(QByteArray, text);
    QFETCH(std::vector<int>, expected);

    Code128Encoder encoder;
    // The bytes are passed as a C string, so any high byte used as a switch or SHIFT reaches the
    // encoder unchanged.
    QVERIFY(encoder.encode(set, text.constData()));
    QCOMPARE(symbolsOf(encoder), expected);
    // Every symbol before the stop takes 11 modules and the stop takes 13. For example, the
    // five-value "B: digits" row gives 4·11 + 13 = 57.
    QCOMPARE(encoder.moduleCount(), int(expected.size() - 1) * 11 + 13);
    // The static checksum must equal the encoder's own check symbol, which sits just before the
    // stop.
    QCOMPARE(Code128Encoder::checksum(set, text.constData()), expected[expected.size() - 2]);
}

// Each row must be refused. Some have a character the chosen set lacks, a bad digit pair, or a
// switch, SHIFT, start or stop byte in the wrong place; others are too long to fit.
void TestCode128Encoder::failures_data()
{
    QTest::addColumn<Code128Encoder::CodeSet>("set");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("A: lower-case letter") << Code128Encoder::SetA << QByteArray("Ab");
    QTest::newRow("B: control character") << Code128Encoder::SetB << QByteArray("A\x07");
    QTest::newRow("C: letter pair") << Code128Encoder::SetC << QByteArray("12AB");
    QTest::newRow("C: digit and letter") << Code128Encoder::SetC << QByteArray("1A");
    QTest::newRow("C: signed pair") << Code128Encoder::SetC << QByteArray("-1");
    QTest::newRow("C: lone non-digit") << Code128Encoder::SetC << QByteArray("12A");
    QTest::newRow("A: non-ASCII") << Code128Encoder::SetA << QString("单号1").toUtf8();
    QTest::newRow("B: non-ASCII") << Code128Encoder::SetB << QString("Straße").toUtf8();
    QTest::newRow("C: non-ASCII") << Code128Encoder::SetC << QString("12é").toUtf8();
    QTest::newRow("B: byte 127") << Code128Encoder::SetB << QByteArray("\x7F");
    QTest::newRow("B: byte above the tables") << Code128Encoder::SetB << QByteArray("\xFF");
    QTest::newRow("A: start symbol byte") << Code128Encoder::SetA << QByteArray("\xCB");
    QTest::newRow("B: stop symbol byte") << Code128Encoder::SetB << QByteArray("\xCE");
    QTest::newRow("B: SHIFT at the end") << Code128Encoder::SetB << QByteArray("A\xC6");
    QTest::newRow("A: SHIFT before non-ASCII") << Code128Encoder::SetA << QByteArray("\xC6\xC3\xA9");
    // These two rows contain only valid characters and fail only because the symbol would be too
    // long. That is why the checksum check below skips them.
    QTest::newRow("A: over-long") << Code128Encoder::SetA << QByteArray(2000, 'A');
    QTest::newRow("C: over-long") << Code128Encoder::SetC << QByteArray(5000, '7');
}

void TestCode128Encoder::failures()
{
    QFETCH(Code128Encoder::CodeSet, set);
    QFETCH(QByteArray, text);

    Code128Encoder encoder;
    QVERIFY(!encoder.encode(set, text.constData()));
    QCOMPARE(encoder.moduleCount(), 0);
    if (text.size() < 100) // over-long texts have a check value; they only do not fit
        QCOMPARE(Code128Encoder::checksum(set, text.constData()), -1);

    // Nothing is painted from a failed encoding.
    QImage image(200, 50, QImage::Format_RGB32);
    // The gray background shows that paint touched nothing at all, not even with the white space
    // colour.
    image.fill(Qt::gray);
    QPainter painter(&image);
    encoder.paint(&painter, QRect(0, 0, 200, 50), Qt::black, Qt::white);
    painter.end();
    QCOMPARE(image.pixelColor(100, 25), QColor(Qt::gray));
}

// 369 data symbols plus start and check make 371 symbols: 371·11 + 13 = 4094 modules. One more 'A'
// needs 4105, which does not fit.
void TestCode128Encoder::moduleArrayBound()
{
    // Start, 369 data symbols, check and stop take 4094 of the 4096 modules.
    Code128Encoder encoder;
    QVERIFY(encoder.encodeA(QByteArray(369, 'A').constData()));
    QCOMPARE(encoder.moduleCount(), 371 * 11 + 13);
    // A failed encode on an encoder that already holds a symbol must leave no modules behind.
    QVERIFY(!encoder.encodeA(QByteArray(370, 'A').constData()));
    QCOMPARE(encoder.moduleCount(), 0);
}

void TestCode128Encoder::failureClearsEarlierSymbol()
{
    Code128Encoder encoder;
    QVERIFY(encoder.encodeB("SF1234"));
    QVERIFY(encoder.moduleCount() > 0);
    // Set A has no lower-case letters, so this fails and must wipe the earlier valid encoding.
    QVERIFY(!encoder.encodeA("sf1234"));
    QCOMPARE(encoder.moduleCount(), 0);
    // A null text is refused rather than read.
    QVERIFY(!encoder.encodeB(nullptr));
}

void TestCode128Encoder::roundTrip_data()
{
    QTest::addColumn<Code128Encoder::CodeSet>("set");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("A: upper case and signs") << Code128Encoder::SetA << QByteArray("SF-1234 /+%$.");
    QTest::newRow("A: control character") << Code128Encoder::SetA << QByteArray("AB\tCD");
    QTest::newRow("B: mixed case") << Code128Encoder::SetB << QByteArray("Jd0012ab~{}");
    QTest::newRow("B: quote and backslash") << Code128Encoder::SetB << QByteArray("a\"b\\c");
    QTest::newRow("C: even digit count") << Code128Encoder::SetC << QByteArray("75310246801357");
    // Odd digit counts in set C rely on the last digit going through set B, as in the symbol rows,
    // and the scanner must still read back the original digits.
    QTest::newRow("C: odd digit count") << Code128Encoder::SetC << QByteArray("7531024680135");
    QTest::newRow("C: one digit") << Code128Encoder::SetC << QByteArray("7");
}

void TestCode128Encoder::roundTrip()
{
    // The read-back is optional, because it depends on a decoder being compiled into the test
    // support.
    if (!varo::test::barcodeDecoderAvailable())
        QSKIP("no barcode decoder built in");
    QFETCH(Code128Encoder::CodeSet, set);
    QFETCH(QByteArray, text);

    Code128Encoder encoder;
    QVERIFY(encoder.encode(set, text.constData()));
    const auto decoded = varo::test::decodeBarcode(render(encoder), varo::test::BarcodeKind::Code128);
    QVERIFY2(decoded.has_value(), "the barcode could not be read");
    // The decoded bytes must equal the input, so every switch the encoder inserted is invisible to
    // the scanner.
    QCOMPARE(*decoded, text);
}

void TestCode128Encoder::paintFillsRectangleExactly()
{
    Code128Encoder encoder;
    QVERIFY(encoder.encodeC("0123"));
    // "0123" in set C gives five symbols (start, 01, 23, check, stop), so 4·11 + 13 = 57 modules.
    QCOMPARE(encoder.moduleCount(), 57);

    QImage image(600, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    // 570 pixels divided by 57 modules is exactly 10 pixels per module, so any rounding error in
    // paint would show.
    encoder.paint(&painter, QRect(10, 5, 570, 50), QColor(0, 0, 0, 255), QColor(255, 255, 255, 255));
    painter.end();

    // Every module is exactly 10 pixels wide, starting at the left edge.
    for (int k = 0; k < 57; ++k) {
        const QColor expected = encoder.modules()[k] ? Qt::black : Qt::white;
        for (int x = 10 + 10 * k; x < 20 + 10 * k; ++x) {
            // y 5 and y 54 are the first and last pixel rows of the 50-pixel rectangle, so each
            // bar must fill its full height.
            QCOMPARE(image.pixelColor(x, 5), expected);
            QCOMPARE(image.pixelColor(x, 54), expected);
        }
    }
    // Nothing outside the rectangle.
    QCOMPARE(image.pixelColor(9, 30), QColor(Qt::gray));
    // x 580 is the first column past 10 + 570, and y 4 and y 55 are just above and below the
    // rectangle. Paint must not bleed into any of them.
    QCOMPARE(image.pixelColor(580, 30), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(15, 4), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(15, 55), QColor(Qt::gray));
}

QTEST_GUILESS_MAIN(TestCode128Encoder)
#include "tst_code128encoder.moc"
