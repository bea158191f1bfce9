#include "stations/Varo_Dlg_Scan_Info.h"

#include "service/Varo_Helpers.h"
#include "service/requests/OrderByConditionFindRequest.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "ui_Varo_Dlg_Scan_Info.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QListWidget>

namespace {

const char kCellStyle[] = "QLabel{font:12pt \"微软雅黑\";color:rgb(0, 0, 0);}";
const int kMaxPageSize = 200;

// Whole decimal numbers only; anything else reads as 0.
int numberIn(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

Varo_Dlg_Scan_Info::Varo_Dlg_Scan_Info(const QString &flowStep, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Scan_Info)
{
    ui->setupUi(this);
    setProperty("flowStep", flowStep);
    // The back button ends the list with 0.
    m_frame = new Varo_StationFrame(this, ui->vl_main, 0);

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

    ui->treeWidget->clear();
    findFirstPage();
}

Varo_Dlg_Scan_Info::~Varo_Dlg_Scan_Info()
{
    delete ui;
}

int Varo_Dlg_Scan_Info::currentPage() const
{
    return numberIn(ui->lineEdit_pageNumber->text());
}

int Varo_Dlg_Scan_Info::pageSize() const
{
    return numberIn(ui->lineEdit_pageCount->text());
}

int Varo_Dlg_Scan_Info::lastPage() const
{
    return Varo_Helpers::totalPages(numberIn(ui->label_totalCount->text()), pageSize());
}

void Varo_Dlg_Scan_Info::findByPage(int page)
{
    // A refused page size leaves the list as it was.
    const int size = pageSize();
    if (size > kMaxPageSize) {
        Varo_Call::showInfo(QStringLiteral("每页单据数量最多为200张,请重新设置!"));
        return;
    }
    if (size < 1) {
        Varo_Call::showInfo(QStringLiteral("每页单据数量最少为1张,请重新设置!"));
        return;
    }
    // Only pages of the list are asked for.
    page = qBound(1, page, qMax(1, lastPage()));

    OrderByConditionFindRequest request;
    request.setFlowType(property("flowStep").toString());
    request.setSearchType(false);
    request.setPageSize(size);
    request.setPageNumber(page);
    Varo_Call::Options options;
    options.tellFailure = false;
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("正在查询未扫描的物流单..."), QString(), options);
    ui->treeWidget->clear();
    if (!call.ok()) {
        // The service's own text alone; a fixed text when it sent none.
        Varo_Call::showInfo(Varo_Call::errorText(QStringLiteral("查询未处理的物流单失败"), call));
        activateWindow();
        return;
    }

    ui->lineEdit_pageNumber->setText(QString::number(page));
    const int total = call.reply.value(QStringLiteral("totalCount")).toInt();
    ui->label_totalCount->setText(QString::number(total));
    ui->label_pageTotalNumber->setText(QString::number(total < 1 ? 1 : Varo_Helpers::totalPages(total, pageSize())));
    const QJsonArray rows = call.reply.value(QStringLiteral("result")).toArray();
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTreeWidgetItem;
        ui->treeWidget->addTopLevelItem(item);
        fillRow(ui->treeWidget, item, rows.at(i).toObject());
        item->setText(0, QString::number((currentPage() - 1) * pageSize() + i + 1));
    }
}

void Varo_Dlg_Scan_Info::fillRow(QTreeWidget *tree, QTreeWidgetItem *item, const QJsonObject &json)
{
    item->setData(0, Qt::UserRole + 1, json);
    QFont font = tree->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QString style = QLatin1String(kCellStyle);
    QHeaderView *header = tree->header();
    tree->setItemWidget(item, 1,
                        Varo_WidgetHelpers::makeCellLabelWithFont(item, json.value(QStringLiteral("number")).toString(),
                                                                  font, alignment, style, header->sectionSize(1), this,
                                                                  nullptr));
    tree->setItemWidget(
        item, 2,
        Varo_WidgetHelpers::makeCellLabelWithFont(item, json.value(QStringLiteral("carrierName")).toString(), font,
                                                  alignment, style, header->sectionSize(2), this, nullptr));
    QStringList numbers;
    for (const QJsonValue &number : json.value(QStringLiteral("outboundNumbers")).toArray())
        numbers.append(number.toString());
    if (!numbers.isEmpty())
        tree->setItemWidget(item, 3, makeNumberListCell(numbers));
}

QListWidget *Varo_Dlg_Scan_Info::makeNumberListCell(const QStringList &numbers)
{
    auto *list = new QListWidget;
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget{padding-left:1px;}"
                                       "QListWidget::item{height:40px;border-bottom:1px solid #dcdcdc;"
                                       "font:14px \"微软雅黑\";}"));
    for (const QString &number : numbers) {
        auto *entry = new QListWidgetItem(list);
        entry->setSizeHint(QSize(0, 40));
        auto *label = new LabelClicked;
        label->setText(number);
        label->setFocusPolicy(Qt::NoFocus);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QLatin1String(kCellStyle));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        list->setItemWidget(entry, label);
    }
    list->setFixedHeight(40 * numbers.size() + numbers.size());
    return list;
}

void Varo_Dlg_Scan_Info::findFirstPage()
{
    findByPage(1);
}

void Varo_Dlg_Scan_Info::on_btn_first_clicked()
{
    if (currentPage() != 1)
        findByPage(1);
}

void Varo_Dlg_Scan_Info::on_btn_previous_clicked()
{
    const int c = currentPage();
    if (c >= 2)
        findByPage(qMin(c - 1, lastPage()));
}

void Varo_Dlg_Scan_Info::on_btn_next_clicked()
{
    const int c = currentPage();
    if (c < numberIn(ui->label_pageTotalNumber->text()))
        findByPage(qMin(c + 1, lastPage()));
}

void Varo_Dlg_Scan_Info::on_btn_end_clicked()
{
    const int last = lastPage();
    if (last != currentPage())
        findByPage(last);
}

void Varo_Dlg_Scan_Info::on_lineEdit_pageCount_returnPressed()
{
    findByPage(qMin(currentPage(), lastPage()));
}

void Varo_Dlg_Scan_Info::on_lineEdit_pageNumber_returnPressed()
{
    findByPage(qMin(currentPage(), lastPage()));
}
