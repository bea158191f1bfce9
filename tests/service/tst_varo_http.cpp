// Signing, body and reply parsing of the router API client, without network.

#include "service/Varo_Http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Opens the signing and parsing steps of the client to the tests.
class Probe : public Varo_Http
{
public:
    // Defaults to a method name and no parameters, so reply tests can build a bare client. The
    // using lines make the protected members callable. signingText, formBody, signature and
    // urlEncode are called without an object.
    explicit Probe(const QString &method = QStringLiteral("api.test.probe"), const QJsonObject &params = {})
        : Varo_Http(method, params)
    {}
    using Varo_Http::formBody;
    using Varo_Http::params;
    using Varo_Http::parseReply;
    using Varo_Http::signature;
    using Varo_Http::signedBody;
    using Varo_Http::signingText;
    using Varo_Http::urlEncode;
};

// Parses a JSON literal; a literal that fails to parse gives an empty object.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// A query method, used for every reply row except the confirmation one.
const QString kQuery = QStringLiteral("api.transpation.freightOrder.find");

// Installed before each test; its app_key and format are the values that win in mergeOrder.
const QJsonObject kCommon{{"app_key", "APPKEY-1"}, {"format", "json"}, {"sign_method", "md5"}, {"v", "1.0"}};

} // namespace

class TestVaroHttp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void signingTextAndBody_data();
    void signingTextAndBody();
    void digestMatchesIndependentMd5();
    void urlEncodeMatchesLibcurl_data();
    void urlEncodeMatchesLibcurl();
    void mergeOrder_data();
    void mergeOrder();
    void signedBodyAddsTimestampAndSignsIt();
    void parseReply_data();
    void parseReply();
    void failedParseKeepsPreviousReply();
};

// Runs before every test function, so a session or secret set by one test does not reach the next.
void TestVaroHttp::init()
{
    Varo_Http::setCommonParams(kCommon);
    Varo_Http::setSecret(QString());
    Varo_Http::setSession(QString());
}

void TestVaroHttp::cleanupTestCase()
{
    Varo_Http::setCommonParams({});
}

// The signing text joins each key to its value with no separator and sorts those joined strings,
// not the keys. For {a:c, ab:1} the pieces are "ac" and "ab1", and "ab1" sorts first since 'b' <
// 'c'. The body keeps key order: &a=c&ab=1.
void TestVaroHttp::signingTextAndBody_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QString>("signing");
    QTest::addColumn<QString>("bodyAfterSign");

    QTest::newRow("key order vs text order") << object(R"({"a":"c","ab":"1"})") << "ab1ac"
                                             << "&a=c&ab=1";
    // Sorting is by code unit: 'B' (0x42) < '_' (0x5F) < 'b' (0x62), giving aB, a_b, ab.
    QTest::newRow("upper case, underscore, lower case") << object(R"({"ab":"1","aB":"2","a_b":"3"})") << "aB2a_b3ab1"
                                                        << "&aB=2&a_b=3&ab=1";
    // Integral numbers are written without decimals, even 12345678901234, and a fraction with six
    // decimals (3.25 as 3.250000). 0.0000001 comes out as 0, and no number is quoted.
    QTest::newRow("numbers") << object(R"({"i":3,"f":3.25,"neg":-1,"zero":0,"id":12345678901234,"tiny":0.0000001})")
                             << "f3.250000i3id12345678901234neg-1tiny0zero0"
                             << "&f=3.250000&i=3&id=12345678901234&neg=-1&tiny=0&zero=0";
    QTest::newRow("booleans") << object(R"({"t":true,"f":false})") << "ffalsettrue"
                              << "&f=false&t=true";
    // Arrays go in as compact JSON in both the signing text and the body, with no
    // percent-encoding, even for the blank and & inside.
    QTest::newRow("array as compact JSON, unencoded")
        << object(R"({"ids":["x","y"],"mixed":[1,2.5,true,null,{"k":"仓 1&2"}]})")
        << R"(ids["x","y"]mixed[1,2.5,true,null,{"k":"仓 1&2"}])"
        << R"(&ids=["x","y"]&mixed=[1,2.5,true,null,{"k":"仓 1&2"}])";
    // Strings are signed as they are but percent-encoded in the body, UTF-8 bytes included; the
    // sort still uses the raw text.
    QTest::newRow("string signed raw, sent encoded") << object(R"({"s":"x y&z+","cn":"仓库"})") << "cn仓库sx y&z+"
                                                     << "&cn=%E4%BB%93%E5%BA%93&s=x%20y%26z%2B";
    // An empty string or a null drops the key from both, while a single blank is kept and sent as
    // %20.
    QTest::newRow("empty string and null skipped") << object(R"({"e":"","n":null,"k":"v","blank":" "})") << "blank kv"
                                                   << "&blank=%20&k=v";
    // An object contributes its key only: nothing follows o in the signing text, and its body
    // value is empty.
    QTest::newRow("object as key alone") << object(R"({"o":{"x":1},"k":"v"})") << "kvo"
                                         << "&k=v&o=";
    // With nothing to send, the body is only the sign.
    QTest::newRow("nothing to send") << QJsonObject() << ""
                                     << "";
}

