// While a busy cover or a message lies over a window, nothing reaches that
// window or anything in it: keys (through the window, as a keyboard
// delivers them, and straight at a widget), shortcuts, clicks and the wheel.
// The cover or message has the keyboard; scanner keys typed into a busy
// cover go to the window's cover keys. Once it has gone the window works
// as before, and a scan field has the keyboard with its number selected.

#include "service/requests/ScanPassBatchRequest.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_Overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

const QString kMethod = ScanPassBatchRequest::methodName();

// A window of the kind the stations and lists are: a scanner field, an
// action button, F3 and F5 as window shortcuts, and its own key handler.
class Window : public QWidget
{
public:
    Window()
    {
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("查询"), this);
        layout->addWidget(field);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F5}) {
            auto *shortcut = new QShortcut(QKeySequence(key), this);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        }
        setGeometry(100, 100, 640, 480);
        show();
        activateWindow();
        (void)QTest::qWaitForWindowActive(this);
        field->setFocus();
    }

    QLineEdit *field;
    QPushButton *button;
    int clicks = 0;
    int shortcuts = 0;
    int keys = 0;
    int wheels = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        event->accept();
    }
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

class RecordedCoverKeys : public Varo_CoverKeys
{
public:
    using Varo_CoverKeys::Varo_CoverKeys;
    void keyTyped(const QKeyEvent &event, QWidget *) override { typed += event.key() == Qt::Key_Return ? "\n" : event.text(); }
    void coverGone() override { ++gone; }
    QString typed;
    int gone = 0;
};

void wheelOn(QWidget *widget)
{
    const QPoint at(widget->rect().center());
    QWheelEvent wheel(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// Everything an impatient operator does to the window; what arrived is
// counted by the window. Return is left out under a message, which it
// answers.
void tryEverything(Window &window, bool withReturn)
{
    QWindow *handle = window.windowHandle();
    for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_Escape, Qt::Key_PageDown, Qt::Key_PageUp})
        QTest::keyClick(handle, key);
    QTest::keyClicks(window.field, QStringLiteral("SF1"));
    if (withReturn)
        QTest::keyClick(window.field, Qt::Key_Return);
    QTest::keyClick(window.field, Qt::Key_F3);
    QTest::mouseClick(window.button, Qt::LeftButton);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, window.button->geometry().center());
    wheelOn(&window);
    wheelOn(window.field);
}

} // namespace

class tst_InputRule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nothingReachesACoveredWindow_data();
    void nothingReachesACoveredWindow();
    void scannerKeysUnderABusyCoverGoToTheWindowsCoverKeys();
    void grabbedKeyboardGoesToTheMessage();
    void fieldGetsTheKeyboardBack_data();
    void fieldGetsTheKeyboardBack();

private:
    QScopedPointer<TestRouterService> service;
};

void tst_InputRule::init()
{
    service.reset(new TestRouterService);
    QVERIFY(service->start());
    varo::test::useTestService(*service);
}

void tst_InputRule::cleanup()
{
    service.reset();
}

void tst_InputRule::nothingReachesACoveredWindow_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<bool>("withParent");
    QTest::newRow("busy cover over its parent") << "busy" << true;
    QTest::newRow("busy cover over the active window") << "busy" << false;
    QTest::newRow("message over its parent") << "info" << true;
    QTest::newRow("question over the active window") << "question" << false;
}

void tst_InputRule::nothingReachesACoveredWindow()
{
    QFETCH(QString, overlay);
    QFETCH(bool, withParent);

    varo::test::FakeGuardClock clock;
    Window window;
    QWidget *parent = withParent ? &window : nullptr;
    int result = varo::test::kDialogTimedOut;
    bool hadKeyboard = false;
    bool onTop = false;
    if (overlay == "busy") {
        service->script(kMethod, RouterReply::result({}).heldUntilReleased());
        Varo_Dlg_Http cover(kMethod, QJsonObject(), QStringLiteral("查询中..."), true, parent);
        result = varo::test::runWhileShown(
            cover, [&] { return cover.runRequest(); },
            [&] {
                QVERIFY(service->waitForCalls(1));
                hadKeyboard = QApplication::focusWidget() == &cover;
                tryEverything(window, true);
                onTop = cover.isVisible();
                QCOMPARE(service->releaseHeld(), 1);
            });
        QCOMPARE(result, 0);
    } else {
        Varo_Dlg_Message message(overlay == "info" ? Varo_Dlg_Message::TYPE_INFO : Varo_Dlg_Message::TYPE_QUESTION,
                                 QStringLiteral("请先选择需要打印的单据!"), parent);
        result = varo::test::runWhileShown(
            message, [&] { return message.exec(); },
            [&] {
                // Through the button a Return answers with, shown focused.
                hadKeyboard = message.hasFocus() && message.isAncestorOf(QApplication::focusWidget());
                tryEverything(window, false);
                onTop = message.isVisible();
                // Return, pressed once the message has been read (a real
                // pause after the keys typed before it), answers it through
                // the window it covers.
                clock.advance(Varo_KeyGuard::kGraceMs);
                varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
                varo::test::pressAsPerson(&window, Qt::Key_Return);
            });
        QCOMPARE(result, 1);
    }
    QVERIFY(hadKeyboard);
    QVERIFY2(onTop, "a key or a click ended the overlay");
    QCOMPARE(window.field->text(), QString());
    QCOMPARE(window.clicks, 0);
    QCOMPARE(window.shortcuts, 0);
    QCOMPARE(window.keys, 0);
    QCOMPARE(window.wheels, 0);

    // Gone: the window has its keyboard and its input back.
    QTRY_COMPARE(QApplication::focusWidget(), window.field);
    varo::test::typeAsPerson(&window, QStringLiteral("SF2"), false);
    varo::test::pressAsPerson(&window, Qt::Key_F3);
    QTest::mouseClick(window.button, Qt::LeftButton);
    wheelOn(&window);
    QCOMPARE(window.field->text(), QStringLiteral("SF2"));
    QCOMPARE(window.shortcuts, 1);
    QCOMPARE(window.clicks, 1);
    QCOMPARE(window.wheels, 1);
}

