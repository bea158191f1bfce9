#pragma once
// The picking print list: pick lists tied to their outbound and freight
// orders, found by carrier, outbound number, batch, picking state and pick
// list number, printed or not; the checked ones go to the print centre with
// their distinct freight orders.

#include <QDialog>

namespace Ui {
class Varo_Dlg_Print_Picking_Class;
}

class Varo_ListFrame;

class Varo_Dlg_Print_Picking : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Print_Picking(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Picking() override;

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void slot_btn_main_clicked();
    void on_btn_print_clicked();

private:
    int queryPage(int page, int pageSize);

    Ui::Varo_Dlg_Print_Picking_Class *ui; // owned
    Varo_ListFrame *m_frame;              // child
};
