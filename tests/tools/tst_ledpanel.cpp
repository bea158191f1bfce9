// The varo-ledpanel program that scripts/run starts: panels on two loopback
// addresses on one port, which print what the LED kit's stand-in sends them
// and answer it, and refuse addresses that are not loopback.

#include "platform/LedOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bounds, not pauses: the program under sanitizers on a loaded machine may
// take seconds to start.
constexpr int kProgramWaitMs = 30000;

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/varo-ledpanel"));
}

} // namespace

class tst_LedPanel : public QObject
{
    Q_OBJECT

private slots:
    void panelsPrintWhatTheyAreSent();
    void refusesAddressesOffThisMachine();
};

void tst_LedPanel::panelsPrintWhatTheyAreSent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString portFile = dir.filePath("port");
    QProcess program;
    program.start(programPath(),
                  {"--address", "127.0.0.2", "--address", "127.0.0.3", "--port", "0", "--port-file", portFile});
    QFile file(portFile);
    QVERIFY(QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 5000));
    QVERIFY(file.open(QIODevice::ReadOnly));
    qputenv("VARO_LED_PANEL_PORT", file.readAll().trimmed());

    LedOperation led;
    QVERIFY(led.isLoaded());
    QVERIFY(led.sendText("127.0.0.2", QStringLiteral("A-03        "), QFont("宋体", 10), 255));
    QVERIFY(led.sendText("127.0.0.3", QStringLiteral("A-04        "), QFont("宋体", 10), 255));
    QVERIFY(!led.sendText("127.0.0.4", QStringLiteral("A-05        "), QFont("宋体", 10), 255));

    QByteArray output;
    QVERIFY(QTest::qWaitFor(
        [&] {
            output += program.readAllStandardOutput();
            return output.count('\n') >= 4;
        },
        kProgramWaitMs));
    const QString log = QString::fromUtf8(output);
    QVERIFY2(log.contains(QStringLiteral("panel 127.0.0.2: \"A-03        \"")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("panel 127.0.0.3: \"A-04        \"")), qPrintable(log));
    program.kill();
    program.waitForFinished(3000);
}

void tst_LedPanel::refusesAddressesOffThisMachine()
{
    QProcess program;
    program.start(programPath(), {"--address", "192.168.1.20", "--port", "0"});
    QVERIFY(program.waitForFinished(kProgramWaitMs));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("not a loopback IPv4 address"));
}

QTEST_MAIN(tst_LedPanel)
#include "tst_ledpanel.moc"
