// The local router test service: signature check, body parsing, reply kinds,
// the reply lookup, the journal and HTTP connection handling, driven over
// real HTTP by QNetworkAccessManager and by raw sockets.

#include "support/RouterTestClient.h"
#include "support/TestRouterService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace varo::test;

// RouterReply has to be a registered metatype so that replyKinds_data can hold it in a QTest data
// column; RouterCall is registered by the service header for the callReceived signal.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

// These are the sample pair the service holds until setKeys, and no test here calls setKeys, so
// bodies signed with them verify unless a row deliberately changes the key or secret.
const QString kAppKey = QString::fromLatin1(kSampleAppKey);
const QString kSecret = QString::fromLatin1(kSampleSecret);

using Field = RouterField;
using Exchange = RouterExchange;

Field plain(const QString &key, const QString &value)
{
    return RouterField::plain(key, value);
}

// Delegates to RouterTestClient with the sample app key, so each test only names the method and
// its own extra fields.
QList<Field> callFields(const QString &method, const QList<Field> &own = {})
{
    return RouterTestClient::callFields(kAppKey, method, own);
}

// Passing a secret other than the default produces a body whose "sign" the service rejects with
// code "25".
QByteArray signedBody(const QList<Field> &fields, const QString &secret = kSecret)
{
    return RouterTestClient::signedBody(fields, secret);
}

QByteArray signedCall(const QString &method)
{
    return signedBody(callFields(method));
}

// abortAfterMs bounds how long the client waits; silenceUntilClientGivesUp shortens it to 1000 ms
// so that a silent reply ends as a cancelled request instead of a hung test.
Exchange post(const TestRouterService &service, const QByteArray &body, int abortAfterMs = 5000)
{
    return RouterTestClient::post(service.url(), body, abortAfterMs);
}

QByteArray jsonText(const QJsonObject &object)
{
    // Compact output has no spaces or newlines, so the expected bytes can be compared byte for
    // byte with what the service writes.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray httpRequest(const QByteArray &body, const QByteArray &extraHeaders = {})
{
    // Builds a request by hand for the raw-socket tests; Content-Length counts the body's bytes,
    // extraHeaders must end each of its lines with CRLF, and the final CRLF before the body ends
    // the head.
    return "POST /router? HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: "
           + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

struct RawReply
{
    // Stays 0, with the body empty, until takeReply fills both from a whole reply.
    int status = 0;
    QByteArray body;
};

// Takes one whole HTTP reply from the front of buffer.
bool takeReply(QByteArray &buffer, RawReply *reply)
{
    // Without the blank line the head is incomplete; returning false leaves buffer untouched, so
    // readReplies can append more bytes and try again.
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    int length = -1;
    for (const QByteArray &line : lines) {
        // "content-length:" is 15 characters, so mid(15) starts at the value; trimmed also drops
        // the '\r' left by splitting on '\n'. A reply without this header is never taken, since
        // length stays -1.
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toInt();
    }
    // Example: a head ending at offset 40 and a length of 7 need 40 + 4 + 7 = 51 buffered bytes
    // before the reply counts as whole.
    if (length < 0 || buffer.size() < headEnd + 4 + length)
        return false;
    // The status is the second space-separated token of the status line, so "HTTP/1.1 405 Method
    // Not Allowed" gives 405.
    reply->status = lines.first().split(' ').value(1).toInt();
    reply->body = buffer.mid(headEnd + 4, length);
    // Only this reply's bytes are removed, so a second pipelined reply in the same buffer is taken
    // on the next call.
    buffer.remove(0, headEnd + 4 + length);
    return true;
}

// Reads replies from socket while the event loop runs, until `count` have
// arrived or the time is up.
QList<RawReply> readReplies(QTcpSocket &socket, int count, int timeoutMs = 3000)
{
    QList<RawReply> replies;
    // The buffer outlives each poll, so a reply split over several reads is joined before
    // takeReply sees it.
    QByteArray buffer;
    // The caller compares the count: a short list shows what did arrive.
    const bool complete = QTest::qWaitFor(
        [&] {
            buffer += socket.readAll();
            RawReply reply;
            // One read can carry several replies, so every whole one is drained before the count
            // is checked.
            while (takeReply(buffer, &reply))
                replies.append(reply);
            return replies.size() >= count;
        },
        timeoutMs);
    Q_UNUSED(complete)
    return replies;
}

} // namespace

class TestServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void signatureDigest_data();
    void signatureDigest();
    void parseBody_data();
    void parseBody();
    void verification_data();
    void verification();
    void journalKeepsDecodedCalls();
    void replyKinds_data();
    void replyKinds();
    void silenceUntilClientGivesUp();
    void lookupOrder();
    void connections_data();
    void connections();
    void survivesClientsThatLeave();

private:
    TestRouterService *service = nullptr;
};

