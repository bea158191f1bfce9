// Requests as the service receives them: built with the request classes,
// posted through Varo_Http to the local router service over real HTTP.

#include "service/Varo_Http.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/PutawayDistLinesUpdateRequest.h"
#include "service/requests/PutawayDistLocatorsUpdateRequest.h"
#include "service/requests/PutawayDistUpdateRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "support/TestRouterService.h"

#include <QJsonDocument>
#include <QtTest>

using varo::test::RouterCall;
using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

// Parses a JSON literal for an expected value. Text that fails to parse, or is not an object,
// gives an empty object, so a malformed literal would quietly expect no parameters.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The submission of one putaway order with two lines, the second without
// any locator, nested from the three entry builders.
UpdatePutAwayDistBatchRequest putawaySubmission()
{
    // One whole quantity and one fraction. The rebuilt-from-text row below expects 12 to stay 12
    // inside the nested JSON, with no decimals.
    PutawayDistLocatorsUpdateRequest first;
    first.setLocatorId(QStringLiteral("L-01"));
    first.setQuantity(12);
    PutawayDistLocatorsUpdateRequest second;
    // A locator holding non-ASCII text and a blank, which travel inside the JSON array text of the
    // body.
    second.setLocatorId(QStringLiteral("库位 2"));
    second.setQuantity(0.5);

    PutawayDistLinesUpdateRequest line1;
    line1.setPutawayLineId(QStringLiteral("line-1"));
    // Each level takes a list of finished params() objects rather than the builders themselves, so
    // the inner levels are built first.
    line1.setPutawayDistLocatorsUpdateRequestList({first.params(), second.params()});
    PutawayDistLinesUpdateRequest line2;
    line2.setPutawayLineId(QStringLiteral("line-2"));
    // An empty list still arrives as an empty array, unlike an empty text, which is dropped (see
    // the outbound row).
    line2.setPutawayDistLocatorsUpdateRequestList({});

    PutawayDistUpdateRequest order;
    order.setPutawayHeadId(QStringLiteral("head-9"));
    // The row version is set as text and must arrive as the same text "3".
    order.setRowVersion(QStringLiteral("3"));
    order.setPutawayDistLinesUpdateRequestList({line1.params(), line2.params()});

    UpdatePutAwayDistBatchRequest batch;
    batch.setPutawayDistUpdateRequestList({order.params()});
    return batch;
}

} // namespace

// Runs each row as a real post to m_service, which stays up for the whole test and keeps a journal
// of the calls it receives.
class TestRequestWire : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void arrives_data();
    void arrives();

private:
    TestRouterService m_service;
};

// Varo_Http's settings are static and are read when an object is built, so they are set once here.
// The service is started first because the url, secret and app key come from it.
void TestRequestWire::initTestCase()
{
    QVERIFY(m_service.start());
    Varo_Http::setUrl(m_service.url());
    Varo_Http::setSecret(m_service.secret());
    // These three, together with app_key, method, session and timestamp, are the keys arrives()
    // strips before comparing.
    Varo_Http::setCommonParams({{QStringLiteral("format"), QStringLiteral("json")},
                                {QStringLiteral("sign_method"), QStringLiteral("md5")},
                                {QStringLiteral("v"), QStringLiteral("1.0")}});
    Varo_Http::setAppKey(m_service.appKey());
    Varo_Http::setSession(QStringLiteral("session-1"));
}

// Empties the static settings again, so nothing of this service stays configured after the run.
void TestRequestWire::cleanupTestCase()
{
    Varo_Http::setCommonParams({});
    Varo_Http::setSession(QString());
    Varo_Http::setUrl(QString());
    Varo_Http::setSecret(QString());
}

