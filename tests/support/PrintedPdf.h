#pragma once
// Reading back what a test printed on a fake printer: the PDF's text with
// and without word boxes, its page size, a rasterised page, and the start
// code set of a Code 128 symbol on it (what the bars say, not the decoded
// text, which is the same in every set).

#include <QImage>
#include <QPageSize>
#include <QPointF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace varo::test {

// A fake printer of that name for the life of the object: its jobs land as
// PDF files in a folder of their own.
class FakePrinter {
public:
    explicit FakePrinter(const QString &name);
    ~FakePrinter();
    FakePrinter(const FakePrinter &) = delete;
    FakePrinter &operator=(const FakePrinter &) = delete;

    QString name() const { return m_name; }
    // Where the printable area, the origin of what jobs paint, lies on the
    // page (millimetres from the top-left corner), for a page of that size
    // or the printer's own paper.
    QPointF printableOriginMm(const QPageSize *pageSize = nullptr) const;
    // The device units of a job per millimetre (screen resolution).
    double unitsPerMm() const;
    // A box given in millimetres from the printable area's origin, as pixels
    // of the page rasterised at dpi.
    QRect pagePixels(const QRectF &mm, int dpi, const QPageSize *pageSize = nullptr) const;
    // The job files printed so far, oldest first.
    QStringList jobs() const;

private:
    QString m_name;
    QTemporaryDir m_dir;
    mutable std::optional<QPointF> m_paperOrigin;
};

// Whether pdftotext, pdfinfo and pdftoppm are installed.
bool popplerAvailable();

// The text of the PDF, laid out as on the page (pdftotext -layout).
QString pdfText(const QString &pdf);

// One word of the PDF with its box in millimetres from the page's top-left.
struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf);
// The first word that is exactly the text; a null box when there is none.
QRectF pdfWordBox(const QList<PdfWord> &words, const QString &text);

// Page size of the first page in millimetres, and the number of pages.
QSizeF pdfPageSizeMm(const QString &pdf);
int pdfPageCount(const QString &pdf);

// The first page rasterised at the given resolution, greyscale.
QImage pdfPage(const QString &pdf, int dpi);

// The code set (0 A, 1 B, 2 C) whose start symbol begins the Code 128 symbol
// that the middle row of the region crosses; nothing when the first six runs
// are no start symbol.
std::optional<int> code128StartSet(const QImage &image, const QRect &region);

// The Code 128 symbol in a box of the page (pixels): its text as scanned
// from the box alone on white (the labels leave no quiet zone of their own),
// and its start set (-1 when there are no bars).
struct BarcodeScan {
    QString text;
    int set = -1;
};
BarcodeScan scanCode128(const QImage &page, const QRect &box);

} // namespace varo::test
