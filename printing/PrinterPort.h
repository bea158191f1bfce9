#pragma once
// Where every print job gets its printer: by name, from the printers the
// system reports, or from the fake printers named in the environment.
//
// Fake printers let the program be tried and tested without printers:
// VARO_FAKE_PRINTERS lists their names (separated by ';'), and each job on
// one of them becomes its own PDF file in VARO_FAKE_PRINTER_DIR (by default
// a private folder "varo-print-jobs-XXXXXX" that the process makes in the
// system's temporary folder). A name that neither
// the system nor the environment knows is refused, never sent elsewhere.

#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>

class PrinterPort
{
public:
    PrinterPort() = delete;

    // The printers an operator can choose: the system's, then the fake ones.
    static QStringList printerNames();
    static bool hasPrinter(const QString &name);
    // Whether the named printer can be had; when not, the reason for the
    // operator in *error, so a job is refused before any page is made.
    static bool check(const QString &name, QString *error);

    // A printer for one job on the named printer, with that printer's own
    // paper and margins (a fake printer's are A4's); the caller may set a page
    // size and then paints into it. Null when there is no such printer, with
    // the reason for the operator in *error.
    static std::unique_ptr<QPrinter> open(const QString &name, QString *error = nullptr,
                                          QPrinter::PrinterMode mode = QPrinter::ScreenResolution);

    // The same with the page set to the given size, as layouts of a fixed
    // paper size need.
    static std::unique_ptr<QPrinter> open(const QString &name, const QPageSize &pageSize, QString *error = nullptr,
                                          QPrinter::PrinterMode mode = QPrinter::ScreenResolution);

    static QStringList fakePrinterNames();
    static QString fakePrinterDir();
};
