#include "widgets/Varo_Dlg_Message.h"

#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_KeyRun.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_SoundPlayer.h"
#include "widgets/Varo_WidgetResources.h"
#include "ui_Varo_Dlg_Message.h"

#include <QKeyEvent>

namespace {

// More than an operator reads in the small panel; a longer (outside) text is
// cut here, and the log holds the whole of it.
constexpr int kShownLength = 1000;

QString shownText(const QString &text)
{
    if (text.size() <= kShownLength)
        return text;
    int cut = kShownLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("……\n（内容过长，全文见日志）");
}

} // namespace

Varo_Dlg_Message::Varo_Dlg_Message(DLG_TYPE type, QString text, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Message_Class)
    , m_type(type)
{
    initWidgetResources();
    Varo_KeyGuard::install();
    ui->setupUi(this);
    qDebug("Message: %s", text.toUtf8().constData());

    setUpOverlay(this, parent);

    const QString panelStyle =
        QStringLiteral("QWidget#widget\n{\n\tbackground-image: url(:/Other/Resources/Other/tishi.png);\n"
                       "\tbackground-position: center;\n\tbackground-repeat: no-repeat;\n}");
    const QString dotStyle =
        QStringLiteral("QLabel#lbl_round\n{\n\tbackground-image: url(:/Other/Resources/Other/round-blue.png);\n"
                       "\tbackground-position: center;\n\tbackground-repeat: no-repeat;\n}");
    ui->widget->setStyleSheet(panelStyle);
    ui->lbl_round->setStyleSheet(dotStyle);
    // The dialog's keyboard is the button a Return answers with (是, or
    // 确定): shown focused from the start, and Tab goes from it to the other
    // button and back, never to the dialog itself.
    switch (type) {
    case TYPE_INFO:
        ui->btn_left->hide();
        ui->btn_right->setText(QStringLiteral("确定"));
        setFocusProxy(ui->btn_right);
        break;
    case TYPE_QUESTION:
        setFocusProxy(ui->btn_left);
        break;
    case TYPE_NOTE:
        ui->btn_left->hide();
        ui->btn_right->hide();
        break;
    }

    ui->lbl_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selectable with the keyboard once clicked, but no Tab stop: the Tab
    // order is the buttons alone, so one Tab goes from 是 to 否.
    ui->lbl_text->setFocusPolicy(Qt::ClickFocus);
    // Service and update texts are shown as they are, never rendered as HTML.
    ui->lbl_text->setPlainText(shownText(text));
}

Varo_Dlg_Message::~Varo_Dlg_Message()
{
    delete ui;
}

void Varo_Dlg_Message::setSuccess(bool success)
{
    m_success = success;
}

void Varo_Dlg_Message::setPlaySound(bool playSound)
{
    m_playSound = playSound;
}

QString Varo_Dlg_Message::text() const
{
    return ui->lbl_text->toPlainText();
}

int Varo_Dlg_Message::exec()
{
    if (m_playSound)
        Varo_SoundPlayer::playSound(m_success ? Varo_SoundPlayer::Success : Varo_SoundPlayer::Error, this);
    return QDialog::exec();
}

void Varo_Dlg_Message::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handling is never used: Escape must not close the dialog
    // and a Return answers only when the key guard lets it (a Return on a
    // focused button comes here too).
    event->accept();
    // Typed ahead of the question, or a scan: the window behind keeps what
    // it carries, as under a busy cover. The Return that answers ends it too:
    // a whole number, never the start of the next scan. A key that acts
    // (Escape, an F-key) does nothing here, nor after the question.
    const int key = event->key();
    if (!Varo_KeyRun::isActionKey(key))
        handKeyToCovered(this, *event);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (ui->btn_left->isVisible() || ui->btn_right->isVisible())
        && Varo_KeyGuard::answers(*event, this)) {
        // The focused button's answer: 否 only when the operator moved the
        // focus there; 是, 确定 and the text end the dialog with 1.
        done(m_type == TYPE_QUESTION && focusWidget() == ui->btn_right ? 0 : 1);
        return;
    }
    // With no window keeping it, a scan that missed its field is told by the
    // error tone.
    if (Varo_KeyGuard::endsTyping(*event) && !Varo_CoverKeys::of(parentWidget()))
        Varo_KeyGuard::refuseTyping(this);
}

void Varo_Dlg_Message::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    tellCoverGone(this);
}

void Varo_Dlg_Message::on_btn_left_clicked()
{
    done(1);
}

void Varo_Dlg_Message::on_btn_right_clicked()
{
    done(0);
}
