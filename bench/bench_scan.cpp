// Scan station latency on loopback against the local test service: from the
// scanner's Enter to the query on the wire, from the count query's arrival
// at the service (its reply follows at once) to the badge showing the new
// count, and from a pass to the next waybill's query, without a tone and
// with the machine's own sound back end side by side.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_scan

#include "printing/Varo_PrintConfig.h"
#include "stations/Varo_Dlg_Scan.h"
#include "support/AppTestHelpers.h"
#include "support/DialogAnswerer.h"
#include "support/OutboundFixtures.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TestRouterService.h"
#include "widgets/Varo_SoundPlayer.h"
#include "widgets/Varo_StationFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace varo::test;

namespace {

struct Bench
{
    TestRouterService service;
    DialogAnswerer answerer;
    RecordingSoundPlayer sounds;
    QTemporaryDir dir;
    std::unique_ptr<Varo_Dlg_Scan> station;
    int counter = 0;

    Bench()
    {
        QDir::setCurrent(dir.path());
        loadPrintConfig();
        setSkipScan(true);
        setScanBatchCommit(false);
        service.start();
        useTestService(service);
        service.setHandler("api.warehouse.get.scan", [](const RouterCall &call) {
            return scanReplyFor(call.params.value("feightOrderNumber").toString());
        });
        service.setReply("api.warehouse.scanPass.batch", RouterReply::json({{"errors", QJsonArray()}}));
        service.setHandler("api.warehouse.notScanCount.outbound", [this](const RouterCall &) {
            return RouterReply::json({{"count", QString::number(++counter)}});
        });
        station = std::make_unique<Varo_Dlg_Scan>(QStringLiteral("0"));
        station->show();
        station->activateWindow();
        (void)QTest::qWaitForWindowActive(station.get());
    }
};

// One waybill scanned: Enter to the get.scan request received.
void BM_ScanEnterToWire(benchmark::State &state)
{
    Bench bench;
    QLineEdit *field = bench.station->findChild<QLineEdit *>("ledt_freight_order_number");
    QElapsedTimer clock;
    qint64 wireNs = -1;
    QObject::connect(&bench.service, &TestRouterService::callReceived, [&](const RouterCall &call) {
        if (call.method == QLatin1String("api.warehouse.get.scan"))
            wireNs = clock.nsecsElapsed();
    });
    int n = 0;
    for (auto _ : state) {
        field->setText(QStringLiteral("SF%1").arg(++n));
        wireNs = -1;
        bench.service.clearJournal();
        clock.start();
        QTest::keyClick(field, Qt::Key_Return); // returns after the whole pass
        state.SetIterationTime(wireNs / 1e9);
        // The count refresh of this scan answers before the next one.
        if (!QTest::qWaitFor(
                [&] { return bench.service.methods().contains("api.warehouse.notScanCount.outbound"); })) {
            state.SkipWithError("the count refresh never reached the service");
            break;
        }
        QTest::qWait(1);
    }
}
BENCHMARK(BM_ScanEnterToWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The count query's arrival at the service to the badge showing the count.
void BM_CountReplyToBadge(benchmark::State &state)
{
    Bench bench;
    QElapsedTimer clock;
    qint64 shownNs = -1;
    QObject::connect(&bench.service, &TestRouterService::callReceived, [&](const RouterCall &call) {
        if (call.method == QLatin1String("api.warehouse.notScanCount.outbound"))
            clock.start();
    });
    QObject::connect(bench.station->frame(), &Varo_StationFrame::countShown,
                     [&](const QString &) { shownNs = clock.nsecsElapsed(); });
    for (auto _ : state) {
        shownNs = -1;
        bench.station->frame()->refreshCount();
        if (!QTest::qWaitFor([&] { return shownNs >= 0; }, 5000)) {
            state.SkipWithError("the badge never showed the count");
            break;
        }
        state.SetIterationTime(shownNs / 1e9);
    }
}
BENCHMARK(BM_CountReplyToBadge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// A waybill passed (its pass call answered at once) to the next waybill's
// query on the wire, the scanner typing the next number as soon as the
// station takes it. Argument 0: no tone (a recording stand-in); 1: the
// success tone through Qt Multimedia, also where it cannot play.
void BM_PassToNextScan(benchmark::State &state)
{
    Bench bench;
    if (state.range(0) == 1)
        Varo_SoundPlayer::setInstance(nullptr);
    QLineEdit *field = bench.station->findChild<QLineEdit *>("ledt_freight_order_number");
    QElapsedTimer clock;
    clock.start();
    qint64 passNs = -1;
    qint64 queryNs = -1;
    QObject::connect(&bench.service, &TestRouterService::callReceived, [&](const RouterCall &call) {
        if (call.method == QLatin1String("api.warehouse.scanPass.batch"))
            passNs = clock.nsecsElapsed();
        else if (call.method == QLatin1String("api.warehouse.get.scan") && queryNs < 0)
            queryNs = clock.nsecsElapsed();
    });
    int n = 0;
    field->setText(QStringLiteral("SF%1").arg(++n));
    QTest::keyClick(field, Qt::Key_Return);
    for (auto _ : state) {
        const qint64 lastPassNs = passNs;
        queryNs = -1;
        field->setText(QStringLiteral("SF%1").arg(++n));
        QTest::keyClick(field, Qt::Key_Return); // returns after the whole pass
        state.SetIterationTime(lastPassNs >= 0 && queryNs > lastPassNs ? (queryNs - lastPassNs) / 1e9 : 0);
    }
    Varo_SoundPlayer::setInstance(&bench.sounds);
    // Lets the last sounds end before the next benchmark.
    (void)QTest::qWaitFor([] { return Varo_SoundPlayer::livePlayers() == 0; }, 10000);
}
BENCHMARK(BM_PassToNextScan)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
