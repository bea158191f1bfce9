// The router API client against the local test service over real HTTP:
// result codes, both wait modes, the time-out, what the service receives and
// what the client logs.

#include "service/Varo_Http.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "support/TestRouterService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

using varo::test::RouterReply;
using varo::test::TestRouterService;

// Runs Varo_Http against a local TestRouterService over real HTTP. For each test the service is
// created fresh, scripted per method with RouterReply values, and it records every call it
// receives. init sets the client's static settings and cleanup resets the time-out and session, so
// each test and data row starts from the same state. Most tests post through run, which works in
// either wait mode through a QSignalSpy and checks that exactly one signal matches the code the
// post returned. Others watch a Receiver, the service's journal or the captured log.
Q_DECLARE_METATYPE(varo::test::RouterReply)

namespace {

// Upper bound for every signal wait and QTRY loop here. Passing cases finish far sooner, so this
// bounds how long a failing test hangs.
constexpr int kWaitMs = 10000;

// QJsonDocument::fromJson yields an empty object for invalid JSON or a non-object literal. A typo
// in a test's literal therefore turns into an empty parameter set.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// What run saw: the code, how many signals arrived after queued events ran, and the text the
// signal carried. emitted is set to -1 when the signal's code differs from the returned one.
struct Outcome
{
    int code = 0;
    int emitted = 0;
    QString signalResponse;
};

// Posts in the given mode and waits for the one signal; checks that the
// signal carries the same code and text that the object keeps.
Outcome run(Varo_Http &http, bool wait)
{
    // emitted stays 0 on every early return below, and each caller's first QCOMPARE(out.emitted,
    // 1) catches that before the code is compared.
    Outcome out;
    // The spy exists before the post, so a signal emitted inside a waiting post is counted too.
    QSignalSpy spy(&http, &Varo_Http::signal_request_done);
    if (wait) {
        out.code = http.post(true);
        // In wait mode the signal must already have come when post returns. The code is the post's
        // return value.
        if (spy.count() != 1)
            return out;
    } else {
        // A non-waiting post must return 0 at once and then emit within kWaitMs. The code is then
        // taken from the signal's first argument.
        if (http.post(false) != 0 || !spy.wait(kWaitMs))
            return out;
        out.code = spy.first().at(0).toInt();
    }
    // A second answer would come from the same reply's handling, queued at
    // the latest: run what is queued, then count.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    out.emitted = spy.count();
    out.signalResponse = spy.first().at(1).toString();
    // In signal mode the code was read from this same argument, so only a waiting post can mark -1
    // here.
    if (out.code != spy.first().at(0).toInt())
        out.emitted = -1;
    return out;
}

// Slot target for connectRequestDone. It records each code and, for a Varo_Http sender, that
// sender's method, so the two lists line up index by index while every sender is a Varo_Http.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<int> codes;
    QStringList methods;
public slots:
    void onDone(int code, QString)
    {
        codes << code;
        // The main window's way: tell replies apart by the sender's method
        // and release the sender.
        if (auto *http = qobject_cast<Varo_Http *>(sender())) {
            methods << http->method();
            // deleteLater defers the deletion to the event loop. The test watches QPointers to the
            // senders until they turn null.
            http->deleteLater();
        }
    }
};

// Every message text seen while captureMessage is installed. logCarriesNoCredentials clears it
// before installing the handler.
QStringList capturedLog;

// Keeps only the text and does not pass it to the previous handler, so captured lines stay out of
// the console.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedLog << text;
}

} // namespace

// QtTest calls init before and cleanup after every test function and every data row.
class TestVaroHttpNetwork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void resultCodes_data();
    void resultCodes();
    void networkFailures_data();
    void networkFailures();
    void timerAfterReplyLeavesItAlone();
    void compressedReplies_data();
    void compressedReplies();
    void noWholeReply_data();
    void noWholeReply();
    void unreadableReplyByMethod_data();
    void unreadableReplyByMethod();
    void refusalInAnyShape_data();
    void refusalInAnyShape();
    void serviceReceivesSignedForm();
    void noSessionBeforeLogin();
    void secondPostSendsAgain();
    void connectRequestDoneAnswersWithoutWaiting();
    void logCarriesNoCredentials();
    void releasedWhileItWaits();

private:
    // Made by init for each test and deleted in cleanup. Its URL, app key and secret become the
    // client's static settings.
    TestRouterService *service = nullptr;
};

