#pragma once
// The picking print list: pick lists tied to their outbound and freight
// orders, found by carrier, outbound number, batch, picking state and pick
// list number, printed or not; the checked ones go to the print centre with
// their distinct freight orders.

#include "lists/Varo_Dlg_PrintList.h"

namespace Ui {
class Varo_Dlg_Print_Picking_Class;
}

class Varo_Dlg_Print_Picking : public Varo_Dlg_PrintList
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Print_Picking(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Picking() override;

protected:
    int queryPage(int page, int pageSize) override;

private slots:
    void on_btn_print_clicked();

private:
    void loadBatches();

    Ui::Varo_Dlg_Print_Picking_Class *ui;
};