void TestServiceTest::init()
{
    // Each test function, data rows included, gets a fresh service, so journals, replies and
    // fixture folders never carry over from one run to the next.
    service = new TestRouterService;
    QVERIFY(service->start());
    // start() with no port asks for any free port, so a real port must have been assigned for
    // url() to name it.
    QVERIFY(service->port() != 0);
    QCOMPARE(service->url(), QStringLiteral("http://127.0.0.1:%1/router?").arg(service->port()));
}

void TestServiceTest::cleanup()
{
    // Deleting the service ends it before the next init makes another on a new port.
    delete service;
    service = nullptr;
}

void TestServiceTest::signatureDigest_data()
{
    // Example for the first row: the texts "ac" and "ab1" sort as "ab1" then "ac" because 'b' <
    // 'c', while sorting by key would put "a" before "ab" and so "ac" first.
    QTest::addColumn<QStringList>("keyValues"); // key, value, key, value, ...
    QTest::addColumn<QString>("digest");

    // Digests from md5sum over secret + sorted texts + secret, secret "S3CRET".
    QTest::newRow("whole texts sorted, not keys: ab1 before ac")
        << QStringList{"a", "c", "ab", "1"} << "178DC35BA7419C35C7EC58C5AF1A0053";
    // In ASCII 'Z' (0x5A) < '_' (0x5F) < 'a', so the texts sort as "Zed1", "_xy", "app"; the empty
    // value leaves "app" as the key alone.
    QTest::newRow("upper case, underscore, lower case; empty value signs the key alone")
        << QStringList{"app", "", "_x", "y", "Zed", "1"} << "944BAC70A27B694C42CDEF747D6D6D52";
    QTest::newRow("raw array text and UTF-8 string")
        << QStringList{"name", "仓库 A&B", "list", "[\"x\",\"y\"]"} << "27005B8884F0A28423165FA11901A8D5";
    // "Ａ" is U+FF21, while "😀" is the surrogate pair D83D DE00; comparing UTF-16 code units puts
    // 0xD83D before 0xFF21, so "k😀" signs first, although comparing code points would put it last.
    QTest::newRow("UTF-16 order puts surrogates before U+FF21")
        << QStringList{"k", "Ａ", "k", "😀"} << "9BC2688F2C18D906B8E74779AC43CD5A";
}

void TestServiceTest::signatureDigest()
{
    QFETCH(QStringList, keyValues);
    QFETCH(QString, digest);
    QList<QPair<QString, QString>> pairs;
    // Pairs are taken two at a time; a trailing unpaired entry would be ignored.
    for (int i = 0; i + 1 < keyValues.size(); i += 2)
        pairs.append({keyValues.at(i), keyValues.at(i + 1)});
    // A fixed secret independent of the sample pair keeps the expected digests valid whatever
    // sample keys the service carries.
    QCOMPARE(routerSignature(pairs, QStringLiteral("S3CRET")), digest);
}

