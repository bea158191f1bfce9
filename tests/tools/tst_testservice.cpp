// The varo-testservice program: its sample keys as scripts/run reads them,
// serving a data folder, the key options, and a log that names each call
// without giving away secrets.

#include "tests/support/TestPaths.h"
#include "support/RouterTestClient.h"
#include "support/TestRouterService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace varo::test;

namespace {

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/varo-testservice"));
}

QString sampleDir()
{
    return varo::test::sourcePath(QStringLiteral("tools/testservice/sample"));
}

// The running program and the port it chose.
class Program
{
public:
    explicit Program(const QStringList &arguments)
    {
        QVERIFY(portDir.isValid());
        process.start(programPath(), QStringList{"--port", "0", "--port-file", portDir.filePath("port")} + arguments);
    }
    ~Program()
    {
        process.kill();
        process.waitForFinished(3000);
    }

    // Waits for the port file; 0 when the program never wrote it.
    quint16 waitForPort()
    {
        QFile file(portDir.filePath("port"));
        if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 5000) || !file.open(QIODevice::ReadOnly))
            return 0;
        return quint16(file.readAll().trimmed().toUInt());
    }

    QString url()
    {
        const quint16 port = waitForPort();
        return port ? QStringLiteral("http://127.0.0.1:%1/router?").arg(port) : QString();
    }

    // What it logged so far, once `lines` lines have come.
    QString log(int lines)
    {
        const bool complete = QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput();
                return output.count('\n') >= lines;
            },
            3000);
        if (!complete)
            qWarning("only %d of %d log lines came", int(output.count('\n')), lines);
        return QString::fromUtf8(output);
    }

    QProcess process;

private:
    QTemporaryDir portDir;
    QByteArray output;
};

QJsonObject replyObject(const RouterExchange &exchange)
{
    return QJsonDocument::fromJson(exchange.body).object();
}

} // namespace

class TestServiceProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleKeysAsScriptsReadThem();
    void servesSampleAndLogsWithoutSecrets();
    void sampleLoginChecksTheAccount_data();
    void sampleLoginChecksTheAccount();
    void sampleFreightOrdersByIdsAndTheirActions();
    void sampleAnswersTheAskedRecord_data();
    void sampleAnswersTheAskedRecord();
    void dataFolderAndKeyOptions_data();
    void dataFolderAndKeyOptions();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void samplePutawayOrderByNumber_data();
    void samplePutawayOrderByNumber();
};

void TestServiceProgramTest::initTestCase()
{
    QVERIFY2(QFile::exists(programPath()), qPrintable("build varo-testservice first: " + programPath()));
}

void TestServiceProgramTest::sampleKeysAsScriptsReadThem()
{
    // scripts/run takes each value with sed from the line that holds its key.
    QFile file(sampleDir() + "/keys.json");
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QStringList> found;
    static const QRegularExpression line(R"re("(appKey|secret)" *: *"([^"]*)")re");
    for (const QString &text : QString::fromUtf8(file.readAll()).split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            found[match.captured(1)].append(match.captured(2));
    }
    QCOMPARE(found.value("appKey"), QStringList{kSampleAppKey});
    QCOMPARE(found.value("secret"), QStringList{kSampleSecret});
    const QRegularExpression hex32("^[0-9A-F]{32}$");
    QVERIFY(hex32.match(kSampleAppKey).hasMatch());
    QVERIFY(hex32.match(kSampleSecret).hasMatch());
}

void TestServiceProgramTest::servesSampleAndLogsWithoutSecrets()
{
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());

    const QString session = "SESSION-7f3e1c";
    const QString password = "0cc175b9c0f1b6a831c399e269772661";
    const QByteArray body = RouterTestClient::signedBody(
        RouterTestClient::callFields(kSampleAppKey, "api.demo.unknown",
                                     {RouterField::plain("session", session), RouterField::plain("password", password),
                                      RouterField::plain("username", "op01")}),
        kSampleSecret);
    const QJsonObject unknown = replyObject(RouterTestClient::post(url, body));
    QCOMPARE(unknown.value("code").toString(), QStringLiteral("22"));
    QVERIFY(unknown.value("message").toString().contains("api.demo.unknown"));

    const QByteArray forged =
        RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, "api.demo.forged"), "not the secret");
    QCOMPARE(replyObject(RouterTestClient::post(url, forged)).value("code").toString(), QStringLiteral("25"));

    const QString log = program.log(3); // start line and one line per call
    QVERIFY2(log.contains(QRegularExpression("api\\.demo\\.unknown signature ok .*username=op01")), qPrintable(log));
    QVERIFY2(log.contains("api.demo.forged signature BAD"), qPrintable(log));
    const QString sign = QString::fromLatin1(body.mid(5, 32));
    for (const QString &secret : {QString(kSampleSecret), session, password, sign})
        QVERIFY2(!log.contains(secret), qPrintable(secret + " in the log:\n" + log));
}

