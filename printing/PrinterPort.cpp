/*
 * Turns a printer name into a QPrinter for one job. Names listed in VARO_FAKE_PRINTERS take
 * precedence over system printers and become A4 PDF printers, each job writing a new file in the
 * fake-printer folder. Any other name must be among the system's available printers. Printer names
 * are read from the environment and the system on every call. The only kept state is the lazily
 * made default folder and a job counter.
 */
#include "printing/PrinterPort.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtDebug>

namespace {

// A file name from a printer name: letters and digits kept, anything that
// could reach another folder replaced.
QString fileStem(const QString &printerName)
{
    QString stem;
    for (const QChar c : printerName)
        stem.append(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_'));
    // An empty name yields "printer" and longer stems are cut to 60 characters, so "Lab 1/2"
    // becomes "Lab_1_2".
    return stem.isEmpty() ? QStringLiteral("printer") : stem.left(60);
}

QString nextJobFile(const QString &printerName)
{
    // One counter for all printers for the whole process, increased on every attempt, so two jobs
    // in the same millisecond still differ: "Lab_1-<stamp>-0001.pdf", then "-0002". If a file
    // already exists, the next number is tried.
    static int sequence = 0;
    const QDir dir(PrinterPort::fakePrinterDir());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QString path;
    do {
        path = dir.filePath(
            QStringLiteral("%1-%2-%3.pdf").arg(fileStem(printerName), stamp).arg(++sequence, 4, 10, QLatin1Char('0')));
    } while (QFileInfo::exists(path));
    return path;
}

} // namespace

QStringList PrinterPort::fakePrinterNames()
{
    QStringList names;
    // Names are trimmed, blank or repeated entries are dropped, and first-seen order is kept: "A;
    // B;;A" gives A and B.
    const QStringList listed = qEnvironmentVariable("VARO_FAKE_PRINTERS").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &name : listed)
        if (!name.trimmed().isEmpty() && !names.contains(name.trimmed()))
            names.append(name.trimmed());
    return names;
}

QString PrinterPort::fakePrinterDir()
{
    // Read on every call, so a set variable wins even after the private folder has been made.
    const QString dir = qEnvironmentVariable("VARO_FAKE_PRINTER_DIR");
    if (!dir.isEmpty())
        return dir;
    // A folder of this process's own, made once, with a name no one can
    // guess beforehand and only this user may enter: a shared, well-known
    // folder would let another user read the labels or plant files there.
    // The jobs stay after the program ends, for the operator to look at.
    static const QString own = [] {
        QTemporaryDir made(QDir::temp().filePath(QStringLiteral("varo-print-jobs-XXXXXX")));
        // On failure the path is empty, and it stays empty for the rest of the process because the
        // lambda runs only once.
        if (!made.isValid())
            return QString();
        made.setAutoRemove(false);
        qInfo().noquote() << QStringLiteral("Fake printers write their jobs to %1").arg(made.path());
        return made.path();
    }();
    return own;
}

QStringList PrinterPort::printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // A fake name equal to a system printer is listed once.
    for (const QString &fake : fakePrinterNames())
        if (!names.contains(fake))
            names.append(fake);
    return names;
}

bool PrinterPort::hasPrinter(const QString &name)
{
    return !name.isEmpty()
           && (fakePrinterNames().contains(name) || QPrinterInfo::availablePrinterNames().contains(name));
}

bool PrinterPort::check(const QString &name, QString *error)
{
    if (hasPrinter(name))
        return true;
    // This runs only for a name that is neither fake nor a system printer, so open() creates
    // nothing here and only writes the reason.
    open(name, error); // for its reason
    return false;
}

std::unique_ptr<QPrinter> PrinterPort::open(const QString &name, QString *error, QPrinter::PrinterMode mode)
{
    auto refuse = [&](const QString &reason) {
        qWarning().noquote() << reason;
        if (error)
            *error = reason;
        return std::unique_ptr<QPrinter>();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("没有配置打印机,请先在设置里选择打印机!"));

    // Checked before the system list, so a fake name shared with a real printer sends its jobs to
    // a PDF file.
    if (fakePrinterNames().contains(name)) {
        if (!QDir().mkpath(fakePrinterDir()))
            return refuse(QStringLiteral("打印机\"%1\"的输出文件夹\"%2\"无法创建!").arg(name, fakePrinterDir()));
        auto printer = std::make_unique<QPrinter>(mode);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setDocName(name);
        printer->setOutputFileName(nextJobFile(name));
        qInfo().noquote()
            << QStringLiteral("Print job on fake printer %1 goes to %2").arg(name, printer->outputFileName());
        return printer;
    }

    if (QPrinterInfo::availablePrinterNames().contains(name))
        return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), mode);

    return refuse(QStringLiteral("找不到打印机\"%1\",请检查打印机或在设置里重新选择打印机!").arg(name));
}

std::unique_ptr<QPrinter> PrinterPort::open(const QString &name, const QPageSize &pageSize, QString *error,
                                            QPrinter::PrinterMode mode)
{
    std::unique_ptr<QPrinter> printer = open(name, error, mode);
    if (printer)
        printer->setPageSize(pageSize);
    return printer;
}