// Varo_Http's settings are static and shared by all instances, so they are set again before every
// test. The common params carry v 1.0, which serviceReceivesSignedForm expects to override a
// request's own v.
void TestVaroHttpNetwork::init()
{
    service = new TestRouterService(this);
    QVERIFY(service->start());
    Varo_Http::setCommonParams(object(R"({"format":"json","sign_method":"md5","v":"1.0"})"));
    Varo_Http::setAppKey(service->appKey());
    Varo_Http::setSecret(service->secret());
    Varo_Http::setUrl(service->url());
    Varo_Http::setSession(QStringLiteral("SESSION-0001"));
    // A waiting post that hangs fails here in seconds, not at the watchdog.
    Varo_Http::setTimeoutMs(10000);
}

// Leaves a long time-out and no session. The remaining statics are set again by the next init.
void TestVaroHttpNetwork::cleanup()
{
    delete service;
    service = nullptr;
    Varo_Http::setTimeoutMs(100000);
    Varo_Http::setSession(QString());
}

// Every reply shape runs in both modes, with the mode as the tag's prefix. The columns give the
// expected code, errorMessage, allErrorMessages, result size and whether a reply object was
// parsed.
void TestVaroHttpNetwork::resultCodes_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("allMessages");
    QTest::addColumn<int>("resultSize");
    QTest::addColumn<bool>("hasReplyObject");

    const QJsonArray rows{QJsonObject{{"id", "1"}}, QJsonObject{{"id", "2"}}};
    // Carries both a message and a one-element result, so the HTTP 500 and 404 rows show the body
    // is still read: message m and result size 1.
    const QByteArray errorBody = R"({"code":"E500","message":"m","result":[1]})";
    for (bool wait : {true, false}) {
        const char *mode = wait ? "wait" : "signal";
        QTest::addRow("%s: success", mode) << RouterReply::result(rows, 2) << wait << 0 << ""
                                           << "" << 2 << true;
        QTest::addRow("%s: code and message", mode) << RouterReply::error("E100", "m") << wait << -1 << "m"
                                                    << "" << 0 << true;
        // Two error texts: errorMessage is the first, "e1", and allErrorMessages puts a newline
        // after each, "e1\ne2\n".
        QTest::addRow("%s: errors", mode) << RouterReply::errors({"e1", "e2"}) << wait << -1 << "e1"
                                          << "e1\ne2\n"
                                          << 0 << true;
        // A body that is not JSON leaves both messages empty and no reply object, yet still gives
        // code -1.
        QTest::addRow("%s: not JSON", mode) << RouterReply::raw("<html>bad gateway</html>") << wait << -1 << ""
                                            << "" << 0 << false;
        // Under an HTTP error status, the service's own refusal is read for
        // its words.
        QTest::addRow("%s: HTTP 500", mode) << RouterReply::httpStatus(500, errorBody) << wait << -1 << "m"
                                            << "" << 1 << true;
        QTest::addRow("%s: HTTP 404", mode) << RouterReply::httpStatus(404, errorBody) << wait << -1 << "m"
                                            << "" << 1 << true;
    }
}

void TestVaroHttpNetwork::resultCodes()
{
    QFETCH(RouterReply, reply);
    QFETCH(bool, wait);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, allMessages);
    QFETCH(int, resultSize);
    QFETCH(bool, hasReplyObject);

    service->script(QStringLiteral("api.test.call"), reply);
    Varo_Http http(QStringLiteral("api.test.call"), object(R"({"number":"F001"})"));
    const Outcome out = run(http, wait);

    QCOMPARE(out.emitted, 1);
    QCOMPARE(out.code, code);
    QCOMPARE(http.errorMessage(), message);
    QCOMPARE(http.allErrorMessages(), allMessages);
    QCOMPARE(http.result().size(), resultSize);
    // In every row the raw body is kept verbatim as responseText, JSON or not, and the signal's
    // text equals it.
    QCOMPARE(http.responseText(), QString::fromUtf8(reply.body));
    QCOMPARE(out.signalResponse, http.responseText());
    QCOMPARE(!http.replyObject().isEmpty(), hasReplyObject);
    // The service verified the request's signature with the app key and secret that init gave the
    // client.
    QVERIFY(service->lastCall().signatureOk);
}

