#pragma once
// The bar across the top of the main window and of every station dialog:
// account, user name and a clock; in the full-screen edition also minimise,
// back-to-main and close buttons in place of the window frame.

#include <QBasicTimer>
#include <QWidget>

namespace Ui {
class Varo_Wg_Header_Class;
}

class Varo_Wg_Header : public QWidget
{
    Q_OBJECT

public:
    explicit Varo_Wg_Header(QWidget *parent);
    ~Varo_Wg_Header() override;

    void setCloseButtonVisible(bool visible);
    void setMainButtonVisible(bool visible);
    bool connectMainButton(QObject *receiver, const char *slot);
    // Both work while the button is hidden, too.
    void clickMainButton();
    void clickCloseButton();

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void on_btn_min_clicked();
    void on_btn_close_clicked();

private:
    void showClock();

    Ui::Varo_Wg_Header_Class *ui;
    QBasicTimer m_clock;
};
