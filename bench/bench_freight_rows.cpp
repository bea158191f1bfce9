// The waybill print list: building one page of 200 freight orders (row
// widgets, badges, stars, list labels) on the offscreen platform. Target:
// under 200 ms per page.

#include "QtBenchmarkMain.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "printing/Varo_PrintConfig.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/MoveHeaderTreeWidget.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

QJsonArray page(int rows)
{
    QJsonArray orders;
    for (int i = 0; i < rows; ++i) {
        QJsonArray heads;
        for (int h = 0; h < 2; ++h)
            heads.append(QJsonObject{{"number", QString("OB%1-%2").arg(i).arg(h)},
                                     {"customerName", "青禾食品"},
                                     {"memberName", "member"},
                                     {"isPrinted", h == 0},
                                     {"pickingHeadList", QJsonArray{QJsonObject{{"isPrinted", i % 2 == 0}}}}});
        orders.append(QJsonObject{{"id", QString("F%1").arg(i)},
                                  {"number", QString("SF%1").arg(7300000000LL + i)},
                                  {"carrierName", "顺丰速运"},
                                  {"type", "ELECTRONIC"},
                                  {"priority", "3"},
                                  {"shopName", "北岸家居旗舰店"},
                                  {"storeHouseName", "华南一号仓"},
                                  {"platOrderNumber", "TB880001,TB880002,TB880003,TB880004"},
                                  {"sourceNumber", "SO1,SO2"},
                                  {"orderNumberList", QJsonArray{"DD1", "DD2"}},
                                  {"sourceType", "SALES"},
                                  {"batchNumber", "B2026121301"},
                                  {"shipToContactName", "李雷"},
                                  {"outboundHeadList", heads}});
    }
    return orders;
}

void BM_FillPageOf200(benchmark::State &state)
{
    TestRouterService service;
    service.start();
    varo::test::useTestService(service);
    service.setReply("api.warehouse.batch.find", RouterReply::result({}));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    loadPrintConfig();
    Varo_Dlg_Print_Freight dialog;
    QTreeWidget *tree = dialog.findChild<MoveHeaderTreeWidget *>()->treeWidget();
    const QJsonArray orders = page(200);
    for (auto _ : state) {
        tree->clear();
        dialog.fillRows(orders);
        QCoreApplication::processEvents(); // the layout and first paint of the rows
    }
    QDir::setCurrent(QDir::tempPath());
}
BENCHMARK(BM_FillPageOf200)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The rows' debug log lines are dropped: the figure is the list's own work.
int main(int argc, char **argv)
{
    return varo::bench::runQtBenchmarks<QApplication>(argc, argv);
}