void TestVaroHttpNetwork::networkFailures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");

    // A port that was free a moment ago: nobody listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    // Nothing reached the service: a failure, named as such.
    for (bool wait : {true, false}) {
        const char *mode = wait ? "wait" : "signal";
        // On a network failure the code is the QNetworkReply error itself, not -1, and
        // failureCause holds the client's wording for it.
        QTest::addRow("%s: refused", mode) << QStringLiteral("http://127.0.0.1:%1/router?").arg(closedPort)
                                           << int(QNetworkReply::ConnectionRefusedError) << "连接被拒绝";
        // An empty router URL is expected to end with ProtocolUnknownError and the generic network
        // cause.
        QTest::addRow("%s: empty router URL", mode)
            << QString() << int(QNetworkReply::ProtocolUnknownError) << "网络错误";
    }
}

void TestVaroHttpNetwork::networkFailures()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    QFETCH(QString, cause);
    // The mode is not a column. It is read from the row tag, which begins with "wait" or "signal".
    const bool wait = QString::fromLatin1(QTest::currentDataTag()).startsWith("wait");

    // setUrl is static; the next init sets the service's URL again.
    Varo_Http::setUrl(url);
    Varo_Http http(QStringLiteral("api.test.call"), {});
    const Outcome out = run(http, wait);
    QCOMPARE(out.emitted, 1);
    QCOMPARE(out.code, code);
    // No service words arrived, so errorMessage stays empty and the reason is only in
    // failureCause.
    QCOMPARE(http.errorMessage(), QString());
    QCOMPARE(http.failureCause(), cause);
    QVERIFY(http.replyObject().isEmpty());
}

void TestVaroHttpNetwork::timerAfterReplyLeavesItAlone()
{
    // A 100 ms time-out, with a reply that comes back before it runs out.
    Varo_Http::setTimeoutMs(100);
    service->setReply(QStringLiteral("api.test.fast"), RouterReply::result({1, 2, 3}));
    Varo_Http http(QStringLiteral("api.test.fast"), {});
    QSignalSpy spy(&http, &Varo_Http::signal_request_done);

    QCOMPARE(http.post(true), 0);
    // The timer fires later and only releases itself.
    QTRY_VERIFY_WITH_TIMEOUT(http.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).isEmpty(), kWaitMs);
    // Still one signal and three results, so the later timer neither emitted again nor cleared the
    // outcome.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(http.result().size(), 3);
}

void TestVaroHttpNetwork::compressedReplies_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("resultSize");

    const QByteArray json = R"({"result":[1,2],"errors":[]})";
    // Rows around this limit: bound + 1 decoded bytes is refused as ReplyTooLarge, while exactly
    // bound bytes is accepted and then fails as JSON.
    const qint64 bound = Varo_Http::maxReplyBytes;
    QTest::newRow("gzip JSON") << RouterReply::gzipped(json) << 0 << "" << 2;
    // Small on the wire, 1 GiB decoded: refused before it is decoded whole.
    QTest::newRow("gzip of 1 GiB") << RouterReply::gzippedZeros(qint64(1) << 30) << int(Varo_Http::ReplyTooLarge)
                                   << "服务器回复过大" << 0;
    QTest::newRow("gzip one byte past the bound")
        << RouterReply::gzippedZeros(bound + 1) << int(Varo_Http::ReplyTooLarge) << "服务器回复过大" << 0;
    // At the bound it is taken, and is no JSON.
    QTest::newRow("gzip at the bound") << RouterReply::gzippedZeros(bound) << -1 << "服务器回复无法解析" << 0;
    // Chopping 12 bytes removes the 8-byte gzip trailer and the end of the compressed data, so the
    // decoded body cannot be read as JSON.
    RouterReply truncated = RouterReply::gzipped(json);
    truncated.body.chop(12);
    QTest::newRow("gzip cut short") << truncated << -1 << "服务器回复无法解析" << 0;
    // A plain JSON body labelled br is expected to end as an unparseable reply, not to be read as
    // JSON.
    RouterReply brotli = RouterReply::raw(json);
    brotli.contentEncoding = "br";
    QTest::newRow("unknown encoding") << brotli << -1 << "服务器回复无法解析" << 0;
}

