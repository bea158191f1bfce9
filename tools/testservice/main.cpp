// varo-testservice: the local router test service as a program. Serves the
// fixtures of a data folder on 127.0.0.1 and logs each call to stdout until
// it is killed. With the sample data it answers as the warehouse service
// would: unknown numbers find nothing, and what a station or list did in this
// run (scan, pack, weigh, ship, confirm, print, mark invoices, put away)
// shows in later lookups, in the lists and their counts, and is refused a
// second time.
//
//   varo-testservice --port N --port-file F --data DIR [--app-key K --secret S]

#include "service/Varo_Helpers.h"
#include "support/SampleRun.h"
#include "support/TestRouterService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>
#include <functional>

using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout); // scripts read the log through a pipe
}

int fail(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("varo-testservice: ") + message + QLatin1Char('\n')), stderr);
    return 2;
}

// Values that must never reach the log.
bool isSecretKey(const QString &key)
{
    const QString lower = key.toLower();
    return lower == QLatin1String("sign") || lower == QLatin1String("session")
           || lower.contains(QLatin1String("password")) || lower.contains(QLatin1String("secret"));
}

QString describe(const RouterCall &call)
{
    QStringList params;
    for (auto it = call.params.constBegin(); it != call.params.constEnd(); ++it) {
        QString value = QStringLiteral("***");
        if (!isSecretKey(it.key())) {
            value = it.value().isArray() ? Varo_Helpers::jsonArrayToText(it.value().toArray()) : it.value().toString();
        }
        params.append(it.key() + QLatin1Char('=') + value);
    }
    return QStringLiteral("%1 %2 signature %3 %4")
        .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")),
             call.method.isEmpty() ? QStringLiteral("(no method)") : call.method,
             call.signatureOk ? QStringLiteral("ok") : QStringLiteral("BAD"), params.join(QLatin1Char(' ')));
}

// With "accounts.json" ({"user@tenant": "<password hash>"}) in the data
// folder, the login answers its fixture only to those accounts and refuses
// every other one as the service does. False when the file is unusable.
bool checkLogins(TestRouterService &service, const QDir &data)
{
    QFile file(data.filePath(QStringLiteral("accounts.json")));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    const QJsonObject accounts = document.object();
    const QString fixture = data.filePath(QStringLiteral("api.system.pos.login.json"));
    service.setHandler(QStringLiteral("api.system.pos.login"), [accounts, fixture](const RouterCall &call) {
        const QString account = call.params.value(QStringLiteral("username")).toString() + QLatin1Char('@')
                                + call.params.value(QStringLiteral("tenantid")).toString();
        const QJsonValue hash = accounts.value(account);
        if (!hash.isString() || hash.toString() != call.params.value(QStringLiteral("password")).toString())
            return RouterReply::error(QStringLiteral("40"), QStringLiteral("用户名或密码错误"));
        QFile reply(fixture);
        if (!reply.open(QIODevice::ReadOnly))
            return RouterReply::error(QStringLiteral("22"), QStringLiteral("Invalid method: api.system.pos.login"));
        RouterReply answer;
        answer.body = reply.readAll();
        return answer;
    });
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varo-testservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local router test service for Varo."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("File that receives the chosen port."), QStringLiteral("F"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder with keys.json and the <method>.json replies."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption appKeyOption(QStringLiteral("app-key"), QStringLiteral("App key instead of keys.json's."),
                                          QStringLiteral("K"));
    const QCommandLineOption secretOption(QStringLiteral("secret"), QStringLiteral("Secret instead of keys.json's."),
                                          QStringLiteral("S"));
    parser.addOptions({portOption, portFileOption, dataOption, appKeyOption, secretOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("--port wants a number from 0 to 65535"));

    TestRouterService service;
    QString appKey = service.appKey();
    QString secret = service.secret();
    if (parser.isSet(dataOption)) {
        const QDir data(parser.value(dataOption));
        if (!data.exists())
            return fail(QStringLiteral("no data folder %1").arg(data.path()));
        QFile keysFile(data.filePath(QStringLiteral("keys.json")));
        if (keysFile.exists()) {
            if (!keysFile.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read %1").arg(keysFile.fileName()));
            const QJsonObject keys = QJsonDocument::fromJson(keysFile.readAll()).object();
            if (!keys.value(QStringLiteral("appKey")).isString() || !keys.value(QStringLiteral("secret")).isString())
                return fail(QStringLiteral("%1 wants the texts \"appKey\" and \"secret\"").arg(keysFile.fileName()));
            appKey = keys.value(QStringLiteral("appKey")).toString();
            secret = keys.value(QStringLiteral("secret")).toString();
        }
        service.addFixtureDir(data.absolutePath());
        varo::test::serveSampleRun(service, data);
        if (!checkLogins(service, data))
            return fail(QStringLiteral("%1 wants an object of \"user@tenant\": password hash")
                            .arg(data.filePath(QStringLiteral("accounts.json"))));
    }
    if (parser.isSet(appKeyOption))
        appKey = parser.value(appKeyOption);
    if (parser.isSet(secretOption))
        secret = parser.value(secretOption);
    service.setKeys(appKey, secret);

    if (!service.start(quint16(port)))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    if (parser.isSet(portFileOption)) {
        // Written whole or not at all: scripts poll for it.
        QSaveFile portFile(parser.value(portFileOption));
        if (!portFile.open(QIODevice::WriteOnly) || portFile.write(QByteArray::number(service.port()) + '\n') < 0
            || !portFile.commit())
            return fail(QStringLiteral("cannot write %1").arg(parser.value(portFileOption)));
    }
    QObject::connect(&service, &TestRouterService::callReceived, [](const RouterCall &call) { say(describe(call)); });
    say(QStringLiteral("varo-testservice on %1 app key %2").arg(service.url(), appKey));
    return app.exec();
}
