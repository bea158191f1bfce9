/*
 * Reads barcodes back from images for tests, through ZXing or zbar depending on which was compiled
 * in; with neither, each path reports nothing found. decodeBarcode hands ZXing a grayscale view
 * limited to one format and returns the raw bytes it read. zbarCode128 copies the grayscale pixels
 * into unpadded rows, scans them for Code 128 only, and collects each distinct text.
 */
#include "support/BarcodeDecode.h"

// zbar's C++ wrappers before ZXing, whose error macros break them.
#ifdef VARO_HAVE_ZBAR
#include <zbar.h>
#endif
#ifdef VARO_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace varo::test {

bool barcodeDecoderAvailable()
{
#ifdef VARO_HAVE_ZXING
    return true;
#else
    return false;
#endif
}

std::optional<QByteArray> decodeBarcode(const QImage &image, BarcodeKind kind)
{
#ifdef VARO_HAVE_ZXING
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows gray's bits, so gray must outlive ReadBarcode; bytesPerLine gives the row
    // stride, so padded rows are still read correctly.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                gray.bytesPerLine());
    ZXing::DecodeHints hints;
    // Only the requested format is searched; any kind other than Code128 searches for Code 39.
    hints.setFormats(kind == BarcodeKind::Code128 ? ZXing::BarcodeFormat::Code128 : ZXing::BarcodeFormat::Code39);
    hints.setTryHarder(true);
    // Rotation is off, so only a barcode drawn upright is read.
    hints.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const auto &bytes = result.bytes();
    // The raw bytes of the result are copied, not its decoded text.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
#else
    Q_UNUSED(image)
    Q_UNUSED(kind)
    return std::nullopt;
#endif
}

bool zbarAvailable()
{
#ifdef VARO_HAVE_ZBAR
    return true;
#else
    return false;
#endif
}

QStringList zbarCode128(const QImage &image)
{
    QStringList codes;
#ifdef VARO_HAVE_ZBAR
    using namespace zbar;
    // Y800 wants rows without padding.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(gray.width() * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());

    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // Turns off every symbology, then turns on Code 128 alone.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, unsigned(gray.width()), unsigned(gray.height()));
    // With no cleanup handler zbar does not free the buffer, so pixels must stay alive until the
    // image is destroyed below.
    zbar_image_set_data(zimage, pixels.constData(), unsigned(pixels.size()), nullptr);
    // A count of zero or an error both leave the list empty.
    if (zbar_scan_image(scanner, zimage) > 0) {
        for (const zbar_symbol_t *symbol = zbar_image_first_symbol(zimage); symbol;
             symbol = zbar_symbol_next(symbol)) {
            const QString text = QString::fromUtf8(zbar_symbol_get_data(symbol),
                                                   int(zbar_symbol_get_data_length(symbol)));
            // A repeated text is kept once, in the order first seen.
            if (!codes.contains(text))
                codes.append(text);
        }
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
#else
    Q_UNUSED(image)
#endif
    return codes;
}

} // namespace varo::test
