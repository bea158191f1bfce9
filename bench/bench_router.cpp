// Router API client costs: signing a call, parsing a large reply, and one
// post/reply round trip against the local test service on loopback.

#include "service/Varo_Http.h"
#include "support/TestRouterService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include "QtBenchmarkMain.h"

namespace {

// Re-exposes parseReply and signedBody as public members, so the benchmarks can time signing and
// parsing on their own, with no post made.
class Probe : public Varo_Http
{
public:
    Probe(const QString &method, const QJsonObject &params)
        : Varo_Http(method, params)
    {}
    using Varo_Http::parseReply;
    using Varo_Http::signedBody;
};

// The settings go in through static calls on Varo_Http rather than on an object, so whichever
// configure ran last applies to every Varo_Http built afterwards; each benchmark that signs or
// posts therefore calls it first.
void configure(const QString &url, const QString &appKey, const QString &secret)
{
    Varo_Http::setCommonParams(QJsonObject{{"format", "json"}, {"sign_method", "md5"}, {"v", "1.0"}});
    Varo_Http::setAppKey(appKey);
    Varo_Http::setSecret(secret);
    Varo_Http::setUrl(url);
    Varo_Http::setSession(QStringLiteral("3C9F0A7E2B5D4C1E8F6A0B9C7D2E4F1A"));
}

// Besides strings, the parameters hold a bool, a double and non-ASCII text with an ampersand, so
// signing has to turn more than plain string values into its body.
QJsonObject typicalQuery()
{
    return QJsonObject{{"pageSize", "50"},
                       {"pageNumber", "1"},
                       {"status", "PRINTED"},
                       {"carrierId", "1001"},
                       {"storeName", "旗舰店 A&B"},
                       {"beginTime", "2026-12-01 00:00"},
                       {"isPrintFreihgtorder", true},
                       {"weight", 3.25}};
}

// Every record differs by i in its id, number, weight and creation time, and carries a nested
// array, so a parsed page is not 500 copies of one object.
QJsonObject freightRecord(int i)
{
    return QJsonObject{
        {"id", QString::number(100000 + i)},
        {"number", QStringLiteral("SF%1").arg(1000000000 + i)},
        {"carrierId", "1001"},
        {"type", "ELECTRONIC"},
        {"receiverName", "张三"},
        {"receiverMobile", "13800000000"},
        {"receiverAddress", "上海市浦东新区某路 100 号"},
        {"senderName", "仓库"},
        {"isPrintFreihgtorder", i % 2 == 0},
        {"isScaned", false},
        {"isShiped", false},
        {"weight", 1.5 + i},
        {"createdDate", 1765584000000.0 + i},
        {"outboundHeadList", QJsonArray{QJsonObject{{"id", QString::number(i)}, {"number", "OB1"}}}},
    };
}

void BM_SignedBodyTypicalCall(benchmark::State &state)
{
    // The url is left empty because signing only builds the body and never touches the network.
    configure({}, QStringLiteral("A0FD1721BD59EF6CCA92AB9A2E0854E6"),
              QStringLiteral("302CF9F124CAA2945D495BC63BC59FE0"));
    Probe http(QStringLiteral("api.transpation.freightOrder.find"), typicalQuery());
    // The same request object signs again on each round; DoNotOptimize keeps the unused body from
    // being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(http.signedBody());
}
BENCHMARK(BM_SignedBodyTypicalCall)->Unit(benchmark::kMicrosecond);

void BM_SignedBody500Ids(benchmark::State &state)
{
    configure({}, QStringLiteral("A0FD1721BD59EF6CCA92AB9A2E0854E6"),
              QStringLiteral("302CF9F124CAA2945D495BC63BC59FE0"));
    QJsonArray ids;
    // Five hundred ids make one large array parameter, so the time is dominated by turning that
    // array into the signed body.
    for (int i = 0; i < 500; ++i)
        ids.append(QString::number(7000000 + i));
    Probe http(QStringLiteral("api.warehouse.scanPass.batch"), QJsonObject{{"ids", ids}});
    for (auto _ : state)
        benchmark::DoNotOptimize(http.signedBody());
}
BENCHMARK(BM_SignedBody500Ids)->Unit(benchmark::kMicrosecond);

void BM_ParseReply500Records(benchmark::State &state)
{
    QJsonArray rows;
    for (int i = 0; i < 500; ++i)
        rows.append(freightRecord(i));
    // The reply is serialised once, outside the loop, so only parsing is timed.
    const QByteArray reply = QJsonDocument(QJsonObject{{"result", rows}, {"errors", QJsonArray()}, {"totalCount", 500}})
                                 .toJson(QJsonDocument::Compact);
    // The parameters are empty because parsing a reply does not use them.
    Probe http(QStringLiteral("api.transpation.freightOrder.find"), {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(http.parseReply(reply));
        // Reading result() after each parse makes sure the parsed rows are really used.
        benchmark::DoNotOptimize(http.result().size());
    }
    // Bytes per round times the round count lets the library report parsing throughput.
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_ParseReply500Records)->Unit(benchmark::kMillisecond);

void BM_LoopbackRoundTrip(benchmark::State &state)
{
    varo::test::TestRouterService service;
    // Without the service there is nothing to post to, so the benchmark is skipped rather than
    // timing failures.
    if (!service.start()) {
        state.SkipWithError("test service did not start");
        return;
    }
    service.setReply(QStringLiteral("api.warehouse.notScanCount.outbound"),
                     varo::test::RouterReply::json(QJsonObject{{"count", "12"}, {"errors", QJsonArray()}}));
    // Configured only after start, because the url, key and secret come from the running service.
    configure(service.url(), service.appKey(), service.secret());
    for (auto _ : state) {
        // A fresh client each round, so construction is part of the timed round trip.
        Varo_Http http(QStringLiteral("api.warehouse.notScanCount.outbound"), {});
        // Any nonzero result from post ends the run as a failure.
        if (http.post(true) != 0) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return varo::bench::runQtBenchmarks(argc, argv);
}
