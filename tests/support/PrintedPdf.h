#pragma once
// Reading back what a test printed on a fake printer: the PDF's pages as
// text, word boxes, sizes and images, and the start code set of a Code 128
// symbol on a page (what the bars say, not the decoded text, which is the
// same in every set).

#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace varo::test {

// Fake printers of those names for the life of the object: their jobs land
// as PDF files in a folder of their own. The environment is cleared again on
// destruction.
class FakePrinter
{
public:
    explicit FakePrinter(const QString &name);
    explicit FakePrinter(const QStringList &names);
    ~FakePrinter();
    FakePrinter(const FakePrinter &) = delete;
    FakePrinter &operator=(const FakePrinter &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString dir() const { return m_dir.path(); }
    // The first (or only) printer's name; the layout helpers below use it.
    QString name() const { return m_names.value(0); }
    // Where the printable area, the origin of what jobs paint, lies on the
    // page (millimetres from the top-left corner), for a page of that size
    // or the printer's own paper.
    QPointF printableOriginMm(const QPageSize *pageSize = nullptr) const;
    // The device units of a job per millimetre (screen resolution).
    double unitsPerMm() const;
    // A box given in millimetres from the printable area's origin, as pixels
    // of the page rasterised at dpi.
    QRect pagePixels(const QRectF &mm, int dpi, const QPageSize *pageSize = nullptr) const;
    // The job files in the order they were printed.
    QStringList jobs() const;

private:
    QStringList m_names;
    QTemporaryDir m_dir;
    mutable std::optional<QPointF> m_paperOrigin;
};

// Whether pdftotext, pdfinfo and pdftoppm are installed.
bool pdfToolsAvailable();

// The text of each page, in reading order.
QStringList pdfPageTexts(const QString &pdf);

// The text of the PDF, laid out as on the page (pdftotext -layout).
QString pdfText(const QString &pdf);

// The text inside an area of one page (from 1), the area in points from the
// page's top-left corner, in reading order.
QString pdfAreaText(const QString &pdf, int page, const QRectF &area);

// One word of the PDF with its box in millimetres from the page's top-left.
struct PdfWord
{
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf);
// The first word that is exactly the text; a null box when there is none.
QRectF pdfWordBox(const QList<PdfWord> &words, const QString &text);

// The size of each page in millimetres; the first page's (null when there is
// none) and the number of pages.
QList<QSizeF> pdfPageSizesMm(const QString &pdf);
QSizeF pdfPageSizeMm(const QString &pdf);
int pdfPageCount(const QString &pdf);

// One page (from 1) rendered in grey at the given resolution; null on failure.
QImage pdfPageImage(const QString &pdf, int page, int dpi);

// The code set (0 A, 1 B, 2 C) whose start symbol begins the Code 128 symbol
// that the middle row of the region crosses; nothing when the first six runs
// are no start symbol.
std::optional<int> code128StartSet(const QImage &image, const QRect &region);

// The Code 128 symbol in a box of the page (pixels): its text as scanned
// from the box alone on white (the labels leave no quiet zone of their own),
// and its start set (-1 when there are no bars).
struct BarcodeScan
{
    QString text;
    int set = -1;
};
BarcodeScan scanCode128(const QImage &page, const QRect &box);

} // namespace varo::test
