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
    // A cover without a call of its own, not closable: the caller waits
    // behind it (exec) for work elsewhere and ends it with finish().
    Varo_Dlg_Http(const QString &busyText, QWidget *parent);
    ~Varo_Dlg_Http() override;

    // Posts without waiting and runs the dialog: the call's result code
    // (0 success), or -1 when the operator closed a closable dialog.
    int runRequest();
    // The call, readable until control returns to the event loop after the
    // dialog is destroyed; null for a cover without a call.
    Varo_Http *http() const { return m_http; }
    // Ends the dialog with code, once.
    void finish(int code);

    // Escape and window-close requests do not end a running call.
    void reject() override;

public slots:
    void slot_http_request_done(int code, QString response);

protected:
    // Every key stays here: a scanner's text goes to the covered window's
    // cover keys (Varo_CoverKeys), Enter never clicks a button, Escape ends
    // nothing.
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The close button's action: ends a closable dialog with -1.
    void on_btn_close_clicked();

    Ui::Varo_Dlg_Http_Class *ui;
    void setUpCover(const QString &busyText, QWidget *parent);

    Varo_Http *m_http = nullptr;
    QMovie *m_movie;
    bool m_closable;
    bool m_finished = false; // the reply came or the operator closed it
    int m_code = -1;
};
