// The waybill print list: one settled page of 200 freight orders (the old
// page's rows really gone, the new rows laid out and painted, events run in a
// real loop), against a floor measured in the same run: a bare QTreeView over
// a QStandardItemModel with the same rows and columns, badges and star drawn
// by a small delegate and the check from the check-state role. The list's
// target is a page within 3x of the floor. A second benchmark opens and closes
// the list and reports what each round leaves behind.

#include "PaintWait.h"
#include "QtBenchmarkMain.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "printing/Varo_PrintConfig.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/MoveHeaderTreeWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

constexpr int kRows = 200;
constexpr int kColumns = 18;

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

// The floor's status cell: three coloured badges and a star, painted.
class BadgeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 1)
            return;
        const int flags = index.data(Qt::UserRole + 2).toInt();
        QRect badge(option.rect.x(), option.rect.center().y() - 15, 30, 30);
        const QString captions[] = {QStringLiteral("快"), QStringLiteral("拣"), QStringLiteral("出")};
        for (int i = 0; i < 3; ++i) {
            painter->fillRect(badge, (flags >> i) & 1 ? QColor(47, 200, 105) : QColor(220, 69, 0));
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, captions[i]);
            badge.translate(40, 0);
        }
        painter->setPen(QColor(92, 92, 92));
        painter->drawText(badge, Qt::AlignCenter, (flags >> 3) & 1 ? QStringLiteral("★") : QStringLiteral("☆"));
    }
};

struct Floor
{
    QStandardItemModel model;
    QTreeView view;
    BadgeDelegate delegate;

    explicit Floor(const QSize &size)
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
        view.setStyleSheet(QStringLiteral("QTreeView::item{height:42px;}"));
        view.resize(size);
        view.show();
    }

    void fill(const QJsonArray &orders)
    {
        model.removeRows(0, model.rowCount());
        model.setColumnCount(kColumns);
        for (const QJsonValue &value : orders) {
            const QJsonObject order = value.toObject();
            QList<QStandardItem *> row;
            auto *check = new QStandardItem;
            check->setCheckable(true);
            check->setData(order, Qt::UserRole + 1);
            row << check;
            auto *status = new QStandardItem;
            status->setData(int(order.value("isPrinted").toBool()) | 2 | 8, Qt::UserRole + 2);
            row << status;
            const QString texts[] = {
                "青禾食品", order.value("shipToContactName").toString(), "member", "普通", "未出库",
                order.value("carrierName").toString(), order.value("shopName").toString(),
                order.value("storeHouseName").toString(), "电子面单", order.value("platOrderNumber").toString(),
                order.value("number").toString(), order.value("batchNumber").toString(),
                order.value("sourceNumber").toString(), "DD1,DD2", "销售出库", "OB-0,OB-1"};
            for (const QString &text : texts) {
                auto *cell = new QStandardItem(text);
                cell->setToolTip(text);
                row << cell;
            }
            model.appendRow(row);
        }
    }
};

// What the list needs around it: the local service (answering the batch
// query of its opening) and a working folder of its own for its files.
struct ListSurroundings
{
    TestRouterService service;
    QTemporaryDir dir;

    ListSurroundings()
    {
        service.start();
        varo::test::useTestService(service);
        service.setReply("api.warehouse.batch.find", RouterReply::result({}));
        QDir::setCurrent(dir.path());
        loadPrintConfig();
    }
    ~ListSurroundings() { QDir::setCurrent(QDir::tempPath()); }
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_SettledPageOf200(benchmark::State &state)
{
    const ListSurroundings surroundings;
    const QJsonArray orders = page(kRows);
    double listMs = 0;
    double floorMs = 0;
    {
        Varo_Dlg_Print_Freight dialog;
        QTreeWidget *tree = dialog.findChild<MoveHeaderTreeWidget *>()->treeWidget();
        PaintWait listPainted(tree->viewport());
        listPainted.settle();
        Floor floor(tree->size());
        PaintWait floorPainted(floor.view.viewport());
        floorPainted.settle();

        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            dialog.fillRows(orders); // in place of the page before
            listPainted.settle();
            listMs += msSince(timer);

            timer.restart();
            floor.fill(orders);
            floorPainted.settle();
            floorMs += msSince(timer);
        }
    }
    const double rounds = double(state.iterations());
    state.counters["list_ms"] = listMs / rounds;
    state.counters["floor_ms"] = floorMs / rounds;
    state.counters["ratio"] = floorMs > 0 ? listMs / floorMs : 0;
    std::printf("settled page of %d rows: list %.2f ms, model/view floor %.2f ms, ratio %.1fx\n", kRows,
                listMs / rounds, floorMs / rounds, floorMs > 0 ? listMs / floorMs : 0.0);
}
BENCHMARK(BM_SettledPageOf200)->Unit(benchmark::kMillisecond)->Iterations(10);

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
}

// Opens the list, fills a page, closes and destroys it, with the event loop
// run between rounds; counts the widgets and the memory each round leaves.
void BM_OpenAndCloseList(benchmark::State &state)
{
    const ListSurroundings surroundings;
    const QJsonArray orders = page(kRows);
    auto round = [&] {
        {
            Varo_Dlg_Print_Freight dialog;
            dialog.fillRows(orders);
            PaintWait(dialog.findChild<MoveHeaderTreeWidget *>()->treeWidget()->viewport()).settle();
            dialog.close();
        }
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The first rounds load fonts, style sheets and pictures once.
    for (int i = 0; i < 3; ++i)
        round();
    const int widgetsBefore = QApplication::allWidgets().size();
    const long kbBefore = residentKb();
    for (auto _ : state)
        round();
    const double rounds = double(state.iterations());
    state.counters["widgets_left_per_round"] = double(QApplication::allWidgets().size() - widgetsBefore) / rounds;
    state.counters["kb_per_round"] = double(residentKb() - kbBefore) / rounds;
    std::printf("open/close %d rounds: %d widgets left, resident memory %+ld kB\n", int(state.iterations()),
                QApplication::allWidgets().size() - widgetsBefore, residentKb() - kbBefore);
}
BENCHMARK(BM_OpenAndCloseList)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The rows' debug log lines are dropped: the figure is the list's own work.
int main(int argc, char **argv)
{
    return varo::bench::runQtBenchmarks<QApplication>(argc, argv);
}