void TestServiceTest::parseBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("keyValues"); // key, value, key, value, ...
    QTest::addColumn<bool>("ok");

    // %2B decodes to '+', and a literal '+' is not turned into a space as in common form decoding:
    // "1+2" stays "1+2".
    QTest::newRow("percent-decoded UTF-8, plus stays a plus")
        << QByteArray("sign=AB&name=%E4%BB%93%E5%BA%93%20A%26B%2B&sum=1+2")
        << QStringList{"sign", "AB", "name", "仓库 A&B+", "sum", "1+2"} << true;
    // Inside an array, '&' and '=' do not split the body, and a ']' inside a JSON string such as
    // "x]y" does not close the array; nested arrays close only at their own bracket.
    QTest::newRow("array holding & and = kept whole")
        << QByteArray(R"(list=[{"k":"a&b=c"},"x]y",["n"]]&z=1)")
        << QStringList{"list", R"([{"k":"a&b=c"},"x]y",["n"]])", "z", "1"} << true;
    // The escaped quote does not end the string, so "]&b=1" is still inside it and the array runs
    // to the later "]".
    QTest::newRow("escaped quote inside an array string")
        << QByteArray(R"(l=["a\"]&b=1"]&m=2)") << QStringList{"l", R"(["a\"]&b=1"])", "m", "2"} << true;
    QTest::newRow("raw UTF-8 in an array")
        << QString(R"(l=["仓库&"]&m=3.250000)").toUtf8() << QStringList{"l", R"(["仓库&"])", "m", "3.250000"} << true;
    // Only values are decoded: the key "a%20b" comes back exactly as sent.
    QTest::newRow("empty value, keys never decoded")
        << QByteArray("obj=&a%20b=true") << QStringList{"obj", "", "a%20b", "true"} << true;
    QTest::newRow("empty body") << QByteArray() << QStringList() << true;
    // On failure the pairs found so far still come back: an unbalanced array takes the rest of the
    // body as its value, and trailing text after an array is dropped.
    QTest::newRow("unbalanced array") << QByteArray(R"(l=["a"&b=1)") << QStringList{"l", R"(["a"&b=1)"} << false;
    QTest::newRow("text after an array") << QByteArray("l=[1]x&b=2") << QStringList{"l", "[1]", "b", "2"} << false;
    // A bad escape leaves the raw text as the value, yet the whole body is still flagged as not
    // ok.
    QTest::newRow("bad percent escape") << QByteArray("a=%G1&b=%4") << QStringList{"a", "%G1", "b", "%4"} << false;
    QTest::newRow("segment without =") << QByteArray("a=1&b") << QStringList{"a", "1", "b", ""} << false;
    QTest::newRow("trailing &") << QByteArray("a=1&") << QStringList{"a", "1"} << false;
}

void TestServiceTest::parseBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, keyValues);
    QFETCH(bool, ok);
    // The flag starts as the opposite of the expected result, so the comparison below fails if
    // parseRouterBody never writes it.
    bool parsedOk = !ok;
    QStringList flat;
    for (const auto &pair : parseRouterBody(body, &parsedOk))
        flat << pair.first << pair.second;
    QCOMPARE(flat, keyValues);
    QCOMPARE(parsedOk, ok);
}

