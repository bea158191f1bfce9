// The log writer: file per day and kind under ./log, line format, bytes on
// disk, the day change and writers on several threads.

#include "app/Varo_Log.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

QDateTime fakeNow;

QDateTime fakeClock()
{
    return fakeNow;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList logFiles()
{
    return QDir(QStringLiteral("log")).entryList(QDir::Files, QDir::Name);
}

} // namespace

class tst_Log : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineFormatAndBytes();
    void kindsAndSourceNames_data();
    void kindsAndSourceNames();
    void qtOwnMessageHasNoFileAndLine();
    void outsideMessagesNameTheirSource_data();
    void outsideMessagesNameTheirSource();
    void dayChangeStartsNewFiles();
    void appendsToAnExistingFile();
    void unwritableFolderLosesTheLineQuietly();
    void concurrentWritersKeepLinesWhole();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    QtMessageHandler m_previousHandler = nullptr;
};

void tst_Log::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    fakeNow = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58));
    setLogClock(fakeClock);
    m_previousHandler = qInstallMessageHandler(logMessageHandler);
}

void tst_Log::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
    setLogClock(nullptr);
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void tst_Log::lineFormatAndBytes()
{
    // Placeholders in the message must reach the file as typed.
    const QString message = QStringLiteral("出库单 %1 %2 scanned");
    const int line = __LINE__ + 1;
    qDebug("%s", qUtf8Printable(message));
    qDebug() << "second";

    const QString expected = QStringLiteral("(23:59:58) File:(tst_log.cpp) Line:(") + QString::number(line)
                             + QStringLiteral(")  ") + message + QStringLiteral("\r\n")
                             + QStringLiteral("(23:59:58) File:(tst_log.cpp) Line:(") + QString::number(line + 1)
                             + QStringLiteral(")  second\r\n");
    const QByteArray bytes = readFile(QStringLiteral("log/2026-12-13_Debug.log"));
    QCOMPARE(bytes, expected.toUtf8()); // UTF-8, CRLF kept, no byte-order mark
    QCOMPARE(logFiles(), QStringList{"2026-12-13_Debug.log"});
}

void tst_Log::kindsAndSourceNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("sourcePath");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shownSource");

    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("/build/varo/app/main.cpp") << "2026-12-13_Debug.log"
                           << "main.cpp";
    QTest::newRow("info goes to debug") << int(QtInfoMsg) << QByteArray("service/Varo_Http.cpp")
                                        << "2026-12-13_Debug.log"
                                        << "Varo_Http.cpp";
    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("C:\\src\\varo\\app\\Varo_Dlg_Login.cpp")
                             << "2026-12-13_Warning.log"
                             << "Varo_Dlg_Login.cpp";
    QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("plain.cpp") << "2026-12-13_Critical.log"
                              << "plain.cpp";
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("/a/b/c.cpp") << "2026-12-13_Fatal.log"
                           << "c.cpp";
}

void tst_Log::kindsAndSourceNames()
{
    QFETCH(int, type);
    QFETCH(QByteArray, sourcePath);
    QFETCH(QString, fileName);
    QFETCH(QString, shownSource);

    // Called directly: a fatal message through qFatal would end the test.
    const QMessageLogContext context(sourcePath.constData(), 77, "void f()", "default");
    logMessageHandler(QtMsgType(type), context, QStringLiteral("kind text"));

    QCOMPARE(logFiles(), QStringList{fileName});
    QCOMPARE(QString::fromUtf8(readFile(QStringLiteral("log/") + fileName)),
             QStringLiteral("(23:59:58) File:(%1) Line:(77)  kind text\r\n").arg(shownSource));
}

void tst_Log::qtOwnMessageHasNoFileAndLine()
{
    logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("QWidget::repaint: Recursive repaint"));
    QCOMPARE(readFile(QStringLiteral("log/2026-12-13_Debug.log")),
             QByteArray("(23:59:58) File:() Line:(0)  QWidget::repaint: Recursive repaint\r\n"));
}