void TestVaroHttpNetwork::compressedReplies()
{
    QFETCH(RouterReply, reply);
    QFETCH(int, code);
    QFETCH(QString, cause);
    QFETCH(int, resultSize);

    service->script(QStringLiteral("api.warehouse.get.scan"), reply);
    Varo_Http http(QStringLiteral("api.warehouse.get.scan"), {});
    // Only the waiting mode is run for these rows.
    const Outcome out = run(http, true);
    QCOMPARE(out.emitted, 1);
    QCOMPARE(out.code, code);
    QCOMPARE(http.failureCause(), cause);
    QCOMPARE(http.result().size(), resultSize);
    // A reply refused as too large keeps no response text.
    if (code == Varo_Http::ReplyTooLarge)
        QVERIFY(http.responseText().isEmpty());
    // Asked for a plain body: the network layer does not decode one unbounded.
    QCOMPARE(service->lastCall().headers.value("accept-encoding"), QByteArray("identity"));
}

void TestVaroHttpNetwork::noWholeReply_data()
{
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");

    // The request reached the service and no whole reply came, or one that
    // cannot be read (a gateway's page in place of JSON, a cut body) or a
    // gateway's 502 or 504: what it did is unknown, so it is never sent again
    // and never called a failure.
    const RouterReply whole = RouterReply::result({1, 2, 3});
    const QByteArray page = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    for (bool wait : {true, false}) {
        const char *mode = wait ? "wait" : "signal";
        // The status column is what httpStatus() must return: 200 once a status line arrived, 0
        // when none did.
        QTest::addRow("%s: a gateway's page in place of JSON", mode) << RouterReply::raw(page) << wait << -1 << 200;
        QTest::addRow("%s: JSON cut short", mode) << RouterReply::raw(R"({"result":[1,2)") << wait << -1 << 200;
        QTest::addRow("%s: a gateway's 502", mode)
            << RouterReply::httpStatus(502, page) << wait << int(QNetworkReply::UnknownServerError) << 502;
        QTest::addRow("%s: a gateway's 504", mode)
            << RouterReply::httpStatus(504) << wait << int(QNetworkReply::UnknownServerError) << 504;
        QTest::addRow("%s: read, then closed without a reply byte", mode)
            << RouterReply::dropped() << wait << int(QNetworkReply::RemoteHostClosedError) << 0;
        QTest::addRow("%s: read, then closed a moment later", mode)
            << RouterReply::dropped().delayed(50) << wait << int(QNetworkReply::RemoteHostClosedError) << 0;
        // silence never answers, so the time-out cancels the request: OperationCanceledError with
        // status 0.
        QTest::addRow("%s: no reply in time", mode)
            << RouterReply::silence() << wait << int(QNetworkReply::OperationCanceledError) << 0;
        // The status line came, so a plain status text would name HTTP 200.
        QTest::addRow("%s: headers, then silence", mode)
            << whole.cutAfter(0, RouterReply::Cut::Stall) << wait << int(QNetworkReply::OperationCanceledError) << 200;
        // whole is a complete three-element reply; cutAfter ends it after 0 or 10 body bytes and
        // then either stalls or closes the connection.
        QTest::addRow("%s: half the body, then silence", mode)
            << whole.cutAfter(10, RouterReply::Cut::Stall) << wait << int(QNetworkReply::OperationCanceledError) << 200;
        QTest::addRow("%s: half the body, then closed", mode)
            << whole.cutAfter(10, RouterReply::Cut::Close) << wait << int(QNetworkReply::RemoteHostClosedError) << 200;
    }
}

