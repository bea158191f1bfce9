#include "app/Varo_Dlg_Login.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Varo_Dlg_Login::Varo_Dlg_Login(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Varo_Dlg_Login_Class"));
    setWindowTitle(QStringLiteral("VARO"));

    m_notice = new QLabel(QStringLiteral("登录功能暂未开放。"), this);
    m_notice->setObjectName(QStringLiteral("lbl_notice"));
    m_notice->setAlignment(Qt::AlignCenter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addWidget(buttons);

    // However it is closed (button, Escape, window frame) the run ends.
    connect(this, &QDialog::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
