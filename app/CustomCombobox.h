#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The login's account field with a drop-down list of the remembered
// accounts: a user icon button, the account edit and a "▼" button; either
// button opens the list below the field, which grows the box over the
// widgets beneath it.
//
// What is typed on the open list goes to the account edit, in place of its
// text: the list picks nothing by keys.
//
// Typing into the account edit lets go of the remembered password hash that
// the login put into its password field "ledt_pwd" (property "password"), so
// that one account's credential is never sent with another.
class CustomCombobox : public QWidget
{
    Q_OBJECT

public:
    explicit CustomCombobox(QWidget *parent);
    ~CustomCombobox() override = default;

    void setText(const QString &text);
    QString text() const;
    QLineEdit *edit() const { return m_Edit; }
    void addItem(const QString &account);

signals:
    // A row was chosen; its account is already in the edit.
    void sign_listItem_clicked(QListWidgetItem *item);

public slots:
    void slot_item_deleted(QListWidgetItem *item);
    void slot_drop_down(bool open);
    void slot_listWdiget_itemClicked(QListWidgetItem *item);

private slots:
    void slot_account_edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    QWidget *passwordField() const;

    QPushButton *m_btnIcon;
    QLineEdit *m_Edit;
    QPushButton *m_btnDrop;
    QListWidget *m_list;
    int m_nClosedHeight = 40;
};