void TestVaroHttp::signingTextAndBody()
{
    QFETCH(QJsonObject, params);
    QFETCH(QString, signing);
    QFETCH(QString, bodyAfterSign);

    QCOMPARE(Probe::signingText(params), signing);
    // formBody puts sign first and prefixes every other pair with &.
    QCOMPARE(Probe::formBody(params, QStringLiteral("SIG")), QStringLiteral("sign=SIG") + bodyAfterSign);
}

void TestVaroHttp::digestMatchesIndependentMd5()
{
    // Digest input "S3cr3t-KEY" + "ab1acf3.250000ids[\"x\",\"y\"]n3neg-1oktruesx y&z"
    // + "S3cr3t-KEY", hashed with md5sum.
    const QJsonObject params =
        object(R"({"a":"c","ab":"1","f":3.25,"ids":["x","y"],"n":3,"neg":-1,"ok":true,"s":"x y&z","e":"","z":null})");
    // The empty e and the null z are left out, as in the signing text, and the digest is 32
    // upper-case hex digits.
    QCOMPARE(Probe::signature(params, QStringLiteral("S3cr3t-KEY")),
             QStringLiteral("83CEC8FACE99653EB80AF444718A9406"));
}

void TestVaroHttp::urlEncodeMatchesLibcurl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << ""
                           << "";
    // Only letters, digits and - . _ ~ pass unchanged; every other byte becomes % followed by two
    // upper-case hex digits.
    QTest::newRow("unreserved") << "-._~AZaz09"
                                << "-._~AZaz09";
    // A blank is %20, never +, and a literal + is encoded so it cannot be read as a blank.
    QTest::newRow("blank") << "a b"
                           << "a%20b";
    QTest::newRow("plus") << "+"
                          << "%2B";
    QTest::newRow("form delimiters") << "&=?/#%"
                                     << "%26%3D%3F%2F%23%25";
    QTest::newRow("sub-delimiters") << ":;,@!$'()*[]"
                                    << "%3A%3B%2C%40%21%24%27%28%29%2A%5B%5D";
    QTest::newRow("controls and quotes") << "line\nbreak\t\"<>\\^`{|}"
                                         << "line%0Abreak%09%22%3C%3E%5C%5E%60%7B%7C%7D";
    // Non-ASCII text is encoded byte by byte from UTF-8, three bytes for each of the two
    // characters here.
    QTest::newRow("chinese") << QString::fromUtf8("仓库 A1") << "%E4%BB%93%E5%BA%93%20A1";
    QTest::newRow("latin-1 range") << QString::fromUtf8("é\u00a0") << "%C3%A9%C2%A0";
    // The surrogate pair is encoded as the one code point's four UTF-8 bytes.
    QTest::newRow("outside the BMP") << QString::fromUtf8("😀") << "%F0%9F%98%80";
}

void TestVaroHttp::urlEncodeMatchesLibcurl()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Probe::urlEncode(text), encoded);
}

void TestVaroHttp::mergeOrder_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QJsonObject>("callParams");
    QTest::addColumn<QJsonObject>("merged");

    // Common parameters and the constructor's method overwrite the call's own keys of the same
    // name, while other keys stay.
    QTest::newRow("common parameters and method win")
        << QString() << object(R"({"v":"9.9","app_key":"OTHER","method":"api.other","format":"xml","own":"1"})")
        << object(R"({"v":"1.0","app_key":"APPKEY-1","method":"api.test.probe","format":"json",
                      "sign_method":"md5","own":"1"})");
    // With an empty session, no session key is added at all.
    QTest::newRow("no session before login")
        << QString() << object(R"({"own":2})")
        << object(R"({"own":2,"method":"api.test.probe","app_key":"APPKEY-1","format":"json",
                      "sign_method":"md5","v":"1.0"})");
    // A non-empty session replaces a session the call brought itself.
    QTest::newRow("session after login replaces the call's own")
        << "SESSION-1" << object(R"({"session":"mine","own":"x"})")
        << object(R"({"session":"SESSION-1","own":"x","method":"api.test.probe",
                      "app_key":"APPKEY-1","format":"json","sign_method":"md5","v":"1.0"})");
}

