#pragma once
// The pick-list confirmation station: a scanned pick-list number is confirmed
// at once (single mode) or collected and confirmed with the others in one
// request (batch mode). The badge shows how many pick lists still wait.

#include <QDialog>
#include <QString>
#include <QStringList>

class Varo_StationFrame;

namespace Ui {
class Varo_Dlg_Pick_Confirm_Class;
}

class Varo_Dlg_Pick_Confirm : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Pick_Confirm(const QString &notApprovedCount, QWidget *parent = nullptr);
    ~Varo_Dlg_Pick_Confirm() override;

    Varo_StationFrame *frame() const { return m_frame; }

    // Confirms the numbers in one request and refreshes the badge; true when
    // the service accepted them. An empty list sends nothing.
    bool confirmPickingNumbers(const QStringList &numbers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirmOne(const QString &number);

    Ui::Varo_Dlg_Pick_Confirm_Class *ui;
    Varo_StationFrame *m_frame;
};
