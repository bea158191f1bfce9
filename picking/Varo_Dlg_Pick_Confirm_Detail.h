#pragma once
// Checks one pick list's goods by scanning each item's barcode, one scan per
// piece, and posts the pick list to the service. The counts live in the
// widgets' texts: the total of the lines' quantities, the current count and
// each line's scanned count.
//
// While its window is active the dialog holds the keyboard, so scanner input
// reaches its key handler whichever child has the focus. Nothing in the
// program opens it yet; a caller gives the number to show and the pick list
// with its "id" and "pickingLineList", and reads 1 from exec after a
// successful post.

#include <QDialog>
#include <QString>

#include "service/records/PickingHead.h"

namespace Ui {
class Varo_Dlg_Pick_Confirm_Detail_Class;
}

class Varo_ScanHome;
class Varo_Wg_Header;

class Varo_Dlg_Pick_Confirm_Detail : public QDialog
{
    Q_OBJECT

public:
    // Item data of column 0: the line's JSON object.
    static constexpr int LineJsonRole = Qt::UserRole + 1;

    Varo_Dlg_Pick_Confirm_Detail(QString number, PickingHead head, QWidget *parent = nullptr);
    ~Varo_Dlg_Pick_Confirm_Detail() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btn_reset_clicked();
    void on_btn_confirm_clicked();
    void slot_btn_main_clicked();

private:
    void fillLines();
    // One scanned barcode: a piece of the first line that has it.
    void countPiece(const QString &scanned);
    // A message; the dialog has the keyboard again once it closes.
    void tell(const QString &text);
    void setCurrentCount(int count);

    Ui::Varo_Dlg_Pick_Confirm_Detail_Class *ui; // owned
    Varo_Wg_Header *m_header = nullptr;         // child
    Varo_ScanHome *m_home = nullptr;            // child
    QString m_scanBuffer;                       // key texts since the last Return
    PickingHead m_head;
    // Not empty when the counts cannot hold the pick list's quantities: a
    // scan is refused with it, and nothing is counted.
    QString m_refusal;
};
