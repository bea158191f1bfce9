#include "lists/Varo_Dlg_Input.h"

#include "widgets/Varo_Call.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

QPushButton *button(QDialog *dialog, const char *name, const QString &text, int x, const char *back,
                    const char *pressed)
{
    auto *b = new QPushButton(text, dialog);
    b->setObjectName(name);
    b->setGeometry(x, 250, 100, 30);
    b->setFixedSize(100, 30);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    b->setFont(font);
    b->setStyleSheet(QStringLiteral("QPushButton::pressed{background-color: rgb(%2);}\nQPushButton{\n"
                                    "background-color:rgb(%1);\nborder-radius: 5px;\n}\n\n")
                         .arg(QLatin1String(back), QLatin1String(pressed)));
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(palette);
    return b;
}

} // namespace

void Varo_Form_Input::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("Varo_Dlg_Input_Class"));
    dialog->resize(400, 300);
    dialog->setWindowTitle(QStringLiteral("拦截原因"));
    label_19 = new QLabel(QStringLiteral("拦截原因："), dialog);
    label_19->setObjectName(QStringLiteral("label_19"));
    label_19->setGeometry(10, 50, 91, 21);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    font.setBold(false);
    label_19->setFont(font);
    label_19->setAlignment(Qt::AlignCenter);
    label_19->setStyleSheet(QStringLiteral("color: rgb(50, 50, 50);"));
    textEdit = new QTextEdit(dialog);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setGeometry(110, 50, 251, 161);
    textEdit->setAcceptRichText(false);
    btn_confirm = button(dialog, "btn_confirm", QStringLiteral("确定"), 70, "47, 163, 105", "17, 133, 75");
    btn_confirm->setAutoDefault(true);
    btn_cancel = button(dialog, "btn_cancel", QStringLiteral("取消"), 230, "241, 157, 82", "220, 153, 58");
    btn_cancel->setAutoDefault(false);
    btn_cancel->setDefault(false);
    btn_cancel->setFlat(false);
    QMetaObject::connectSlotsByName(dialog);
}

Varo_Dlg_Input::Varo_Dlg_Input(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
}

Varo_Dlg_Input::~Varo_Dlg_Input() = default;

QString Varo_Dlg_Input::text() const
{
    return ui.textEdit->toPlainText();
}

void Varo_Dlg_Input::on_btn_confirm_clicked()
{
    if (ui.textEdit->toPlainText().trimmed().isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("请输入拦截原因"));
        activateWindow();
        return;
    }
    done(1);
}

void Varo_Dlg_Input::on_btn_cancel_clicked()
{
    done(-1);
}
