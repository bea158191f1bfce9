#include "picking/Varo_Dlg_LedSetting.h"

#include "ui_Varo_Dlg_LedSetting.h"

#include "picking/Varo_LedConfig.h"
#include "picking/WG_LED.h"
#include "service/Varo_Session.h"
#include "service/requests/PickingBoxFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WindowMode.h"

#include <QKeyEvent>
#include <QListWidgetItem>
#include <QTimer>
#include <climits>

// The paging pictures are in a resource file of the static core library,
// which must be registered by a call.
static void initLedSettingResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(paging);
        return true;
    }();
    Q_UNUSED(registered);
}

int pickingBoxPageCount(int pageSize)
{
    const int total = pickingBoxList.size();
    if (total == 0)
        return 1;
    if (pageSize == 0)
        pageSize = 10;
    if (pageSize < 0)
        return total / pageSize;
    // 64 bits: a page size near the int limit must not wrap the sum.
    return int((qint64(total) + pageSize - 1) / pageSize);
}

Varo_Dlg_LedSetting::Varo_Dlg_LedSetting(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_LedSetting)
{
    initLedSettingResources();
    ui->setupUi(this);
    // No number field here: an address a person typed as it opened goes
    // into the address with the keyboard, a scan back to the main window.
    new Varo_ScanHome(this);
    m_header = Varo_WindowMode::openStationWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    if (pickingBoxList.isEmpty()) {
        PickingBoxFindRequest request;
        request.setPageSize(0);
        const Varo_CallResult call =
            Varo_Call::run(request, QStringLiteral("正在查询波次墙..."), QStringLiteral("查询波次墙失败, 请稍候重试!"));
        if (call.ok()) {
            for (const QJsonValue &value : call.result)
                pickingBoxList.append(PickingBox(value.toObject()));
        }
    }

    ui->listWidget->clear();
    QTimer::singleShot(20, this, &Varo_Dlg_LedSetting::solt_init);
}

Varo_Dlg_LedSetting::~Varo_Dlg_LedSetting()
{
    delete ui;
}

int Varo_Dlg_LedSetting::pageSizeText() const
{
    return ui->lineEdit_unitPageCount->text().toInt(nullptr, 10);
}

int Varo_Dlg_LedSetting::currentPageText() const
{
    return ui->lineEdit_currentPage->text().toInt(nullptr, 10);
}

void Varo_Dlg_LedSetting::showPage(int pageSize, int page)
{
    saveRows();
    if (pageSize < 1)
        pageSize = 10;
    else if (pageSize > 200)
        pageSize = 200;
    const int total = pickingBoxList.size();
    const int pages = pickingBoxPageCount(pageSize);
    if (page < 1)
        page = 1;
    else if (page > pages)
        page = pages;

    ui->listWidget->clear();
    ui->lineEdit_unitPageCount->setText(QString::number(pageSize));
    ui->label_totalCount->setText(QString::number(total));
    ui->lineEdit_currentPage->setText(QString::number(page));
    ui->label_totalPage->setText(QString::number(pages));
    if (total == 0)
        return;

    for (int i = pageSize * (page - 1); i < pageSize * page && i < total; ++i) {
        const PickingBox box = pickingBoxList.at(i);
        auto *row = new WG_LED(this);
        row->setPickingBox(box);
        row->setLedEntry(LedConfigEntry(ledConfig[box.id()].toObject()));
        auto *item = new QListWidgetItem(ui->listWidget);
        item->setSizeHint(QSize(0, 50));
        ui->listWidget->setItemWidget(item, row);
    }
}

void Varo_Dlg_LedSetting::saveRows()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        auto *row = qobject_cast<WG_LED *>(ui->listWidget->itemWidget(ui->listWidget->item(i)));
        if (!row)
            continue;
        ledConfig[row->pickingBox().id()] = row->ledEntry().toJson();
    }
}

void Varo_Dlg_LedSetting::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        m_header->clickMainButton();
}

void Varo_Dlg_LedSetting::solt_init()
{
    showPage(10, 1);
    // It opens ready for the first box's address.
    if (auto *row = ui->listWidget->count() > 0 ? ui->listWidget->itemWidget(ui->listWidget->item(0)) : nullptr)
        row->setFocus(Qt::OtherFocusReason);
}

void Varo_Dlg_LedSetting::slot_btn_main_clicked()
{
    saveRows();
    if (!writeLedConfig()) {
        // The addresses stay in memory for this run; the operator learns that
        // the file on disk still holds the old ones.
        Varo_Call::showInfo(QStringLiteral("LED地址保存失败, 重启后将恢复为原来的设置!\n") + ledConfigWriteError());
    }
    done(0);
}

void Varo_Dlg_LedSetting::on_btn_first_clicked()
{
    showPage(pageSizeText(), 1);
}

void Varo_Dlg_LedSetting::on_btn_pre_clicked()
{
    // Bounded first: a typed extreme number must not overflow.
    showPage(pageSizeText(), qMax(currentPageText(), INT_MIN + 1) - 1);
}

void Varo_Dlg_LedSetting::on_btn_next_clicked()
{
    showPage(pageSizeText(), qMin(currentPageText(), INT_MAX - 1) + 1);
}

void Varo_Dlg_LedSetting::on_btn_last_clicked()
{
    const int pageSize = pageSizeText();
    showPage(pageSize, pickingBoxPageCount(pageSize));
}

void Varo_Dlg_LedSetting::on_lineEdit_unitPageCount_returnPressed()
{
    showPage(pageSizeText(), currentPageText());
}

void Varo_Dlg_LedSetting::on_lineEdit_currentPage_returnPressed()
{
    showPage(pageSizeText(), currentPageText());
}
