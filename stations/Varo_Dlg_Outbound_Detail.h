#pragma once
// Ship confirmation by outbound lines: the goods lines of a waybill's
// outbound orders with their quantities, the total and the invoice number;
// the operator checks the parcel against them and confirms the shipment of
// the waybill (F5 or the button, then "是"). Only the waybill number is sent;
// a number scanned into it is the station's next parcel, offered there once
// it closes.

#include "service/records/OutboundHead.h"

#include <QDialog>
#include <QString>
#include <QVector>

class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Outbound_Detail_Class;
}

class Varo_Dlg_Outbound_Detail : public QDialog
{
    Q_OBJECT

public:
    // The outbound orders of the waybill, in the service's order; empty when
    // the query failed (its message shown) or found nothing (told by the
    // caller: *answered is then true).
    static QVector<OutboundHead> findOutboundByFreightNumber(const QString &freightNumber, bool *answered = nullptr);

    // heads must not be empty. exec() gives 1 after the shipment was
    // confirmed, -1 when the operator left.
    Varo_Dlg_Outbound_Detail(const QString &freightNumber, const QVector<OutboundHead> &heads,
                             QWidget *parent = nullptr);
    ~Varo_Dlg_Outbound_Detail() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slot_btn_main_clicked();
    void slot_lineEdit_changed(const QString &text);
    void on_btn_reset_clicked();
    void on_btn_confirm_clicked();

private:
    void findInvoice();
    void handOn(const QString &number);
    void showTyped(const QString &typed);

    Ui::Varo_Dlg_Outbound_Detail_Class *ui;
    Varo_StationFrame *m_frame;
    QVector<OutboundHead> heads;
    QString m_typed;
    bool m_echoHandedOn = false; // the echo shows a number kept for the station already
};
