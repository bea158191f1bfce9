// What bounds the work of outside input, on the offscreen platform:
// - a 1 MB error text in the message dialog (built, logged whole and shown
//   cut to a readable length): target under 250 ms, where laying out the
//   whole text took seconds to minutes;
// - a waybill list query answered with 2,000 rows for a page of 10: target
//   under 500 ms, where drawing every row took most of a minute;
// - a 20 MB reply body refused before it is parsed: target under 1 s;
// - a 1 MB gzip reply that decodes to 1 GiB, refused: the peak resident
//   memory it adds stays within 8 MB (half the reply bound) of the floor, a
//   plain reply of the same size on the wire, where it used to add 940 MB;
// - a full save of a 12 KB settings file (new file, sync, rename).

#include "QtBenchmarkMain.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "platform/Varo_SafeSave.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Http.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_Dlg_Message.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

void BM_MessageOfOneMegabyte(benchmark::State &state)
{
    QString text;
    while (text.size() < 1024 * 1024)
        text += QStringLiteral("库存不足 line %1\n").arg(text.size());
    QWidget window;
    window.resize(1024, 768);
    window.show();
    for (auto _ : state) {
        Varo_Dlg_Message message(Varo_Dlg_Message::TYPE_INFO, text, &window);
        message.show();
        QCoreApplication::processEvents(); // layout and first paint
    }
}
BENCHMARK(BM_MessageOfOneMegabyte)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListReplyOf2000Rows(benchmark::State &state)
{
    TestRouterService service;
    service.start();
    varo::test::useTestService(service);
    service.setReply("api.warehouse.batch.find", RouterReply::result({}));
    QJsonArray rows;
    for (int i = 0; i < 2000; ++i)
        rows.append(QJsonObject{{"id", QString("F%1").arg(i)},
                                {"number", QString("SF%1").arg(7300000000LL + i)},
                                {"carrierName", "顺丰速运"},
                                {"type", "ELECTRONIC"}});
    service.setReply("api.transpation.freightOrder.find", RouterReply::result(rows, 2000));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    loadPrintConfig();
    Varo_Dlg_Print_Freight dialog;
    dialog.show();
    auto *search = dialog.findChild<QPushButton *>(QStringLiteral("btn_search"));
    for (auto _ : state) {
        search->click();
        QCoreApplication::processEvents();
    }
    if (dialog.findChild<MoveHeaderTreeWidget *>()->treeWidget()->topLevelItemCount() != 10)
        state.SkipWithError("the page does not show its 10 rows");
    QDir::setCurrent(QDir::tempPath());
}
BENCHMARK(BM_ListReplyOf2000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefuseReplyOf20Megabytes(benchmark::State &state)
{
    TestRouterService service;
    service.start();
    varo::test::useTestService(service);
    service.setReply("api.warehouse.get.scan", RouterReply::raw(QByteArray(20 * 1024 * 1024, ' ') + "{}"));
    for (auto _ : state) {
        Varo_Http http(QStringLiteral("api.warehouse.get.scan"), QJsonObject());
        if (http.post(true) != Varo_Http::ReplyTooLarge)
            state.SkipWithError("the reply was not refused");
    }
}
BENCHMARK(BM_RefuseReplyOf20Megabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when
// there is none.
long statusKb(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct CallPeak
{
    int code = 0;
    long growthKb = -1; // -1: the peak cannot be reset here
};

// The most resident memory that one call adds while it runs: memory freed
// earlier is handed back first and the peak is reset (Linux's clear_refs),
// so that the peak holds this call alone.
CallPeak callPeak(TestRouterService &service, const RouterReply &reply)
{
    service.script("api.warehouse.get.scan", reply);
    CallPeak out;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const long before = statusKb("VmRSS:");
    Varo_Http http(QStringLiteral("api.warehouse.get.scan"), QJsonObject());
    out.code = http.post(true);
    const long peak = statusKb("VmHWM:");
    if (reset && before >= 0 && peak >= 0)
        out.growthKb = peak - before;
    return out;
}

void BM_RefuseGzipReplyOf1GibibyteAgainstFloor(benchmark::State &state)
{
    TestRouterService service;
    service.start();
    varo::test::useTestService(service);
    const RouterReply bomb = RouterReply::gzippedZeros(qint64(1) << 30);
    const RouterReply floor = RouterReply::raw(QByteArray(bomb.body.size() - 2, ' ') + "{}");
    long bombKb = 0;
    long floorKb = 0;
    bool answered = true;
    for (auto _ : state) {
        const CallPeak floorRound = callPeak(service, floor);
        const CallPeak bombRound = callPeak(service, bomb);
        if (floorRound.growthKb < 0 || bombRound.growthKb < 0) {
            state.SkipWithError("the peak memory cannot be measured here");
            return;
        }
        answered = answered && floorRound.code == 0 && bombRound.code == Varo_Http::ReplyTooLarge;
        floorKb = std::max(floorKb, floorRound.growthKb);
        bombKb = std::max(bombKb, bombRound.growthKb);
    }
    state.counters["wire_kb"] = double(bomb.body.size()) / 1024;
    state.counters["gzip_peak_kb"] = double(bombKb);
    state.counters["floor_peak_kb"] = double(floorKb);
    state.counters["bound_kb"] = double(Varo_Http::maxReplyBytes) / 1024;
    std::printf("gzip reply of %lld kB decoding to 1 GiB: peak +%ld kB; plain reply of that size: peak +%ld kB\n",
                qint64(bomb.body.size()) / 1024, bombKb, floorKb);
    if (!answered)
        state.SkipWithError("the plain reply was not taken or the compressed one not refused as too large");
    else if (bombKb > floorKb + Varo_Http::maxReplyBytes / 2 / 1024)
        state.SkipWithError("the compressed reply costs more memory than the bound allows");
}
BENCHMARK(BM_RefuseGzipReplyOf1GibibyteAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SafeSaveOf12Kilobytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.config"));
    const QByteArray content(12 * 1024, 'x');
    for (auto _ : state) {
        if (!SafeSave::save(path, content))
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SafeSaveOf12Kilobytes)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The log is dropped: the figures are the program's own work.
int main(int argc, char **argv)
{
    return varo::bench::runQtBenchmarks<QApplication>(argc, argv);
}
