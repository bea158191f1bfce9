#pragma once
// The one dialog that tells the operator something, asks a yes/no question,
// or shows a note while work runs: a dark veil over the covered window with a
// small centred panel.

#include <QDialog>

namespace Ui {
class Varo_Dlg_Message_Class;
}

class Varo_Dlg_Message : public QDialog
{
    Q_OBJECT

public:
    enum DLG_TYPE {
        TYPE_INFO = 3,     // information or error, one button "确定" (result 0)
        TYPE_QUESTION = 4, // "是" (result 1) and "否" (result 0)
        TYPE_NOTE = 5      // no buttons; shown with show() while work runs
    };

    Varo_Dlg_Message(DLG_TYPE type, QString text, QWidget *parent);
    ~Varo_Dlg_Message() override;

    // Chooses the sound that exec plays: success when true, error when false.
    void setSuccess(bool success);
    // When true, exec plays the chosen sound as the dialog opens.
    void setPlaySound(bool playSound);

    DLG_TYPE type() const { return m_type; }
    QString text() const;

public slots:
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_btn_left_clicked();
    void on_btn_right_clicked();

private:
    Ui::Varo_Dlg_Message_Class *ui; // owned
    DLG_TYPE m_type;
    bool m_success = false;
    bool m_playSound = false;
};
