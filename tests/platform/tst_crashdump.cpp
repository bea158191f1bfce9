// The crash dump: a child copy of this program installs the handler and
// fails in the way its environment names; the dump beside that copy and its
// standard error are checked here.

#include "platform/Varo_CrashDump.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

const char kChildMode[] = "VARO_CRASH_CHILD";

// Deep enough to overflow any stack; the work after the call keeps it from
// becoming a loop.
int recurse(volatile char *previous, int depth)
{
    volatile char frame[4096];
    frame[0] = char(previous[0] + 1);
    if (depth > 100000000)
        return frame[0];
    return recurse(frame, depth + 1) + frame[depth % 4096];
}

[[noreturn]] void crashAs(const QByteArray &mode)
{
    // No core files from the deliberate failures.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    Varo_CrashDump::installCrashHandler();

    if (mode == "null-write") {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    } else if (mode == "stack-overflow") {
        volatile char start[1] = {0};
        recurse(start, 0);
    } else if (mode == "two-threads") {
        // Both fail at once: one dump, one "Fatal Error".
        static std::atomic<int> ready{0};
        const auto fail = [] {
            ++ready;
            while (ready.load() < 2) {}
            volatile int *nowhere = nullptr;
            *nowhere = 2;
        };
        std::thread first(fail);
        std::thread second(fail);
        first.join();
        second.join();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "divide-by-zero") {
        // Both operands volatile: 1 / x would be folded into a compare.
        volatile int numerator = 7;
        volatile int zero = 0;
        volatile int result = numerator / zero;
        (void)result;
    } else if (mode == "illegal-instruction") {
        __builtin_trap();
    } else if (mode == "bus-error") {
        // Touching a mapped page past the end of an empty file.
        char path[] = "/tmp/varo-busXXXXXX";
        const int fd = mkstemp(path);
        unlink(path);
        volatile char *page = static_cast<char *>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
        (void)page[0];
    }
    _exit(3); // the failure did not happen
}

} // namespace

class tst_CrashDump : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fatalSignalWritesDump_data();
    void fatalSignalWritesDump();
    void lockHasNothingToDoOnLinux();

private:
    QTemporaryDir m_dir;
    QString m_program;
};

void tst_CrashDump::initTestCase()
{
    // A copy of this program in a folder of its own: the dump goes beside it.
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath(QStringLiteral("crasher"));
    const QString self = QCoreApplication::applicationFilePath();
    if (::link(QFile::encodeName(self).constData(), QFile::encodeName(m_program).constData()) != 0)
        QVERIFY(QFile::copy(self, m_program));
}

void tst_CrashDump::fatalSignalWritesDump_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");

    QTest::newRow("null write") << QByteArray("null-write") << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("stack overflow") << QByteArray("stack-overflow") << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("two threads at once") << QByteArray("two-threads") << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("abort") << QByteArray("abort") << int(SIGABRT) << "SIGABRT";
    QTest::newRow("divide by zero") << QByteArray("divide-by-zero") << int(SIGFPE) << "SIGFPE";
    QTest::newRow("illegal instruction") << QByteArray("illegal-instruction") << int(SIGILL) << "SIGILL";
    QTest::newRow("bus error") << QByteArray("bus-error") << int(SIGBUS) << "SIGBUS";
}

void tst_CrashDump::fatalSignalWritesDump()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, signal);
    QFETCH(QString, name);

    // Rows share the folder: every crash must replace the previous dump.
    const QString dumpPath = m_dir.filePath(QStringLiteral("CrashDumpFile.dmp"));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(m_dir.path());
    child.start(m_program, QStringList());
    QVERIFY(child.waitForStarted(30000));
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(60000));

    // The parent sees the signal itself, not an exit code.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), signal);
    QCOMPARE(QString::fromUtf8(child.readAllStandardError()).trimmed(), QStringLiteral("Fatal Error"));

    QFile dumpFile(dumpPath);
    QVERIFY(dumpFile.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(dumpFile.readAll());
    QCOMPARE(dump.count(QStringLiteral("Varo crash dump")), 1);
    QVERIFY2(dump.contains(QStringLiteral("Signal: %1 (%2)\n").arg(signal).arg(name)), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("Process: %1\n").arg(pid)), qPrintable(dump));
    QVERIFY(dump.contains(QRegularExpression(QStringLiteral("\nThread: \\d+\n"))));
    const QString backtrace = dump.section(QStringLiteral("Backtrace:\n"), 1);
    QVERIFY2(backtrace.count(QLatin1Char('\n')) >= 2, qPrintable(dump));
    QVERIFY2(backtrace.contains(QStringLiteral("crasher")), qPrintable(dump));
}

void tst_CrashDump::lockHasNothingToDoOnLinux()
{
    QCOMPARE(Varo_CrashDump::lockExceptionFilter(), 0);
}

int main(int argc, char *argv[])
{
    const QByteArray mode = qgetenv(kChildMode);
    if (!mode.isEmpty())
        crashAs(mode);

    QCoreApplication app(argc, argv);
    tst_CrashDump test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashdump.moc"
