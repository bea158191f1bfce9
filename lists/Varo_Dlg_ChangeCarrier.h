#pragma once
// Moves freight orders to another carrier: one update per order that
// actually changes, in order, stopping at the first failure. With the number
// shown (one order, from a cell's context menu) the waybill number can be
// changed as well; an existing number is never cleared.

#include "service/records/FreightOrder.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

namespace Ui {
class Varo_Dlg_ChangeCarrier;
}

class Varo_Dlg_ChangeCarrier : public QDialog
{
    Q_OBJECT

public:
    Varo_Dlg_ChangeCarrier(const QList<FreightOrder> &records, bool showNumber, QWidget *parent = nullptr);
    ~Varo_Dlg_ChangeCarrier() override;

    // The chosen carrier's whole object (current combo item, role 256).
    QJsonObject chosenCarrier() const;
    // The number field, trimmed.
    QString number() const;
    // Ids of the orders whose update the service accepted in this run.
    QStringList updatedIds() const { return m_updated; }

private slots:
    void on_btn_change_clicked();
    void on_btn_cancel_clicked();

private:
    QList<FreightOrder> records;
    bool showNumber;
    Ui::Varo_Dlg_ChangeCarrier *ui;
    QStringList m_updated;
    // The orders this run changed, by id, as they now stand on the service.
    QHash<QString, FreightOrder> m_changed;
};
