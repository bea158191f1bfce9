// A barcode label printed on a fake printer, rasterised from the PDF as a
// label printer would, still scans as its text.

#include "printing/PrinterPort.h"
#include "printing/Varo_Barcode.h"
#include "printing/Varo_PrintUnits.h"
#include "support/BarcodeDecode.h"
#include "support/PrintedPdf.h"

#include <QPainter>
#include <QtTest>

class TestLabelPdf : public QObject
{
    Q_OBJECT
private slots:
    void labelScansFromPdf_data();
    void labelScansFromPdf();
};

void TestLabelPdf::labelScansFromPdf_data()
{
    // type is the code passed to drawBarcode, and kind tells the decoder which symbology to look
    // for; the row names pair 0 with Code 39 and 2 with Code 128.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("Code 39 by font") << 0 << "OB2025121300001" << int(varo::test::BarcodeKind::Code39);
    QTest::newRow("Code 128 set B") << 2 << "SF1400123456" << int(varo::test::BarcodeKind::Code128);
}

void TestLabelPdf::labelScansFromPdf()
{
    // The rasteriser and the decoder are external tools, so without them the case is skipped
    // rather than failed.
    if (!varo::test::pdfToolsAvailable() || !varo::test::barcodeDecoderAvailable())
        QSKIP("needs the poppler tools and a barcode decoder");
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, kind);

    varo::test::FakePrinter labels("标签");
    QVERIFY(labels.isValid());
    std::unique_ptr<QPrinter> printer = PrinterPort::open("标签", QPageSize(QSizeF(80, 40), QPageSize::Millimeter));
    QVERIFY(printer);
    {
        // The outbound-order label's box: 55 mm wide from (5, 8).
        QPainter painter(printer.get());
        // Only type 0 gets a fixed height; other types get 15 mm converted to device pixels for
        // this printer.
        const int height = type == 0 ? 99999 : Varo_PrintUnits::mmToPixelY(printer.get(), 15);
        QVERIFY(Varo_Barcode::drawBarcode(&painter, text, type,
                                          QRect(5, 8, Varo_PrintUnits::mmToPixelX(printer.get(), 55), height), 26));
    }

    // The painter went out of scope with its block, ending the paint job, so the PDF is complete
    // before page 1 is rasterised.
    const QImage page = varo::test::pdfPageImage(printer->outputFileName(), 1, 203);
    QVERIFY(!page.isNull());

    const auto decoded = varo::test::decodeBarcode(page, varo::test::BarcodeKind(kind));
    QVERIFY2(decoded.has_value(), "the printed barcode could not be read");
    // The decoded bytes are read as UTF-8 and must equal the label text exactly.
    QCOMPARE(QString::fromUtf8(*decoded), text);
}

QTEST_MAIN(TestLabelPdf)
#include "tst_labelpdf.moc"
