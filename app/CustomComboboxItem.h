#pragma once

#include <QWidget>

class QListWidgetItem;
class QPushButton;

// One row of the account box's list: a delete button and the account on a
// button. The row's list item carries the account in Qt::UserRole.
class CustomComboboxItem : public QWidget
{
    Q_OBJECT

public:
    CustomComboboxItem(QListWidgetItem *item, QWidget *parent);
    ~CustomComboboxItem() override = default;

signals:
    void sign_item_deleted(QListWidgetItem *item);

private slots:
    void slot_user_clicked();
    void slot_delete_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_btnDelete;
    QPushButton *m_btnUser;
    QListWidgetItem *m_item; // owned by the list
};
