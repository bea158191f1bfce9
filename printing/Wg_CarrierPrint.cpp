#include "printing/Wg_CarrierPrint.h"

#include "widgets/Varo_WidgetHelpers.h"
#include "ui_Wg_CarrierPrint.h"

// Hosts one carrier's row: the generated form supplies a carrier label and a printer combo filled
// from the dialog's choices.
Wg_CarrierPrint::Wg_CarrierPrint(const QStringList &printerChoices, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Wg_CarrierPrint_Class)
{
    ui->setupUi(this);
    Varo_WidgetHelpers::showTextsAsWritten(this);
    ui->combx_printer->addItems(printerChoices);
}

Wg_CarrierPrint::~Wg_CarrierPrint()
{
    // The form object is owned by this widget and freed here.
    delete ui;
}

void Wg_CarrierPrint::setCarrier(const Carrier &carrier)
{
    // Keeps a copy so that carrier() returns the whole record and not only the name shown.
    m_carrier = carrier;
    ui->lbl_carrier->setText(carrier.name());
}

Carrier Wg_CarrierPrint::carrier() const
{
    return m_carrier;
}

void Wg_CarrierPrint::setPrinter(const QString &printerName)
{
    Varo_WidgetHelpers::selectExactly(ui->combx_printer, printerName);
}

QString Wg_CarrierPrint::printer() const
{
    // Returns the combo's text, which may be the dialog's "无" choice when no printer is chosen.
    return ui->combx_printer->currentText();
}