void TestServiceTest::verification_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("signatureOk");
    QTest::addColumn<QString>("code"); // the reply's "code"; empty: the method's own reply

    // The fields include an array holding '&' and '=', a percent-encoded name, an empty value and
    // a number, so the signed body goes through each case the parser has to handle.
    const QList<Field> own{{"list", R"(["a&b","="])", R"(["a&b","="])"},
                           {"name", "%E4%BB%93%20A%26B", "仓 A&B"},
                           {"obj", "", ""},
                           {"qty", "3", "3"}};
    const QByteArray good = signedBody(callFields("api.demo.find", own));
    QTest::newRow("signed call") << good << true << QString();

    QByteArray tampered = good;
    // Changing one value after signing leaves "sign" untouched, so the digest computed by the
    // service no longer matches.
    tampered.replace("qty=3", "qty=4");
    QTest::newRow("value changed after signing") << tampered << false << "25";
    // The body starts with "sign=" (5 bytes) followed by the 32 hex digits; lower-casing just
    // those digits fails, so the comparison accepts only upper-case hex.
    QTest::newRow("sign in lower case") << QByteArray(good).replace(5, 32, good.mid(5, 32).toLower()) << false << "25";
    // Cutting up to the first '&' removes the "sign" segment altogether.
    QTest::newRow("no sign") << good.mid(good.indexOf('&') + 1) << false << "25";
    // The same sign moved to the end is refused: it has to be the body's first parameter.
    QTest::newRow("sign not first") << good.mid(good.indexOf('&') + 1) + '&' + good.left(good.indexOf('&')) << false
                                    << "25";
    QTest::newRow("signed with another secret")
        << signedBody(callFields("api.demo.find", own), "OTHER") << false << "25";
    // Signed with the right secret, so the signature holds while the app key is refused with "29".
    QTest::newRow("another app key") << signedBody({plain("app_key", "0123"), plain("method", "api.demo.find")}) << true
                                     << "29";
    QTest::newRow("no method") << signedBody({plain("app_key", kAppKey)}) << true << "21";
    // "[1" is an unbalanced array, so the body cannot be parsed at all and the call counts as
    // unsigned.
    QTest::newRow("malformed body") << signedBody(callFields("api.demo.find", {{"l", "[1", "[1"}})) << false << "41";
}

void TestServiceTest::verification()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, signatureOk);
    QFETCH(QString, code);
    // The method has its own one-row reply, so an empty code with one row proves the call passed
    // every check.
    service->setReply("api.demo.find", RouterReply::result({QJsonObject{{"id", "1"}}}));

    const Exchange exchange = post(*service, body);
    // Refusals are service errors inside a 200 JSON reply, not HTTP failures.
    QCOMPARE(exchange.error, QNetworkReply::NoError);
    QCOMPARE(exchange.status, 200);
    const QJsonObject reply = QJsonDocument::fromJson(exchange.body).object();
    QCOMPARE(reply.value("code").toString(), code);
    if (code.isEmpty())
        QCOMPARE(reply.value("result").toArray().size(), 1);
    else
        QVERIFY(!reply.value("message").toString().isEmpty());

    // Refused calls are journaled too, with the raw body kept byte for byte.
    QCOMPARE(service->journal().size(), 1);
    QCOMPARE(service->lastCall().signatureOk, signatureOk);
    QCOMPARE(service->lastCall().body, body);
}