void TestRequestWire::arrives_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    // The call's own parameters as the service decodes them: arrays as JSON
    // arrays, everything else as text.
    QTest::addColumn<QJsonObject>("received");
    // Raw fragments of the form body.
    QTest::addColumn<QStringList>("bodyHas");

    // QJsonObject keeps its keys sorted, so in the compact text putawayDistLinesUpdateRequestList
    // comes before putawayHeadId. The fragment also shows brackets and quotes sent without
    // percent-encoding, and the parameter not first in the body.
    QTest::newRow("putaway submission, nested entries")
        << UpdatePutAwayDistBatchRequest::methodName() << putawaySubmission().params()
        << object(R"({"putawayDistUpdateRequestList":[{"putawayHeadId":"head-9","rowVersion":"3",
                      "putawayDistLinesUpdateRequestList":[
                        {"putawayLineId":"line-1","putawayDistLocatorsUpdateRequestList":[
                          {"locatorId":"L-01","quantity":12},{"locatorId":"库位 2","quantity":0.5}]},
                        {"putawayLineId":"line-2","putawayDistLocatorsUpdateRequestList":[]}]}]})")
        << QStringList{QStringLiteral("&putawayDistUpdateRequestList=[{\"putawayDistLinesUpdateRequestList\":[{")};

    // The station's draft is the same object, read back from its text.
    const QString draftText =
        QString::fromUtf8(QJsonDocument(putawaySubmission().params()).toJson(QJsonDocument::Compact));
    // The text constructor must rebuild the same object: the expected value is the builder's own
    // params(), and the fragment shows the quantity written as 12.
    QTest::newRow("putaway submission rebuilt from its text")
        << UpdatePutAwayDistBatchRequest::methodName() << UpdatePutAwayDistBatchRequest(draftText).params()
        << putawaySubmission().params() << QStringList{QStringLiteral("\"quantity\":12}")};

    // The freight number holds a blank and an ampersand, which the body must carry as %20 and %26.
    OutboundHeadFindRequest outbound;
    outbound.setFeightOrderNumber(QStringLiteral("SF 1&2"));
    outbound.setIsHold(false);
    outbound.setNumber(QString()); // empty: neither signed nor sent
    // A page size given as the text "0" is sent, not dropped for being zero.
    outbound.setPageSize(QStringLiteral("0"));
    QTest::newRow("text, flag, empty text, page size as text")
        << OutboundHeadFindRequest::methodName() << outbound.params()
        << object(R"({"feightOrderNumber":"SF 1&2","isHold":"false","pageSize":"0"})")
        << QStringList{QStringLiteral("&feightOrderNumber=SF%201%262&"), QStringLiteral("&isHold=false&")};

    PickingHeadAssociateOutboundHeadFindRequest picking;
    picking.setFreightOrderIds({QJsonValue(QStringLiteral("7")), QJsonValue(QStringLiteral("8"))});
    // The number 0 arrives as the same text "0" as the string page size above.
    picking.setPageSize(0);
    QTest::newRow("value list, page size as number")
        << PickingHeadAssociateOutboundHeadFindRequest::methodName() << picking.params()
        << object(R"({"freightOrderIds":["7","8"],"pageSize":"0"})")
        << QStringList{QStringLiteral("&freightOrderIds=[\"7\",\"8\"]&")};

    ScanPassBatchRequest scan;
    // The list goes out as a JSON array, so "b c" keeps its blank unencoded inside it.
    scan.setIds({QStringLiteral("a"), QStringLiteral("b c")});
    QTest::newRow("text list") << ScanPassBatchRequest::methodName() << scan.params()
                               << object(R"({"ids":["a","b c"]})")
                               << QStringList{QStringLiteral("&ids=[\"a\",\"b c\"]&")};

    // With no own parameters the call still carries every common key, so after stripping nothing
    // may remain.
    QTest::newRow("count without parameters")
        << NotPutAwayCountOutboundRequest::methodName() << NotPutAwayCountOutboundRequest().params() << QJsonObject()
        << QStringList();
}

void TestRequestWire::arrives()
{
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(QJsonObject, received);
    QFETCH(QStringList, bodyHas);

    // Clearing first makes lastCall see only this row's request.
    m_service.clearJournal();
    // The reply is a plain result, so post() is expected to return 0.
    m_service.setReply(method, RouterReply::result({}));
    Varo_Http http(method, params);
    QCOMPARE(http.post(true), 0);

    const RouterCall call = m_service.lastCall(method);
    QCOMPARE(call.method, method);
    // The service's own check of the sign, made with the secret given to setSecret in
    // initTestCase, must succeed.
    QVERIFY(call.signatureOk);
    QJsonObject own = call.params;
    // Each of these must be present on every call. Removing them leaves only the call's own
    // parameters, which must then match exactly, so any extra key, such as an empty number, fails.
    for (const char *common : {"app_key", "format", "sign_method", "v", "method", "session", "timestamp"}) {
        QVERIFY2(own.contains(QLatin1String(common)), common);
        own.remove(QLatin1String(common));
    }
    QCOMPARE(own, received);

    const QString body = QString::fromUtf8(call.body);
    // On a missing fragment the whole body is printed.
    for (const QString &fragment : bodyHas)
        QVERIFY2(body.contains(fragment), qPrintable(body));
}

QTEST_GUILESS_MAIN(TestRequestWire)
#include "tst_requestwire.moc"
