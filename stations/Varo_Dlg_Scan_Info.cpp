#include "stations/Varo_Dlg_Scan_Info.h"

#include "service/requests/OrderByConditionFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ListFrame.h"
#include "ui_Varo_Dlg_Scan_Info.h"

#include <QHeaderView>
#include <QJsonArray>

namespace {

// Each outbound number in a band of its own: 40 pixels and a 1-pixel rule.
constexpr int kNumberBand = 41;

} // namespace

Varo_Dlg_Scan_Info::Varo_Dlg_Scan_Info(const QString &flowStep, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Scan_Info)
{
    ui->setupUi(this);
    setProperty("flowStep", flowStep);
    Varo_ListFrame::Widgets widgets;
    widgets.mainLayout = ui->vl_main;
    widgets.tree = ui->treeWidget;
    widgets.pageSize = ui->lineEdit_pageCount;
    widgets.pageNumber = ui->lineEdit_pageNumber;
    widgets.totalCount = ui->label_totalCount;
    widgets.pageCount = ui->label_pageTotalNumber;
    widgets.first = ui->btn_first;
    widgets.previous = ui->btn_previous;
    widgets.next = ui->btn_next;
    widgets.last = ui->btn_end;
    m_frame = new Varo_ListFrame(this, widgets, SLOT(slot_btn_main_clicked()));
    m_frame->pages().setPageCountText([](int pages) { return QString::number(pages); });
    // A failed query leaves the page bar as it was; first and last ask
    // nothing when that page is shown.
    m_frame->pages().setKeepFieldsOnFailure(true);
    m_frame->setSkipShownPage(true);
    m_frame->setQuery([this](int page, int pageSize) { return findByPage(page, pageSize); });
    // Read-only: a click on a cell selects no row, its text can be selected.
    m_frame->rows()->setClickSelectsRow(false);
    m_frame->rows()->setUniformRowHeights(false);

    ui->lineEdit_pageCount->setText(QStringLiteral("10"));
    ui->label_totalCount->setText(QStringLiteral("0"));
    ui->lineEdit_pageNumber->setText(QStringLiteral("1"));
    ui->label_pageTotalNumber->setText(QStringLiteral("1"));

    QHeaderView *header = ui->treeWidget->header();
    header->setStretchLastSection(true);
    header->resizeSection(0, 80);
    header->resizeSection(1, 250);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->resizeSection(2, 200);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setSectionResizeMode(3, QHeaderView::Stretch);

    findFirstPage();
}

Varo_Dlg_Scan_Info::~Varo_Dlg_Scan_Info()
{
    delete ui;
}

void Varo_Dlg_Scan_Info::findFirstPage()
{
    m_frame->pages().goTo(1);
}

void Varo_Dlg_Scan_Info::slot_btn_main_clicked()
{
    done(0);
}

int Varo_Dlg_Scan_Info::findByPage(int page, int pageSize)
{
    OrderByConditionFindRequest request;
    request.setFlowType(property("flowStep").toString());
    request.setSearchType(false);
    request.setPageSize(pageSize);
    request.setPageNumber(page);
    Varo_Call::Options options;
    options.tellFailure = false;
    // A page whose rows come in no list is told, as every paged list tells it.
    options.result = Varo_Call::Options::ListOrNothing;
    m_frame->beginRows();
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("正在查询未扫描的物流单..."), QString(), options);
    if (!call.ok()) {
        // The service's own text alone; a fixed text when it sent none.
        Varo_Call::showInfo(Varo_Call::errorText(QStringLiteral("查询未处理的物流单失败"), call));
        activateWindow();
        return -1;
    }
    const QJsonArray rows = Varo_PagedList::pageRows(call.result, pageSize);
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        fillRow(ui->treeWidget, item, rows.at(i).toObject());
        item->setText(0, QString::number((page - 1) * pageSize + i + 1));
    }
    m_frame->endRows();
    return Varo_ListFrame::totalCount(call);
}

void Varo_Dlg_Scan_Info::fillRow(QTreeWidget *, QTreeWidgetItem *item, const QJsonObject &json)
{
    item->setData(0, Varo_ListRole::Record, json);
    Varo_ListRows::setCells(
        item, 1,
        {json.value(QStringLiteral("number")).toString(), json.value(QStringLiteral("carrierName")).toString()});
    QStringList numbers;
    for (const QJsonValue &number : json.value(QStringLiteral("outboundNumbers")).toArray())
        numbers.append(number.toString());
    if (!numbers.isEmpty())
        Varo_ListRows::setBands(item, 3, numbers, kNumberBand);
}