// The waybill print list's actions read back their orders by "ids" and
// read the drawn electronic number from the sample replies.
void TestServiceProgramTest::sampleFreightOrdersByIdsAndTheirActions()
{
    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    auto call = [&](const QString &method, const QList<RouterField> &own) {
        return replyObject(RouterTestClient::post(
            url,
            RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, method, own), kSampleSecret)));
    };
    const QString ids = QStringLiteral("[\"7100005\",\"7100002\"]");
    const QJsonObject found = call("api.transpation.freightOrder.find",
                                   {RouterField{"ids", ids.toUtf8(), ids}, RouterField::plain("pageSize", "0")});
    QStringList foundIds;
    for (const QJsonValue &row : found.value("result").toArray())
        foundIds << row.toObject().value("id").toString();
    QCOMPARE(foundIds, (QStringList{"7100002", "7100005"}));

    const QJsonObject bill = call("api.transpation.electronicBill.print", {RouterField::plain("carrierId", "3004")});
    QVERIFY(!bill.value("printDetailList").toArray().first().toObject().value("mailNo").toString().isEmpty());
    for (const QString &method :
         {"api.transpation.freightOrder.update", "api.warehouse.outboundHeadByFreightOrder.hold"}) {
        const QJsonObject reply = call(method, {RouterField::plain("id", "7100001")});
        QVERIFY2(reply.value("errors").toArray().isEmpty() && !reply.contains("code"), qPrintable(method));
    }
}

void TestServiceProgramTest::sampleLoginChecksTheAccount_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("tenantid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    const QString demoHash = "842becc34ca93fa1100811ba3bdbaa01"; // MD5 of "varo-demo"
    QTest::newRow("sample account") << "demo"
                                    << "1001" << demoHash << true;
    QTest::newRow("wrong password") << "demo"
                                    << "1001"
                                    << "0cc175b9c0f1b6a831c399e269772661" << false;
    QTest::newRow("other tenant") << "demo"
                                  << "1002" << demoHash << false;
    QTest::newRow("unknown user") << "nobody"
                                  << "1001" << demoHash << false;
}

void TestServiceProgramTest::sampleLoginChecksTheAccount()
{
    QFETCH(QString, username);
    QFETCH(QString, tenantid);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    const QByteArray body =
        RouterTestClient::signedBody(RouterTestClient::callFields(kSampleAppKey, "api.system.pos.login",
                                                                  {RouterField::plain("username", username),
                                                                   RouterField::plain("password", password),
                                                                   RouterField::plain("tenantid", tenantid)}),
                                     kSampleSecret);
    const QJsonObject reply = replyObject(RouterTestClient::post(url, body));
    const QString session = reply.value("passport").toObject().value("id").toString();
    QCOMPARE(!session.isEmpty(), accepted);
    QCOMPARE(reply.value("code").toString(), accepted ? QString() : QStringLiteral("40"));
}

void TestServiceProgramTest::sampleAnswersTheAskedRecord_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // the first row as compact JSON, in part

    const QString find = "api.transpation.freightOrder.find";
    const QString setting = "api.warehouse.customerSet.find";
    QTest::newRow("weighing looks a packed waybill up") << find << "number"
                                                        << "SF7300000004"
                                                        << R"("isPacked":true)";
    QTest::newRow("shipping looks a weighed waybill up") << find << "freightOrderNumber"
                                                         << "SF7300000008"
                                                         << R"("isWeighted":true)";
    QTest::newRow("packing looks a scanned waybill up") << find << "freightOrderNumber"
                                                        << "ZT7300000005"
                                                        << R"("isPacked":false)";
    QTest::newRow("unknown waybill") << find << "number"
                                     << "NO-SUCH"
                                     << "";
    QTest::newRow("weighing tolerance") << setting << "code"
                                        << "weight"
                                        << R"("value":"50")";
    QTest::newRow("scan setting") << setting << "code"
                                  << "scan"
                                  << R"("value":"TRUE")";
}

