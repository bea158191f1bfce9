#pragma once
// One row of the settings dialog's carrier list: the carrier's name and the
// printer its waybills go to.

#include "service/records/Carrier.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class Wg_CarrierPrint_Class;
}

class Wg_CarrierPrint : public QWidget
{
    Q_OBJECT

public:
    // The printer combo offers the dialog's choices: "无" and the printers
    // the system reported when the dialog was built.
    Wg_CarrierPrint(const QStringList &printerChoices, QWidget *parent);
    ~Wg_CarrierPrint() override;

    void setCarrier(const Carrier &carrier);
    Carrier carrier() const;

    // Selects the printer of exactly this name (case counts); an unknown name
    // leaves the selection as it is.
    void setPrinter(const QString &printerName);
    QString printer() const;

private:
    Ui::Wg_CarrierPrint_Class *ui;
    Carrier m_carrier;
};
