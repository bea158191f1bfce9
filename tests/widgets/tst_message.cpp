// The message dialog as the operator meets it: keys (a held Return and the
// Return that ends typed characters answer nothing), buttons, notes, plain
// text, what it covers and the sound that exec asks for.

#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using varo::test::FakeGuardClock;
using varo::test::RecordingSoundPlayer;
using varo::test::StationWindow;

namespace {

// Runs exec while `act` is carried out from inside the dialog's own loop.
int execWhile(Varo_Dlg_Message &dialog, const std::function<void()> &act)
{
    return varo::test::runWhileShown(
        dialog, [&] { return dialog.exec(); }, act);
}

QPushButton *button(Varo_Dlg_Message &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

// A person's key by its name in a table: tab, backtab (Shift+Tab), space
// (also "held": Space held down until it repeats), return.
Qt::Key keyNamed(const QString &name)
{
    return name == "tab"                       ? Qt::Key_Tab
           : name == "backtab"                 ? Qt::Key_Backtab
           : name == "space" || name == "held" ? Qt::Key_Space
                                               : Qt::Key_Return;
}

QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

} // namespace

class tst_Message : public QObject
{
    Q_OBJECT

private slots:
    void result_data();
    void result();
    void returnsThatAnswerNothing_data();
    void returnsThatAnswerNothing();
    void personsReturnAfterTheirKeysAnswers_data();
    void personsReturnAfterTheirKeysAnswers();
    void personsTypingGoesOnUnderItWhole_data();
    void personsTypingGoesOnUnderItWhole();
    void refusalWaitsForAPersonsReturn_data();
    void refusalWaitsForAPersonsReturn();
    void buttonsByType_data();
    void buttonsByType();
    void noteIgnoresKeysAndGoesWithItsOwner();
    void textIsPlain();
    void hugeTextIsCutAndTheWindowStaysResponsive();
    void coversTheWindow();
    void execPlaysTheChosenSound_data();
    void execPlaysTheChosenSound();
    void mediaPlayerIsReleasedAfterItEndsOrFails();
};

void tst_Message::result_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");

    QTest::newRow("info: 确定 clicked") << int(Varo_Dlg_Message::TYPE_INFO) << "right" << 0;
    QTest::newRow("info: Return") << int(Varo_Dlg_Message::TYPE_INFO) << "return" << 1;
    QTest::newRow("info: keypad Enter") << int(Varo_Dlg_Message::TYPE_INFO) << "enter" << 1;
    QTest::newRow("question: 是 clicked") << int(Varo_Dlg_Message::TYPE_QUESTION) << "left" << 1;
    QTest::newRow("question: 否 clicked") << int(Varo_Dlg_Message::TYPE_QUESTION) << "right" << 0;
    QTest::newRow("question: Return") << int(Varo_Dlg_Message::TYPE_QUESTION) << "return" << 1;
    QTest::newRow("question: Escape, then 否") << int(Varo_Dlg_Message::TYPE_QUESTION) << "escape" << 0;
    // Space presses the button focused as it shows, once it could be read.
    QTest::newRow("info: Space") << int(Varo_Dlg_Message::TYPE_INFO) << "space" << 0;
    QTest::newRow("question: Space") << int(Varo_Dlg_Message::TYPE_QUESTION) << "space" << 1;
    // A person's keys, once the question could be read: Return and Space
    // press the focused button, and one Tab goes from 是 to 否.
    QTest::newRow("question: Tab, Return") << int(Varo_Dlg_Message::TYPE_QUESTION) << "tab return" << 0;
    QTest::newRow("question: Tab, Shift+Tab, Return")
        << int(Varo_Dlg_Message::TYPE_QUESTION) << "tab backtab return" << 1;
    QTest::newRow("question: Tab, Space") << int(Varo_Dlg_Message::TYPE_QUESTION) << "tab space" << 0;
    // Held, Space presses 否 as it goes down; its repeats go nowhere, not
    // into the field the keyboard goes back to.
    QTest::newRow("question: Tab, Space held") << int(Varo_Dlg_Message::TYPE_QUESTION) << "tab held" << 0;
}

