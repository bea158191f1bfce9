#include "support/BarcodeDecode.h"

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
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                gray.bytesPerLine());
    ZXing::DecodeHints hints;
    hints.setFormats(kind == BarcodeKind::Code128 ? ZXing::BarcodeFormat::Code128 : ZXing::BarcodeFormat::Code39);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const auto &bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
#else
    Q_UNUSED(image)
    Q_UNUSED(kind)
    return std::nullopt;
#endif
}

} // namespace varo::test
