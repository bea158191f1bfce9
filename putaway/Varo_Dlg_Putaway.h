#pragma once
// The putaway station: the operator scans the number of a putaway order; an
// order the service does not know or that is already put away is refused
// (the message names the number), any other opens the distribution dialog.
// The badge shows how many orders still wait for their putaway and is asked
// again once the distribution dialog has closed.

#include <QDialog>
#include <QString>

class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Putaway_Class;
}

class Varo_Dlg_Putaway : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Putaway(const QString &notPutAwayCount, QWidget *parent = nullptr);
    ~Varo_Dlg_Putaway() override;

    Varo_StationFrame *frame() const { return m_frame; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btn_confirm_clicked();
    // Bound to the distribution dialog's putawayDone().
    void slot_clean_ledt_putaway_number();

private:
    void queryPutaway(const QString &number);

    Ui::Varo_Dlg_Putaway_Class *ui;
    Varo_StationFrame *m_frame;
};
