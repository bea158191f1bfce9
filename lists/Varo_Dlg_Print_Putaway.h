#pragma once
// The putaway print list: putaway orders found by number, putaway staff
// member and inbound type, printed or not; the checked ones go, with their
// lines, to the print centre.

#include "lists/Varo_Dlg_PrintList.h"

class QCompleter;

namespace Ui {
class Varo_Dlg_Print_Putaway_Class;
}

class Varo_Dlg_Print_Putaway : public Varo_Dlg_PrintList
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Print_Putaway(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Putaway() override;

protected:
    int queryPage(int page, int pageSize) override;
    bool filtersAccepted() override;

private slots:
    void on_btn_print_clicked();

private:
    void loadStaff();
    // The staff filter's item: the current one when its name is the text,
    // else the one item named exactly so; -1 for none, -2 for several, 0
    // ("所有") when the filter is empty or reads "所有".
    int staffIndex() const;

    Ui::Varo_Dlg_Print_Putaway_Class *ui;
    QCompleter *staffCompleter = nullptr;
};
