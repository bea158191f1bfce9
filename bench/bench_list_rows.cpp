// The outbound-order print list: one page of 200 orders filled and painted,
// against a bare QTreeView over a QStandardItemModel with the same rows and
// columns (a check and six texts) measured in the same run. Each round
// replaces the page (the old rows really deleted), runs a real event loop
// and paints the viewport. Target: within 3x of the floor.

#include "PaintWait.h"
#include "QtBenchmarkMain.h"
#include "lists/Varo_Dlg_Print_Outbound.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_ListFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

constexpr int kRows = 200;

QJsonArray outboundPage()
{
    QJsonArray orders;
    for (int i = 0; i < kRows; ++i) {
        orders.append(QJsonObject{{"id", QString("H%1").arg(i)},
                                  {"number", QString("OB2026121300%1").arg(i, 3, 10, QLatin1Char('0'))},
                                  {"type", "EC_SHIPMENT"},
                                  {"freightOrderNumber", QString("SF%1").arg(7300000000LL + i)},
                                  {"isShiped", i % 3 == 0},
                                  {"carrierName", "顺丰速运"},
                                  {"customerName", "北岸家居旗舰店"}});
    }
    return orders;
}

// The floor: the same page in a bare model and view.
struct Floor
{
    QStandardItemModel model{0, 7};
    QTreeView view;

    Floor()
    {
        view.setModel(&model);
        view.setRootIsDecorated(false);
        // As the list's rows: one height for all (the stricter floor).
        view.setUniformRowHeights(true);
        view.resize(1280, 800);
        view.show();
    }
    // The same columns as `tree`, and as many rows in view as it shows.
    void match(QTreeWidget *tree)
    {
        int shown = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown += tree->visualItemRect(tree->topLevelItem(i)).intersects(tree->viewport()->rect()) ? 1 : 0;
        for (int c = 0; c < 7; ++c)
            view.header()->resizeSection(c, tree->header()->sectionSize(c));
        const int rowHeight = view.visualRect(model.index(0, 0)).height();
        view.resize(tree->viewport()->width() + view.width() - view.viewport()->width(),
                    shown * rowHeight + view.height() - view.viewport()->height());
    }
    void fill(const QJsonArray &orders)
    {
        model.removeRows(0, model.rowCount());
        for (const QJsonValue &value : orders) {
            const QJsonObject order = value.toObject();
            auto *check = new QStandardItem;
            check->setCheckable(true);
            check->setData(order.value("id").toString(), Qt::UserRole);
            check->setData(order, Qt::UserRole + 1);
            QList<QStandardItem *> row{check};
            for (const char *key : {"number", "type", "freightOrderNumber", "isShiped", "carrierName", "customerName"})
                row << new QStandardItem(order.value(QLatin1String(key)).toVariant().toString());
            model.appendRow(row);
        }
    }
};

void BM_OutboundPageOf200AgainstFloor(benchmark::State &state)
{
    TestRouterService service;
    service.start();
    varo::test::useTestService(service);
    service.setReply("api.warehouse.batch.find", RouterReply::result({}));
    Varo_Dlg_Print_Outbound dialog;
    dialog.setWindowState(Qt::WindowNoState);
    dialog.resize(1280, 800);
    dialog.show();
    auto *frame = dialog.findChild<Varo_ListFrame *>();
    QTreeWidget *tree = frame->tree();
    Floor floor;
    PaintWait listPainted(tree->viewport());
    PaintWait floorPainted(floor.view.viewport());
    const QJsonArray orders = outboundPage();
    // A first round of both, so that the floor can show as many rows as the
    // list does.
    for (const QJsonValue &order : orders)
        dialog.fillOutboundRow(tree, new QTreeWidgetItem(tree), OutboundHead(order.toObject()));
    listPainted.settle();
    floor.fill(orders);
    floorPainted.settle();
    floor.match(tree);

    double listSeconds = 0;
    double floorSeconds = 0;
    double listFill = 0; // of which filling the rows, before the loop runs
    double floorFill = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        frame->beginRows();
        for (const QJsonValue &order : orders)
            dialog.fillOutboundRow(tree, new QTreeWidgetItem(tree), OutboundHead(order.toObject()));
        frame->endRows();
        listFill += clock.nsecsElapsed() / 1e9;
        listPainted.settle();
        const double list = clock.nsecsElapsed() / 1e9;

        clock.restart();
        floor.fill(orders);
        floorFill += clock.nsecsElapsed() / 1e9;
        floorPainted.settle();
        const double bare = clock.nsecsElapsed() / 1e9;

        state.SetIterationTime(list);
        listSeconds += list;
        floorSeconds += bare;
    }
    if (tree->topLevelItemCount() != kRows || floor.model.rowCount() != kRows)
        state.SkipWithError("a page did not hold its 200 rows");
    const double rounds = double(state.iterations());
    state.counters["list_ms"] = listSeconds * 1000 / rounds;
    state.counters["floor_ms"] = floorSeconds * 1000 / rounds;
    state.counters["list_fill_ms"] = listFill * 1000 / rounds;
    state.counters["floor_fill_ms"] = floorFill * 1000 / rounds;
    state.counters["ratio"] = floorSeconds > 0 ? listSeconds / floorSeconds : 0;
}
BENCHMARK(BM_OutboundPageOf200AgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    return varo::bench::runQtBenchmarks<QApplication>(argc, argv);
}
