/*
 * Reads back fake print jobs with the pdftotext, pdfinfo and pdftoppm command-line tools.
 * FakePrinters publishes its printer names and its temporary job folder through environment
 * variables for its lifetime, and jobs() lists the PDFs there in print order. The page readers all
 * go through run, which gives empty output on any failure, so they return an empty list, an empty
 * string or a null image instead of reporting an error.
 */
#include "PrintJobs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace varo::test {

namespace {

// Waits up to 60 seconds. A failed start, timeout, crash or nonzero exit code all yield empty
// output, which callers cannot tell apart from a tool that printed nothing.
QByteArray run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The number the port gives each job, at the end of its file name.
int jobSequence(const QString &fileName)
{
    // "job-12.pdf" gives 12, and a name without "-<digits>.pdf" gives -1 and sorts first. Sorting
    // by number puts "job-10" after "job-9", which name order would not.
    const auto match = QRegularExpression(QStringLiteral("-(\\d+)\\.pdf$")).match(fileName);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

FakePrinters::FakePrinters(const QStringList &names)
{
    // Names {"A", "B"} become "A;B". m_dir is already built here, since members are constructed
    // before the body runs.
    qputenv("VARO_FAKE_PRINTERS", names.join(QLatin1Char(';')).toUtf8());
    qputenv("VARO_FAKE_PRINTER_DIR", QFile::encodeName(m_dir.path()));
}

FakePrinters::~FakePrinters()
{
    // Both variables are removed, so code that runs later sees no fake printers.
    qunsetenv("VARO_FAKE_PRINTERS");
    qunsetenv("VARO_FAKE_PRINTER_DIR");
}

QStringList FakePrinters::jobs() const
{
    QStringList names = QDir(m_dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return jobSequence(a) < jobSequence(b); });
    QStringList paths;
    for (const QString &name : names)
        paths.append(QDir(m_dir.path()).filePath(name));
    return paths;
}

bool pdfToolsAvailable()
{
    // A single missing tool makes the result false.
    for (const char *tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

QStringList pdfPageTexts(const QString &pdf)
{
    // pdftotext ends every page with a form feed.
    QStringList pages = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}))
                            .split(QLatin1Char('\f'));
    // Splitting "a\fb\f" gives ["a","b",""], and the trailing empty piece is dropped. A failed run
    // gives "", which becomes an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfAreaText(const QString &pdf, int page, const QRectF &area)
{
    // Four pixels a point keeps the area's edges within a quarter point.
    const int scale = 4;
    // Rendering at 288 dpi (72 × 4) makes one point four pixels, so an area at (10,20) of size
    // 50×30 points becomes pixels (40,80) of size 200×120.
    const QRect pixels((area.topLeft() * scale).toPoint(), (area.size() * scale).toSize());
    const QString number = QString::number(page);
    return QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-r"), QString::number(72 * scale),
                                  QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-x"),
                                  QString::number(pixels.x()), QStringLiteral("-y"), QString::number(pixels.y()),
                                  QStringLiteral("-W"), QString::number(pixels.width()), QStringLiteral("-H"),
                                  QString::number(pixels.height()), pdf, QStringLiteral("-")}))
        .remove(QLatin1Char('\f'));
}

QList<QSizeF> pdfPageSizesMm(const QString &pdf)
{
    // The -l 100000 argument makes pdfinfo print a size line for every page up to that number.
    const QString info = QString::fromUtf8(
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("100000"), pdf}));
    QList<QSizeF> sizes;
    const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        // Sizes are converted from points to millimetres; 595.28×841.89 pts gives about 210×297
        // mm.
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) * (25.4 / 72));
    }
    return sizes;
}

QImage pdfPageImage(const QString &pdf, int page, int dpi)
{
    // The folder and its PNG are removed on return, after QImage has already loaded the file.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString stem = QDir(dir.path()).filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    // -singlefile writes stem.png with no page suffix. If rendering fails, no file exists and the
    // returned image is null.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace varo::test