void TestServiceTest::journalKeepsDecodedCalls()
{
    QSignalSpy received(service, &TestRouterService::callReceived);
    // With nothing sent, waitForCalls runs out its 50 ms and reports false.
    QVERIFY(!service->waitForCalls(1, 50));

    const QByteArray first = signedBody(callFields(
        "api.demo.find", {{"list", R"([{"n":"仓&库"}])", R"([{"n":"仓&库"}])"}, {"name", "%E4%BB%93%20A", "仓 A"}}));
    post(*service, first);
    post(*service, signedCall("api.demo.other"));
    post(*service, signedCall("api.demo.find"));
    // A zero timeout passes only if all three calls were already journaled by the time the posts
    // returned.
    QVERIFY(service->waitForCalls(3, 0));
    QCOMPARE(received.size(), 3);

    const QList<RouterCall> journal = service->journal();
    QCOMPARE(journal.size(), 3);
    QCOMPARE(journal.at(1).method, QStringLiteral("api.demo.other"));
    QCOMPARE(service->calls("api.demo.find").size(), 2);
    QCOMPARE(service->lastCall().method, QStringLiteral("api.demo.find"));

    // The first "api.demo.find" call is the one with extra fields, and the signal's copy of it
    // must carry the same raw body.
    const RouterCall call = service->calls("api.demo.find").first();
    QCOMPARE(received.first().first().value<RouterCall>().body, first);
    QCOMPARE(call.body, first);
    QVERIFY(call.signatureOk);
    // "sign" is left out of params; strings come back decoded, arrays as parsed JSON, and header
    // names in lower case.
    QVERIFY(!call.params.contains("sign"));
    QCOMPARE(call.params.value("name").toString(), QStringLiteral("仓 A"));
    QCOMPARE(call.params.value("list").toArray(), (QJsonArray{QJsonObject{{"n", "仓&库"}}}));
    QCOMPARE(call.params.value("app_key").toString(), kAppKey);
    QCOMPARE(call.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(call.headers.value("content-length"), QByteArray::number(first.size()));

    service->clearJournal();
    QVERIFY(service->journal().isEmpty());
    // With the journal empty, lastCall returns a default call whose method is empty.
    QVERIFY(service->lastCall().method.isEmpty());
}

void TestServiceTest::replyKinds_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // JSON kinds are sent with the JSON type, while raw and HTTP-status replies go out as plain
    // text.
    const QByteArray json = "application/json;charset=UTF-8";
    const QByteArray text = "text/plain;charset=UTF-8";
    const QJsonObject row{{"id", "7"}};
    QTest::newRow("json") << RouterReply::json({{"count", 2}}) << QNetworkReply::NoError << 200 << json
                          << QByteArray(R"({"count":2})");
    // No total given means the default -1, so "totalCount" becomes the row count, 1 here; the next
    // row passes 40 explicitly.
    QTest::newRow("result with its row count")
        << RouterReply::result({row}) << QNetworkReply::NoError << 200 << json
        << jsonText({{"result", QJsonArray{row}}, {"errors", QJsonArray()}, {"totalCount", 1}});
    QTest::newRow("result with a total") << RouterReply::result({row}, 40) << QNetworkReply::NoError << 200 << json
                                         << jsonText({{"result", QJsonArray{row}},
                                                      {"errors", QJsonArray()},
                                                      {"totalCount", 40}});
    QTest::newRow("error") << RouterReply::error("15", "单据不存在") << QNetworkReply::NoError << 200 << json
                           << jsonText({{"code", "15"}, {"message", "单据不存在"}});
    QTest::newRow("errors") << RouterReply::errors({"e1", "e2"}) << QNetworkReply::NoError << 200 << json
                            << QByteArray(R"({"errors":[{"message":"e1"},{"message":"e2"}]})");
    QTest::newRow("not JSON") << RouterReply::raw("<html>gateway</html>") << QNetworkReply::NoError << 200 << text
                              << QByteArray("<html>gateway</html>");
    // QNetworkAccessManager reports 500 as InternalServerError and 502 as UnknownServerError, yet
    // the status and body still arrive.
    QTest::newRow("HTTP 500") << RouterReply::httpStatus(500, "broken") << QNetworkReply::InternalServerError << 500
                              << text << QByteArray("broken");
    QTest::newRow("HTTP 502 empty") << RouterReply::httpStatus(502) << QNetworkReply::UnknownServerError << 502 << text
                                    << QByteArray();
    QTest::newRow("delayed json") << RouterReply::json({{"late", true}}).delayed(300) << QNetworkReply::NoError << 200
                                  << json << QByteArray(R"({"late":true})");
}

void TestServiceTest::replyKinds()
{
    QFETCH(RouterReply, reply);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    service->setReply("api.demo.kind", reply);

    const Exchange exchange = post(*service, signedCall("api.demo.kind"));
    QCOMPARE(exchange.error, error);
    QCOMPARE(exchange.status, status);
    QCOMPARE(exchange.contentType, contentType);
    // Content-Length must match the body even when the body is empty, where it is "0".
    QCOMPARE(exchange.contentLength, QByteArray::number(body.size()));
    QCOMPARE(exchange.body, body);
    // delayMs is 0 for every row but the delayed one, where the exchange must take at least 300
    // ms.
    QVERIFY2(exchange.elapsedMs >= reply.delayMs, qPrintable(QString::number(exchange.elapsedMs)));
    QCOMPARE(service->journal().size(), 1);
}

