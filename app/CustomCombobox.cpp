/*
 * Builds the account field out of an icon button, a line edit, a drop-down button and a hidden
 * list, all laid out by hand in layoutChildren(). Opening and closing go through slot_drop_down(),
 * which keeps both buttons' checked state in step and resizes the box. layoutChildren() reads the
 * drop button's state to show or hide the list. The event filter on the edit and the list routes
 * keys and focus: typing on the list goes to the edit, the list closes when it loses focus, and
 * Tab from the edit jumps to the sibling password field.
 */
#include "app/CustomCombobox.h"

#include "app/CustomComboboxItem.h"
#include "app/NoFocusRectangleStyle.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

// Resources of a static library are registered by a call (outside any
// namespace: the macro declares the registering function where it stands).
static void initAccountBoxResources()
{
    // The static initializer runs the registration once per process, however many boxes are built.
    static const bool registered = [] {
        Q_INIT_RESOURCE(accountbox);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// With the closed height of 40, this list height makes the open box 257 pixels high; see
// slot_drop_down.
const int kListHeight = 216;
const QSize kRowSize(290, 54);

} // namespace

CustomCombobox::CustomCombobox(QWidget *parent)
    : QWidget(parent)
    , m_btnIcon(new QPushButton(this))
    , m_Edit(new QLineEdit(this))
    , m_btnDrop(new QPushButton(this))
    , m_list(new QListWidget(this))
{
    initAccountBoxResources();
    setObjectName(QStringLiteral("customCombobox"));
    // The selector matches the box's object name, so the border and rounding apply to the box
    // alone and not to its child widgets.
    setStyleSheet(QStringLiteral("QWidget#customCombobox{background-color: white;"
                                 "border:1px solid rgb(220,220,220);border-radius:5px;}"));

    m_btnIcon->setObjectName(QStringLiteral("btn_icon"));
    m_btnIcon->setCheckable(true);
    m_btnIcon->setFocusPolicy(Qt::NoFocus);
    m_btnIcon->setStyleSheet(
        QStringLiteral("QPushButton\n{\nbackground-position: center center;\nbackground-repeat: no-repeat;\n"
                       "border:none;\nbackground-image: url(:/Login/Resources/登录/user_normal.png);\n}\n\n"
                       "QPushButton:checked\n{\nbackground-position: center center;\nbackground-repeat: no-repeat;\n"
                       "border:none;\nbackground-image: url(:/Login/Resources/登录/user_selected.png);\n}\n"));
    // Both buttons are checkable, so clicked(bool) carries the new checked state straight to
    // slot_drop_down as open.
    connect(m_btnIcon, &QPushButton::clicked, this, &CustomCombobox::slot_drop_down);

    m_Edit->setObjectName(QStringLiteral("m_Edit"));
    m_Edit->setPlaceholderText(QStringLiteral("用户名"));
    m_Edit->setStyleSheet(QStringLiteral("border:none;"));
    QFont editFont = m_Edit->font();
    editFont.setBold(false);
    editFont.setPointSize(14);
    editFont.setFamily(QStringLiteral("微软雅黑"));
    m_Edit->setFont(editFont);
    // Lets eventFilter send a Tab from the edit to the password field.
    m_Edit->installEventFilter(this);
    connect(m_Edit, &QLineEdit::textEdited, this, &CustomCombobox::slot_account_edited);

    m_btnDrop->setObjectName(QStringLiteral("btn_drop"));
    m_btnDrop->setText(QStringLiteral("▼"));
    m_btnDrop->setStyleSheet(QStringLiteral("QPushButton\n{\n\tcolor: rgb(150, 150, 150);\nborder:none;\n}\n\n"
                                            "QPushButton:checked\n{\ncolor: rgb(102, 102, 102);\nborder:none;\n\n}\n"));
    m_btnDrop->setFlat(true);
    m_btnDrop->setCheckable(true);
    m_btnDrop->setFocusPolicy(Qt::NoFocus);
    connect(m_btnDrop, &QPushButton::clicked, this, &CustomCombobox::slot_drop_down);

    m_list->setObjectName(QStringLiteral("list_accounts"));
    m_list->setStyleSheet(QStringLiteral("border:none;"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box keeps the style (a widget does not own the style it is given).
    auto *style = new NoFocusRectangleStyle;
    style->setParent(this);
    m_list->setStyle(style);
    // Lets eventFilter catch keys typed on the list and the list's loss of focus.
    m_list->installEventFilter(this);
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this, &CustomCombobox::slot_listWdiget_itemClicked);
}

void CustomCombobox::setText(const QString &text)
{
    m_Edit->setText(text);
}

QString CustomCombobox::text() const
{
    return m_Edit->text();
}

void CustomCombobox::addItem(const QString &account)
{
    auto *item = new QListWidgetItem;
    // The account text lives in the item's UserRole; the row widget, slot_item_deleted and
    // slot_listWdiget_itemClicked all read it from there.
    item->setData(Qt::UserRole, account);
    item->setSizeHint(kRowSize);
    m_list->addItem(item);

    // The row is parented to the box and becomes the item's widget; its delete button reaches the
    // box through sign_item_deleted.
    auto *row = new CustomComboboxItem(item, this);
    connect(row, &CustomComboboxItem::sign_item_deleted, this, &CustomCombobox::slot_item_deleted);
    m_list->setItemWidget(item, row);
}

void CustomCombobox::slot_item_deleted(QListWidgetItem *item)
{
    // The edit is cleared only when the deleted row is the account shown; the list item itself is
    // not removed here.
    if (item->data(Qt::UserRole).toString() == m_Edit->text())
        m_Edit->clear();
}

void CustomCombobox::slot_drop_down(bool open)
{
    m_btnIcon->setChecked(open);
    m_btnDrop->setChecked(open);
    layoutChildren();
    // Layout comes first because the open height is read from the list's new geometry. With a
    // closed height of 40, the edit's bottom is 38 and the list runs from 40 to 255, so the open
    // box is 257 high and the closed one 42.
    setFixedHeight(open ? m_list->geometry().bottom() + 2 : m_nClosedHeight + 2);
}

void CustomCombobox::slot_listWdiget_itemClicked(QListWidgetItem *item)
{
    m_Edit->setText(item->data(Qt::UserRole).toString());
    emit sign_listItem_clicked(item);
}

QWidget *CustomCombobox::passwordField() const
{
    QWidget *owner = parentWidget();
    // The child is searched for by object name among the parent's descendants; without a parent or
    // such a child, the callers do nothing.
    return owner ? owner->findChild<QWidget *>(QStringLiteral("ledt_pwd")) : nullptr;
}

void CustomCombobox::slot_account_edited()
{
    // Only the operator's edits come here; a hash the login filled in for
    // the previous account goes, a password typed by the operator stays.
    QWidget *password = passwordField();
    // No property means the field holds nothing remembered, so a password the operator typed is
    // left alone.
    if (!password || !password->property("password").isValid())
        return;
    password->setProperty("password", QVariant());
    // Only a QLineEdit is emptied; any other widget only loses its property.
    if (auto *edit = qobject_cast<QLineEdit *>(password))
        edit->clear();
}

bool CustomCombobox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->key() == Qt::Key_Escape) {
            // Escape closes the open list alone: the list would pass it on
            // to the window, which it would close.
            m_Edit->setFocus(Qt::OtherFocusReason);
            slot_drop_down(false);
            return true;
        }
        // Space and non-printing keys such as arrows or Return stay with the list.
        if (!text.isEmpty() && text.at(0).isPrint() && key->key() != Qt::Key_Space) {
            // What is typed on the open list is an account: it replaces the
            // account's text, as typed there, and the list closes.
            if (m_list->isVisible())
                m_Edit->selectAll();
            // Moving focus takes it from the list, whose FocusOut below then closes the list
            // through slot_drop_down(false).
            m_Edit->setFocus(Qt::OtherFocusReason);
            m_Edit->insert(text);
            return true;
        }
    }
    if (event->type() != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);

    if (watched == m_list) {
        // Emitting the button's clicked signal reaches slot_drop_down: the list stays open only
        // while one of the two buttons has focus, and otherwise it closes.
        emit m_btnDrop->clicked(m_btnDrop->hasFocus() || m_btnIcon->hasFocus());
        return true;
    }
    // Only a Tab sends the focus on to the password field, and the event is passed on either way.
    if (watched == m_Edit && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason) {
        if (QWidget *password = passwordField())
            password->setFocus();
    }
    return false;
}

void CustomCombobox::paintEvent(QPaintEvent *)
{
    // Lets the style sheet paint the white rounded field.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CustomCombobox::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void CustomCombobox::layoutChildren()
{
    const int w = width();
    const int h = m_nClosedHeight;
    // For a width of 300, the icon spans 1 to 40 and the drop button starts at 239, so the edit
    // starts at 40 and is 199 wide.
    m_btnIcon->setGeometry(1, 1, 40, h - 2);
    m_btnDrop->setGeometry(w - 61, 1, 60, h - 2);
    const int editLeft = m_btnIcon->geometry().right();
    m_Edit->setGeometry(editLeft, 1, m_btnDrop->x() - editLeft, h - 2);
    m_list->setGeometry(1, m_Edit->geometry().bottom() + 2, w - 2, kListHeight);

    // The drop button's checked state alone decides whether the list is shown, and a resize keeps
    // it.
    const bool open = m_btnDrop->isChecked();
    m_list->setVisible(open);
    // Focus goes to the list so that its FocusOut can close the list when the operator clicks
    // elsewhere.
    if (open)
        m_list->setFocus();
}
