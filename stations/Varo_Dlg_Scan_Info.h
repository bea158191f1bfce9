#pragma once
// The paged, read-only list of the waybills still pending at one flow step
// ("SCAN", "WEIGHT", "SHIPPING"), opened from a station's count badge. The
// first page is asked for while the list is being built.

#include <QDialog>
#include <QJsonObject>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Varo_StationFrame;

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
    void on_btn_first_clicked();
    void on_btn_previous_clicked();
    void on_btn_next_clicked();
    void on_btn_end_clicked();
    void on_lineEdit_pageCount_returnPressed();
    void on_lineEdit_pageNumber_returnPressed();

private:
    // Page 1: what opening the list asks for.
    void findFirstPage();
    void findByPage(int page);
    void fillRow(QTreeWidget *tree, QTreeWidgetItem *item, const QJsonObject &json);
    QListWidget *makeNumberListCell(const QStringList &numbers);
    // The current page, the page size, and the page count of the last reply.
    int currentPage() const;
    int pageSize() const;
    int lastPage() const;

    Ui::Varo_Dlg_Scan_Info *ui;
    Varo_StationFrame *m_frame;
};