void TestServiceTest::silenceUntilClientGivesUp()
{
    service->setReply("api.demo.silent", RouterReply::silence());
    // The client gives up after 1000 ms and reports a cancelled request with no status, yet the
    // call is journaled.
    const Exchange silent = post(*service, signedCall("api.demo.silent"), 1000);
    QCOMPARE(silent.error, QNetworkReply::OperationCanceledError);
    QCOMPARE(silent.status, 0);
    QVERIFY(silent.body.isEmpty());
    QCOMPARE(service->lastCall().method, QStringLiteral("api.demo.silent"));

    // The silent connection holds nothing else up.
    service->setReply("api.demo.find", RouterReply::json({{"ok", true}}));
    // A new call on a new connection is answered while the silent one is still open.
    const Exchange next = post(*service, signedCall("api.demo.find"));
    QCOMPARE(next.error, QNetworkReply::NoError);
    QCOMPARE(next.body, QByteArray(R"({"ok":true})"));
}

void TestServiceTest::lookupOrder()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("first") && QDir(root.path()).mkpath("second"));
    const auto writeFile = [&](const QString &path, const QByteArray &content) {
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Spaces and newlines in the fixture show that a fixture file is served verbatim, not reparsed
    // and rewritten.
    const QByteArray fixture = "{ \"result\": [ {\"id\": \"f\"} ],\n  \"errors\": [] }\n";
    writeFile("first/api.demo.file.json", fixture);
    writeFile("second/api.demo.file.json", R"({"from":"second"})");
    writeFile("second/api.demo.second.json", R"({"from":"second"})");
    // This file sits in the root, outside both fixture folders, so the path-like names below must
    // not reach it.
    writeFile("outside.json", R"({"leaked":true})");
    service->addFixtureDir(root.filePath("first"));
    // Folders are searched in the order added: "first" wins for api.demo.file, while "second"
    // still serves methods only it has.
    service->addFixtureDir(root.filePath("second"));

    const QString method = "api.demo.find";
    // All four sources are set for one method, and the order of setting does not matter to the
    // lookup.
    service->setReply(method, RouterReply::json({{"from", "fixed"}}));
    service->setHandler(method, [](const RouterCall &call) {
        return RouterReply::json({{"from", "handler"}, {"name", call.params.value("name")}});
    });
    service->script(method, RouterReply::json({{"from", "script 1"}}));
    service->script(method, RouterReply::error("9", "script 2"));
    const QByteArray call = signedBody(callFields(method, {{"name", "%E4%BB%93", "仓"}}));

    const QList<QByteArray> expected{R"({"from":"script 1"})", R"({"code":"9","message":"script 2"})",
                                     QString(R"({"from":"handler","name":"仓"})").toUtf8(),
                                     R"({"from":"handler","name":"仓"})"};
    // Trace: posts 1 and 2 use the two scripted replies first in first out, then posts 3 and 4
    // both reach the handler, which stays, and which echoes the decoded "name".
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(post(*service, call).body, expected.at(i));
    // A null handler removes it, so the call falls through to the fixed reply.
    service->setHandler(method, nullptr);
    QCOMPARE(post(*service, call).body, QByteArray(R"({"from":"fixed"})"));

    QCOMPARE(post(*service, signedCall("api.demo.file")).body, fixture);
    QCOMPARE(post(*service, signedCall("api.demo.second")).body, QByteArray(R"({"from":"second"})"));
    for (const QString unknown : {"api.demo.none", "../outside", "first/../../outside"}) {
        const QJsonObject reply = QJsonDocument::fromJson(post(*service, signedCall(unknown)).body).object();
        // The unknown name, including a path-like one, is refused with "22", and the message
        // repeats it.
        QCOMPARE(reply.value("code").toString(), QStringLiteral("22"));
        QVERIFY2(reply.value("message").toString().contains(unknown), qPrintable(reply.value("message").toString()));
    }
}