void TestVaroHttpNetwork::noWholeReply()
{
    QFETCH(RouterReply, reply);
    QFETCH(bool, wait);
    QFETCH(int, code);
    QFETCH(int, status);

    // A stalled reply's first bytes reach the client before it stops
    // waiting, also on a loaded machine.
    const bool stalledAfterBytes = code == int(QNetworkReply::OperationCanceledError) && status != 0;
    // Example: "half the body, then silence" has code OperationCanceledError and status 200, so it
    // gets 3000 ms; "no reply in time" has status 0 and gets 300 ms.
    Varo_Http::setTimeoutMs(stalledAfterBytes ? 3000 : 300);
    // Only the first call gets the reply: one sent again would be answered.
    service->script(QStringLiteral("api.warehouse.passOutbound.ship"), reply);
    // Any later call would get this empty result, so a retry would show up as an answered second
    // call.
    service->setReply(QStringLiteral("api.warehouse.passOutbound.ship"), RouterReply::result({}));
    Varo_Http http(QStringLiteral("api.warehouse.passOutbound.ship"), object(R"({"feightOrderNumber":"SF1"})"));
    const Outcome out = run(http, wait);
    QCOMPARE(out.emitted, 1);
    QCOMPARE(out.code, code);
    QCOMPARE(http.httpStatus(), status);
    // Every row ends with the same unknown-outcome cause, whatever the code.
    QCOMPARE(http.failureCause(), Varo_Http::unknownOutcomeCause());
    QCOMPARE(http.errorMessage(), QString());
    QVERIFY(http.replyObject().isEmpty());
    // A request sent again would have been answered before this one ended.
    QCOMPARE(service->calls(QStringLiteral("api.warehouse.passOutbound.ship")).size(), 1);
    // One connection as well, so no retry was made on a fresh connection either.
    QCOMPARE(service->connectionCount(), 1);
}

void TestVaroHttpNetwork::unreadableReplyByMethod_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");

    // Unreadable replies sent to different methods. Calls that change something end with the
    // unknown-outcome cause, while the query and login rows get an ordinary failure cause.
    const QString unknown = Varo_Http::unknownOutcomeCause();
    const QByteArray page = "<html><body>Bad Gateway</body></html>";
    const QByteArray cut = R"({"errors":[{"message":"e)";
    RouterReply cutGzip = RouterReply::gzipped(R"({"result":[1,2],"errors":[]})");
    cutGzip.body.chop(12);
    // Code expected for the 502 and 504 gateway statuses.
    const int gateway = int(QNetworkReply::UnknownServerError);

    // A call that changes something may have been carried out.
    QTest::newRow("weigh, a page") << "api.warehouse.passOutbound.weight" << RouterReply::raw(page) << -1 << unknown;
    QTest::newRow("pick confirmation, cut JSON")
        << "api.warehouse.pickingByNumbers.confirm" << RouterReply::raw(cut) << -1 << unknown;
    QTest::newRow("hold, a page") << "api.warehouse.outboundHeadByFreightOrder.hold" << RouterReply::raw(page) << -1
                                  << unknown;
    QTest::newRow("waybill print mark, garbled")
        << "api.transpation.printFeight.batch" << RouterReply::raw("\x1f\x8b garbage") << -1 << unknown;
    QTest::newRow("putaway, a 504") << "api.warehouse.updatePutAwayDist.batch" << RouterReply::httpStatus(504)
                                    << gateway << unknown;
    // No object says what became of it.
    QTest::newRow("box claim, a top-level array")
        << "api.transpation.freightOrderUseBox.batch" << RouterReply::raw("[]") << -1 << unknown;
    QTest::newRow("scan pass, gzip cut short") << "api.warehouse.scanPass.batch" << cutGzip << -1 << unknown;
    // 20 MiB of spaces followed by {}. ReplyTooLarge is expected, which holds only while
    // maxReplyBytes is below that size.
    QTest::newRow("invoice mark, over the limit")
        << "api.warehouse.printInvoicing.batch" << RouterReply::raw(QByteArray(20 * 1024 * 1024, ' ') + "{}")
        << int(Varo_Http::ReplyTooLarge) << unknown;
    // Any error status whose body is not the service's refusal in words: a
    // gateway's page says nothing of what the service did.
    QTest::newRow("ship, a 500") << "api.warehouse.passOutbound.ship" << RouterReply::httpStatus(500, page)
                                 << int(QNetworkReply::InternalServerError) << unknown;
    QTest::newRow("ship, a 503") << "api.warehouse.passOutbound.ship" << RouterReply::httpStatus(503, page)
                                 << int(QNetworkReply::ServiceUnavailableError) << unknown;
    // A query's unreadable reply is a failure, as ever.
    QTest::newRow("find, a page") << "api.transpation.freightOrder.find" << RouterReply::raw(page) << -1
                                  << "服务器回复无法解析";
    QTest::newRow("find, a 502") << "api.transpation.freightOrder.find" << RouterReply::httpStatus(502, page) << gateway
                                 << "服务器返回 HTTP 502";
    // For a query a top-level array is no error: code 0 and no cause, though the test still
    // expects an empty replyObject.
    QTest::newRow("find, a top-level array")
        << "api.transpation.freightOrder.find" << RouterReply::raw("[]") << 0 << "";
    // Login is handled like a query: an unreadable page is a plain failure.
    QTest::newRow("login, a page") << "api.system.pos.login" << RouterReply::raw(page) << -1 << "服务器回复无法解析";
}