void tst_Message::result()
{
    QFETCH(int, type);
    QFETCH(QString, action);
    QFETCH(int, expected);

    FakeGuardClock clock;
    StationWindow station;
    Varo_Dlg_Message dialog(Varo_Dlg_Message::DLG_TYPE(type), QStringLiteral("打印失败!\n缺纸"), &station.window);
    bool stillOpenAfterEscape = false;
    bool openAfterEarlyKey = true;
    bool focusedInDialog = false;
    const bool keyed = action.contains(QLatin1Char(' ')); // a person's keys, the last one answering
    QString pressed;                                      // what had the focus when it came
    bool answeredAsPressed = false;                       // before that key was let go
    const int result = execWhile(dialog, [&] {
        // Keys go where the operator's keyboard goes: the focused widget.
        QWidget *focused = QApplication::focusWidget();
        focusedInDialog = focused && (focused == &dialog || dialog.isAncestorOf(focused));
        if (!focused)
            return;
        if (action == "left" || action == "right") {
            QTest::mouseClick(button(dialog, action == "left" ? "btn_left" : "btn_right"), Qt::LeftButton);
        } else if (action == "return" || action == "enter" || action == "space") {
            // Pressed the moment it shows: the operator cannot have read it.
            const Qt::Key key = action == "return" ? Qt::Key_Return
                                : action == "space" ? Qt::Key_Space
                                                    : Qt::Key_Enter;
            const Qt::KeyboardModifiers modifiers = action == "enter" ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(focused, key, modifiers);
            openAfterEarlyKey = dialog.isVisible();
            clock.advance(Varo_KeyGuard::kGraceMs);
            QTest::keyClick(focused, key, modifiers);
        } else if (action == "escape") {
            QTest::keyClick(focused, Qt::Key_Escape);
            QVERIFY(varo::test::handedOutByNow()); // whatever the key set off has run
            stillOpenAfterEscape = dialog.isVisible();
            QTest::mouseClick(button(dialog, "btn_right"), Qt::LeftButton);
        } else {
            clock.advance(Varo_KeyGuard::kGraceMs);
            const QStringList keys = action.split(QLatin1Char(' '));
            for (int i = 0; i < keys.size(); ++i) {
                const Qt::Key key = keyNamed(keys.at(i));
                if (i > 0)
                    openAfterEarlyKey = openAfterEarlyKey && dialog.isVisible();
                if (i < keys.size() - 1) {
                    varo::test::pressAsPerson(&station.window, key,
                                              key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                    continue;
                }
                pressed = focusedName();
                varo::test::pressAndHold(&station.window, key);
                answeredAsPressed = !dialog.isVisible();
                varo::test::repeatAndRelease(&station.window, key, keys.at(i) == "held" ? 40 : 0);
            }
        }
    });
    QVERIFY(focusedInDialog);
    QCOMPARE(result, expected);
    if (action == "escape")
        QVERIFY(stillOpenAfterEscape);
    QVERIFY(openAfterEarlyKey);
    // The answer is the button the operator sees focused, pressed as the
    // key goes down.
    if (keyed) {
        QCOMPARE(pressed, QString::fromLatin1(expected == 1 ? "btn_left" : "btn_right"));
        QVERIFY(answeredAsPressed);
    }
    // The scanner entry has the keyboard again once the dialog is gone, and
    // nothing of the keys that answered.
    QCOMPARE(QApplication::focusWidget(), station.entry);
    QCOMPARE(station.entry->text(), QString());
}

void tst_Message::returnsThatAnswerNothing_data()
{
    QTest::addColumn<QString>("typed"); // empty: Return held down instead
    QTest::addColumn<int>("gap");       // ms between the typed characters, and before their Return
    QTest::addColumn<int>("tones");
    QTest::addColumn<int>("tabs");   // pressed first, once the question could be read
    QTest::addColumn<int>("answer"); // of the person's Return after the keys
    QTest::addColumn<int>("hesitation"); // ms of the pause where `typed` has a '|'; `gap` is then the Return's
    QTest::addColumn<int>("endKey");     // what ends the keys: Return, Space on the focused button, or 0: a pause

    const int enter = Qt::Key_Return;
    QTest::newRow("a held Return's repeats") << "" << 0 << 0 << 0 << 1 << 0 << enter;
    // A scan into no field, however slowly it came: the error tone.
    QTest::newRow("a slow scanner, 46 ms a key") << "ZT7300000005" << 46 << 1 << 0 << 1 << 0 << enter;
    QTest::newRow("a slow scanner, 60 ms a key") << "ZT7300000005" << 60 << 1 << 0 << 1 << 0 << enter;
    QTest::newRow("a person typing a number at 100 ms a key") << "691004502" << 100 << 1 << 0 << 1 << 0 << enter;
    // On a focused 否 a scan's Return presses nothing either.
    QTest::newRow("a scanner after Tab") << "ZT7300000005" << 0 << 1 << 1 << 0 << 0 << enter;
    // A person's number is one typing across the pauses they make in it,
    // up to a real pause: its Return answers nothing, however few keys
    // came after its last hesitation, nor does Space on the focused button.
    QTest::newRow("a person hesitating before the last key") << "69100450|2" << 55 << 1 << 0 << 1 << 180 << enter;
    QTest::newRow("a person hesitating before the last two keys")
        << "6910045|02" << 70 << 1 << 0 << 1 << 260 << enter;
    QTest::newRow("a person hesitating before the last key, on 否")
        << "58|0" << 60 << 1 << 1 << 0 << 220 << enter;
    QTest::newRow("a person typing a number at 200 ms a key") << "691004502" << 200 << 1 << 0 << 1 << 0 << enter;
    QTest::newRow("a person hesitating before the last key, then Space")
        << "58|0" << 70 << 0 << 0 << 1 << 240 << int(Qt::Key_Space);
    // A person's words: the Space after one key or two is typed, as after
    // more, and a Return less than a second after a single key answers
    // nothing either.
    QTest::newRow("a person's words, two keys before the Space") << "ab cd" << 100 << 0 << 0 << 1 << 0 << 0;
    QTest::newRow("a person's words, one key before the Space, on 否") << "x yz" << 100 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("one key, Return 100 ms later") << "3" << 100 << 0 << 0 << 1 << 0 << enter;
    QTest::newRow("one key, Return 300 ms later, on 否") << "x" << 300 << 0 << 1 << 0 << 0 << enter;
    QTest::newRow("two keys, Space 300 ms later") << "ab" << 300 << 0 << 0 << 1 << 0 << int(Qt::Key_Space);
}

void tst_Message::returnsThatAnswerNothing()
{
    QFETCH(QString, typed);
    QFETCH(int, gap);
    QFETCH(int, tones);
    QFETCH(int, tabs);
    QFETCH(int, answer);
    QFETCH(int, hesitation);
    QFETCH(int, endKey);

    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    StationWindow station;
    QWidget *window = &station.window;
    Varo_Dlg_Message question(Varo_Dlg_Message::TYPE_QUESTION,
                              QStringLiteral("包裹差值超过所设置的差值, 是否继续称重?"), window);
    bool openAfterKeys = false;
    const int result = execWhile(question, [&] {
        if (typed.isEmpty()) {
            // Return held from before the question could be read: its
            // press is too early, its repeats come once it could be.
            varo::test::pressAndHold(window, Qt::Key_Return);
            clock.advance(Varo_KeyGuard::kGraceMs);
            varo::test::repeatAndRelease(window, Qt::Key_Return, 20);
        } else {
            clock.advance(Varo_KeyGuard::kGraceMs);
            for (int i = 0; i < tabs; ++i)
                varo::test::pressAsPerson(window, Qt::Key_Tab);
            if (endKey == 0) {
                varo::test::typeAtPace(window, typed, gap, false);
            } else if (endKey == Qt::Key_Space) {
                varo::test::typeHesitating(window, typed, hesitation, -1);
                varo::test::typeWithGaps(window, QStringLiteral(" "), {gap}, -1);
            } else if (hesitation > 0) {
                varo::test::typeHesitating(window, typed, hesitation, gap);
            } else {
                varo::test::typeAtPace(window, typed, gap);
            }
        }
        openAfterKeys = question.isVisible();
        // A Return alone, once it has been read and a real pause after the
        // keys, answers it.
        varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
        varo::test::pressAsPerson(window, Qt::Key_Return);
    });
    QVERIFY2(openAfterKeys, "the question was answered by the keys before");
    QCOMPARE(result, answer);
    QCOMPARE(sounds.errorTones(), tones);
    QCOMPARE(station.entry->text(), QString());
}

void tst_Message::personsReturnAfterTheirKeysAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pause"); // ms from the last key to the Return

    QTest::newRow("one key, Return 2 s later") << "3" << 2000;
    QTest::newRow("a person's words, Return 1.2 s later") << "ab cd" << 1200;
    QTest::newRow("a person's number, Return after a real pause")
        << "691004502" << Varo_KeyGuard::kTypingPauseMs + 1;
    QTest::newRow("a person's number, Return a second after its last key")
        << "691004502" << Varo_KeyGuard::kTypingPauseMs;
}