void TestServiceTest::connections_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // written one after another, the loop running between
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<bool>("closed"); // the service closed the connection after its replies
    QTest::addColumn<int>("journaled");

    const QByteArray one = httpRequest(signedCall("api.demo.one"));
    const QByteArray two = httpRequest(signedCall("api.demo.two"));
    const QByteArray slow = httpRequest(signedCall("api.demo.slow"));
    const QByteArray drop = httpRequest(signedCall("api.demo.drop"));
    const QByteArray bodyOne = R"({"n":1})";
    const QByteArray bodyTwo = R"({"n":2})";
    // bodyStart is where the body begins in `one`; the three chunks split the blank line's CRLF
    // between the first and second writes, and the body after its 18th byte.
    const int bodyStart = one.indexOf("\r\n\r\n") + 4;

    QTest::newRow("body in three writes")
        << QList<QByteArray>{one.left(bodyStart - 2), one.mid(bodyStart - 2, 20), one.mid(bodyStart + 18)}
        << QList<int>{200} << QList<QByteArray>{bodyOne} << false << 1;
    // Two pipelined requests in one write are answered in order on the same connection.
    QTest::newRow("two requests in one write")
        << QList<QByteArray>{one + two} << QList<int>{200, 200} << QList<QByteArray>{bodyOne, bodyTwo} << false << 2;
    QTest::newRow("requests one after another on one connection")
        << QList<QByteArray>{two, one, two} << QList<int>{200, 200, 200} << QList<QByteArray>{bodyTwo, bodyOne, bodyTwo}
        << false << 3;
    // The slow reply waits 200 ms, and the reply to `one`, written right behind it, still comes
    // second.
    QTest::newRow("a delayed reply keeps its place") << QList<QByteArray>{slow + one} << QList<int>{200, 200}
                                                     << QList<QByteArray>{R"({"n":0})", bodyOne} << false << 2;
    // "close" is found as one token among several in the Connection header.
    QTest::newRow("Connection: close") << QList<QByteArray>{httpRequest(signedCall("api.demo.one"),
                                                                        "Connection: TE, close\r\n")}
                                       << QList<int>{200} << QList<QByteArray>{bodyOne} << true << 1;
    QTest::newRow("HTTP/1.0 closes") << QList<QByteArray>{QByteArray(one).replace("HTTP/1.1", "HTTP/1.0")}
                                     << QList<int>{200} << QList<QByteArray>{bodyOne} << true << 1;
    // A GET is refused with 405 without being journaled, and the connection stays open.
    QTest::newRow("GET refused") << QList<QByteArray>{"GET /router? HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"}
                                 << QList<int>{405} << QList<QByteArray>{QByteArray()} << false << 0;
    // Without a length the service cannot find the body's end, so it answers 411 and closes
    // instead of reading the body as a new request.
    QTest::newRow("POST without length") << QList<QByteArray>{"POST /router? HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                                              + signedCall("api.demo.one")}
                                         << QList<int>{411} << QList<QByteArray>{QByteArray()} << true << 0;
    QTest::newRow("bad length") << QList<QByteArray>{QByteArray(one).replace("Content-Length: ", "Content-Length: x")}
                                << QList<int>{400} << QList<QByteArray>{QByteArray()} << true << 0;
    QTest::newRow("chunked body refused")
        << QList<QByteArray>{"POST /router? HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"} << QList<int>{501}
        << QList<QByteArray>{QByteArray()} << true << 0;
    // Read and journaled, then closed without a reply byte.
    QTest::newRow("dropped") << QList<QByteArray>{drop} << QList<int>{} << QList<QByteArray>{} << true << 1;
    // The first reply arrives whole before the dropped call closes the connection; both calls are
    // journaled.
    QTest::newRow("answered, then dropped")
        << QList<QByteArray>{one + drop} << QList<int>{200} << QList<QByteArray>{bodyOne} << true << 2;
}

