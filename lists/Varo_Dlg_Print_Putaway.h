#pragma once
// The putaway print list: putaway orders found by number, putaway staff
// member and inbound type, printed or not; the checked ones go, with their
// lines, to the print centre.

#include <QDialog>

class QCompleter;
class Varo_ListFrame;

namespace Ui {
class Varo_Dlg_Print_Putaway_Class;
}

class Varo_Dlg_Print_Putaway : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Print_Putaway(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Putaway() override;

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void slot_btn_main_clicked();
    void on_btn_print_clicked();

private:
    int queryPage(int page, int pageSize);
    // A staff filter that cannot be sent as typed is refused (told).
    bool filtersAccepted();
    void loadStaff();
    // The staff filter's item: the current one when its name is the text,
    // else the one item named exactly so; -1 for none, -2 for several, 0
    // ("所有") when the filter is empty or reads "所有".
    int staffIndex() const;

    Ui::Varo_Dlg_Print_Putaway_Class *ui; // owned
    Varo_ListFrame *m_frame;              // child
    QCompleter *staffCompleter = nullptr;
};
