/*
 * Builds a modal dialog at a fixed size of 420 by 220, with a heading, a not-available notice, an
 * optional pending-count line and a back button, all in one vertical layout.
 */
#include "widgets/Varo_Dlg_Placeholder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Varo_Dlg_Placeholder::Varo_Dlg_Placeholder(const QString &title, const QString &countText, QWidget *parent)
    : QDialog(parent), m_countText(countText)
{
    setWindowTitle(title);
    setModal(true);
    resize(420, 220);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("lbl_title"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font: bold 16pt \"微软雅黑\"; color: rgb(109, 181, 224);"));
    layout->addWidget(heading);

    auto *notice = new QLabel(QStringLiteral("此功能暂未开放"), this);
    notice->setObjectName(QStringLiteral("lbl_notice"));
    notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice);

    // An empty count text adds no count label, so nothing named lbl_count exists in that case.
    if (!countText.isEmpty()) {
        auto *count = new QLabel(QStringLiteral("待处理：%1").arg(countText), this);
        count->setObjectName(QStringLiteral("lbl_count"));
        count->setAlignment(Qt::AlignCenter);
        layout->addWidget(count);
    }

    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("btn_back"));
    // Back ends the dialog through reject, just as Escape does, so callers see it as rejected.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(back, 0, Qt::AlignCenter);
}
