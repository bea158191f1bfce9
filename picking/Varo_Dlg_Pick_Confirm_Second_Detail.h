#pragma once
// The second sort of one freight order at the sorting wall: the pick lists
// the service ties to the order, each marked once its number is scanned, and
// the confirmation of the whole order. The second-sort station opens it with
// the rows of its query and reads one result: 1 means the service accepted
// the second sort; -1 (Escape, back button) and 0 (window closed) mean it was
// not confirmed.
//
// The scan marks help the operator only; the confirmation sends neither them
// nor the counts. No widget takes text input: the scanner's keystrokes reach
// the dialog's key handler and collect in the bottom bar's label. A number
// that is none of the order's pick lists is the station's, offered there
// once the dialog has closed.

#include <QDialog>
#include <QVector>

#include "service/records/PickingOutboundRow.h"

namespace Ui {
class Varo_Dlg_Pick_Confirm_Second_Detail_Class;
}

class QTreeWidgetItem;
class Varo_ScanHome;
class Varo_Wg_Header;

class Varo_Dlg_Pick_Confirm_Second_Detail : public QDialog
{
    Q_OBJECT

public:
    // Item data of column 0: the row's JSON object and its pick-list number,
    // the key a scan is matched against.
    static constexpr int RowJsonRole = Qt::UserRole + 1;
    static constexpr int ScanKeyRole = Qt::UserRole + 4;

    // The first row stands for the freight order: its number is shown and its
    // id confirmed. The station passes at least one row.
    explicit Varo_Dlg_Pick_Confirm_Second_Detail(QVector<PickingOutboundRow> rows, QWidget *parent = nullptr);
    ~Varo_Dlg_Pick_Confirm_Second_Detail() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slot_btn_main_clicked();
    void on_btn_confirm_clicked();

private:
    void fillRows();
    // Matches a scanned number against the open pick lists.
    void scan(const QString &typed);
    // One of the order's pick-list numbers, marked or not.
    bool isOwnNumber(const QString &number) const;
    static void paintRow(QTreeWidgetItem *item, bool done);

    Ui::Varo_Dlg_Pick_Confirm_Second_Detail_Class *ui; // owned
    Varo_Wg_Header *m_header = nullptr;                // child
    Varo_ScanHome *m_home = nullptr;                   // child
    QVector<PickingOutboundRow> m_rows;
    // What was typed since the last Return, shown in the bottom bar.
    QString m_typed;
};
