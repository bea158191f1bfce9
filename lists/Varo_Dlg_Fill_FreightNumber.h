#pragma once
// Paper waybill numbers for the checked freight orders of one carrier: the
// operator scans the new numbers one by one (the first belongs to the first
// order), lets the rest be counted on from the last with a fixed skip, moves
// or deletes numbers, and stores every pair with the type "PAPER". A fill
// that stops part way keeps the orders already stored as done; the next
// "填充" sends only the rest.

#include "service/records/FreightOrder.h"

#include <QDialog>
#include <QList>
#include <QString>

class QTreeWidgetItem;

namespace Ui {
class Varo_Dlg_Fill_FreightNumber;
}

class Varo_Dlg_Fill_FreightNumber : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Fill_FreightNumber(QWidget *parent = nullptr);
    ~Varo_Dlg_Fill_FreightNumber() override;

    void setFreightOrders(const QList<FreightOrder> &orders);
    // Orders stored so far in this run, counted from the first.
    int filledCount() const { return m_filled; }

    // Stores `number` as the order's paper waybill number; the failure text,
    // empty on success.
    static QString fillPaperNumber(const FreightOrder &order, const QString &number);
    // "SF0099" -> "SF" and "0099": the digits are the longest tail that reads
    // as an unsigned 64-bit decimal number (leading zeros included).
    static QString numberPrefix(const QString &number);
    static QString numberDigits(const QString &number);

private slots:
    void on_lineEdit_number_returnPressed();
    void on_btn_cancel_clicked();
    void on_btn_confirm_clicked();
    void on_btn_fill_clicked();
    void slot_btn_delete_clicked();
    void slot_btn_moveUp_clicked();
    void slot_btn_moveDown_clicked();

private:
    // A number scanned or typed with its Return, or kept while a message
    // was up: added, else left selected in the field.
    void enterNumber(const QString &number);
    bool addNewNumber(const QString &number);
    bool autoFill();
    void buildNumberRow(QTreeWidgetItem *item, const QString &number);
    int indexOfNumber(const QString &number) const;
    void refreshRows();
    int rowOfButton(QObject *button) const;
    bool refuse(const QString &text);
    void swapNumbers(int row, int other);

    Ui::Varo_Dlg_Fill_FreightNumber *ui;
    QList<FreightOrder> freightOrders;
    int m_filled = 0;
};