void TestVaroHttpNetwork::unreadableReplyByMethod()
{
    QFETCH(QString, method);
    QFETCH(RouterReply, reply);
    QFETCH(int, code);
    QFETCH(QString, cause);

    // The scripted reply answers the first call and the empty result any repeat. The call count
    // checked below shows no repeat was made.
    service->script(method, reply);
    service->setReply(method, RouterReply::result({}));
    Varo_Http http(method, object(R"({"ids":["F1"]})"));
    const Outcome out = run(http, true);
    QCOMPARE(out.emitted, 1);
    QCOMPARE(out.code, code);
    QCOMPARE(http.failureCause(), cause);
    QCOMPARE(http.errorMessage(), QString());
    QVERIFY(http.replyObject().isEmpty());
    QCOMPARE(service->calls(method).size(), 1);
}

void TestVaroHttpNetwork::refusalInAnyShape_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");

    const QString ship = QStringLiteral("api.warehouse.passOutbound.ship");
    const QString find = QStringLiteral("api.transpation.freightOrder.find");
    // Refusals in shapes other than a code with a message. Where words exist they become
    // errorMessage with no cause; otherwise a changing call gets the unknown-outcome cause and a
    // query the plain refusal cause.
    const QString unknown = Varo_Http::unknownOutcomeCause();
    // A refusal in the service's words is told in them.
    QTest::newRow("ship, errors as text")
        << ship << QByteArray(R"({"errors":"库存不足,不能发货","result":[]})") << "库存不足,不能发货"
        << "";
    QTest::newRow("ship, a list of strings") << ship << QByteArray(R"({"errors":["库存不足"]})") << "库存不足"
                                             << "";
    // One that says nothing: whether a change was made, no one can tell; a
    // query simply failed.
    QTest::newRow("ship, an object without message")
        << ship << QByteArray(R"({"errors":{"code":"E9"},"result":[]})") << "" << unknown;
    QTest::newRow("ship, a list of objects without message")
        << ship << QByteArray(R"({"errors":[{"code":"E9"}]})") << "" << unknown;
    // This reply carries a non-empty result, yet the errors object alone makes it a refusal.
    QTest::newRow("find, an object without message")
        << find << QByteArray(R"({"errors":{"code":"E9"},"result":[{"id":"1"}]})") << ""
        << "服务器拒绝, 未说明原因";
    // A bare code says no more.
    QTest::newRow("ship, a bare code") << ship << QByteArray(R"({"code":-1})") << "" << unknown;
    QTest::newRow("ship, a code and null errors") << ship << QByteArray(R"({"code":-1,"errors":null})") << ""
                                                  << unknown;
    // A message of only blanks counts as no message.
    QTest::newRow("ship, a code with a blank message")
        << ship << QByteArray(R"({"code":"E9","message":"  ","errors":[]})") << "" << unknown;
    QTest::newRow("find, a bare code") << find << QByteArray(R"({"code":-1})") << "" << "服务器拒绝, 未说明原因";
}

void TestVaroHttpNetwork::refusalInAnyShape()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, cause);

    service->script(method, RouterReply::raw(body));
    Varo_Http http(method, object(R"({"feightOrderNumber":"ZT7300000001"})"));
    const Outcome out = run(http, true);
    QCOMPARE(out.emitted, 1);
    // Code -1 in every shape, including the unknown-outcome rows.
    QCOMPARE(out.code, -1);
    QCOMPARE(http.errorMessage(), message);
    QCOMPARE(http.failureCause(), cause);
    QCOMPARE(service->calls(method).size(), 1);
}