// A Return after a real pause is the operator's: it answers, whatever was
// typed before it.
void tst_Message::personsReturnAfterTheirKeysAnswers()
{
    QFETCH(QString, typed);
    QFETCH(int, pause);

    FakeGuardClock clock;
    StationWindow station;
    QWidget *window = &station.window;
    Varo_Dlg_Message question(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("该单为退款单,是否拦截?"), window);
    bool openAfterKeys = false;
    const int result = execWhile(question, [&] {
        clock.advance(Varo_KeyGuard::kGraceMs);
        varo::test::typeAsPerson(window, typed, false);
        openAfterKeys = question.isVisible();
        varo::test::typeWithGaps(window, QString(), {}, pause);
    });
    QVERIFY(openAfterKeys);
    QCOMPARE(result, 1);
}

void tst_Message::personsTypingGoesOnUnderItWhole_data()
{
    QTest::addColumn<int>("gap"); // ms from the key typed before it showed to the next, under it

    QTest::newRow("the next key within the first one's run") << 120;
    QTest::newRow("the next key after the first one's run paused") << 240;
}

// A person's first key lands on the window as a message opens over it, the
// rest under the message: one number, told whole once it is answered.
void tst_Message::personsTypingGoesOnUnderItWhole()
{
    QFETCH(int, gap);

    FakeGuardClock clock;
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("设置"), &window);
    (new QVBoxLayout(&window))->addWidget(button);
    new Varo_ScanHome(&window); // a window with no scan field: it tells what it kept
    QVERIFY(varo::test::showActive(window));
    button->setFocus();
    QVERIFY(QTest::qWaitFor([button] { return button->hasFocus(); }));

    varo::test::typeWithGaps(&window, QStringLiteral("B"), {0}, -1);
    Varo_Dlg_Message info(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("打印完成"), &window);
    const int result = execWhile(info, [&] {
        varo::test::typeWithGaps(&window, QStringLiteral("S7300000002"), {gap, 100}, 100);
        varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
        clock.advance(Varo_KeyGuard::kGraceMs);
        varo::test::pressAsPerson(&window, Qt::Key_Return);
    });
    QCOMPARE(result, 1);
    varo::test::DialogAnswerer answerer;
    QTRY_COMPARE(answerer.messageTexts(), QStringList{varo::test::unhandledText({"BS7300000002"})});
}

