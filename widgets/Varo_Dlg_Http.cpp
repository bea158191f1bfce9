#include "widgets/Varo_Dlg_Http.h"

#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_WidgetResources.h"
#include "ui_Varo_Dlg_Http.h"

#include <QKeyEvent>
#include <QMovie>
#include <QPointer>

namespace {

QString busyAnimation(int editionValue)
{
    switch (editionValue) {
    case Edition::Castova:
        return QStringLiteral(":/Other/Resources/Other/commit_castova.gif");
    case Edition::Belmira:
        return QStringLiteral(":/Other/Resources/Other/commit_belmira.gif");
    case Edition::Duranza:
        return QStringLiteral(":/Other/Resources/Other/commit_duranza.gif");
    default:
        return QStringLiteral(":/Other/Resources/Other/commit.gif");
    }
}

} // namespace

Varo_Dlg_Http::Varo_Dlg_Http(const QString &method, const QJsonObject &params, const QString &busyText, bool closable,
                             QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Http_Class)
    , m_closable(closable)
{
    initWidgetResources();
    ui->setupUi(this);
    connect(ui->btn_close_2, &QPushButton::clicked, this, &Varo_Dlg_Http::on_btn_close_clicked);

    setUpCover(busyText, parent);

    m_http = new Varo_Http(method, params);
    connect(m_http, &Varo_Http::signal_request_done, this, &Varo_Dlg_Http::slot_http_request_done);
}

Varo_Dlg_Http::Varo_Dlg_Http(const QString &busyText, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Http_Class)
    , m_closable(false)
{
    initWidgetResources();
    ui->setupUi(this);
    connect(ui->btn_close_2, &QPushButton::clicked, this, &Varo_Dlg_Http::on_btn_close_clicked);
    setUpCover(busyText, parent);
}

void Varo_Dlg_Http::setUpCover(const QString &busyText, QWidget *parent)
{
    setUpOverlay(this, parent);
    setModal(true);

    // A busy text may name a scanned number.
    ui->lbl_msg->setTextFormat(Qt::PlainText);
    ui->lbl_msg->setText(busyText);

    m_movie = new QMovie(busyAnimation(edition), QByteArray(), this);
    ui->lbl_wait->setMovie(m_movie);
    m_movie->start();
}

Varo_Dlg_Http::~Varo_Dlg_Http()
{
    m_movie->stop();
    // Later, so the caller can still read the reply; a call still running
    // (the operator closed the dialog) ends with it.
    if (m_http)
        m_http->deleteLater();
    delete ui;
}

int Varo_Dlg_Http::runRequest()
{
    if (!m_http)
        return exec();
    m_http->post(false);
    // A reply handled before the loop starts (an event loop run between post
    // and exec) has already set the result.
    if (m_finished)
        return m_code;
    return exec();
}

void Varo_Dlg_Http::reject() {}

void Varo_Dlg_Http::slot_http_request_done(int code, QString response)
{
    Q_UNUSED(response);
    finish(code);
}

void Varo_Dlg_Http::finish(int code)
{
    // Every reply ends the dialog, shown or not: a dialog over a window that
    // is not shown yet is not visible itself, and would wait for ever.
    if (m_finished)
        return;
    m_finished = true;
    m_code = code;
    done(code);
}

void Varo_Dlg_Http::on_btn_close_clicked()
{
    if (m_closable && !m_finished) {
        m_finished = true;
        m_code = -1;
        done(-1);
    }
}

void Varo_Dlg_Http::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    handKeyToCovered(this, *event);
}

void Varo_Dlg_Http::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    tellCoverGone(this);
}
