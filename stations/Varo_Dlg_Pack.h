#pragma once
// The packing station: a waybill scanned here is packed when it has passed
// the scan check and is not packed yet; a refunded one is offered for a hold
// first. In batch mode numbers are collected and packed one after another;
// in accessory mode Enter opens a panel where the packing accessories used
// are scanned, counted per item and sent with the pack (confirm button or
// F5). The badge shows how many waybills wait to be packed.

#include <QDialog>
#include <QJsonArray>
#include <QString>

class QKeyEvent;
class QTreeWidgetItem;
class Varo_StationFrame;
class InventoryItem;

namespace Ui {
class Varo_Dlg_Pack_Class;
}

class Varo_Dlg_Pack : public QDialog
{
    Q_OBJECT

public:
    // Column 0 of an accessory row keeps the item's JSON object and a key
    // that names the row for as long as the station lives.
    enum { ItemJsonRole = Qt::UserRole + 1, RowKeyRole = Qt::UserRole + 2 };

    explicit Varo_Dlg_Pack(const QString &count, QWidget *parent = nullptr);
    ~Varo_Dlg_Pack() override;

    Varo_StationFrame *frame() const { return m_frame; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slot_btn_main_clicked();
    void on_ledt_accesory_returnPressed();
    void on_btn_comfirm_clicked();
    void slot_deleted_clicked();
    void on_btn_accesory_released();
    void on_btn_batchCommit_released();

private:
    bool packFreightOrder(const QString &number);
    void packEntered(const QString &number);
    void openAccessoryPanel();
    void clearAccessories();
    void addAccessoryRow(const InventoryItem &item);
    QJsonArray accessoryList() const;

    Ui::Varo_Dlg_Pack_Class *ui;
    Varo_StationFrame *m_frame;
    quint64 m_nextRowKey = 0;
};
