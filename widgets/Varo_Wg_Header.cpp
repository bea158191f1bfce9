/*
 * Builds the top bar, fills in the clock, account and user name, and redraws the clock each second
 * from a basic timer whose ticks timerEvent picks out by id. The control strip with its buttons
 * stays shown only in the full-screen edition. There, minimise minimises every ancestor and close
 * asks before quitting the application. The back button does nothing until a caller wires it
 * through connectMainButton.
 */
#include "widgets/Varo_Wg_Header.h"

#include "service/Varo_Session.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WidgetResources.h"
#include "ui_Varo_Wg_Header.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTimerEvent>

Varo_Wg_Header::Varo_Wg_Header(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Varo_Wg_Header_Class)
{
    initWidgetResources();
    ui->setupUi(this);
    // Every label shows plain text, so an account or name that looks like markup is shown as it
    // is.
    Varo_WidgetHelpers::showTextsAsWritten(this);
    setAttribute(Qt::WA_StyledBackground);

    showClock();
    ui->lbl_number->setText(loginAccount);
    ui->lbl_name->setText(passport.userName().toString());

    // A coarse one-second timer; timerEvent tells its ticks from any other timer by comparing ids.
    m_clock.start(1000, Qt::CoarseTimer, this);

    // Other editions keep their window frames and need no buttons here.
    if (!isFullScreenEdition())
        ui->widget_ctrl->hide();
}

Varo_Wg_Header::~Varo_Wg_Header()
{
    delete ui;
}

void Varo_Wg_Header::setCloseButtonVisible(bool visible)
{
    ui->btn_close->setVisible(visible);
}

void Varo_Wg_Header::setMainButtonVisible(bool visible)
{
    ui->btn_main->setVisible(visible);
}

bool Varo_Wg_Header::connectMainButton(QObject *receiver, const char *slot)
{
    // A string-based connect: false when the receiver has no such slot.
    return bool(connect(ui->btn_main, SIGNAL(clicked()), receiver, slot));
}

void Varo_Wg_Header::clickMainButton()
{
    ui->btn_main->click();
}

void Varo_Wg_Header::clickCloseButton()
{
    ui->btn_close->click();
}

void Varo_Wg_Header::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_clock.timerId())
        showClock();
    else
        QWidget::timerEvent(event);
}

void Varo_Wg_Header::showClock()
{
    // The operating system locale's short date and time.
    ui->lbl_date->setText(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void Varo_Wg_Header::on_btn_min_clicked()
{
    // Each ancestor up to the top window is minimised, so a dialog and the windows under it leave
    // the screen together.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        w->showMinimized();
}

void Varo_Wg_Header::on_btn_close_clicked()
{
    Varo_Dlg_Message question(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), nullptr);
    // Only an answer of 1 quits; any other result leaves the application running.
    if (question.exec() == 1)
        QCoreApplication::quit();
}