void tst_Log::outsideMessagesNameTheirSource_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file context, not our code
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("logged");

    const QString refused = QStringLiteral("Warning: \"Failed to connect: Connection refused\"");
    QTest::newRow("GStreamer warning relayed by Qt")
        << QByteArray() << QByteArray("default") << int(QtWarningMsg) << refused << "2026-12-13_Debug.log"
        << QStringLiteral("GStreamer ") + refused;
    QTest::newRow("Qt Multimedia category")
        << QByteArray() << QByteArray("qt.multimedia.playlist") << int(QtWarningMsg) << "no media"
        << "2026-12-13_Debug.log"
        << "qt.multimedia.playlist: no media";
    QTest::newRow("other Qt category keeps its kind")
        << QByteArray() << QByteArray("qt.network.ssl") << int(QtWarningMsg) << "no certificate"
        << "2026-12-13_Warning.log"
        << "qt.network.ssl: no certificate";
    QTest::newRow("other Qt warning keeps its kind")
        << QByteArray() << QByteArray("default") << int(QtWarningMsg) << "QLayout: Attempting to add"
        << "2026-12-13_Warning.log"
        << "QLayout: Attempting to add";
    QTest::newRow("our own warning of the same text")
        << QByteArray("widgets/Varo_SoundPlayer.cpp") << QByteArray("default") << int(QtWarningMsg) << refused
        << "2026-12-13_Warning.log" << refused;
    QTest::newRow("GStreamer text at debug level")
        << QByteArray() << QByteArray("default") << int(QtDebugMsg) << refused << "2026-12-13_Debug.log" << refused;
}

void tst_Log::outsideMessagesNameTheirSource()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, category);
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, fileName);
    QFETCH(QString, logged);

    const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), file.isEmpty() ? 0 : 5, nullptr,
                                     category.constData());
    logMessageHandler(QtMsgType(type), context, message);

    QCOMPARE(logFiles(), QStringList{fileName});
    const QString source = file.isEmpty() ? QString() : QFileInfo(QString::fromLatin1(file)).fileName();
    QCOMPARE(QString::fromUtf8(readFile(QStringLiteral("log/") + fileName)),
             QStringLiteral("(23:59:58) File:(%1) Line:(%2)  %3\r\n")
                 .arg(source, QString::number(file.isEmpty() ? 0 : 5), logged));
}

void tst_Log::dayChangeStartsNewFiles()
{
    fakeNow = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59));
    qDebug("before midnight");
    qWarning("warned before midnight");
    fakeNow = QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0));
    qDebug("after midnight");

    QCOMPARE(logFiles(), (QStringList{"2026-12-13_Debug.log", "2026-12-13_Warning.log", "2026-12-14_Debug.log"}));
    const auto lineOf = [](const char *path) {
        const QString text = QString::fromUtf8(readFile(QString::fromLatin1(path)));
        return text.left(11) + QLatin1Char('|') + text.section(QStringLiteral("  "), 1);
    };
    QCOMPARE(lineOf("log/2026-12-13_Debug.log"), QStringLiteral("(23:59:59) |before midnight\r\n"));
    QCOMPARE(lineOf("log/2026-12-13_Warning.log"), QStringLiteral("(23:59:59) |warned before midnight\r\n"));
    QCOMPARE(lineOf("log/2026-12-14_Debug.log"), QStringLiteral("(00:00:00) |after midnight\r\n"));
}

void tst_Log::appendsToAnExistingFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("log")));
    QFile earlier(QStringLiteral("log/2026-12-13_Debug.log"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier run\r\n");
    earlier.close();

    qDebug("this run");
    const QByteArray bytes = readFile(earlier.fileName());
    QVERIFY2(bytes.startsWith("earlier run\r\n(23:59:58) File:(tst_log.cpp)"), bytes.constData());
    QVERIFY(bytes.endsWith("  this run\r\n"));
}

void tst_Log::unwritableFolderLosesTheLineQuietly()
{
    // A plain file where the folder should be: no folder, no file, no failure.
    QFile blocker(QStringLiteral("log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    qDebug("lost");
    qWarning("lost too");
    QVERIFY(QFileInfo(QStringLiteral("log")).isFile());
    QCOMPARE(blocker.size(), qint64(0));
}

void tst_Log::concurrentWritersKeepLinesWhole()
{
    const int threads = 4;
    const int perThread = 200;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(QThread::create([t] {
            for (int n = 0; n < perThread; ++n)
                qDebug("writer %d message %d", t, n);
        }));
        workers.back()->start();
    }
    for (auto &worker : workers)
        QVERIFY(worker->wait(60000));

    const QByteArray bytes = readFile(QStringLiteral("log/2026-12-13_Debug.log"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QRegularExpression shape(
        QStringLiteral("^\\(23:59:58\\) File:\\(tst_log\\.cpp\\) Line:\\(\\d+\\)  writer (\\d) message (\\d+)\r$"));
    QSet<QString> seen;
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        seen.insert(match.captured(1) + QLatin1Char('/') + match.captured(2));
    }
    QCOMPARE(lines.size(), threads * perThread);
    QCOMPARE(seen.size(), threads * perThread);
}

QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