void TestServiceProgramTest::sampleAnswersTheAskedRecord()
{
    QFETCH(QString, method);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    const QByteArray body = RouterTestClient::signedBody(
        RouterTestClient::callFields(kSampleAppKey, method, {RouterField::plain(key, value)}), kSampleSecret);
    const QJsonArray rows = replyObject(RouterTestClient::post(url, body)).value("result").toArray();
    if (expected.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    const QString row = QString::fromUtf8(QJsonDocument(rows.first().toObject()).toJson(QJsonDocument::Compact));
    QVERIFY2(row.contains(expected), qPrintable(row));
    QVERIFY2(row.contains(value), qPrintable(row));
}

void TestServiceProgramTest::dataFolderAndKeyOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("appKey"); // the call signs with these
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("code"); // empty: the fixture

    QTest::newRow("keys.json of the folder") << QStringList() << "KEY-ONE"
                                             << "SECRET-ONE" << QString();
    QTest::newRow("--secret replaces the folder's") << QStringList{"--secret", "SECRET-TWO"} << "KEY-ONE"
                                                    << "SECRET-TWO" << QString();
    QTest::newRow("the folder's secret no longer signs") << QStringList{"--secret", "SECRET-TWO"} << "KEY-ONE"
                                                         << "SECRET-ONE"
                                                         << "25";
    QTest::newRow("--app-key replaces the folder's") << QStringList{"--app-key", "KEY-TWO"} << "KEY-TWO"
                                                     << "SECRET-ONE" << QString();
    QTest::newRow("the folder's app key refused") << QStringList{"--app-key", "KEY-TWO"} << "KEY-ONE"
                                                  << "SECRET-ONE"
                                                  << "29";
}

void TestServiceProgramTest::dataFolderAndKeyOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, appKey);
    QFETCH(QString, secret);
    QFETCH(QString, code);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray fixture = "{\"result\": [{\"id\": \"1\"}], \"errors\": []}\n";
    QFile keys(data.filePath("keys.json"));
    QVERIFY(keys.open(QIODevice::WriteOnly));
    keys.write(R"({"appKey": "KEY-ONE", "secret": "SECRET-ONE"})");
    keys.close();
    QFile file(data.filePath("api.demo.find.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture);
    file.close();

    Program program(QStringList{"--data", data.path()} + options);
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    const RouterExchange exchange = RouterTestClient::post(
        url, RouterTestClient::signedBody(RouterTestClient::callFields(appKey, "api.demo.find"), secret));
    QCOMPARE(exchange.error, QNetworkReply::NoError);
    if (code.isEmpty())
        QCOMPARE(exchange.body, fixture);
    else
        QCOMPARE(replyObject(exchange).value("code").toString(), code);
}

void TestServiceProgramTest::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("port not a number") << QStringList{"--port", "x"} << "--port";
    QTest::newRow("port too large") << QStringList{"--port", "70000"} << "--port";
    QTest::newRow("no data folder") << QStringList{"--data", "/nonexistent/varo-data"} << "/nonexistent/varo-data";
}

void TestServiceProgramTest::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    QProcess process;
    process.start(programPath(), arguments);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(error.contains(complaint), qPrintable(error));
}

// The putaway station looks one order up by its number; the search asks
// without one for the whole list.
void TestServiceProgramTest::samplePutawayOrderByNumber_data()
{
    QTest::addColumn<QString>("number"); // empty: not sent
    QTest::addColumn<QStringList>("found");

    QTest::newRow("open order") << "PA20261213002" << QStringList{"PA20261213002"};
    QTest::newRow("order already put away") << "PA20261213001" << QStringList{"PA20261213001"};
    QTest::newRow("unknown number") << "PA404" << QStringList();
    QTest::newRow("no number: the list") << QString() << QStringList{"PA20261213002", "PA20261213001"};
}

void TestServiceProgramTest::samplePutawayOrderByNumber()
{
    QFETCH(QString, number);
    QFETCH(QStringList, found);

    Program program({"--data", sampleDir()});
    const QString url = program.url();
    QVERIFY(!url.isEmpty());
    QList<RouterField> fields;
    if (!number.isEmpty())
        fields.append(RouterField::plain("number", number));
    const RouterExchange exchange = RouterTestClient::post(
        url, RouterTestClient::signedBody(
                 RouterTestClient::callFields(kSampleAppKey, "api.warehouse.putawayHead.find", fields), kSampleSecret));
    QCOMPARE(exchange.error, QNetworkReply::NoError);
    QStringList numbers;
    for (const QJsonValue &order : replyObject(exchange).value("result").toArray())
        numbers.append(order.toObject().value("putawayHead").toObject().value("number").toString());
    QCOMPARE(numbers, found);
}

QTEST_GUILESS_MAIN(TestServiceProgramTest)
#include "tst_testservice.moc"
