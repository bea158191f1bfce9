// The start-up from the command line to a signed call: log lines, the
// edition, the router client's configuration, and no secret in the log.

#include "app/Varo_Log.h"
#include "app/Varo_Startup.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "tests/support/TestRouterService.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

const QString kAppKey = QStringLiteral("C0FFEE00C0FFEE00C0FFEE00C0FFEE00");
const QString kSecret = QStringLiteral("5EC12E75EC12E75EC12E75EC12E75EC1");

QDateTime fixedClock()
{
    return QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString fill(QString text, const QString &url)
{
    return text.replace(QLatin1String("%URL%"), url)
        .replace(QLatin1String("%KEY%"), kAppKey)
        .replace(QLatin1String("%SECRET%"), kSecret);
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void startsAgainstTheChosenRouter_data();
    void startsAgainstTheChosenRouter();
};

void tst_Startup::startsAgainstTheChosenRouter_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<QString>("editionsFile");  // empty: no file
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("editionLine"); // empty: none in the banner
    QTest::addColumn<QString>("warning");     // expected in the warning log

    const QStringList custom{"/IP:%URL%", "/APPKEY:%KEY%", "/secret:%SECRET%"};
    QTest::newRow("custom switches") << custom << QString() << 0 << QString() << QString();
    QTest::newRow("edition from the settings file")
        << QStringList{"/castova"}
        << R"({"routers": {"CASTOVA": "%URL%"}, "keyPairs": {"B": {"appKey": "%KEY%", "secret": "%SECRET%"}}})" << 2
        << "CASTOVA环境" << QString();
    QTest::newRow("damaged settings file, custom switches")
        << custom << R"({"keyPairs": {"A": {"secret": "%SECRET%")" << 0 << QString() << "editions.json";
}

void tst_Startup::startsAgainstTheChosenRouter()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, editionsFile);
    QFETCH(int, edition);
    QFETCH(QString, editionLine);
    QFETCH(QString, warning);

    TestRouterService service;
    QVERIFY(service.start());
    service.setKeys(kAppKey, kSecret);
    service.setReply(QStringLiteral("api.system.ping"), RouterReply::result(QJsonArray()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString editionsPath = dir.filePath(QStringLiteral("editions.json"));
    if (!editionsFile.isEmpty()) {
        QFile file(editionsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fill(editionsFile, service.url()).toUtf8());
    }
    QStringList commandLine{QStringLiteral("/opt/varo/Varo")};
    for (const QString &argument : arguments)
        commandLine << fill(argument, service.url());

    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    setLogClock(fixedClock);
    const QtMessageHandler previousHandler = qInstallMessageHandler(logMessageHandler);
    ::edition = 1;
    const Environment chosen = startEnvironment(commandLine, editionsPath);
    Varo_Http call(QStringLiteral("api.system.ping"), QJsonObject{{"probe", "1"}});
    const int code = call.post(true);
    qInstallMessageHandler(previousHandler);
    setLogClock(nullptr);
    QDir::setCurrent(previousDir);

    QCOMPARE(chosen.edition, edition);
    QCOMPARE(::edition, edition);
    QCOMPARE(Varo_Http::routerUrl(), service.url());
    QCOMPARE(Varo_Http::commonParameters(),
             (QJsonObject{{"app_key", kAppKey}, {"format", "json"}, {"sign_method", "md5"}, {"v", "1.0"}}));

    // The service received a call signed with the chosen secret.
    QCOMPARE(code, 0);
    const RouterCall received = service.lastCall(QStringLiteral("api.system.ping"));
    QVERIFY(received.signatureOk);
    QCOMPARE(received.params.value("app_key").toString(), kAppKey);
    QCOMPARE(received.params.value("v").toString(), QStringLiteral("1.0"));

    const QDir logDir(dir.filePath(QStringLiteral("log")));
    const QString day = QStringLiteral("2026-12-13");
    const QString debugLog = readAll(logDir.filePath(day + QStringLiteral("_Debug.log")));
    QVERIFY2(debugLog.contains(QStringLiteral("  Varo Client Staring...\r\n")), qPrintable(debugLog));
    QStringList shown = commandLine;
    shown.replaceInStrings(QRegularExpression(QStringLiteral("^/secret:.*$")), QStringLiteral("/secret:***"));
    QVERIFY(debugLog.contains(QStringLiteral("  Varo Parameter:  \"") + shown.join(QLatin1Char(' '))
                              + QStringLiteral("\"\r\n")));
    QVERIFY(debugLog.contains(QStringLiteral("正在选择环境...")));
    QCOMPARE(debugLog.contains(QStringLiteral("环境---")), !editionLine.isEmpty());
    if (!editionLine.isEmpty())
        QVERIFY(debugLog.contains(editionLine));
    const QString warningLog = readAll(logDir.filePath(day + QStringLiteral("_Warning.log")));
    if (warning.isEmpty())
        QVERIFY2(warningLog.isEmpty(), qPrintable(warningLog));
    else
        QVERIFY2(warningLog.contains(warning), qPrintable(warningLog));

    for (const QString &name : logDir.entryList(QDir::Files)) {
        const QString text = readAll(logDir.filePath(name));
        QVERIFY2(!text.contains(kSecret), qPrintable(name + QLatin1Char('\n') + text));
    }
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
