#include "printing/Varo_Dlg_Setting.h"

#include "printing/PrinterPort.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Wg_CarrierPrint.h"
#include "service/Varo_Session.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"
#include "ui_Varo_Dlg_Setting.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QListWidgetItem>

namespace {

// The stored text as it is ("无" included). Looked up the way the store's
// getters do, so a missing key is added as null.
QString storedText(const QString &key)
{
    const QJsonValue value = printConfig[key];
    return value.isString() ? value.toString() : QString();
}

} // namespace

Varo_Dlg_Setting::Varo_Dlg_Setting(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Setting_Class)
{
    ui->setupUi(this);
    // No number field here: a person's keys typed as it opened pick in the
    // list with the keyboard, a scan goes back to the main window.
    new Varo_ScanHome(this);

    m_header = Varo_WindowMode::openStationWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    ui->combx_SF->clear();
    ui->combx_SF->addItems({sfWaybillTwoPart, sfWaybillThreePart, sfWaybillThreePartGoods});
    Varo_WidgetHelpers::selectExactly(ui->combx_SF, storedText(PrintConfigKey::sfWaybill));

    const QList<QPair<QComboBox *, QString>> documentPrinters = {
        {ui->combx_pickOrder, PrintConfigKey::pickOrder},
        {ui->combx_outboundOrder, PrintConfigKey::outboundOrder},
        {ui->combx_putawayOrder, PrintConfigKey::putawayOrder},
        {ui->combx_outboundOrderLabel, PrintConfigKey::outboundOrderLabel},
    };
    const QStringList printers = printerChoices();
    for (const auto &entry : documentPrinters) {
        entry.first->clear();
        entry.first->addItems(printers);
        // A printer the system no longer reports matches no item and leaves "无".
        Varo_WidgetHelpers::selectExactly(entry.first, storedText(entry.second));
    }

    const QJsonObject carrierPrinters = printConfig[PrintConfigKey::freightOrder].toObject();
    const QList<Carrier> carriers = carrierList;
    ui->listWidget_freightOrder->clear();
    for (const Carrier &carrier : carriers) {
        auto *row = new Wg_CarrierPrint(printers, ui->listWidget_freightOrder);
        row->setCarrier(carrier);
        const QJsonValue stored = carrierPrinters.value(carrier.id());
        row->setPrinter(stored.isString() ? stored.toString() : QString());
        auto *item = new QListWidgetItem(ui->listWidget_freightOrder);
        ui->listWidget_freightOrder->setItemWidget(item, row);
    }

    ui->combx_outboundOrder_paperType->clear();
    ui->combx_outboundOrder_paperType->addItems(
        {paperTypeA4, paperTypeThermal58, paperTypeThermal80, paperTypeThermal102});
    if (edition == Edition::Duranza)
        ui->combx_outboundOrder_paperType->setEnabled(false);
    const QString paperType = storedText(PrintConfigKey::outboundPaperType);
    if (!paperType.isEmpty())
        Varo_WidgetHelpers::selectExactly(ui->combx_outboundOrder_paperType, paperType);
}

Varo_Dlg_Setting::~Varo_Dlg_Setting()
{
    delete ui;
}

QStringList Varo_Dlg_Setting::printerChoices()
{
    return QStringList{noPrinterText} + PrinterPort::printerNames();
}

void Varo_Dlg_Setting::reject()
{
    m_header->clickMainButton();
}

void Varo_Dlg_Setting::keyPressEvent(QKeyEvent *event)
{
    // Only Escape leaves; Enter and Return must not end the dialog.
    if (event->key() == Qt::Key_Escape)
        m_header->clickMainButton();
}

void Varo_Dlg_Setting::slot_btn_main_clicked()
{
    printConfig[PrintConfigKey::sfWaybill] = ui->combx_SF->currentText();
    printConfig[PrintConfigKey::pickOrder] = ui->combx_pickOrder->currentText();
    printConfig[PrintConfigKey::outboundOrder] = ui->combx_outboundOrder->currentText();
    printConfig[PrintConfigKey::putawayOrder] = ui->combx_putawayOrder->currentText();
    printConfig[PrintConfigKey::outboundOrderLabel] = ui->combx_outboundOrderLabel->currentText();
    printConfig[PrintConfigKey::outboundPaperType] = ui->combx_outboundOrder_paperType->currentText();

    // Rebuilt from the rows, so carriers no longer listed drop out.
    QJsonObject carrierPrinters;
    for (int i = 0; i < ui->listWidget_freightOrder->count(); ++i) {
        const auto *row = qobject_cast<Wg_CarrierPrint *>(
            ui->listWidget_freightOrder->itemWidget(ui->listWidget_freightOrder->item(i)));
        if (row)
            carrierPrinters.insert(row->carrier().id(), row->printer());
    }
    printConfig[PrintConfigKey::freightOrder] = carrierPrinters;

    // A failed save keeps the values in memory; the store logs why.
    if (!savePrintConfig())
        Varo_Call::showInfo(Varo_Call::settingsNotSavedText(), this);
    done(0);
}