void TestVaroHttpNetwork::serviceReceivesSignedForm()
{
    service->setReply(ScanPassBatchRequest::methodName(), RouterReply::result({}));
    // Example values: weight 3.25 is expected to arrive as "3.250000", count 3 as "3", true as
    // "true". The own v 9.9 gives way to the common 1.0, and the empty and null fields are left
    // out of the form.
    const QJsonObject own = object(
        R"({"number":"F 001&2","ids":["x","y"],"weight":3.25,"count":3,"skip":true,
            "empty":"","none":null,"v":"9.9"})");
    Varo_Http http(ScanPassBatchRequest::methodName(), own);
    QCOMPARE(http.post(true), 0);

    const varo::test::RouterCall call = service->lastCall();
    QVERIFY(call.signatureOk);
    // The sign is the body's first field.
    QVERIFY(call.body.startsWith("sign="));
    QCOMPARE(call.method, ScanPassBatchRequest::methodName());
    QCOMPARE(call.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The declared content length matches the received body.
    QCOMPARE(call.headers.value("content-length").toInt(), call.body.size());

    // "F 001&2" arrives intact, so the space and ampersand survived form encoding. The method,
    // session and the common params are added by the client.
    QJsonObject expected = object(R"({"number":"F 001&2","ids":["x","y"],"weight":"3.250000",
        "count":"3","skip":"true","v":"1.0","format":"json","sign_method":"md5",
        "method":"api.warehouse.scanPass.batch","session":"SESSION-0001"})");
    expected.insert(QStringLiteral("app_key"), service->appKey());
    QJsonObject received = call.params;
    // take removes the timestamp from the comparison; it must parse as a positive integer.
    QVERIFY(received.take(QStringLiteral("timestamp")).toString().toLongLong() > 0);
    QCOMPARE(received, expected);
}

void TestVaroHttpNetwork::noSessionBeforeLogin()
{
    // With an empty session the key is left out of the form, not sent blank, and the signature
    // still verifies.
    Varo_Http::setSession(QString());
    service->setReply(QStringLiteral("api.system.pos.login"), RouterReply::json({}));
    Varo_Http http(QStringLiteral("api.system.pos.login"), object(R"({"username":"op"})"));
    QCOMPARE(http.post(true), 0);
    QVERIFY(service->lastCall().signatureOk);
    QVERIFY(!service->lastCall().params.contains(QStringLiteral("session")));
}

void TestVaroHttpNetwork::secondPostSendsAgain()
{
    // Scripted replies for one method are used in order: first the refusal, then the result.
    service->script(QStringLiteral("api.test.call"), RouterReply::error("E1", "first"));
    service->script(QStringLiteral("api.test.call"), RouterReply::result({7}));
    Varo_Http http(QStringLiteral("api.test.call"), {});

    QCOMPARE(http.post(true), -1);
    QCOMPARE(http.errorMessage(), QStringLiteral("first"));
    QCOMPARE(http.post(true), 0);
    QCOMPARE(http.result(), QJsonArray({7}));
    QCOMPARE(service->calls(QStringLiteral("api.test.call")).size(), 2);
    for (const varo::test::RouterCall &call : service->calls(QStringLiteral("api.test.call")))
        QVERIFY(call.signatureOk);
}