void TestVaroHttp::mergeOrder()
{
    QFETCH(QString, session);
    QFETCH(QJsonObject, callParams);
    QFETCH(QJsonObject, merged);

    Varo_Http::setSession(session);
    Probe http(QStringLiteral("api.test.probe"), callParams);
    // Before signing, params() is the merged object with no timestamp, which only signedBody adds.
    QCOMPARE(http.params(), merged);
    QCOMPARE(http.method(), QStringLiteral("api.test.probe"));

    // The configuration is read at construction: later changes leave the
    // object as it was.
    Varo_Http::setSession(QStringLiteral("LATER"));
    Varo_Http::setAppKey(QStringLiteral("LATER"));
    QCOMPARE(http.params(), merged);
}

// signedBody writes the timestamp into params() as the text of milliseconds since the epoch, taken
// between the two clock reads, and then signs the merged parameters including it.
void TestVaroHttp::signedBodyAddsTimestampAndSignsIt()
{
    Varo_Http::setSecret(QStringLiteral("S3cr3t-KEY"));
    Probe http(QStringLiteral("api.test.probe"), object(R"({"name":"a b"})"));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString body = http.signedBody();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QJsonValue timestamp = http.params().value(QStringLiteral("timestamp"));
    QVERIFY(timestamp.isString());
    bool ok = false;
    const qint64 stamp = timestamp.toString().toLongLong(&ok);
    QVERIFY(ok);
    QVERIFY(stamp >= before && stamp <= after);

    // Recomputing the signature from params() after the call and rebuilding the body with it must
    // give the same body, so the timestamp is part of what was signed. The sign itself is not kept
    // in params().
    const QString sign = Probe::signature(http.params(), QStringLiteral("S3cr3t-KEY"));
    QCOMPARE(sign.size(), 32);
    QCOMPARE(body, Probe::formBody(http.params(), sign));
    QVERIFY(body.contains(QStringLiteral("&name=a%20b&")));
    QVERIFY(!http.params().contains(QStringLiteral("sign")));
}

