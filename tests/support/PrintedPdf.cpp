/*
 * Drives the poppler command-line tools over the job PDFs a fake printer writes, and converts
 * between millimetres on the page and pixels of its rendering. FakePrinter publishes its printer
 * names and a temporary folder through two environment variables for as long as it lives, so it
 * must exist before anything prints. jobs() lists what lands there by the sequence number in each
 * file name. The pdf* helpers each run one tool through run() and parse its standard output; a
 * failed tool yields empty output, so they return empty lists, null sizes or empty text rather
 * than errors.
 */
#include "support/PrintedPdf.h"

#include "printing/PrinterPort.h"
#include "support/BarcodeDecode.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtDebug>
#include <QtMath>
#include <algorithm>

namespace varo::test {

namespace {

// Blocks for up to a minute; a timeout, a crash or a non-zero exit code all give an empty array,
// so callers cannot tell failure from a tool that printed nothing.
QByteArray run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

constexpr double kMmPerPoint = 25.4 / 72;

// The number the port gives each job, at the end of its file name.
int jobSequence(const QString &fileName)
{
    // Takes the digits between the last hyphen and the .pdf suffix, e.g. "job-12.pdf" gives 12; a
    // name without them gives -1 and sorts before every numbered job.
    static const QRegularExpression number(QStringLiteral("-(\\d+)\\.pdf$"));
    const auto match = number.match(fileName);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

FakePrinter::FakePrinter(const QString &name)
    : FakePrinter(QStringList{name})
{}

FakePrinter::FakePrinter(const QStringList &names)
    : m_names(names)
{
    // Set VARO_TEST_KEEP_PRINTS to look at the jobs after a failure.
    if (qEnvironmentVariableIsSet("VARO_TEST_KEEP_PRINTS")) {
        m_dir.setAutoRemove(false);
        qInfo().noquote() << "Print jobs kept in" << m_dir.path();
    }
    // Names are joined with ';' into one variable; the folder goes through QFile::encodeName so a
    // non-ASCII path keeps its local 8-bit bytes.
    qputenv("VARO_FAKE_PRINTERS", names.join(QLatin1Char(';')).toUtf8());
    qputenv("VARO_FAKE_PRINTER_DIR", QFile::encodeName(m_dir.path()));
}

FakePrinter::~FakePrinter()
{
    // Unsets rather than restores, so any earlier values of these variables are gone once the
    // object is destroyed.
    qunsetenv("VARO_FAKE_PRINTERS");
    qunsetenv("VARO_FAKE_PRINTER_DIR");
}

QPointF FakePrinter::printableOriginMm(const QPageSize *pageSize) const
{
    // Only the printer's own paper is cached (hence the mutable member); an explicit page size
    // always opens the printer afresh.
    if (!pageSize && m_paperOrigin)
        return *m_paperOrigin;
    const std::unique_ptr<QPrinter> printer =
        pageSize ? PrinterPort::open(name(), *pageSize) : PrinterPort::open(name());
    // With no printer the origin is (0,0), and that result is not cached.
    if (!printer)
        return QPointF();
    // The margin is the printable rectangle's corner minus the paper's, both in millimetres.
    const QPointF origin =
        printer->pageRect(QPrinter::Millimeter).topLeft() - printer->paperRect(QPrinter::Millimeter).topLeft();
    if (!pageSize)
        m_paperOrigin = origin;
    return origin;
}

double FakePrinter::unitsPerMm() const
{
    const std::unique_ptr<QPrinter> printer = PrinterPort::open(name());
    // Logical dots per inch over 25.4, e.g. 96 dpi gives about 3.78 units per mm; zero when the
    // printer cannot be opened.
    return printer ? printer->logicalDpiX() / 25.4 : 0;
}

QRect FakePrinter::pagePixels(const QRectF &mm, int dpi, const QPageSize *pageSize) const
{
    const QPointF origin = printableOriginMm(pageSize);
    const double scale = dpi / 25.4;
    // E.g. origin (5,5) mm and a box at (10,20) of 30x10 mm at 300 dpi: the scale is about 11.81,
    // so the top-left is (177.2, 295.3) and the size 354.3x118.1; toAlignedRect rounds outward to
    // whole pixels covering the box.
    return QRectF((origin + mm.topLeft()) * scale, mm.size() * scale).toAlignedRect();
}

QStringList FakePrinter::jobs() const
{
    const QDir dir(m_dir.path());
    QStringList names = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // The names arrive sorted as text; the stable sort by sequence number keeps that order among
    // equal numbers and puts job-10 after job-9, where a text sort would not.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return jobSequence(a) < jobSequence(b); });
    QStringList paths;
    for (const QString &name : names)
        paths.append(dir.filePath(name));
    return paths;
}

bool pdfToolsAvailable()
{
    for (const char *tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

QStringList pdfPageTexts(const QString &pdf)
{
    // pdftotext ends every page with a form feed.
    QStringList pages =
        QString::fromUtf8(run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}))
            .split(QLatin1Char('\f'));
    // Drops the empty piece after the final form feed, while an inner blank page stays; on tool
    // failure the single empty piece goes too, leaving an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfText(const QString &pdf)
{
    // Unlike pdfPageTexts, the form feeds between pages stay in the text.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

QString pdfAreaText(const QString &pdf, int page, const QRectF &area)
{
    // Four pixels a point keeps the area's edges within a quarter point.
    const int scale = 4;
    // Four pixels per point, e.g. an area at (10.3, 20) of 50x12 points becomes x 41, y 80, width
    // 200 and height 48.
    const QRect pixels((area.topLeft() * scale).toPoint(), (area.size() * scale).toSize());
    const QString number = QString::number(page);
    // The resolution passed is 72 times the scale, so the pixel crop lines up with the area; form
    // feeds that end a page are stripped from the result.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-r"),
                                  QString::number(72 * scale), QStringLiteral("-f"), number, QStringLiteral("-l"),
                                  number, QStringLiteral("-x"), QString::number(pixels.x()), QStringLiteral("-y"),
                                  QString::number(pixels.y()), QStringLiteral("-W"), QString::number(pixels.width()),
                                  QStringLiteral("-H"), QString::number(pixels.height()), pdf, QStringLiteral("-")}))
        .remove(QLatin1Char('\f'));
}

QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    // Expects the attribute order xMin, yMin, xMax, yMax that -bbox writes; a word in any other
    // form is skipped.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        // Points become millimetres, e.g. 72 pt is 25.4 mm.
        const QPointF topLeft(m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint);
        const QPointF bottomRight(m.captured(3).toDouble() * kMmPerPoint, m.captured(4).toDouble() * kMmPerPoint);
        QString text = m.captured(5);
        // Turns the four entities back into characters.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

QRectF pdfWordBox(const QList<PdfWord> &words, const QString &text)
{
    // With duplicate words, the first in document order wins.
    for (const PdfWord &word : words)
        if (word.text == text)
            return word.box;
    return QRectF();
}

QList<QSizeF> pdfPageSizesMm(const QString &pdf)
{
    // The -l 100000 bound makes pdfinfo print a size line for every page, not just the first.
    const QString info =
        QString::fromUtf8(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("100000"), pdf}));
    QList<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        // E.g. 595 x 842 pt gives about 209.9 x 297.0 mm.
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) * kMmPerPoint);
    }
    return sizes;
}

