#pragma once
// The shipping station, last of the outbound line: a weighed waybill scanned
// in single mode is checked and shipped at once; in batch mode numbers are
// collected and shipped one after the other; in actual-quantity mode each
// number opens the ship confirmation by outbound lines. The badge shows how
// many waybills wait to be shipped and opens their list.

#include <QDialog>
#include <QString>

class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Send_Class;
}

class Varo_Dlg_Send : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Send(const QString &notShippedCount, QWidget *parent = nullptr);
    ~Varo_Dlg_Send() override;

    Varo_StationFrame *frame() const { return m_frame; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btn_count_clicked();
    void on_btn_is_actualOutbound_clicked();

private:
    void sendScanned(const QString &number);
    bool shipFreightOrder(const QString &number);

    Ui::Varo_Dlg_Send_Class *ui;
    Varo_StationFrame *m_frame;
};