// Each row holds the reply bytes, the code parseReply returns, errorMessage(), allErrorMessages(),
// the size of result() and the method the client was built with.
void TestVaroHttp::parseReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("allMessages");
    QTest::addColumn<int>("resultSize");
    QTest::addColumn<QString>("method");

    QTest::newRow("result, empty errors")
        << QByteArray(R"({"result":[{"id":"1"},{"id":"2"}],"errors":[],"totalCount":2})") << 0 << ""
        << "" << 2 << kQuery;
    // A code that is null counts as absent.
    QTest::newRow("null code is no error") << QByteArray(R"({"result":[],"code":null})") << 0 << ""
                                           << "" << 0 << kQuery;
    // Only a missing or null "errors", or an empty list, is no refusal: in
    // any other shape the service refused, and its words are the text.
    QTest::newRow("errors null") << QByteArray(R"({"result":[{"id":"1"}],"errors":null})") << 0 << ""
                                 << "" << 1 << kQuery;
    // allErrorMessages ends every message with a newline, so one text becomes that text plus \n.
    QTest::newRow("errors as text") << QByteArray(R"({"errors":"库存不足,不能发货","result":[]})") << -1
                                    << "库存不足,不能发货"
                                    << "库存不足,不能发货\n"
                                    << 0 << kQuery;
    // Even empty text is a refusal: the code is -1 and allErrorMessages holds one empty line.
    QTest::newRow("errors empty text") << QByteArray(R"({"errors":"","result":[{"id":"1"}]})") << -1 << ""
                                       << "\n"
                                       << 1 << kQuery;
    QTest::newRow("errors an object with message")
        << QByteArray(R"({"errors":{"code":"E9","message":"库存不足"},"result":[]})") << -1 << "库存不足"
        << "库存不足\n"
        << 0 << kQuery;
    // An object without message gives an empty line and an empty errorMessage, yet result is still
    // read, with one entry.
    QTest::newRow("errors an object without message")
        << QByteArray(R"({"errors":{"code":"E9"},"result":[{"id":"1"}]})") << -1 << ""
        << "\n"
        << 1 << kQuery;
    QTest::newRow("errors a list of strings") << QByteArray(R"({"errors":["库存不足","不能发货"]})") << -1 << "库存不足"
                                              << "库存不足\n不能发货\n"
                                              << 0 << kQuery;
    // Each entry gives one line: the code-only object and the number 7 give empty lines, the
    // string gives its text, and the object with a message gives that message.
    QTest::newRow("errors mixed") << QByteArray(R"({"errors":[{"code":"x"},"不能发货",{"message":"e3"},7]})") << -1
                                  << "不能发货"
                                  << "\n不能发货\ne3\n\n"
                                  << 0 << kQuery;
    QTest::newRow("code without message, errors as text")
        << QByteArray(R"({"code":"E9","errors":"库存不足"})") << -1 << "库存不足"
        << "库存不足\n"
        << 0 << kQuery;
    // With a code present, the text comes from the reply's message field, and an empty errors list
    // adds no lines.
    QTest::newRow("code with message, empty errors")
        << QByteArray(R"({"code":"E100","message":"m","errors":[]})") << -1 << "m"
        << "" << 0 << kQuery;
    // Any non-null code, even 0, makes a refusal. Its message is preferred over the errors' e1,
    // while allErrorMessages still lists the errors.
    QTest::newRow("code wins over errors")
        << QByteArray(R"({"code":0,"message":"m","errors":[{"message":"e1"}]})") << -1 << "m"
        << "e1\n"
        << 0 << kQuery;
    // A message that is not a string leaves errorMessage empty.
    QTest::newRow("code with a message that is no text") << QByteArray(R"({"code":"E1","message":12})") << -1 << ""
                                                         << "" << 0 << kQuery;
    QTest::newRow("errors without code") << QByteArray(R"({"errors":[{"message":"e1"},{"message":"e2"}]})") << -1
                                         << "e1"
                                         << "e1\ne2\n"
                                         << 0 << kQuery;
    // The first that says something is the refusal's text.
    QTest::newRow("first error without message")
        << QByteArray(R"({"errors":[{"code":"x"},{"message":"e2"}]})") << -1 << "e2"
        << "\ne2\n"
        << 0 << kQuery;
    // A top-level array is accepted for a query but not taken as result, which stays empty.
    QTest::newRow("top-level array") << QByteArray(R"([{"id":"1"}])") << 0 << ""
                                     << "" << 0 << kQuery;
    // To a call that changes something, an array says nothing of what became
    // of it.
    QTest::newRow("top-level array, to a confirmation")
        << QByteArray(R"([{"id":"1"}])") << -1 << ""
        << "" << 0 << QStringLiteral("api.warehouse.pickingByNumbers.confirm");
    // Text that is not JSON fails with -1 and leaves both messages empty; the empty body below
    // does the same.
    QTest::newRow("not JSON") << QByteArray("<html>502</html>") << -1 << ""
                              << "" << 0 << kQuery;
    QTest::newRow("empty body") << QByteArray() << -1 << ""
                                << "" << 0 << kQuery;
}

void TestVaroHttp::parseReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, allMessages);
    QFETCH(int, resultSize);
    QFETCH(QString, method);

    // Built with the row's method, since the top-level array rows differ only by method.
    Probe http(method);
    QCOMPARE(http.parseReply(reply), code);
    QCOMPARE(http.errorMessage(), message);
    QCOMPARE(http.allErrorMessages(), allMessages);
    QCOMPARE(http.result().size(), resultSize);
}

void TestVaroHttp::failedParseKeepsPreviousReply()
{
    Probe http;
    // A refusal by code with message sets errorMessage to m and keeps the reply object.
    QCOMPARE(http.parseReply(R"({"code":"E1","message":"m","result":[1]})"), -1);
    // The failed parse returns -1 but overwrites neither the error text nor the stored reply
    // object.
    QCOMPARE(http.parseReply("not json"), -1);
    QCOMPARE(http.errorMessage(), QStringLiteral("m"));
    QCOMPARE(http.replyObject().value(QStringLiteral("code")).toString(), QStringLiteral("E1"));

    // A later success keeps the old error text: only failures write it.
    QCOMPARE(http.parseReply(R"({"result":[1,2]})"), 0);
    QCOMPARE(http.result().size(), 2);
    QCOMPARE(http.errorMessage(), QStringLiteral("m"));
}

QTEST_GUILESS_MAIN(TestVaroHttp)
#include "tst_varo_http.moc"