void TestServiceTest::connections()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, statuses);
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(bool, closed);
    QFETCH(int, journaled);
    // Replies for every method the rows send; an unanswered method would get a "22" reply body
    // instead.
    service->setReply("api.demo.one", RouterReply::json({{"n", 1}}));
    service->setReply("api.demo.two", RouterReply::json({{"n", 2}}));
    service->setReply("api.demo.slow", RouterReply::json({{"n", 0}}).delayed(200));
    service->setReply("api.demo.drop", RouterReply::dropped());

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service->port());
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, 3000);
    for (int i = 0; i < chunks.size(); ++i) {
        // Each write is read by the service before the next is sent.
        const qint64 received = service->receivedBytes() + chunks.at(i).size();
        socket.write(chunks.at(i));
        QVERIFY(QTest::qWaitFor([&] { return service->receivedBytes() >= received; }, 3000));
        // Only the row that splits one request over three writes has more chunks than replies.
        if (i + 1 < chunks.size() && chunks.size() > statuses.size()) {
            // More writes than replies: the writes split one request, and
            // a request still missing bytes is neither journaled nor answered.
            QVERIFY(service->journal().isEmpty());
            QCOMPARE(service->sentBytes(), 0);
            QCOMPARE(socket.bytesAvailable(), 0);
        }
    }
    const QList<RawReply> replies = readReplies(socket, statuses.size());
    QCOMPARE(replies.size(), statuses.size());
    for (int i = 0; i < replies.size(); ++i) {
        QCOMPARE(replies.at(i).status, statuses.at(i));
        QCOMPARE(replies.at(i).body, bodies.at(i));
    }
    if (closed) {
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 3000);
        // After the close nothing more may follow the replies; for the dropped rows, not a single
        // byte.
        QCOMPARE(socket.readAll(), QByteArray()); // nothing after the replies
    } else {
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    }
    QCOMPARE(service->journal().size(), journaled);
    // Every row uses a single connection; a second one would mean a reconnect.
    QCOMPARE(service->connectionCount(), 1);
}

void TestServiceTest::survivesClientsThatLeave()
{
    service->setReply("api.demo.silent", RouterReply::silence());
    service->setReply("api.demo.slow", RouterReply::json({{"n", 0}}).delayed(100));
    // Each client leaves once the service holds its request: mid-body, while
    // the service stays silent, and while a reply is delayed.
    const QList<QPair<QByteArray, int>> leaving{{httpRequest(signedCall("api.demo.one")).chopped(10), 0},
                                                {httpRequest(signedCall("api.demo.silent")), 1},
                                                {httpRequest(signedCall("api.demo.slow")), 2}};
    // Journal sizes are cumulative: the cut request, missing its last 10 bytes, is never
    // journaled, while the silent and slow calls each add one.
    for (const auto &[request, journaled] : leaving) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service->port());
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, 3000);
        const qint64 received = service->receivedBytes() + request.size();
        socket.write(request);
        QVERIFY(QTest::qWaitFor([&] { return service->receivedBytes() >= received; }, 3000));
        QCOMPARE(service->journal().size(), journaled);
        // abort drops the connection at once, without waiting for the service's reply.
        socket.abort();
    }

    // The slow reply's time passes with its client gone: a slow call sent
    // now waits as long, from later, so its reply comes after it.
    const Exchange slow = post(*service, signedCall("api.demo.slow"));
    QCOMPARE(slow.error, QNetworkReply::NoError);
    QCOMPARE(slow.body, QByteArray(R"({"n":0})"));
    // The cut request never reached the journal, so this slow call makes three.
    QCOMPARE(service->journal().size(), 3);

    // An unknown method still gets its "22" reply after three clients have left, and is journaled
    // as the fourth call.
    const Exchange exchange = post(*service, signedCall("api.demo.none"));
    QCOMPARE(exchange.error, QNetworkReply::NoError);
    QCOMPARE(QJsonDocument::fromJson(exchange.body).object().value("code").toString(), QStringLiteral("22"));
    QCOMPARE(service->journal().size(), 4);
}

// A QCoreApplication without a GUI is enough; the sockets and the service run on its event loop.
QTEST_GUILESS_MAIN(TestServiceTest)
#include "tst_testservice.moc"
