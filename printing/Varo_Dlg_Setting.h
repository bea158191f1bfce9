#pragma once
// The print settings: printers of the documents and of each carrier's
// waybills, the outbound-order paper type and the SF waybill copies. What the
// dialog shows comes from printConfig when it opens; every way out stores
// the shown values back and saves print.config.

#include <QDialog>
#include <QStringList>

namespace Ui {
class Varo_Dlg_Setting_Class;
}

class QKeyEvent;
class Varo_Wg_Header;

class Varo_Dlg_Setting : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Setting(QWidget *parent = nullptr);
    ~Varo_Dlg_Setting() override;

    // "无" (no printer) and then the printers an operator can choose.
    static QStringList printerChoices();

public slots:
    // The window's close button saves as well: it goes the title bar's way.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slot_btn_main_clicked();

private:
    Ui::Varo_Dlg_Setting_Class *ui;
    Varo_Wg_Header *m_header;
};
