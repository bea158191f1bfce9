#include "lists/Varo_Dlg_Input.h"

#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"

Varo_Dlg_Input::Varo_Dlg_Input(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Tab moves on, as in every other field: a tab character typed into the
    // reason would be sent with it.
    ui.textEdit->setTabChangesFocus(true);
    // The reason is typed, never scanned: a number scanned while it refuses
    // a blank reason goes to the list behind it.
    new Varo_ScanHome(this);
}

Varo_Dlg_Input::~Varo_Dlg_Input() = default;

QString Varo_Dlg_Input::text() const
{
    return ui.textEdit->toPlainText();
}

void Varo_Dlg_Input::on_btn_confirm_clicked()
{
    if (ui.textEdit->toPlainText().trimmed().isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("请输入拦截原因"));
        activateWindow();
        return;
    }
    done(1);
}

void Varo_Dlg_Input::on_btn_cancel_clicked()
{
    done(-1);
}
