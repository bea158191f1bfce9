#include "picking/Varo_Dlg_Pick_Confirm.h"

#include "ui_Varo_Dlg_Pick_Confirm.h"

#include "picking/Varo_PickingConfirm.h"
#include "picking/Varo_PickingResources.h"
#include "printing/Varo_PrintConfig.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"

#include <QKeyEvent>
#include <QPointer>

Varo_Dlg_Pick_Confirm::Varo_Dlg_Pick_Confirm(const QString &notApprovedCount, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Pick_Confirm_Class)
{
    initPickingResources();
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    m_frame->setCountDisplay(ui->lbl_count, notApprovedCount, NotApproveCountPickingRequest());
    m_frame->setUpBatch(ui->btn_batchCommit, ui->stackedWidget, ui->verticalLayout_list, isPickBatchCommit,
                        setPickBatchCommit);
    // Every opening stores the mode, so the setting is in the file from the
    // first opening on.
    if (!setPickBatchCommit(ui->btn_batchCommit->isChecked()))
        qWarning("Pick batch mode not saved to print.config");
    m_frame->setScanField(ui->ledt_picking_number, [this](const QString &number) { confirmOne(number); });
    m_frame->setCommitAll([this](const QStringList &numbers) { return confirmPickingNumbers(numbers); },
                          QStringLiteral("请先添加要拣货的物流单!"), nullptr);
    ui->ledt_picking_number->setFocus();
}

Varo_Dlg_Pick_Confirm::~Varo_Dlg_Pick_Confirm()
{
    delete ui;
}

void Varo_Dlg_Pick_Confirm::keyPressEvent(QKeyEvent *event)
{
    m_frame->handleKey(event);
}

void Varo_Dlg_Pick_Confirm::confirmOne(const QString &number)
{
    QPointer<Varo_Dlg_Pick_Confirm> self(this);
    confirmPickingNumbers(QStringList{number});
    // Accepted or refused, the number was answered; one scanned meanwhile stays.
    if (self)
        m_frame->clearScan(number);
}

bool Varo_Dlg_Pick_Confirm::confirmPickingNumbers(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return false;
    PickingByNumbersConfirmRequest request;
    request.setNumbers(numbers);
    QPointer<Varo_Dlg_Pick_Confirm> self(this);
    if (!runPickingConfirmation(this, request, QStringLiteral("拣货单确认中..."), QStringLiteral("拣货单确认失败!"),
                                QStringLiteral("拣货单确认完成!"), Varo_Call::numbersText(numbers))) {
        // Refused, and told: the entry is emptied for the next scan (a
        // batch keeps its numbers in the list for the next commit). Also
        // when the station went while the call waited.
        if (self)
            m_frame->clearScan();
        return false;
    }
    m_frame->refreshCount();
    return true;
}
