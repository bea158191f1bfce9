/*
 * Tests the account combo box inside a small form laid out like the login form, driving it through
 * its children found by object name: the drop and icon buttons, the account edit `m_Edit`, the
 * list, and each row's user and delete buttons. The box counts as open when the list is visible,
 * both buttons are checked and the box has grown to 257 pixels over the widgets below it. It
 * counts as closed when all three are reversed and its height is 42. The password field's
 * "password" property and text hold a remembered hash, and the tests check which account changes
 * clear them. A last test compares images painted by the box's list style with QCommonStyle's.
 */
#include "app/CustomCombobox.h"
#include "app/CustomComboboxItem.h"
#include "app/NoFocusRectangleStyle.h"

#include <QCheckBox>
#include <QCommonStyle>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QtTest>

namespace {

// rememberHash stores this as both the password field's property and its text; tests compare
// against it to tell a kept hash from a cleared one.
const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef");

// The part of the login form around the account box: the widgets below it,
// created first, then the box on top at its place.
struct LoginForm
{
    // Owns every widget below through Qt parenting; the pointer members do not own.
    QWidget window;
    QWidget *wgLogin;
    QLineEdit *password;
    QCheckBox *remember;
    CustomCombobox *box;

    // The box is created after the password and the check box, so as the last sibling it is
    // stacked above them and its opened list can cover them. Layout: box at y 140 and 40 high,
    // password at y 200, check box at y 260.
    LoginForm()
    {
        wgLogin = new QWidget(&window);
        wgLogin->setObjectName(QStringLiteral("wg_login"));
        wgLogin->setGeometry(0, 0, 400, 429);
        password = new QLineEdit(wgLogin);
        password->setObjectName(QStringLiteral("ledt_pwd"));
        password->setGeometry(50, 200, 300, 40);
        remember = new QCheckBox(QStringLiteral("记住密码"), wgLogin);
        remember->setGeometry(70, 260, 100, 20);
        box = new CustomCombobox(wgLogin);
        box->setGeometry(50, 140, 300, 40);
        // The box first in the tab chain, the check box between it and the
        // password: Tab must still reach the password.
        QWidget::setTabOrder(box, remember);
        QWidget::setTabOrder(remember, password);
        window.resize(400, 429);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }

    // These lookups search only inside the box, so names like m_Edit resolve to the box's own
    // children.
    QPushButton *button(const char *name) const { return box->findChild<QPushButton *>(name); }
    QLineEdit *edit() const { return box->findChild<QLineEdit *>(QStringLiteral("m_Edit")); }
    QListWidget *list() const { return box->findChild<QListWidget *>(); }
    bool isOpen() const
    {
        // Open means all three at once; a state with only some of them counts as neither open nor
        // closed here.
        return list()->isVisible() && button("btn_drop")->isChecked() && button("btn_icon")->isChecked();
    }
    QPushButton *rowButton(int row, const char *name) const
    {
        // Each row is a widget set on a list item; a row without one gives nullptr.
        QWidget *widget = list()->itemWidget(list()->item(row));
        return widget ? widget->findChild<QPushButton *>(name) : nullptr;
    }
    void clickRow(int row, const char *name) const
    {
        QPushButton *target = rowButton(row, name);
        // Clicks 20 pixels in from the button's left edge, half way down; for btn_delete, 50 wide
        // at x 0, that is well inside it.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(20, target->height() / 2));
    }
    void rememberHash() const
    {
        // Sets both the property and the visible text, as a remembered login shows them; the tests
        // then check whether account edits drop them.
        password->setProperty("password", kHash);
        password->setText(kHash);
    }
};

QImage paintPrimitive(const QStyle &style, QStyle::PrimitiveElement element)
{
    // A white 40 by 24 image, so a primitive that paints nothing leaves it equal to a freshly
    // filled blank of the same size.
    QImage image(40, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(2, 2, 36, 20);
    // On and HasFocus make the check box paint ticked and the focus frame paint as focused, so
    // each element draws something in the common style.
    option.state = QStyle::State_Enabled | QStyle::State_On | QStyle::State_HasFocus;
    option.palette.setColor(QPalette::WindowText, Qt::black);
    option.palette.setColor(QPalette::Window, Qt::gray);
    // The focus frame option's own background colour, set to match the palette's window colour.
    option.backgroundColor = Qt::gray;
    style.drawPrimitive(element, &option, &painter);
    return image;
}

} // namespace

class TestCustomCombobox : public QObject
{
    Q_OBJECT

private slots:
    void entriesWithDeleteAndUserButtons();
    void openAndClose_data();
    void openAndClose();
    void focusElsewhereCloses();
    void tabMovesToThePassword();
    void choosingARowShowsItsAccount();
    void deleteLetsGoOfTheShownAccountOnly();
    void typingAnotherAccountDropsTheRememberedHash_data();
    void typingAnotherAccountDropsTheRememberedHash();
    void keysOnTheOpenListTypeTheAccount_data();
    void keysOnTheOpenListTypeTheAccount();
    void listPaintsNoFocusFrames_data();
    void listPaintsNoFocusFrames();
};

void TestCustomCombobox::entriesWithDeleteAndUserButtons()
{
    LoginForm form;
    // Accounts with more than one @ and non-ASCII ones: each row's user button shows the text
    // whole, and its item keeps it under Qt::UserRole.
    const QStringList accounts{QStringLiteral("张三@1001"), QStringLiteral("ops@a@2002"), QStringLiteral("李四")};
    for (const QString &account : accounts)
        form.box->addItem(account);

    QListWidget *list = form.list();
    QCOMPARE(list->count(), accounts.size());
    for (int row = 0; row < accounts.size(); ++row) {
        QListWidgetItem *item = list->item(row);
        QCOMPARE(item->data(Qt::UserRole).toString(), accounts.at(row));
        // Every row is 290 by 54, with the delete button at its left edge, 50 wide and never
        // taking focus.
        QCOMPARE(item->sizeHint(), QSize(290, 54));
        QVERIFY(qobject_cast<CustomComboboxItem *>(list->itemWidget(item)));
        QCOMPARE(form.rowButton(row, "btn_user")->text(), accounts.at(row));
        QPushButton *remove = form.rowButton(row, "btn_delete");
        QVERIFY(remove);
        QCOMPARE(remove->x(), 0);
        QCOMPARE(remove->width(), 50);
        QCOMPARE(remove->focusPolicy(), Qt::NoFocus);
    }
    // Adding rows shows nothing and opens nothing.
    QVERIFY(form.box->text().isEmpty());
    QVERIFY(!form.isOpen());
    // A fresh box is 40 high; after any close it is 42, which openAndClose checks.
    QCOMPARE(form.box->height(), 40);
}

void TestCustomCombobox::openAndClose_data()
{
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QByteArray>("closer"); // a button, or the Escape key on the open list
    QTest::addColumn<int>("rows");

    // Both buttons serve as opener and closer in mixed pairs; the empty rows and Escape cases show
    // the list opens and closes the same with no entries.
    QTest::newRow("icon, then icon") << QByteArray("btn_icon") << QByteArray("btn_icon") << 2;
    QTest::newRow("arrow, then icon") << QByteArray("btn_drop") << QByteArray("btn_icon") << 2;
    QTest::newRow("icon, then arrow") << QByteArray("btn_icon") << QByteArray("btn_drop") << 2;
    QTest::newRow("no rows") << QByteArray("btn_drop") << QByteArray("btn_drop") << 0;
    QTest::newRow("arrow, then Escape") << QByteArray("btn_drop") << QByteArray("Escape") << 2;
    QTest::newRow("icon, then Escape, no rows") << QByteArray("btn_icon") << QByteArray("Escape") << 0;
}

void TestCustomCombobox::openAndClose()
{
    QFETCH(QByteArray, opener);
    QFETCH(QByteArray, closer);
    QFETCH(int, rows);

    LoginForm form;
    for (int i = 0; i < rows; ++i)
        form.box->addItem(QStringLiteral("user%1@1").arg(i));
    QVERIFY(!form.list()->isVisible());

    QTest::mouseClick(form.button(opener.constData()), Qt::LeftButton);
    QVERIFY(form.isOpen());
    // 257 is the 40-pixel edit row plus the list at y 40, 216 high, plus one: 40 + 216 + 1. The
    // list is inset one pixel on each side of the 300-wide box (x 1, width 298).
    QCOMPARE(form.box->height(), 257);
    QCOMPARE(form.list()->geometry(), QRect(1, 40, 298, 216));
    QTRY_VERIFY(form.list()->hasFocus());
    // Opened over the widgets below: the list covers the password field.
    QVERIFY(form.wgLogin->childAt(QPoint(100, 220)) != form.password);

    if (closer == "Escape") {
        QTest::keyClick(form.list(), Qt::Key_Escape);
        // The box keeps the keyboard, in its account edit.
        QVERIFY(form.edit()->hasFocus());
    } else {
        QTest::mouseClick(form.button(closer.constData()), Qt::LeftButton);
    }
    QVERIFY(!form.list()->isVisible());
    QVERIFY(!form.button("btn_drop")->isChecked());
    QVERIFY(!form.button("btn_icon")->isChecked());
    // 42, not the 40 of a fresh box.
    QCOMPARE(form.box->height(), 42);
}

void TestCustomCombobox::focusElsewhereCloses()
{
    LoginForm form;
    form.box->addItem(QStringLiteral("a@1"));
    QTest::mouseClick(form.button("btn_drop"), Qt::LeftButton);
    QTRY_VERIFY(form.list()->hasFocus());

    // Focus is moved with a mouse reason, as a click elsewhere would move it; the list closes and
    // the check box keeps the focus.
    form.remember->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!form.list()->isVisible());
    QVERIFY(!form.button("btn_drop")->isChecked());
    QCOMPARE(form.box->height(), 42);
    QVERIFY(form.remember->hasFocus());
}