void tst_Message::refusalWaitsForAPersonsReturn_data()
{
    QTest::addColumn<bool>("under");  // the scan typed under it, else right before it showed
    QTest::addColumn<int>("habitMs"); // from the scan's Return to the next Return

    for (const int ms : {200, 350, 950})
        QTest::addRow("a scan under it, Return %d ms later", ms) << true << ms;
    for (const int ms : {500, 950})
        QTest::addRow("the scan right before it, Return %d ms later", ms) << false << ms;
}

// A refusal waits for a person's Return as a question does: one less than a
// second after a scan, typed under it or right before it, is a habit and
// closes nothing; a lone Return after that closes it.
void tst_Message::refusalWaitsForAPersonsReturn()
{
    QFETCH(bool, under);
    QFETCH(int, habitMs);

    FakeGuardClock clock;
    StationWindow station;
    QWidget *window = &station.window;
    Varo_KeyGuard::markScanField(station.entry); // the scan before it is the station's number
    if (!under)
        varo::test::typeAsScanner(window, QStringLiteral("PK404000"));
    Varo_Dlg_Message refusal(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("拣货单[PK404000]不存在"), window);
    bool openAfterHabit = false;
    const int result = execWhile(refusal, [&] {
        clock.advance(Varo_KeyGuard::kGraceMs);
        if (under)
            varo::test::typeAsScanner(window, QStringLiteral("ZT7300000005"));
        varo::test::typeWithGaps(window, QString(), {}, habitMs);
        openAfterHabit = refusal.isVisible();
        varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
        varo::test::pressAsPerson(window, Qt::Key_Return);
    });
    QVERIFY2(openAfterHabit, "the refusal was closed by a habit Return");
    QCOMPARE(result, 1);
}

