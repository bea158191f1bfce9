#pragma once
// Print jobs read back: fake printers that write each job into a test's own
// folder, and the pages of those PDF files as text, sizes and images.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace varo::test {

// Names fake printers for the lifetime of the object; their jobs land in a
// fresh folder. The environment is cleared again on destruction.
class FakePrinters {
public:
    explicit FakePrinters(const QStringList &names);
    ~FakePrinters();
    FakePrinters(const FakePrinters &) = delete;
    FakePrinters &operator=(const FakePrinters &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString dir() const { return m_dir.path(); }
    // The job files in the order they were printed.
    QStringList jobs() const;

private:
    QTemporaryDir m_dir;
};

// Whether pdftotext, pdfinfo and pdftoppm are installed.
bool pdfToolsAvailable();

// The text of each page, in reading order.
QStringList pdfPageTexts(const QString &pdf);

// The text inside an area of one page (from 1), the area in points from the
// page's top-left corner, in reading order.
QString pdfAreaText(const QString &pdf, int page, const QRectF &area);

// The size of each page in millimetres.
QList<QSizeF> pdfPageSizesMm(const QString &pdf);

// One page (from 1) rendered in grey at the given resolution; null on failure.
QImage pdfPageImage(const QString &pdf, int page, int dpi);

} // namespace varo::test
