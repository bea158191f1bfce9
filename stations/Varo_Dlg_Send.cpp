#include "stations/Varo_Dlg_Send.h"

#include "ui_Varo_Dlg_Send.h"

#include "printing/Varo_PrintConfig.h"
#include "service/records/FreightOrder.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "stations/Varo_Dlg_Outbound_Detail.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_ScanPass.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"

#include <QKeyEvent>

namespace {

// The station's words for a waybill it could not look up, in both modes.
QString queryFailure(const QString &number)
{
    // The number is outside text: joined, never used as a format.
    return QStringLiteral("查询物流单[") + number + QStringLiteral("]失败! ");
}

} // namespace

Varo_Dlg_Send::Varo_Dlg_Send(const QString &notShippedCount, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Send_Class)
{
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    m_frame->setCountDisplay(ui->btn_count, notShippedCount, NotShipCountOutboundRequest());
    Varo_StationFrame::styleSwitch(ui->btn_is_actualOutbound);
    ui->btn_is_actualOutbound->setChecked(false);
    m_frame->setUpBatch(ui->btn_batchCommit, ui->stackedWidget, ui->verticalLayout_list, isSendBatchCommit,
                        setSendBatchCommit);
    // The two modes exclude each other.
    connect(m_frame, &Varo_StationFrame::batchModeChanged, this, [this](bool on) {
        if (on)
            ui->btn_is_actualOutbound->setChecked(false);
    });
    m_frame->setScanField(ui->ledt_freight_number, [this](const QString &number) { sendScanned(number); });
    m_frame->setCommit([this](const QString &number) { return shipFreightOrder(number); },
                       QStringLiteral("请先添加要发货的物流单!"),
                       [this](bool) {
                           m_frame->refreshCount();
                           // The next scan goes to the field again.
                           activateWindow();
                           ui->ledt_freight_number->setFocus();
                       });
    ui->ledt_freight_number->setFocus();
}

Varo_Dlg_Send::~Varo_Dlg_Send()
{
    delete ui;
}

void Varo_Dlg_Send::keyPressEvent(QKeyEvent *event)
{
    m_frame->handleKey(event);
}

void Varo_Dlg_Send::on_btn_is_actualOutbound_clicked()
{
    // Turned on, batch mode goes off as if its switch had been clicked.
    if (ui->btn_is_actualOutbound->isChecked() && ui->btn_batchCommit->isChecked())
        ui->btn_batchCommit->click();
}

void Varo_Dlg_Send::sendScanned(const QString &number)
{
    if (!ui->btn_is_actualOutbound->isChecked()) {
        if (shipFreightOrder(number))
            m_frame->refreshCount();
        return;
    }
    bool answered = false;
    const QVector<OutboundHead> heads = Varo_Dlg_Outbound_Detail::findOutboundByFreightNumber(number, &answered);
    if (heads.isEmpty()) {
        if (answered)
            Varo_StationFrame::tellNotFound(queryFailure(number), number);
        m_frame->clearScan(number);
        return;
    }
    {
        Varo_Dlg_Outbound_Detail detail(number, heads, nullptr);
        detail.exec();
    }
    m_frame->refreshCount();
    m_frame->clearScan(number);
    activateWindow();
}

// Query, weighed, not yet shipped, refund hold, ship: the first that fails speaks.
bool Varo_Dlg_Send::shipFreightOrder(const QString &number)
{
    if (number.isEmpty())
        return false;
    FreightOrderFindRequest request;
    request.setIsNeedAllOutbound(false);
    request.setIsNeedAllPicking(false);
    request.setFreightOrderNumber(number);
    const QString failure = queryFailure(number);
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    quiet.number = number;
    const Varo_CallResult found = Varo_Call::run(request, QStringLiteral("物流单查询中..."), failure, quiet);
    if (!found.ok() || found.result.isEmpty()) {
        if (found.ok())
            Varo_StationFrame::tellNotFound(failure, number);
        else // every message the service sent, one per line
            Varo_Call::showInfo(Varo_Call::failureMessage(failure, found.code, Varo_ScanPass::serviceMessages(found),
                                                          found.cause, number));
        // A lookup left in doubt keeps its waybill named, as a ship does.
        if (found.outcomeUnknown() && !m_frame->isBatchMode())
            m_frame->holdScan(number);
        else
            m_frame->clearScan(number);
        return false;
    }
    const FreightOrder order(found.result.at(0).toObject());
    if (order.id().isEmpty()) {
        Varo_Call::showInfo(Varo_Call::unusableReplyText(failure));
        m_frame->clearScan(number);
        return false;
    }
    if (!(order.hasIsWeighted() && order.isWeighted())) {
        Varo_Call::showInfo(QStringLiteral("发货失败, 物流单[") + number + QStringLiteral("]未称重!"));
        m_frame->keepScan();
        return false;
    }
    if (order.isShipped()) {
        Varo_Call::showInfo(QStringLiteral("发货失败, 物流单[") + number + QStringLiteral("]已发货!"));
        m_frame->keepScan();
        return false;
    }
    if (order.isReturnChanged() && Varo_Call::ask(QStringLiteral("该单为退款单,是否拦截?"))) {
        // A held order is not shipped.
        if (Varo_ScanPass::holdWaybill(number, QStringLiteral("正在拦截......"), true))
            m_frame->clearScan(number);
        else
            m_frame->keepScan();
        return false;
    }
    PassOutboundShipRequest ship;
    ship.setFeightOrderNumber(number);
    const Varo_CallResult shipped = Varo_Call::run(ship, QStringLiteral("发货中..."), QString(), quiet);
    if (!shipped.ok()) {
        // The service's own messages alone, or the step, the cause and the code.
        Varo_Call::showInfo(Varo_Call::errorText(QStringLiteral("发货失败!"), shipped.code,
                                                 Varo_ScanPass::serviceMessages(shipped), shipped.cause, number));
        // Perhaps shipped: the waybill stays named in the field until the
        // operator has checked it (a batch keeps it in its list).
        if (shipped.outcomeUnknown() && !m_frame->isBatchMode())
            m_frame->holdScan(number);
        else
            m_frame->clearScan(number);
        return false;
    }
    m_frame->playSuccess();
    m_frame->clearScan(number);
    return true;
}

void Varo_Dlg_Send::on_btn_count_clicked()
{
    if (ui->btn_count->text() == QLatin1String("0"))
        return;
    {
        Varo_Dlg_Scan_Info list(QStringLiteral("SHIPPING"), nullptr);
        list.exec();
    }
    activateWindow();
}
