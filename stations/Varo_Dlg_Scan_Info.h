#pragma once
// The paged, read-only list of the waybills still pending at one flow step
// ("SCAN", "WEIGHT", "SHIPPING"), opened from a station's count badge. The
// first page is asked for while the list is being built.

#include <QDialog>
#include <QJsonObject>

class QTreeWidget;
class QTreeWidgetItem;
class Varo_ListFrame;

namespace Ui {
class Varo_Dlg_Scan_Info;
}

class Varo_Dlg_Scan_Info : public QDialog
{
    Q_OBJECT

public:
    Varo_Dlg_Scan_Info(const QString &flowStep, QWidget *parent = nullptr);
    ~Varo_Dlg_Scan_Info() override;

private slots:
    void slot_btn_main_clicked();

private:
    // Page 1: what opening the list asks for.
    void findFirstPage();
    // One page: the reply's total, or -1 after a failure it has told.
    int findByPage(int page, int pageSize);
    void fillRow(QTreeWidget *tree, QTreeWidgetItem *item, const QJsonObject &json);

    Ui::Varo_Dlg_Scan_Info *ui;
    Varo_ListFrame *m_frame;
};
