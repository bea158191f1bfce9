#pragma once
// The weighing station: a scanned waybill number is looked up and shown with
// its outbound orders, receiver and standard weight; the weight typed from
// the scale (grams) is checked against the warehouse's tolerance, a refunded
// waybill is offered for a hold, and the weight is sent. Only the waybill that
// was looked up is weighed: changing the number discards it. The badge shows
// how many waybills wait to be weighed and opens their list.

#include "service/records/FreightOrder.h"

#include <QDialog>
#include <QString>

class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Weigh_Class;
}

class Varo_Dlg_Weigh : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Weigh(const QString &notWeighedCount, QWidget *parent = nullptr);
    ~Varo_Dlg_Weigh() override;

    Varo_StationFrame *frame() const { return m_frame; }
    int weightTolerance() const { return m_tolerance; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_btn_confirm_clicked();
    void on_ledt_package_weight_returnPressed();
    void on_ledt_freight_number_textChanged(const QString &text);
    void on_ledt_package_weight_textChanged(const QString &text);
    void on_btn_count_clicked();

private:
    // Clear: done with the parcel. Keep: the fields stay for another try,
    // the number (or, KeepWeight, the weight) being what to correct.
    // Refused: done with the parcel, its number left selected to name it.
    enum class Outcome { Keep, KeepWeight, Refused, Clear };

    // Checks and weighs the parcel; runs inside a Work.
    void confirm(const QString &number, const QString &typedWeight);

    bool queryWeightTolerance();
    bool queryFreightOrder(const QString &number);
    void showOutboundNumbers(const QStringList &numbers);
    void showDifference();
    Outcome confirmWeight(const QString &number, const QString &typedWeight);
    Outcome weigh(const QString &number, double weight);
    void clearFields(const QString &number);
    void keepForRetry(Outcome outcome);
    // No order is looked up any more and nothing of one shows.
    void dropOrder();
    void clearShown();

    Ui::Varo_Dlg_Weigh_Class *ui;
    Varo_StationFrame *m_frame;
    // The order of the last lookup and the number it was looked up by; empty
    // once the number field changes.
    FreightOrder m_order;
    QString m_orderNumber;
    int m_tolerance = 0; // whole grams
};