QSizeF pdfPageSizeMm(const QString &pdf)
{
    // value(0) gives a null size for a PDF with no pages or a failed pdfinfo run.
    return pdfPageSizesMm(pdf).value(0);
}

int pdfPageCount(const QString &pdf)
{
    // Counts the size lines, so a pdfinfo failure counts as zero pages.
    return pdfPageSizesMm(pdf).size();
}

QImage pdfPageImage(const QString &pdf, int page, int dpi)
{
    // The folder holds the single rendered file and is removed with it on return.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString stem = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    // A plain grey map: compressing a 600 dpi page as PNG and reading it back
    // cost more than rendering it.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, stem});
    // With -singlefile pdftoppm writes stem.pgm with no page suffix; if rendering failed the file
    // is missing and the image is null.
    return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

std::optional<int> code128StartSet(const QImage &image, const QRect &region)
{
    // Clipping to the image keeps the scan-line reads in bounds; a region entirely outside it
    // gives nothing.
    const QRect area = region.intersected(image.rect());
    if (area.isEmpty())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Only the middle row of the region is read, so the bars must cross it.
    const uchar *row = gray.constScanLine(area.center().y());
    QList<int> runs;
    int x = area.left();
    // Skips light pixels (128 and above) to reach the first bar.
    while (x <= area.right() && row[x] >= 128)
        ++x;
    // Collects alternating dark and light run lengths, at most six: the bars and spaces of one
    // start symbol.
    while (x <= area.right() && runs.size() < 6) {
        const bool dark = row[x] < 128;
        int length = 0;
        while (x <= area.right() && (row[x] < 128) == dark) {
            ++length;
            ++x;
        }
        runs.append(length);
    }
    if (runs.size() < 6)
        return std::nullopt;
    double total = 0;
    for (int length : runs)
        total += length;
    // The six elements span eleven modules, so total over 11 is one module's width, and each run
    // is rounded to whole modules; e.g. runs 6,3,3,12,3,6 total 33, giving a module of 3 and the
    // pattern 211412, the first entry.
    const double module = total / 11;
    QString pattern;
    for (int length : runs)
        pattern += QString::number(qRound(length / module));
    const QStringList starts = {QStringLiteral("211412"), QStringLiteral("211214"), QStringLiteral("211232")};
    // The position in this list is the set returned; any other pattern gives nothing.
    const int set = starts.indexOf(pattern);
    return set < 0 ? std::nullopt : std::optional<int>(set);
}

} // namespace varo::test

namespace varo::test {

BarcodeScan scanCode128(const QImage &page, const QRect &box)
{
    BarcodeScan scan;
    // Pads the box with 80 px of white left and right and 20 px above and below, giving the
    // decoder a quiet zone.
    QImage alone(box.size() + QSize(160, 40), QImage::Format_Grayscale8);
    alone.fill(Qt::white);
    QPainter(&alone).drawImage(80, 20, page.copy(box));
    // Decoding and reading the start set are independent, so either field can be filled without
    // the other.
    if (const auto decoded = decodeBarcode(alone, BarcodeKind::Code128))
        scan.text = QString::fromUtf8(*decoded);
    // The start set is read from the page itself within the box, not from the padded copy.
    if (const auto set = code128StartSet(page, box))
        scan.set = *set;
    return scan;
}

} // namespace varo::test
