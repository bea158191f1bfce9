#pragma once
// The scan station, first station of the outbound line: a waybill number
// scanned in single mode is checked item by item (or passed at once with
// skip-scan on); in batch mode numbers are collected and passed together.
// The badge shows how many waybills wait for their scan and opens their list.

#include <QDialog>
#include <QString>

class QLineEdit;
class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Scan_Class;
}

class Varo_Dlg_Scan : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Scan(const QString &notScannedCount, QWidget *parent = nullptr);
    ~Varo_Dlg_Scan() override;

    Varo_StationFrame *frame() const { return m_frame; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btn_skipScan_clicked();
    void on_btn_count_clicked();

private:
    void scanFreightOrder(const QString &waybillNumber);
    bool passOne(const QString &waybillNumber);

    Ui::Varo_Dlg_Scan_Class *ui;
    Varo_StationFrame *m_frame;
};
