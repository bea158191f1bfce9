// Start-up of the real program: from process start to the login window
// shown, and to the main window shown after the auto-login of a remembered
// account against the local router test service; and the resident memory
// with the main window open. Targets: login window under 300 ms, resident
// memory under 150 MB. The program reports the two moments on standard
// output when VARO_STARTUP_PROBE is set.

#include "tests/support/TestPaths.h"
#include "app/ClientSettings.h"
#include "app/LocalDatabase.h"
#include "support/TestRouterService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

#include <unistd.h>

namespace {

struct Run
{
    bool ok = false;
    QString error;
    double loginMs = 0;
    double mainMs = 0;
    double rssMb = 0;
    double loginCpuMs = 0; // CPU time the program had used by then
};

// User and system CPU time of a process so far, in milliseconds: on a busy
// machine the clock time grows with the load, this much less.
double cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool rememberAutoLogin(const QString &folder)
{
    Varo_Process::setExecutableDirectory(folder);
    LocalDatabase local;
    if (!local.isOpen())
        return false;
    SqliteStatement insert = local.db().compileStatement(QStringLiteral(
        "INSERT INTO VARO_USER (ID, ACCOUNT, LOGIN_PASSWORD, NAME, IS_AUTO_LOGIN, IS_REMEMBER, LAST_UPDATE_TIME)"
        " VALUES(0, ?, ?, '', 1, 1, '2026-01-02 03:04:05')"));
    insert.bind(1, QStringLiteral("demo@1001"));
    insert.bind(2, QString::fromLatin1(QCryptographicHash::hash("varo-demo", QCryptographicHash::Md5).toHex()));
    const bool inserted = insert.execDML() == 1;
    Varo_Process::setExecutableDirectory(QString());
    return inserted;
}

Run startOnce()
{
    Run run;
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString program = folder + QStringLiteral("Varo");
    // The program's folder holds its local database: a link of the program in
    // a folder of its own.
    if (::link(QFile::encodeName(varo::test::varoProgramPath()).constData(), QFile::encodeName(program).constData()) != 0
        && !(QFile::copy(varo::test::varoProgramPath(), program)
             && QFile::setPermissions(program, QFile::permissions(varo::test::varoProgramPath())))) {
        run.error = QStringLiteral("cannot place the program");
        return run;
    }
    if (!rememberAutoLogin(folder)) {
        run.error = QStringLiteral("cannot prepare the local database");
        return run;
    }

    varo::test::TestRouterService service;
    service.addFixtureDir(varo::test::sourcePath(QStringLiteral("tools/testservice/sample")));
    if (!service.start()) {
        run.error = QStringLiteral("test service did not start");
        return run;
    }

    QProcess varo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VARO_STARTUP_PROBE"), QStringLiteral("1"));
    varo.setProcessEnvironment(environment);
    varo.setWorkingDirectory(folder);
    varo.setProcessChannelMode(QProcess::SeparateChannels);
    varo.setStandardErrorFile(QProcess::nullDevice());

    QEventLoop loop;
    QElapsedTimer clock;
    QByteArray pending;
    QObject::connect(&varo, &QProcess::readyReadStandardOutput, &loop, [&] {
        pending += varo.readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "varo-startup: login-shown") {
                run.loginMs = clock.nsecsElapsed() / 1e6;
                run.loginCpuMs = cpuMs(varo.processId());
            } else if (line == "varo-startup: main-shown") {
                run.mainMs = clock.nsecsElapsed() / 1e6;
                loop.quit();
            }
        }
    });
    QObject::connect(&varo, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&varo, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);

    clock.start();
    varo.start(program, {QStringLiteral("/IP:") + service.url(), QStringLiteral("/APPKEY:") + service.appKey(),
                         QStringLiteral("/SECRET:") + service.secret()});
    loop.exec();

    if (run.mainMs > 0) {
        // The main window settled: its permission query and first counts
        // answered (five login calls, one permission query, twelve counts).
        service.waitForCalls(18, 10000);
        // Time for the last replies to be drawn into the badges.
        QEventLoop idle;
        QTimer::singleShot(200, &idle, &QEventLoop::quit);
        idle.exec();
        run.rssMb = residentMb(varo.processId());
        run.ok = run.loginMs > 0;
    }
    if (!run.ok)
        run.error =
            QStringLiteral("the program did not reach its main window (%1 calls)").arg(service.journal().size());
    varo.kill();
    varo.waitForFinished(5000);
    return run;
}

void BM_StartUp(benchmark::State &state)
{
    double login = 0, main = 0, rss = 0, fastestLogin = 0, loginCpu = 0;
    int n = 0;
    for (auto _ : state) {
        const Run run = startOnce();
        if (!run.ok) {
            state.SkipWithError(qPrintable(run.error));
            return;
        }
        state.SetIterationTime(run.loginMs / 1000.0);
        login += run.loginMs;
        loginCpu += run.loginCpuMs;
        fastestLogin = n == 0 ? run.loginMs : qMin(fastestLogin, run.loginMs);
        main += run.mainMs;
        rss = qMax(rss, run.rssMb);
        ++n;
    }
    state.counters["login_ms"] = login / n;
    state.counters["login_min_ms"] = fastestLogin;
    state.counters["login_cpu_ms"] = loginCpu / n;
    state.counters["main_ms"] = main / n;
    state.counters["rss_MB"] = rss;
}
// The measured time is the login window's; the main window and the memory
// are counters (the main window includes the auto-login's half-second delay).
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return varo::bench::runQtBenchmarks(argc, argv);
}
