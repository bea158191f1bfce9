// The printer port: fake printers write each job to its own PDF file;
// names that no printer answers to are refused.

#include "printing/PrinterPort.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The page sizes of a PDF in points, from its /MediaBox entries.
QList<QSizeF> mediaBoxes(const QString &path)
{
    // Page size is the upper-right corner minus the lower-left one, so "[0 0 595 842]" gives 595 ×
    // 842 points. A file that cannot be opened gives an empty list, which fails the page count
    // check.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    bytes.replace('\0', ' '); // compressed streams hold NUL bytes
    const QString pdf = QString::fromLatin1(bytes);
    QList<QSizeF> sizes;
    QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    for (auto it = box.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        sizes.append(QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                            m.captured(4).toDouble() - m.captured(2).toDouble()));
    }
    return sizes;
}

} // namespace

using Setup = std::function<void(QPrinter &)>;
Q_DECLARE_METATYPE(Setup)

class TestPrinterPort : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fakePrintersAreListed();
    void jobBecomesPdfOfPageSize_data();
    void jobBecomesPdfOfPageSize();
    void eachJobItsOwnFile();
    void printerNameCannotLeaveTheFolder();
    void unknownPrinterIsRefused_data();
    void unknownPrinterIsRefused();

private:
    // Lists PDFs in the temporary folder itself, sorted by name.
    QStringList jobFiles() const { return QDir(m_dir->path()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrinterPort::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The names are separated by semicolons, and the spaces around "Office" must be trimmed. One
    // name is not ASCII, and one holds path separators.
    qputenv("VARO_FAKE_PRINTERS", "标签打印机; Office ;../up/Escape");
    // Encoded for the file system because the folder path may not be ASCII; the jobs subfolder is
    // not created here.
    qputenv("VARO_FAKE_PRINTER_DIR", QFile::encodeName(m_dir->path() + "/jobs"));
}

void TestPrinterPort::cleanup()
{
    qunsetenv("VARO_FAKE_PRINTERS");
    qunsetenv("VARO_FAKE_PRINTER_DIR");
    m_dir.reset();
}

// Name matching is exact and case-sensitive, and an empty name is never a printer.
void TestPrinterPort::fakePrintersAreListed()
{
    const QStringList names = PrinterPort::printerNames();
    for (const QString fake : {"标签打印机", "Office", "../up/Escape"}) {
        QVERIFY2(names.contains(fake), qPrintable(fake));
        QVERIFY(PrinterPort::hasPrinter(fake));
    }
    QVERIFY(!PrinterPort::hasPrinter("office"));
    QVERIFY(!PrinterPort::hasPrinter(QString()));
}

void TestPrinterPort::jobBecomesPdfOfPageSize_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QSizeF>("points");

    // With no setup, the printer's own A4 paper gives 595 × 842 points. Millimetres become points
    // at 72/25.4, so 100 × 150 mm is 283.46 × 425.2.
    QTest::newRow("printer's own paper: A4") << Setup([](QPrinter &) {}) << QSizeF(595, 842);
    QTest::newRow("custom 100 x 150 mm") << Setup([](QPrinter &printer) {
        printer.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
    }) << QSizeF(283.46, 425.2);
    QTest::newRow("custom 80 x 60 mm") << Setup([](QPrinter &printer) {
        printer.setPageSize(QPageSize(QSizeF(80, 60), QPageSize::Millimeter));
    }) << QSizeF(226.77, 170.08);
    // An empty Setup chooses the open overload that takes the page size, here 100 × 150 mm.
    QTest::newRow("page size asked of the port") << Setup() << QSizeF(283.46, 425.2);
}

void TestPrinterPort::jobBecomesPdfOfPageSize()
{
    QFETCH(Setup, setup);
    QFETCH(QSizeF, points);

    QString error;
    // Opened at screen resolution. Two pages are drawn, so the single PDF must hold two page
    // boxes, each within 1 point of the expected size.
    std::unique_ptr<QPrinter> printer =
        setup ? PrinterPort::open("标签打印机", &error)
              : PrinterPort::open("标签打印机", QPageSize(QSizeF(100, 150), QPageSize::Millimeter), &error);
    QVERIFY2(printer, qPrintable(error));
    QCOMPARE(printer->resolution(), QPrinter(QPrinter::ScreenResolution).resolution());
    if (setup)
        setup(*printer);
    QPainter painter;
    QVERIFY(painter.begin(printer.get()));
    painter.drawText(QRect(10, 10, 200, 40), QStringLiteral("SF1234567890"));
    QVERIFY(printer->newPage());
    painter.drawText(QRect(10, 10, 200, 40), QStringLiteral("page 2"));
    QVERIFY(painter.end());

    const QStringList files = QDir(m_dir->path() + "/jobs").entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QList<QSizeF> pages = mediaBoxes(m_dir->path() + "/jobs/" + files.first());
    QCOMPARE(pages.size(), 2);
    for (const QSizeF &page : pages) {
        QVERIFY2(qAbs(page.width() - points.width()) < 1 && qAbs(page.height() - points.height()) < 1,
                 qPrintable(QString("%1 x %2 pt").arg(page.width()).arg(page.height())));
    }
}

// The painter is destroyed at the end of each loop pass, which ends that job before the next open.
// Three jobs must give three files, each named after the printer.
void TestPrinterPort::eachJobItsOwnFile()
{
    for (int job = 0; job < 3; ++job) {
        std::unique_ptr<QPrinter> printer = PrinterPort::open("Office");
        QVERIFY(printer);
        QPainter painter(printer.get());
        painter.drawText(20, 20, QString::number(job));
    }
    const QStringList files = QDir(m_dir->path() + "/jobs").entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(files.size(), 3);
    for (const QString &file : files)
        QVERIFY2(file.startsWith("Office-"), qPrintable(file));
}

// The "../" in the name must not move the output: the file lands directly in the jobs folder, and
// its name holds no '/'.
void TestPrinterPort::printerNameCannotLeaveTheFolder()
{
    std::unique_ptr<QPrinter> printer = PrinterPort::open("../up/Escape");
    QVERIFY(printer);
    const QFileInfo output(printer->outputFileName());
    QCOMPARE(output.absolutePath(), QDir(m_dir->path() + "/jobs").absolutePath());
    QVERIFY(!output.fileName().contains('/'));
}

void TestPrinterPort::unknownPrinterIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown name") << "仓库打印机9"
                                  << "找不到打印机\"仓库打印机9\"";
    QTest::newRow("case differs") << "office"
                                  << "找不到打印机\"office\"";
    QTest::newRow("no name") << ""
                             << "没有配置打印机";
}

void TestPrinterPort::unknownPrinterIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    // The message is escaped so its quotes and text match literally. The returned error must begin
    // with the same message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message)));
    QString error;
    QVERIFY(!PrinterPort::open(name, &error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QVERIFY(!QDir(m_dir->path() + "/jobs").exists() || jobFiles().isEmpty());
}

QTEST_MAIN(TestPrinterPort)
#include "tst_printerport.moc"
