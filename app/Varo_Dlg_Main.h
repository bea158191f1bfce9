#pragma once
// The window the operator works from after logging in: one button per
// station, enabled by the user's permissions, each with a badge of the
// documents waiting there. The counts are refreshed on the first tick of a
// one-second timer, every sixty ticks after that, and after each station
// closes; their replies are handled whenever an event loop runs, so the
// badges keep changing behind an open station.

#include <QDialog>
#include <QString>
#include <initializer_list>

class QPushButton;
class QTimerEvent;
class Varo_Wg_Header;

namespace Ui {
class Varo_Dlg_Main_Class;
}

class Varo_Dlg_Main : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Main(QWidget *parent = nullptr);
    ~Varo_Dlg_Main() override;

protected:
    void timerEvent(QTimerEvent *event) override;

public slots:
    // Escape and the window's close button ask the exit question.
    void reject() override;

private slots:
    void on_btn_refresh_clicked();
    void on_btn_printFreightOrder_clicked();
    void on_btn_scan_clicked();
    void on_btn_weight_clicked();
    void on_btn_pack_clicked();
    void on_btn_printOutboundOrder_clicked();
    void on_btn_outbound_clicked();
    void on_btn_putaway_clicked();
    void on_btn_search_clicked();
    void on_btn_printInvoice_clicked();
    void on_btn_setting_clicked();
    // The LED panels of the sorting wall, from the button beside the settings.
    void on_btn_ledSetting_clicked();
    void on_btn_printPickOrder_clicked();
    void on_btn_confirmPick_clicked();
    void on_btn_confirmPickSecond_clicked();
    void slot_http_response(int code, QString response);
    void on_btn_printPutawayOrder_clicked();

private:
    QPushButton *stationButton(const char *name) const;
    void queryPermissions();
    // Tells the operator of a settings file that was damaged when read.
    void tellDamagedSettings();
    // Posts one station's count query; the reply comes to slot_http_response.
    void postCount(int station);
    void showCount(const QString &method, const QString &count);
    // The badge's text, "0" while the station has none.
    QString countText(int station) const;
    // Runs a station modally, built from args, then asks the given counts
    // again and takes the focus back.
    template <class Dialog, class... Args> void runStation(std::initializer_list<int> countsAfter, const Args &...args);

    Ui::Varo_Dlg_Main_Class *ui;
    Varo_Wg_Header *m_header;
};