void tst_Message::buttonsByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("leftShown");
    QTest::addColumn<QString>("rightText");  // empty: hidden
    QTest::addColumn<QString>("focused");    // as it shows: the button a Return answers with
    QTest::addColumn<QStringList>("tabbed"); // the focus after each Tab; the text is no stop

    QTest::newRow("info") << int(Varo_Dlg_Message::TYPE_INFO) << false << "确定"
                          << "btn_right" << QStringList{"btn_right"};
    QTest::newRow("question") << int(Varo_Dlg_Message::TYPE_QUESTION) << true << "否"
                              << "btn_left" << QStringList{"btn_right", "btn_left"};
    QTest::newRow("note") << int(Varo_Dlg_Message::TYPE_NOTE) << false << ""
                          << "" << QStringList{};
}

void tst_Message::buttonsByType()
{
    QFETCH(int, type);
    QFETCH(bool, leftShown);
    QFETCH(QString, rightText);
    QFETCH(QString, focused);
    QFETCH(QStringList, tabbed);

    StationWindow station(QRect(120, 80, 600, 400));
    Varo_Dlg_Message dialog(Varo_Dlg_Message::DLG_TYPE(type), QStringLiteral("x"), &station.window);
    dialog.show();
    QCOMPARE(button(dialog, "btn_left")->isVisible(), leftShown);
    if (leftShown)
        QCOMPARE(button(dialog, "btn_left")->text(), QStringLiteral("是"));
    QCOMPARE(button(dialog, "btn_right")->isVisible(), !rightText.isEmpty());
    if (!rightText.isEmpty())
        QCOMPARE(button(dialog, "btn_right")->text(), rightText);

    // A note has no button: the keyboard stays with the dialog itself.
    QCOMPARE(QApplication::focusWidget(),
             focused.isEmpty() ? static_cast<QWidget *>(&dialog) : button(dialog, qPrintable(focused)));
    QPushButton *first = focused.isEmpty() ? nullptr : button(dialog, qPrintable(focused));
    const QImage drawnFocused = first ? first->grab().toImage() : QImage();
    QStringList walked;
    for (int i = 0; i < tabbed.size(); ++i) {
        varo::test::pressAsPerson(&station.window, Qt::Key_Tab);
        walked.append(focusedName());
        // The focus is drawn: the button looks otherwise once it has gone.
        if (first && !first->hasFocus())
            QVERIFY(first->grab().toImage() != drawnFocused);
    }
    QCOMPARE(walked, tabbed);

    // The text is selectable with the mouse, and with the keyboard once
    // clicked.
    auto *text = dialog.findChild<QTextEdit *>(QStringLiteral("lbl_text"));
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(text));
    varo::test::pressAsPerson(&station.window, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("x"));
}

void tst_Message::noteIgnoresKeysAndGoesWithItsOwner()
{
    StationWindow station;
    auto *note = new Varo_Dlg_Message(Varo_Dlg_Message::TYPE_NOTE, QStringLiteral("正在打印..."), nullptr);
    note->setModal(true);
    note->show();
    QCoreApplication::processEvents();
    QVERIFY(QTest::qWaitForWindowExposed(note));

    QTest::keyClick(note, Qt::Key_Escape);
    QTest::keyClick(note, Qt::Key_Return);
    QVERIFY(varo::test::handedOutByNow());
    QVERIFY(note->isVisible());
    QCOMPARE(note->result(), 0);

    delete note;
    QVERIFY(varo::test::handedOutByNow());
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Varo_Dlg_Message *>(top));
}

