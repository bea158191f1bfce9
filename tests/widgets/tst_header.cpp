// The title bar: what it shows, its buttons per edition, and leaving the
// program through the exit question.

#include "service/Varo_Session.h"
#include "tests/support/DialogAnswerer.h"
#include "widgets/Varo_Wg_Header.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using varo::test::DialogAnswerer;

namespace {

// Tests the title bar widget through its named child labels and buttons, with the globals
// `loginAccount`, `passport` and `edition` set before each header is built. `EditionScope`
// restores `edition` afterwards. The exit question is answered by a `DialogAnswerer`, so the close
// path runs without a person. The last case runs the application's own event loop, and only the
// header's "是" answer ends it.
QLabel *label(Varo_Wg_Header &header, const char *name)
{
    return header.findChild<QLabel *>(QString::fromLatin1(name));
}

QPushButton *button(Varo_Wg_Header &header, const char *name)
{
    return header.findChild<QPushButton *>(QString::fromLatin1(name));
}

struct EditionScope
{
    // The default member initializer runs before the constructor body, so `saved` holds the old
    // edition before it is overwritten; the destructor restores it even when a failed check
    // returns early.
    int saved = edition;
    explicit EditionScope(int value) { edition = value; }
    ~EditionScope() { edition = saved; }
};

} // namespace

class tst_Header : public QObject
{
    Q_OBJECT

private slots:
    void showsAccountAndName_data();
    void showsAccountAndName();
    void clockRunsFromTheStart();
    void buttonsByEdition_data();
    void buttonsByEdition();
    void mainButtonReachesTheOwnerWhileHidden();
    void minimiseActsOnEveryAncestor();
    void closeAsksBeforeQuitting();
};

void tst_Header::showsAccountAndName_data()
{
    QTest::addColumn<QJsonObject>("login");
    QTest::addColumn<QString>("name");

    QTest::newRow("user name") << QJsonObject{{"id", "S-1"}, {"userName", "张三"}} << "张三";
    // A missing `userName` and a null one both leave the name label empty.
    QTest::newRow("no user name") << QJsonObject{{"id", "S-1"}} << "";
    QTest::newRow("null user name") << QJsonObject{{"userName", QJsonValue::Null}} << "";
}

void tst_Header::showsAccountAndName()
{
    QFETCH(QJsonObject, login);
    QFETCH(QString, name);

    loginAccount = QStringLiteral("wh-0042");
    passport = Passport(login);
    QWidget owner;
    Varo_Wg_Header header(&owner);
    // The passport is reset before the checks, so the name compared here must have been read while
    // the header was built.
    passport = Passport();
    QCOMPARE(label(header, "lbl_number")->text(), QStringLiteral("wh-0042"));
    QCOMPARE(label(header, "lbl_name")->text(), name);
    QCOMPARE(label(header, "label")->text(), QStringLiteral("欢迎您，"));
}

void tst_Header::clockRunsFromTheStart()
{
    QWidget owner;
    Varo_Wg_Header header(&owner);

    // The clock is there at once and is refreshed every second.
    const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QCOMPARE(label(header, "lbl_date")->text().isEmpty(), false);
    // Both strings use the short format, which shows no seconds, so they can differ only when the
    // minute turned in between; that case is accepted when the current second is 0.
    QVERIFY(label(header, "lbl_date")->text() == now
            || QDateTime::currentDateTime().time().second() == 0); // minute just turned
    label(header, "lbl_date")->setText(QStringLiteral("stale"));
    // Overwriting the text proves the refresh timer runs; with a one-second period, three seconds
    // leaves room for a slow run.
    QTRY_VERIFY_WITH_TIMEOUT(label(header, "lbl_date")->text() != QStringLiteral("stale"), 3000);
}

void tst_Header::buttonsByEdition_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<bool>("buttonsShown");

    QTest::newRow("ANVERO keeps the frame") << 1 << false;
    QTest::newRow("custom endpoint") << 0 << false;
    QTest::newRow("DURANZA full screen") << 4 << true;
}

void tst_Header::buttonsByEdition()
{
    QFETCH(int, editionValue);
    QFETCH(bool, buttonsShown);

    EditionScope scope(editionValue);
    QWidget owner;
    // The header is owned by `owner` and deleted with it.
    auto *header = new Varo_Wg_Header(&owner);
    header->setCloseButtonVisible(false); // as every station does
    // `isVisible()` is false while any ancestor is hidden, so the owner is shown before the
    // buttons are checked.
    owner.show();
    for (const char *name : {"btn_min", "btn_main"}) {
        QCOMPARE(button(*header, name)->isVisible(), buttonsShown);
        QCOMPARE(button(*header, name)->focusPolicy(), Qt::NoFocus);
    }
    // The close button stays hidden in every edition once hidden.
    QVERIFY(!button(*header, "btn_close")->isVisible());
}

void tst_Header::mainButtonReachesTheOwnerWhileHidden()
{
    EditionScope scope(1);
    QDialog station;
    Varo_Wg_Header header(&station);
    QVERIFY(header.connectMainButton(&station, SLOT(accept())));
    // `connectMainButton` reports whether the connection was made; a slot the receiver lacks gives
    // false.
    QVERIFY(!header.connectMainButton(&station, SLOT(noSuchSlot())));
    // The click reaches the owner although the main button is hidden in edition 1.
    header.clickMainButton();
    QCOMPARE(station.result(), int(QDialog::Accepted));
}

void tst_Header::minimiseActsOnEveryAncestor()
{
    EditionScope scope(4);
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *header = new Varo_Wg_Header(panel);
    (new QVBoxLayout(&window))->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button(*header, "btn_min"), Qt::LeftButton);
    QVERIFY(window.windowState() & Qt::WindowMinimized);
    QVERIFY(panel->windowState() & Qt::WindowMinimized);
}

void tst_Header::closeAsksBeforeQuitting()
{
    EditionScope scope(1); // the close button is hidden, the call still asks
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    Varo_Wg_Header header(&owner);
    DialogAnswerer answerer;

    // "否": nothing happens; an event loop still runs normally afterwards.
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), DialogAnswerer::Right);
    header.clickCloseButton();
    QCOMPARE(answerer.shown().size(), 1);
    QCOMPARE(answerer.shown().at(0).text, QStringLiteral("是否退出？"));
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&] { probe.exit(7); });
    // A zero-delay timer exits the probe loop with 7; getting 7 back shows that the "否" answer
    // left no pending quit behind.
    QCOMPARE(probe.exec(), 7);

    // "是": the application's event loop ends.
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), DialogAnswerer::Left);
    bool timedOut = false;
    // The click is queued, so the question runs inside the application loop started below.
    QTimer::singleShot(0, &header, [&] { header.clickCloseButton(); });
    // The five-second fallback ends the loop with 9 and sets `timedOut`, so a header that never
    // quits cannot hang the test.
    QTimer::singleShot(5000, qApp, [&] {
        timedOut = true;
        QCoreApplication::exit(9);
    });
    // A return of 0 tells the header's quit apart from the fallback's 9.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QCOMPARE(answerer.shown().size(), 2);
    QVERIFY(answerer.unexpected().isEmpty());
}

QTEST_MAIN(tst_Header)
#include "tst_header.moc"
