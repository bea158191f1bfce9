#pragma once
// Asks for the reason of a hold. exec() gives 1 once a reason that is not
// blank was confirmed, -1 after "取消", 0 after Escape or the close button;
// the caller reads the reason, as typed, before destroying the dialog.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

struct Varo_Form_Input
{
    QLabel *label_19 = nullptr;
    QTextEdit *textEdit = nullptr;
    QPushButton *btn_confirm = nullptr, *btn_cancel = nullptr;

    void setupUi(QDialog *dialog);
};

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
    Varo_Form_Input ui;
};
