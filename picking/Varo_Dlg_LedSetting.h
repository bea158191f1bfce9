#pragma once
// Binds an LED panel to each picking box of the sorting wall: the boxes the
// service knows, page by page, each with the address of its panel's
// controller and a test button. Leaving a page keeps its addresses in
// ledConfig; closing through the main button or Escape also writes
// led.config, from which the second sort finds each box's panel.

#include <QDialog>

class QKeyEvent;
class Varo_Wg_Header;

namespace Ui {
class Varo_Dlg_LedSetting;
}

// Pages of pickingBoxList at that size: 1 for no boxes; a size of 0 counts
// as 10; a negative size gives a count below 1.
int pickingBoxPageCount(int pageSize);

class Varo_Dlg_LedSetting : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_LedSetting(QWidget *parent = nullptr);
    ~Varo_Dlg_LedSetting() override;

    // Saves the page on view, then shows the page (size 1 to 200, else 10
    // below 1; page 1 to the last).
    void showPage(int pageSize, int page);
    // Writes the addresses of the rows on view into ledConfig.
    void saveRows();

protected:
    // Escape saves and closes like the main button; other keys are dropped.
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void solt_init();
    void slot_btn_main_clicked();
    void on_btn_first_clicked();
    void on_btn_pre_clicked();
    void on_btn_next_clicked();
    void on_btn_last_clicked();
    void on_lineEdit_unitPageCount_returnPressed();
    void on_lineEdit_currentPage_returnPressed();

private:
    int pageSizeText() const;
    int currentPageText() const;

    Ui::Varo_Dlg_LedSetting *ui;
    Varo_Wg_Header *m_header;
};