void TestVaroHttpNetwork::connectRequestDoneAnswersWithoutWaiting()
{
    service->setReply(QStringLiteral("api.test.countA"), RouterReply::json({{"count", "4"}}));
    service->script(QStringLiteral("api.test.countB"), RouterReply::httpStatus(500));

    Receiver receiver;
    // These QPointers turn null once the Receiver's deleteLater has run for each sender.
    QPointer<Varo_Http> a = new Varo_Http(QStringLiteral("api.test.countA"), {});
    QPointer<Varo_Http> b = new Varo_Http(QStringLiteral("api.test.countB"), {});
    // connectRequestDone returns whether the connection was made. An unknown slot gives false and
    // Qt's "No such slot" warning, which ignoreMessage expects.
    QVERIFY(a->connectRequestDone(&receiver, SLOT(onDone(int, QString))));
    QVERIFY(b->connectRequestDone(&receiver, SLOT(onDone(int, QString))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such slot"));
    QVERIFY(!a->connectRequestDone(&receiver, SLOT(noSuchSlot(int, QString))));

    // Returns 0 at once, also for the call that is going to fail.
    QCOMPARE(a->post(false), 0);
    // A non-waiting post returns 0 before its outcome is known.
    QCOMPARE(b->post(false), 0);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.codes.size(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(a.isNull() && b.isNull(), kWaitMs);

    // The two signals may arrive in either order, so codes are matched by recorded method. The
    // default 99 makes a missing entry fail.
    QMap<QString, int> byMethod;
    for (int i = 0; i < receiver.codes.size(); ++i)
        byMethod.insert(receiver.methods.at(i), receiver.codes.at(i));
    QCOMPARE(byMethod.value(QStringLiteral("api.test.countA"), 99), 0);
    // countB's HTTP 500 with no body comes through as InternalServerError, not -1.
    QCOMPARE(byMethod.value(QStringLiteral("api.test.countB"), 99), int(QNetworkReply::InternalServerError));
}

void TestVaroHttpNetwork::logCarriesNoCredentials()
{
    const QString secret = QStringLiteral("9F2F0116E4DC5610989C1881F641D8B1");
    const QString oldSession = QStringLiteral("SESSION-OLD-77AA");
    const QString newSession = QStringLiteral("SESSION-NEW-88BB");
    const QString password = QStringLiteral("5f933566e6a228758725650790720349");
    // The service gets the same secret that the client is given below, so both signatures verify.
    service->setKeys(service->appKey(), secret);
    service->setReply(QStringLiteral("api.system.pos.login"),
                      RouterReply::json(QJsonObject{{"passport", QJsonObject{{"id", newSession}, {"userName", "op"}}},
                                                    {"session", newSession}}));
    // This reply body itself holds the new session and the password, so the logged response must
    // not show them either.
    service->setReply(QStringLiteral("api.test.fails"),
                      RouterReply::raw(QStringLiteral("session=%1 password=%2").arg(newSession, password).toUtf8()));

    capturedLog.clear();
    // The previous handler is put back right after both posts, before any check below can return
    // early.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    Varo_Http::setSecret(secret);
    Varo_Http::setSession(oldSession);
    Varo_Http login(QStringLiteral("api.system.pos.login"),
                    QJsonObject{{"username", "op"}, {"password", password}, {"session", oldSession}});
    const int loginCode = login.post(true);
    Varo_Http::setSession(newSession);
    Varo_Http other(QStringLiteral("api.test.fails"), QJsonObject{{"note", secret}});
    const int otherCode = other.post(true);
    qInstallMessageHandler(previous);

    QCOMPARE(loginCode, 0);
    QCOMPARE(otherCode, -1);
    QStringList signs;
    for (const varo::test::RouterCall &call : service->journal()) {
        QVERIFY(call.signatureOk);
        // Each body begins with "sign=" (5 characters) followed by the 32-character md5 hex sign,
        // which is cut out so the log can be searched for it.
        signs << QString::fromUtf8(call.body.mid(5, 32));
    }
    QCOMPARE(signs.size(), 2);

    const QString all = capturedLog.join(QLatin1Char('\n'));
    // The lines are there, only their credentials are not.
    QVERIFY(all.contains(QStringLiteral("Varo_Http secret: ***")));
    QVERIFY(all.contains(QStringLiteral("http request: Method:api.system.pos.login")));
    QVERIFY(all.contains(QStringLiteral("username")));
    QVERIFY(all.contains(QStringLiteral("response:")));
    QVERIFY(all.contains(QStringLiteral("sign_method=md5")));
    // Case-insensitive, so a hex value logged in the other case still counts as found.
    for (const QString &value : QStringList{secret, oldSession, newSession, password} + signs)
        QVERIFY2(!all.contains(value, Qt::CaseInsensitive), qPrintable(value));
}

void TestVaroHttpNetwork::releasedWhileItWaits()
{
    // Its owner goes while the post waits (a window closed meanwhile): the
    // wait ends at once and touches nothing of the released object.
    service->script(QStringLiteral("api.test.slow"), RouterReply::result({}).heldUntilReleased());
    // The service holds its reply until releaseHeld.
    auto *owner = new QObject;
    auto *http = new Varo_Http(QStringLiteral("api.test.slow"), {});
    http->setParent(owner);
    // Deleting the owner as soon as the service receives the call also deletes http, its child,
    // while post(true) still waits.
    connect(service, &TestRouterService::callReceived, owner, [owner] { delete owner; });
    // The wait ends with OperationCanceledError instead of waiting for the held reply.
    QCOMPARE(http->post(true), int(QNetworkReply::OperationCanceledError));
    // Lets the held reply go so the service does not keep it past the test.
    service->releaseHeld();
}

// Only a core event loop is needed; no widgets are made.
QTEST_GUILESS_MAIN(TestVaroHttpNetwork)
#include "tst_varo_http_network.moc"
