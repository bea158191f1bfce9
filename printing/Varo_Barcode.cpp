/*
 * Draws barcodes with a QPainter. Code 39 is drawn as text in a font loaded from the compiled-in
 * resources, and Code 128 as bar rectangles from Code128Encoder. The font is registered once per
 * process, on the first draw at the latest.
 */
#include "printing/Varo_Barcode.h"

#include "printing/Code128Encoder.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QRect>
#include <QtDebug>

// Outside the namespace: the resource's registration function is global.
static void initBarcodeFontResource()
{
    // The resource lives in a static library: its registration must be
    // pulled in by name.
    Q_INIT_RESOURCE(barcodefonts);
}

namespace Varo_Barcode {

const QString code39FontFamily = QStringLiteral("C39HrP36DmTt");

bool registerBarcodeFont()
{
    // Runs once. The result is true only when the loaded file provides the expected family, so a
    // font with another family name reports false without any warning.
    static const bool registered = [] {
        initBarcodeFontResource();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/C39HrP36DmTt.ttf"));
        if (id < 0) {
            qWarning() << "The Code 39 barcode font could not be loaded; Code 39 barcodes will not scan";
            return false;
        }
        return QFontDatabase::applicationFontFamilies(id).contains(code39FontFamily);
    }();
    return registered;
}

void drawCode39(QPainter *painter, const QString &text, const QRect &rect, int pointSize)
{
    registerBarcodeFont();
    const QFont kept = painter->font();
    QFont barcodeFont = kept;
    barcodeFont.setPointSize(pointSize);
    barcodeFont.setFamily(code39FontFamily);
    barcodeFont.setLetterSpacing(QFont::PercentageSpacing, 100);
    painter->setFont(barcodeFont);
    // The '*' added at each end is the Code 39 start and stop symbol. The painter's previous font
    // is put back afterwards.
    painter->drawText(rect, Qt::TextWrapAnywhere, QLatin1Char('*') + text + QLatin1Char('*'));
    painter->setFont(kept);
}

bool drawCode128(QPainter *painter, const QString &text, int set, const QRect &rect)
{
    if (set < Code128Encoder::SetA || set > Code128Encoder::SetC)
        return false;
    Code128Encoder encoder;
    // The text goes in as UTF-8 bytes. The int maps straight onto CodeSet, and the range check
    // above keeps it to 0 … 2.
    if (!encoder.encode(Code128Encoder::CodeSet(set), text.toUtf8().constData()))
        return false;
    encoder.paint(painter, rect, QColor(0, 0, 0, 255), QColor(255, 255, 255, 255));
    return true;
}

bool drawBarcode(QPainter *painter, const QString &text, int type, const QRect &rect, int fontSize)
{
    if (rect.isEmpty() || text.isEmpty())
        return false;
    if (type == 0)
        drawCode39(painter, text, rect, fontSize);
    else
        drawCode128(painter, text, type - 1, rect);
    return true;
}

} // namespace Varo_Barcode
