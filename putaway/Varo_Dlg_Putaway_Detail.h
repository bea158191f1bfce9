#pragma once
// The putaway distribution dialog: one row per line of a putaway order, and in
// each row the locators the goods went to with their counts. The operator
// scans an item barcode (its line's locator box takes the focus), scans or
// types the locator, types the count and scans the item again to add the
// assignment; F5 submits the whole order in one call, "保存" keeps a draft
// on this workstation that is offered again when the order is next opened.
//
// The working state lives in the widgets: each line row keeps the line's JSON
// in role 257 of column 0, its quantity as a whole number in the column-5
// label, and its editing form (Wg_Putaway_List) on the container in column 6.
//
// Used as the putaway station does: constructed with the order and no
// parent, putawayDone() connected, exec() run (0 at once when the storeroom's
// locators could not be loaded), destroyed when exec() returns.

#include <QDialog>
#include <QList>
#include <QString>

#include "service/records/Locator.h"
#include "service/records/PutawayOrder.h"

namespace Ui {
class Varo_Dlg_Putaway_Detail_Class;
class Wg_Putaway_List_Class;
} // namespace Ui

class JsonRecord;
class QComboBox;
class QTreeWidgetItem;
class Varo_ScanHome;
class Varo_Wg_Header;
struct PutawayLineEntry;

class Varo_Dlg_Putaway_Detail : public QDialog
{
    Q_OBJECT

public:
    Varo_Dlg_Putaway_Detail(PutawayOrder order, QWidget *parent);
    ~Varo_Dlg_Putaway_Detail() override;

    // 0 at once, without showing the dialog, when no locator was loaded;
    // otherwise 1 after a submission, -1 after Escape or the back button, 0
    // when the window's close button rejected it.
    int exec() override;

    // The line row of the first line with exactly this item barcode, after
    // acting on it (add the complete pending assignment, or bring its locator
    // box up); null when no line has it.
    QTreeWidgetItem *scanItemBarcode(const QString &barcode);

    // The editing form of a line row's container (column 6); null for
    // anything else.
    static Ui::Wg_Putaway_List_Class *lineForm(QWidget *container);

signals:
    // After a successful submission, before the dialog closes.
    void putawayDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void slot_btn_main_clicked();
    void on_btn_confirm_clicked();
    void slot_btn_add_clicked();
    void slot_btn_sub_clicked();
    void slot_timer();
    void on_ledt_scan_returnPressed();
    void slot_ledtCount_returnPressed();
    void on_btn_save_clicked();
    void loadData();

private:
    void queryLocators();
    void buildRow(const PutawayLine &line);
    void sizeColumns();
    bool locatorEntered(QComboBox *box);
    void addDistribution(Ui::Wg_Putaway_List_Class *form, QWidget *container);
    // Gives the container's row the height and moves the cells of the rows
    // below it by dy.
    void moveFollowingRows(QWidget *container, int dy, int height);
    // False when the assignment went nowhere or stayed in the edit fields.
    bool restoreAssignment(Ui::Wg_Putaway_List_Class *form, const JsonRecord &assignment);
    QList<PutawayLineEntry> lines() const;
    PutawayLineEntry entryOf(QTreeWidgetItem *row) const;
    // With the error sound; the dialog is active again afterwards.
    void showScanError(const QString &text);

    Ui::Varo_Dlg_Putaway_Detail_Class *ui;
    Varo_Wg_Header *m_header = nullptr;
    Varo_ScanHome *m_home = nullptr; // child
    PutawayOrder putawayOrder;
    QList<Locator> locatorList;
    bool locatorsLoaded = false;
    // Submission and save wait until every line has its row.
    bool m_rowsBuilt = false;
};