void tst_InputRule::scannerKeysUnderABusyCoverGoToTheWindowsCoverKeys()
{
    Window window;
    auto *keys = new RecordedCoverKeys(&window);
    service->script(kMethod, RouterReply::result({}).heldUntilReleased());
    Varo_Dlg_Http cover(kMethod, QJsonObject(), QStringLiteral("提交中..."), false, nullptr);
    const int result = varo::test::runWhileShown(
        cover, [&] { return cover.runRequest(); },
        [&] {
            QVERIFY(service->waitForCalls(1));
            // The focus moved under the cover meanwhile: keys still go to it.
            for (const char c : {'S', 'F', '3'})
                QTest::keyClick(window.windowHandle(), c);
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
            window.field->setFocus();
            QTest::keyClicks(window.field, "SF4");
            QTest::keyClick(window.field, Qt::Key_Return);
            QCOMPARE(keys->gone, 0);
            QCOMPARE(service->releaseHeld(), 1);
        });
    QCOMPARE(result, 0);
    QCOMPARE(keys->typed, QStringLiteral("SF3\nSF4\n"));
    QCOMPARE(window.field->text(), QString());
    QCOMPARE(window.keys, 0);
    QCOMPARE(keys->gone, 1);
}

void tst_InputRule::grabbedKeyboardGoesToTheMessage()
{
    // A window that holds the keyboard (the item-scan dialogs do): its keys
    // go to the message over it. A number typed with its Return is a scan
    // that missed its field and leaves the message open; a Return alone
    // closes it.
    varo::test::FakeGuardClock clock;
    Window window;
    window.grabKeyboard();
    Varo_Dlg_Message message(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("扫描确认数量有误,请重置后重新扫描！"),
                             &window);
    bool openAfterNumber = false;
    const int result = varo::test::runWhileShown(
        message, [&] { return message.exec(); },
        [&] {
            clock.advance(Varo_KeyGuard::kGraceMs);
            varo::test::typeAsScanner(&window, QStringLiteral("6901"));
            openAfterNumber = message.isVisible();
            varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
            varo::test::pressAsPerson(&window, Qt::Key_Return);
        });
    window.releaseKeyboard();
    QVERIFY(openAfterNumber);
    QCOMPARE(result, 1);
    QCOMPARE(window.keys, 0);
    QCOMPARE(window.field->text(), QString());
}

void tst_InputRule::fieldGetsTheKeyboardBack_data()
{
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<bool>("scanField");
    QTest::newRow("scan field after a message") << "info" << true;
    QTest::newRow("scan field after a question") << "question" << true;
    QTest::newRow("scan field after a busy cover") << "busy" << true;
    QTest::newRow("a person's field after a message") << "info" << false;
    QTest::newRow("a person's field after a busy cover") << "busy" << false;
}

// When a cover or a message goes, the field that had the keyboard gets it
// back; a scan field with the number left in it selected, so the next scan
// replaces it; a person's field as it was, to go on typing.
void tst_InputRule::fieldGetsTheKeyboardBack()
{
    QFETCH(QString, overlay);
    QFETCH(bool, scanField);

    Window window;
    if (scanField)
        Varo_KeyGuard::markScanField(window.field);
    const QString number = QStringLiteral("SF7300000004");
    window.field->setText(number);
    QTRY_COMPARE(QApplication::focusWidget(), window.field);
    if (overlay == "busy") {
        Varo_Dlg_Http cover(QStringLiteral("提交中..."), &window);
        varo::test::runWhileShown(
            cover, [&] { return cover.exec(); }, [&] { cover.finish(0); });
    } else {
        Varo_Dlg_Message message(overlay == "info" ? Varo_Dlg_Message::TYPE_INFO : Varo_Dlg_Message::TYPE_QUESTION,
                                 QStringLiteral("提交失败!"), &window);
        varo::test::runWhileShown(
            message, [&] { return message.exec(); },
            [&] { QTest::mouseClick(message.findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton); });
    }
    QTRY_COMPARE(QApplication::focusWidget(), window.field);
    QCOMPARE(window.field->text(), number);
    QCOMPARE(window.field->selectedText(), scanField ? number : QString());
    QCOMPARE(window.field->cursorPosition(), number.size());
}

QTEST_MAIN(tst_InputRule)
#include "tst_inputrule.moc"