void TestCustomCombobox::tabMovesToThePassword()
{
    LoginForm form;
    form.edit()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(form.edit()->hasFocus());
    QTest::keyClick(form.edit(), Qt::Key_Tab);
    QTRY_VERIFY(form.password->hasFocus());
}

void TestCustomCombobox::choosingARowShowsItsAccount()
{
    LoginForm form;
    form.box->addItem(QStringLiteral("a@1"));
    form.box->addItem(QStringLiteral("b@2"));
    // b@2 is chosen while a@1 is shown, so the change of text proves the choice rather than the
    // earlier setText.
    form.box->setText(QStringLiteral("a@1"));
    QList<QListWidgetItem *> chosen;
    // Collects every emitted item; exactly one, row 1's, is expected.
    QObject::connect(form.box, &CustomCombobox::sign_listItem_clicked, [&](QListWidgetItem *item) { chosen << item; });

    QTest::mouseClick(form.button("btn_drop"), Qt::LeftButton);
    QTRY_VERIFY(form.list()->hasFocus());
    form.clickRow(1, "btn_user");

    QCOMPARE(form.box->text(), QStringLiteral("b@2"));
    QCOMPARE(chosen, QList<QListWidgetItem *>{form.list()->item(1)});
    // The row's button took the focus from the list, which closed it.
    QVERIFY(!form.isOpen());
    QCOMPARE(form.box->height(), 42);
}

void TestCustomCombobox::deleteLetsGoOfTheShownAccountOnly()
{
    LoginForm form;
    form.box->addItem(QStringLiteral("a@1"));
    form.box->addItem(QStringLiteral("b@2"));
    form.box->setText(QStringLiteral("b@2"));
    int chosen = 0;
    QObject::connect(form.box, &CustomCombobox::sign_listItem_clicked, [&] { ++chosen; });
    QTest::mouseClick(form.button("btn_drop"), Qt::LeftButton);
    QTRY_VERIFY(form.list()->hasFocus());

    // Row 0 holds a@1, which is not shown, so the shown b@2 stays. Row 1 holds the shown account,
    // and deleting it empties the text.
    form.clickRow(0, "btn_delete");
    QCOMPARE(form.box->text(), QStringLiteral("b@2"));

    form.clickRow(1, "btn_delete");
    QCOMPARE(form.box->text(), QString());
    // Rows stay, and deleting is not choosing.
    QCOMPARE(form.list()->count(), 2);
    QCOMPARE(chosen, 0);
}

void TestCustomCombobox::typingAnotherAccountDropsTheRememberedHash_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("typedByOperator");
    QTest::addColumn<bool>("hashKept");
    QTest::addColumn<QString>("passwordText");

    // The hash goes only when the operator types in the account edit. A program setText keeps it,
    // and a typed password survives account typing untouched.
    QTest::newRow("remembered hash, account typed") << true << true << false << QString();
    QTest::newRow("remembered hash, account set by the program") << true << false << true << kHash;
    QTest::newRow("typed password, account typed") << false << true << false << QStringLiteral("pw");
}

