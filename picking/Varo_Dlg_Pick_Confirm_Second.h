#pragma once
// The second-sort station at the sorting wall: a scanned freight-order number
// brings its pick lists; the LED panels of their boxes show the boxes' names
// while the detail dialog, where the pick lists are scanned and the second
// sort confirmed, is open, and are cleared on every way out of it.

#include <QDialog>
#include <QString>

class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Pick_Confirm_Second_Class;
}

class Varo_Dlg_Pick_Confirm_Second : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Pick_Confirm_Second(const QString &notPickDoneCount, QWidget *parent = nullptr);
    ~Varo_Dlg_Pick_Confirm_Second() override;

    Varo_StationFrame *frame() const { return m_frame; }

public slots:
    // One scanned freight-order number; blank does nothing.
    void confirmPicking(const QString &freightOrderNumber);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::Varo_Dlg_Pick_Confirm_Second_Class *ui;
    Varo_StationFrame *m_frame;
};
