/*
 * Runs the scan station. A waybill number entered in the field is looked up with
 * Varo_ScanPass::queryScan. With skip-scan on, it is passed or held at once; otherwise the
 * service's refusal is shown, or a Varo_Dlg_Scan_Detail dialog lets the operator check the parcel.
 * In batch mode the collected numbers each go through passOne. The station frame owns key
 * handling, the scan field, the batch page and the not-scanned count badge, which is refreshed
 * after each handled scan.
 */
#include "stations/Varo_Dlg_Scan.h"

#include "ui_Varo_Dlg_Scan.h"

#include "printing/Varo_PrintConfig.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "stations/Varo_Dlg_Scan_Detail.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_ScanPass.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"

#include <QKeyEvent>

Varo_Dlg_Scan::Varo_Dlg_Scan(const QString &notScannedCount, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Scan_Class)
{
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    m_frame->setCountDisplay(ui->btn_count, notScannedCount, NotScanCountOutboundRequest());
    Varo_StationFrame::styleSwitch(ui->btn_skipScan);
    // The switch starts from the stored skip-scan setting, which scanFreightOrder reads again on
    // every scan.
    ui->btn_skipScan->setChecked(isSkipScan());
    m_frame->setUpBatch(ui->btn_batchCommit, ui->stackedWidget, ui->verticalLayout_list, isScanBatchCommit,
                        setScanBatchCommit);
    m_frame->setScanField(ui->ledt_freight_order_number, [this](const QString &number) { scanFreightOrder(number); });
    // Each collected number goes through passOne. The count is refreshed only when the frame hands
    // the final callback true.
    m_frame->setCommit([this](const QString &number) { return passOne(number); },
                       QStringLiteral("请先添加要扫描的物流单!"),
                       [this](bool allPassed) {
                           if (allPassed)
                               m_frame->refreshCount();
                       });
    ui->ledt_freight_order_number->setFocus();
}

Varo_Dlg_Scan::~Varo_Dlg_Scan()
{
    delete ui;
}

void Varo_Dlg_Scan::keyPressEvent(QKeyEvent *event)
{
    m_frame->handleKey(event);
}

void Varo_Dlg_Scan::scanFreightOrder(const QString &waybillNumber)
{
    const QVector<OutboundHead> orders = Varo_ScanPass::queryScan(waybillNumber);
    // No orders leaves nothing to pass, so the field is cleared without refreshing the count.
    if (orders.isEmpty()) {
        m_frame->clearScan(waybillNumber);
        return;
    }
    // This is read per scan, so flipping the switch takes effect on the next waybill.
    if (isSkipScan()) {
        Varo_ScanPass::passOrHold(waybillNumber, orders);
    } else if (const QString refusal = Varo_Dlg_Scan_Detail::refusal(orders); !refusal.isEmpty()) {
        // Refused by what the service told of it: the number stays, selected.
        Varo_Call::showInfo(refusal);
        m_frame->keepScan();
        return;
    } else {
        // The dialog is modal with no parent, and its result is not read: the count is refreshed
        // and the field cleared either way.
        Varo_Dlg_Scan_Detail detail(waybillNumber, orders, nullptr);
        detail.exec();
    }
    m_frame->refreshCount();
    m_frame->clearScan(waybillNumber);
    activateWindow();
}

// Batch commit always passes directly, whatever skip-scan says.
bool Varo_Dlg_Scan::passOne(const QString &waybillNumber)
{
    const QVector<OutboundHead> orders = Varo_ScanPass::queryScan(waybillNumber);
    return !orders.isEmpty() && Varo_ScanPass::passOrHold(waybillNumber, orders);
}

void Varo_Dlg_Scan::on_btn_skipScan_clicked()
{
    const bool on = ui->btn_skipScan->isChecked();
    // A failed save only warns; the switch keeps its clicked state. The batch switch and its label
    // are shown only while skip-scan is on.
    if (!setSkipScan(on))
        Varo_Call::showInfo(Varo_Call::settingsNotSavedText());
    ui->btn_batchCommit->setVisible(on);
    ui->label_batchCommit->setVisible(on);
}

void Varo_Dlg_Scan::on_btn_count_clicked()
{
    // A badge reading "0" opens no list.
    if (ui->btn_count->text() == QLatin1String("0"))
        return;
    {
        Varo_Dlg_Scan_Info list(QStringLiteral("SCAN"), nullptr);
        list.exec();
    }
    activateWindow();
}