void tst_Message::textIsPlain()
{
    // A service message that looks like markup is shown as it came.
    const QString text = QStringLiteral("更新失败:\n<b>版本</b> <img src=x> &amp; 1<2");
    Varo_Dlg_Message dialog(Varo_Dlg_Message::TYPE_INFO, text, nullptr);
    auto *shown = dialog.findChild<QTextEdit *>(QStringLiteral("lbl_text"));
    QVERIFY(shown);
    QCOMPARE(shown->toPlainText(), text);
    QVERIFY(shown->isReadOnly());
    QCOMPARE(shown->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void tst_Message::hugeTextIsCutAndTheWindowStaysResponsive()
{
    // A 1 MB service text, e.g. a whole error page.
    QString text;
    while (text.size() < 1024 * 1024)
        text += QStringLiteral("库存不足 line %1\n").arg(text.size());
    StationWindow station;
    QVERIFY(QTest::qWaitForWindowActive(&station.window));

    // A timer of the window keeps firing while the message is open.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QString shownText;
    QTimer::singleShot(0, [&] {
        auto *dialog = station.window.findChild<Varo_Dlg_Message *>();
        QVERIFY(dialog);
        shownText = dialog->text();
        const int before = ticks;
        QVERIFY(QTest::qWaitFor([&] { return ticks >= before + 5; }, 5000));
        dialog->findChild<QPushButton *>(QStringLiteral("btn_right"))->click();
    });
    // The whole text goes to the log.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^Message: 库存不足 line 0\n.*")
                                                + QRegularExpression::escape(text.right(40)) + QStringLiteral("$"),
                                            QRegularExpression::DotMatchesEverythingOption));
    Varo_Dlg_Message(Varo_Dlg_Message::TYPE_INFO, text, &station.window).exec();

    QVERIFY2(shownText.size() < 1100, qPrintable(QString::number(shownText.size())));
    QVERIFY(text.startsWith(shownText.left(1000)));
    QVERIFY(shownText.endsWith(QStringLiteral("全文见日志）")));
}

void tst_Message::coversTheWindow()
{
    StationWindow station;
    QVERIFY(QTest::qWaitForWindowActive(&station.window));

    // With a parent: laid inside the parent's window, covering all of it.
    Varo_Dlg_Message child(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("x"), &station.window);
    QVERIFY(!child.isWindow());
    QCOMPARE(child.geometry(), station.window.rect());

    // Without one: laid inside the active window just the same, so the veil
    // needs no compositing window manager.
    {
        Varo_Dlg_Message own(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("x"), nullptr);
        QVERIFY(!own.isWindow());
        QCOMPARE(own.window(), &station.window);
        QCOMPARE(own.geometry(), station.window.rect());
    }
    QVERIFY(station.window.findChildren<Varo_Dlg_Message *>().size() == 1);

    // The covered window going away first takes the overlay out instead of
    // deleting it under its owner.
    auto *host = new QWidget;
    host->show();
    QVERIFY(QTest::qWaitForWindowActive(host));
    Varo_Dlg_Message orphan(Varo_Dlg_Message::TYPE_NOTE, QStringLiteral("x"), nullptr);
    QCOMPARE(orphan.window(), host);
    delete host;
    QVERIFY(!orphan.parent());
}

void tst_Message::execPlaysTheChosenSound_data()
{
    QTest::addColumn<bool>("playSound");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("expected"); // empty: nothing played

    QTest::newRow("sound off by default") << false << true << "";
    QTest::newRow("error sound") << true << false << "qrc:/music/Resources/Music/error.wav";
    QTest::newRow("success sound") << true << true << "qrc:/music/Resources/Music/success.wav";
}

void tst_Message::execPlaysTheChosenSound()
{
    QFETCH(bool, playSound);
    QFETCH(bool, success);
    QFETCH(QString, expected);

    RecordingSoundPlayer sounds;
    Varo_Dlg_Message dialog(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("库位不存在"), nullptr);
    if (playSound) {
        dialog.setSuccess(success);
        dialog.setPlaySound(true);
    }
    // Twice: each exec plays once more.
    for (int run = 1; run <= 2; ++run) {
        execWhile(dialog, [&] { QTest::mouseClick(button(dialog, "btn_right"), Qt::LeftButton); });
        QCOMPARE(sounds.played.size(), expected.isEmpty() ? 0 : run);
    }
    for (const QUrl &url : qAsConst(sounds.played))
        QCOMPARE(url.toString(), expected);
}

void tst_Message::mediaPlayerIsReleasedAfterItEndsOrFails()
{
    // The Qt Multimedia player itself: whether this machine can play the
    // sound or not, its player object must not stay behind.
    Varo_SoundPlayer::setInstance(nullptr);
    QObject owner;
    Varo_SoundPlayer::playSound(Varo_SoundPlayer::Error, &owner);
    QTRY_VERIFY_WITH_TIMEOUT(owner.findChildren<QMediaPlayer *>().isEmpty(), 10000);
}

QTEST_MAIN(tst_Message)
#include "tst_message.moc"
