// varo-testservice: the local router test service as a program. Serves the
// fixtures of a data folder on 127.0.0.1 and logs each call to stdout until
// it is killed.
//
//   varo-testservice --port N --port-file F --data DIR [--app-key K --secret S]

#include "service/Varo_Helpers.h"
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
            value = it.value().isArray() ? jsonArrayToText(it.value().toArray()) : it.value().toString();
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

// Answers method from the rows ("result") of its fixture, read at each call,
// through answer; nothing when the data folder has no such fixture.
void serveRows(TestRouterService &service, const QDir &data, const QString &method,
               std::function<RouterReply(const QJsonArray &, const RouterCall &)> answer)
{
    const QString fixture = data.filePath(method + QStringLiteral(".json"));
    if (!QFile::exists(fixture))
        return;
    service.setHandler(method, [fixture, answer](const RouterCall &call) {
        QFile file(fixture);
        if (!file.open(QIODevice::ReadOnly))
            return RouterReply::error(QStringLiteral("22"), QStringLiteral("cannot read the fixture"));
        return answer(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("result")).toArray(), call);
    });
}

// The freight-order list pages its fixture as the service does: only the
// asked ids, the asked waybill number ("number" or "freightOrderNumber", as the stations
// look one up) and printed state, then the asked page ("pageSize" 0 or
// absent: all).
void servePages(TestRouterService &service, const QDir &data, const QString &method)
{
    serveRows(service, data, method, [](const QJsonArray &all, const RouterCall &call) {
        const QString printed = call.params.value(QStringLiteral("isPrinted")).toString();
        const QJsonValue ids = call.params.value(QStringLiteral("ids"));
        QString number = call.params.value(QStringLiteral("number")).toString();
        if (number.isEmpty())
            number = call.params.value(QStringLiteral("freightOrderNumber")).toString();
        QJsonArray rows;
        for (const QJsonValue &row : all) {
            const QJsonObject order = row.toObject();
            if (ids.isArray() && !ids.toArray().contains(order.value(QStringLiteral("id"))))
                continue;
            if (!number.isEmpty() && order.value(QStringLiteral("number")).toString() != number)
                continue;
            if (printed.isEmpty()
                || order.value(QStringLiteral("isPrinted")).toBool() == (printed == QLatin1String("true")))
                rows.append(row);
        }
        const int size = call.params.value(QStringLiteral("pageSize")).toString().toInt();
        const int page = qMax(1, call.params.value(QStringLiteral("pageNumber")).toString().toInt());
        if (size <= 0)
            return RouterReply::result(rows, rows.size());
        QJsonArray slice;
        for (int i = (page - 1) * size; i < qMin(rows.size(), page * size); ++i)
            slice.append(rows.at(i));
        return RouterReply::result(slice, rows.size());
    });
}

// The warehouse settings answer by "code": the matching row, and its value
// also as the reply's own "value".
void serveSettings(TestRouterService &service, const QDir &data)
{
    const QString method = QStringLiteral("api.warehouse.customerSet.find");
    serveRows(service, data, method, [](const QJsonArray &all, const RouterCall &call) {
        const QString code = call.params.value(QStringLiteral("code")).toString();
        for (const QJsonValue &row : all) {
            if (row.toObject().value(QStringLiteral("code")).toString() == code) {
                return RouterReply::json(
                    QJsonObject{{QStringLiteral("errors"), QJsonArray()},
                                {QStringLiteral("value"), row.toObject().value(QStringLiteral("value"))},
                                {QStringLiteral("result"), QJsonArray{row}}});
            }
        }
        return RouterReply::result(QJsonArray());
    });
}

// A number asked for picks that order out of the fixture, as the service
// looks one order up; without a number the whole list comes (the search).
void serveByNumber(TestRouterService &service, const QDir &data, const QString &method, const QString &head)
{
    serveRows(service, data, method, [head](const QJsonArray &all, const RouterCall &call) {
        const QString number = call.params.value(QStringLiteral("number")).toString();
        if (number.isEmpty())
            return RouterReply::result(all, all.size());
        QJsonArray rows;
        for (const QJsonValue &row : all) {
            if (row.toObject().value(head).toObject().value(QStringLiteral("number")).toString() == number)
                rows.append(row);
        }
        return RouterReply::result(rows, rows.size());
    });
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
        servePages(service, data, QStringLiteral("api.transpation.freightOrder.find"));
        serveSettings(service, data);
        serveByNumber(service, data, QStringLiteral("api.warehouse.putawayHead.find"), QStringLiteral("putawayHead"));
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
