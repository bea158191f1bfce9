#pragma once
// Asks for the reason of a hold. exec() gives 1 once a reason that is not
// blank was confirmed, -1 after "取消", 0 after Escape or the close button;
// the caller reads the reason, as typed, before destroying the dialog.

#include "ui_Varo_Dlg_Input.h"

#include <QDialog>
#include <QString>

class Varo_Dlg_Input : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Input(QWidget *parent = nullptr);
    ~Varo_Dlg_Input() override;

    QString text() const;

private slots:
    void on_btn_confirm_clicked();
    void on_btn_cancel_clicked();

private:
    Ui::Varo_Dlg_Input_Class ui;
};