void TestCustomCombobox::typingAnotherAccountDropsTheRememberedHash()
{
    QFETCH(bool, remembered);
    QFETCH(bool, typedByOperator);
    QFETCH(bool, hashKept);
    QFETCH(QString, passwordText);

    LoginForm form;
    form.box->setText(QStringLiteral("a@1"));
    if (remembered)
        form.rememberHash();
    else
        form.password->setText(QStringLiteral("pw"));

    if (typedByOperator) {
        form.edit()->setFocus(Qt::MouseFocusReason);
        // end(false) puts the cursor after the last character without selecting, so Backspace
        // removes the 1 and typing 2 gives a@2.
        form.edit()->end(false);
        QTest::keyClick(form.edit(), Qt::Key_Backspace);
        QTest::keyClicks(form.edit(), QStringLiteral("2"));
        QCOMPARE(form.box->text(), QStringLiteral("a@2"));
    } else {
        form.box->setText(QStringLiteral("b@1"));
    }
    // In the typed-password row the property was never set, so expecting it invalid holds without
    // any clearing.
    QCOMPARE(form.password->property("password").isValid(), hashKept);
    QCOMPARE(form.password->text(), passwordText);
}

void TestCustomCombobox::keysOnTheOpenListTypeTheAccount_data()
{
    QTest::addColumn<QString>("shown"); // the account in the edit as the list opens
    QTest::addColumn<bool>("remembered");

    QTest::newRow("an empty account, a typed password") << QString() << false;
    QTest::newRow("a remembered account") << QStringLiteral("a@1") << true;
}

// Keys typed on the open list (a person's the key guard handed on) go to
// the account edit in place of what it showed; the list closes with the
// keyboard in the edit, and a remembered password goes as for any typing.
void TestCustomCombobox::keysOnTheOpenListTypeTheAccount()
{
    QFETCH(QString, shown);
    QFETCH(bool, remembered);

    LoginForm form;
    form.box->addItem(QStringLiteral("a@1"));
    form.box->setText(shown);
    if (remembered)
        form.rememberHash();
    else
        form.password->setText(QStringLiteral("pw"));
    QTest::mouseClick(form.button("btn_drop"), Qt::LeftButton);
    QTRY_VERIFY(form.isOpen() && form.list()->hasFocus());

    // Typed on the list, not the edit; the text replaces whatever was shown, empty or a@1.
    QTest::keyClicks(form.list(), QStringLiteral("zz@1001"));

    QCOMPARE(form.box->text(), QStringLiteral("zz@1001"));
    QTRY_VERIFY(!form.isOpen());
    QVERIFY(form.edit()->hasFocus());
    // A typed password stays; a remembered hash is cleared as it is for typing in the edit.
    QCOMPARE(form.password->text(), remembered ? QString() : QStringLiteral("pw"));
}

void TestCustomCombobox::listPaintsNoFocusFrames_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("drawn");

    // Only the focus frame should differ; the other two elements must paint pixel for pixel as the
    // common style does.
    QTest::newRow("focus frame") << int(QStyle::PE_FrameFocusRect) << false;
    QTest::newRow("check box") << int(QStyle::PE_IndicatorCheckBox) << true;
    QTest::newRow("arrow") << int(QStyle::PE_IndicatorArrowDown) << true;
}

void TestCustomCombobox::listPaintsNoFocusFrames()
{
    QFETCH(int, element);
    QFETCH(bool, drawn);

    const auto primitive = QStyle::PrimitiveElement(element);
    // A temporary style is enough, because drawPrimitive uses it only during the call.
    const QImage common = paintPrimitive(QCommonStyle(), primitive);
    const QImage ours = paintPrimitive(NoFocusRectangleStyle(), primitive);
    QImage blank(common.size(), common.format());
    blank.fill(Qt::white);
    // The common style paints every element of the table.
    QVERIFY(common != blank);
    // For the focus frame, ours equals blank and differs from common; for the other elements it is
    // the other way round.
    QCOMPARE(ours == common, drawn);
    QCOMPARE(ours == blank, !drawn);

    // The box's list is drawn with it, and the box keeps it.
    LoginForm form;
    // The style is a child object of the box, so it lives as long as the box does.
    QVERIFY(form.box->findChild<NoFocusRectangleStyle *>());
}

QTEST_MAIN(TestCustomCombobox)
#include "tst_customcombobox.moc"
