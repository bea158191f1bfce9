/*
 * Builds one account row: a 50-pixel delete button on the left and a left-aligned account button
 * filling the rest, both laid out again on every resize. A click on the account is passed on as
 * the list's own itemClicked for the row's item. A click on delete emits sign_item_deleted with
 * that item for the box to handle.
 */
#include "app/CustomComboboxItem.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QResizeEvent>

CustomComboboxItem::CustomComboboxItem(QListWidgetItem *item, QWidget *parent)
    : QWidget(parent)
    , m_btnDelete(new QPushButton(this))
    , m_btnUser(new QPushButton(this))
    , m_item(item)
{
    m_btnDelete->setObjectName(QStringLiteral("btn_delete"));
    m_btnDelete->setGeometry(0, 0, 50, 54);
    m_btnDelete->setStyleSheet(
        QStringLiteral("QPushButton::pressed\n{\nbackground-position: center center;\nbackground-repeat: no-repeat;\n"
                       "border:none;\n\tbackground-image: url(:/POS/Resource/delete_click.png);\n}\n\n"
                       "QPushButton\n{\nbackground-position: center center;\nbackground-repeat: no-repeat;\n"
                       "border:none;\n\tbackground-image: url(:/POS/Resource/delete_normal.png);\n}\n\n"));
    m_btnDelete->setFocusPolicy(Qt::NoFocus);
    QFont deleteFont = m_btnDelete->font();
    deleteFont.setBold(true);
    deleteFont.setPointSize(14);
    m_btnDelete->setFont(deleteFont);
    connect(m_btnDelete, &QPushButton::clicked, this, &CustomComboboxItem::slot_delete_clicked);

    m_btnUser->setObjectName(QStringLiteral("btn_user"));
    m_btnUser->setStyleSheet(QStringLiteral("text-align : left;"));
    // The button is placed just right of the delete button at a provisional width; resizeEvent
    // sets the real width.
    m_btnUser->setGeometry(m_btnDelete->geometry().right() + 1, 0, 50, 54);
    m_btnUser->setText(item->data(Qt::UserRole).toString());
    QFont userFont = m_btnUser->font();
    userFont.setBold(false);
    userFont.setPointSize(14);
    userFont.setFamily(QStringLiteral("微软雅黑"));
    m_btnUser->setFont(userFont);
    connect(m_btnUser, &QPushButton::clicked, this, &CustomComboboxItem::slot_user_clicked);
}

void CustomComboboxItem::slot_user_clicked()
{
    // As if the row itself had been clicked in the list.
    if (QListWidget *list = m_item->listWidget())
        emit list->itemClicked(m_item);
}

void CustomComboboxItem::slot_delete_clicked()
{
    // The row stays and no remembered account is removed: the box only
    // lets go of the account when it is the one shown.
    emit sign_item_deleted(m_item);
}

void CustomComboboxItem::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    m_btnDelete->setGeometry(0, 0, 50, h);
    // For a row 290 pixels wide, the account button starts at 51 and is 240 wide.
    m_btnUser->setGeometry(m_btnDelete->width() + 1, 0, w - m_btnDelete->width(), h);
}
