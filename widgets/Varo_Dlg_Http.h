#pragma once
// Runs one router call behind a modal overlay: a darkened veil over the window
// that starts the call, a busy animation and a text. It closes itself with the
// call's result code once the reply has been handled; the caller then reads
// the reply or the error text from http().

#include <QDialog>
#include <QJsonObject>

class QMovie;
class Varo_Http;

namespace Ui {
class Varo_Dlg_Http_Class;
}

class Varo_Dlg_Http : public QDialog
{
    Q_OBJECT

public:
    Varo_Dlg_Http(const QString &method, const QJsonObject &params, const QString &busyText, bool closable,
                  QWidget *parent);
    ~Varo_Dlg_Http() override;

    // Posts without waiting and runs the dialog: the call's result code
    // (0 success), or -1 when the operator closed a closable dialog.
    int runRequest();
    // The call, readable until control returns to the event loop after the
    // dialog is destroyed.
    Varo_Http *http() const { return m_http; }

    // Escape and window-close requests do not end a running call.
    void reject() override;

public slots:
    void slot_http_request_done(int code, QString response);

private:
    // The close button's action: ends a closable dialog with -1.
    void on_btn_close_clicked();

    Ui::Varo_Dlg_Http_Class *ui;
    Varo_Http *m_http;
    QMovie *m_movie;
    bool m_closable;
    bool m_finished = false; // the reply came or the operator closed it
    int m_code = -1;
};
