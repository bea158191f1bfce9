#pragma once
// The item scan check of one waybill: every goods line of its outbound
// orders with its expected quantity and a count; each scanned barcode counts
// one piece on the first line of that barcode with room left. Confirming a
// complete check passes the waybill and, with auto print on, prints each
// outbound order with its label and reports the printed orders.

#include "service/records/OutboundHead.h"
#include "stations/Varo_OutboundLineRows.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QLineEdit;
class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Scan_Detail_Class;
}

class Varo_Dlg_Scan_Detail : public QDialog
{
    Q_OBJECT

public:
    // Item data roles of column 0.
    enum Role {
        LineIdRole = OutboundLineRows::LineIdRole,
        LineJsonRole = OutboundLineRows::LineJsonRole,
        QuantityRole = OutboundLineRows::QuantityRole
    };

    // orders must not be empty.
    Varo_Dlg_Scan_Detail(const QString &waybillNumber, const QVector<OutboundHead> &orders, QWidget *parent = nullptr);
    ~Varo_Dlg_Scan_Detail() override;

    // Why the check cannot take these orders, or empty: an order without
    // its line list is unusable; the counts are ints, so a goods line's
    // quantity, or the waybill's total, beyond one (3000000000, 1e12) is
    // refused in words naming the order, and nothing is checked. Asked
    // before the check opens.
    static QString refusal(const QVector<OutboundHead> &orders);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btn_reset_clicked();
    void on_btn_confirm_clicked();
    void slot_lineEdit_changed(const QString &text);

private:
    void addRows();
    void findInvoice();
    void findAutoPrint();
    void scanCollected(const QString &code);
    void printOrders();
    QLineEdit *countEdit(int row) const;
    int rowCount(int row) const;
    qint64 sumScannedCount() const;
    void updateRowColor(int row);
    void showCurrent(qint64 current);
    void setCollected(const QString &text);
    void collectKept();
    bool isOwnCode(const QString &code) const;
    bool handedOn(const QString &code);
    bool rowHasCode(int row, const QString &code) const;

    Ui::Varo_Dlg_Scan_Detail_Class *ui;
    Varo_StationFrame *m_frame;
    QVector<OutboundHead> orders;
    QString m_collected;
    bool m_handingOut = false; // a kept code is being counted
    bool m_keptStart = false;  // what is collected began before the check was aimed at, or was kept
};
