// The key guard with keys typed through the window as a keyboard and a
// scanner deliver them, judged by the run they belong to: a scan acts only in
// a field that takes one, at any pace and with doubled characters, and that
// field then holds the scan alone; where a key picks an item nothing acts
// until the run ends; a field a person types into gets no scan; a Return that
// ends characters no field took presses and answers nothing, while a person's
// lone Return presses the focused button of a question; a held key acts once,
// on one window; and keys that arrive during or just after a long synchronous
// step go to the window's scan buffer.

#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/QuickPair.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

using namespace varo::test;

namespace {

// In a table of paces: a person reading the label (a pause, then a quicker
// tail), and a person's uneven rhythm.
constexpr int kChunked = -100;
constexpr int kUneven = -101;
// A person's number with a hesitation where it has a '|' (typeHesitating).
constexpr int kHesitant = -102;
// A fast typist's number, its last three keys rolled at 40 and 45 ms, the
// Return 55 ms after them (typeRolling).
constexpr int kRolled = -103;
// A pause of 1.2 s to read the label, then the last keys rolled at 62 and
// 64 ms, the Return 60 ms after them.
constexpr int kReadThenRolled = -104;
// A scanner at 63 ms a key, as X stamped its keys under load (59 to 67 ms).
constexpr int kAsXStamps = -105;
// The scan's first key 80 or 140 ms after the stray key, less than a run's
// gap: a scanner at 5 or 23 ms a key.
constexpr int kScanAfter80 = -106;
constexpr int kScanAfter140 = -107;

// What a window's scan buffer was handed.
class RecordedKeys : public Varo_CoverKeys
{
public:
    explicit RecordedKeys(QWidget *window)
        : Varo_CoverKeys(window)
    {}
    void keyTyped(const QKeyEvent &event, QWidget *) override
    {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
            typed += QLatin1Char('\n');
        else
            typed += event.text();
    }
    void coverGone() override {}
    bool busy() const override { return working; }

    QString typed;
    bool working = false; // the window works: every key is kept for later
};

// A window without a scan field of its own but for `scan`: a list, a combo
// box, a plain entry, a check box, and 设置 as the default button, as on the
// main window and in the print settings.
class Host : public QDialog
{
public:
    Host()
    {
        auto *layout = new QVBoxLayout(this);
        list = new QListWidget(this);
        list->addItems({"1联", "2联", "3联", "A4"});
        list->setCurrentRow(1);
        combo = new QComboBox(this);
        combo->addItems({"2联", "3联", "1联"});
        text = new QLineEdit(this);
        scan = new QLineEdit(this);
        Varo_KeyGuard::markScanField(scan);
        check = new QCheckBox(QStringLiteral("打印后自动关闭"), this);
        // A person's fields, as in the settings and the lists.
        address = new QLineEdit(QStringLiteral("127.0.0.2"), this);
        date = new QDateEdit(QDate(2026, 12, 13), this);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        printer = new QComboBox(this);
        printer->addItems({"标签打印机", "A4打印机"});
        button = new QPushButton(QStringLiteral("设置"), this);
        button->setDefault(true);
        for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(combo), static_cast<QWidget *>(text),
                           static_cast<QWidget *>(scan), static_cast<QWidget *>(check), static_cast<QWidget *>(address),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(printer),
                           static_cast<QWidget *>(button)})
            layout->addWidget(w);
        keys = new RecordedKeys(this);
        resize(500, 400);
    }

    QWidget *child(const QString &name) const
    {
        if (name == "list")
            return list;
        if (name == "combo")
            return combo;
        if (name == "text")
            return text;
        if (name == "scan")
            return scan;
        if (name == "check")
            return check;
        if (name == "address")
            return address;
        if (name == "date")
            return date;
        return button;
    }

    QString shown(const QString &name) const
    {
        if (name == "list")
            return list->currentItem() ? list->currentItem()->text() : QString();
        if (name == "combo")
            return combo->currentText();
        if (name == "text")
            return text->text();
        if (name == "scan")
            return scan->text();
        if (name == "address")
            return address->text();
        if (name == "date")
            return date->date().toString(Qt::ISODate);
        return QString();
    }

    QListWidget *list;
    QComboBox *combo;
    QLineEdit *text;
    QLineEdit *scan;
    QCheckBox *check;
    QLineEdit *address;
    QDateEdit *date;
    QComboBox *printer;
    QPushButton *button;
    RecordedKeys *keys;
};

// Shows the host, active, and puts the focus on `focus` when given.
bool showHost(Host &host, QWidget *focus = nullptr)
{
    if (!showActive(host))
        return false;
    // The operator starts with a click into the window, after a pause: what
    // an earlier test left typed ends no scan here, nor counts as typing.
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    pauseTyping(Varo_KeyGuard::kTypingPauseMs);
    if (!focus)
        return true;
    focus->setFocus();
    return QTest::qWaitFor([focus] { return QApplication::focusWidget() == focus; });
}

} // namespace

class tst_KeyGuard : public QObject
{
    Q_OBJECT

private slots:
    // Numbers refused where they land are told in words over these windows
    // (none has a home): each test has them answered.
    void init() { m_answerer = std::make_unique<DialogAnswerer>(); }
    void cleanup() { m_answerer.reset(); }
    void burstActsOnlyInScanFields_data();
    void burstActsOnlyInScanFields();
    void spaceActsOnTheFirstTap_data();
    void spaceActsOnTheFirstTap();
    void returnAfterUntakenCharactersPressesNothing_data();
    void returnAfterUntakenCharactersPressesNothing();
    void doubledCharactersAreNewPresses_data();
    void doubledCharactersAreNewPresses();
    void openComboListTakesAPersonsReturn();
    void personsReturnAfterAPauseActs_data();
    void personsReturnAfterAPauseActs();
    void oneOrTwoKeysThenReturnPick_data();
    void oneOrTwoKeysThenReturnPick();
    void runGoesWholeWhereItsNextKeyLands();
    void keyOrClickDuringAScanCutsNothing_data();
    void keyOrClickDuringAScanCutsNothing();
    void burstIntoAPersonsFieldIsPutBack_data();
    void burstIntoAPersonsFieldIsPutBack();
    void scanFieldHoldsOneScan_data();
    void scanFieldHoldsOneScan();
    void clickLeavesTheNumberWhole_data();
    void clickLeavesTheNumberWhole();
    void questionAnsweredByTheFocusedButton_data();
    void questionAnsweredByTheFocusedButton();
    void keyDuringAScanThenABusyMomentCutsNothing();
    void keyAfterAPersonsQuickKeysActsAfterThem_data();
    void keyAfterAPersonsQuickKeysActsAfterThem();
    void heldKeyActsOnOneWindow();
    void heldKeyActsOnceOrRepeats_data();
    void heldKeyActsOnceOrRepeats();
    void scannersKeyLeftDownTypesNoMore_data();
    void scannersKeyLeftDownTypesNoMore();
    void syncStepKeepsKeysFromWhatFollows();
    void closedReceiverOfHeldKeysIsSkipped();

private:
    std::unique_ptr<DialogAnswerer> m_answerer;
};

void tst_KeyGuard::burstActsOnlyInScanFields_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("scanner");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");    // what the focused widget shows after
    QTest::addColumn<int>("returns");      // returnPressed of the entry
    QTest::addColumn<int>("buttonClicks"); // the default button
    QTest::addColumn<int>("tones");
    QTest::addColumn<bool>("told");   // the number told in words (the window has no home)
    QTest::addColumn<bool>("paused"); // a person's typing ended by a real pause, no Return

    QTest::newRow("list: a scan picks nothing, presses nothing") << "list" << true << "3100"
                                                                 << "2联" << 0 << 0 << 1 << true << false;
    // A person's key picks once the pause ends its run; a Return after the
    // pause is a person's Return, as in any program.
    QTest::newRow("list: a person picks an item, then Return presses the default")
        << "list" << false << "3"
        << "3联" << 0 << 1 << 0 << false << false;
    QTest::newRow("combo box: a scan picks nothing") << "combo" << true << "SF7300000008"
                                                     << "2联" << 0 << 0 << 1 << true << false;
    QTest::newRow("combo box: a person picks an item, then Return presses the default")
        << "combo" << false << "1"
        << "1联" << 0 << 1 << 0 << false << false;
    QTest::newRow("default button: a scan presses nothing") << "button" << true << "3100"
                                                            << "" << 0 << 0 << 1 << true << false;
    QTest::newRow("default button: a person's Return presses it") << "button" << false << ""
                                                                  << "" << 0 << 1 << 0 << false << false;
    // A person's number typed there, its Return less than a second after
    // its keys: told, as under a question, and no press.
    QTest::newRow("default button: a person's number and Return press nothing") << "button" << false << "3100"
                                                                                << "" << 0 << 0 << 4 << true << false;
    QTest::newRow("entry: a scan is put back, its Return does nothing") << "text" << true << "SF7300000008"
                                                                        << "" << 0 << 0 << 1 << true << false;
    QTest::newRow("entry: a person's Return acts") << "text" << false << "12"
                                                   << "12" << 1 << 1 << 0 << false << false;
    QTest::newRow("scan field: a scan acts as always") << "scan" << true << "SF7300000008"
                                                       << "SF7300000008" << 1 << 1 << 0 << false << false;
    // One or two keys are a person's however fast: they pick, and the
    // Return after them acts as usual.
    QTest::newRow("list: two fast characters and Return pick, the Return acts")
        << "list" << true << "A4"
        << "A4" << 0 << 1 << 0 << false << false;
    // Ended by a pause, not Return: a number is told all the same, never
    // dropped with the tone alone.
    QTest::newRow("default button: a person's number ended by a pause is told") << "button" << false << "3100"
                                                                                << "" << 0 << 0 << 4 << true << true;
}

void tst_KeyGuard::burstActsOnlyInScanFields()
{
    QFETCH(QString, focus);
    QFETCH(bool, scanner);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, returns);
    QFETCH(int, buttonClicks);
    QFETCH(int, tones);
    QFETCH(bool, told);
    QFETCH(bool, paused);

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    QSignalSpy clicks(host.button, &QPushButton::clicked);
    QLineEdit *entry = focus == "scan" ? host.scan : host.text;
    QSignalSpy returned(entry, &QLineEdit::returnPressed);

    if (scanner)
        typeAsScanner(&host, typed);
    else
        typeAsPerson(&host, typed, !paused);
    if (paused) // judged once the pause has lasted
        QTRY_VERIFY(!m_answerer->messageTexts().isEmpty());

    QCOMPARE(host.shown(focus), shown);
    QCOMPARE(returned.size(), returns);
    QCOMPARE(clicks.size(), buttonClicks);
    QCOMPARE(sounds.errorTones(), tones);
    QVERIFY(host.isVisible());
    QVERIFY(host.keys->typed.isEmpty());
    // Never dropped with the tone alone.
    QVERIFY(handedOutByNow());
    QTRY_COMPARE(m_answerer->messageTexts(), told ? QStringList{unhandledText({typed})} : QStringList{});
    QTRY_VERIFY(!shownMessage(&host));
    // A person typing after the scan is a person again.
    if (scanner && focus == "list" && typed.size() >= Varo_KeyGuard::kBurstMinChars) {
        typeAsPerson(&host, QStringLiteral("1"), false);
        QTRY_COMPARE(host.shown(focus), QStringLiteral("1联"));
    }
}

void tst_KeyGuard::spaceActsOnTheFirstTap_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("handsTo"); // the field the button gives the keyboard to, as a question's answer does
    QTest::newRow("check box") << "check" << "";
    QTest::newRow("button") << "button" << "";
    QTest::newRow("button that gives the keyboard to the scan field") << "button" << "scan";
}

void tst_KeyGuard::spaceActsOnTheFirstTap()
{
    QFETCH(QString, focus);
    QFETCH(QString, handsTo);

    RecordingSoundPlayer sounds;
    Host host;
    auto *target = qobject_cast<QAbstractButton *>(host.child(focus));
    QVERIFY(showHost(host, target));
    QSignalSpy clicks(target, &QAbstractButton::clicked);

    // Each tap acts when it is made, not one tap late.
    for (int tap = 1; tap <= 2; ++tap) {
        pressAsPerson(&host, Qt::Key_Space);
        QCOMPARE(clicks.size(), tap);
        if (target == host.check)
            QCOMPARE(host.check->isChecked(), tap == 1);
    }

    // Held down, it acts once, as it goes down, however long it repeats;
    // the repeats go nowhere, also not where the keyboard went.
    QWidget *field = handsTo.isEmpty() ? nullptr : host.child(handsTo);
    if (field)
        connect(target, &QAbstractButton::clicked, field, [field] { field->setFocus(); });
    pressAndHold(&host, Qt::Key_Space);
    QCOMPARE(clicks.size(), 3);
    repeatAndRelease(&host, Qt::Key_Space, 12);
    QCOMPARE(clicks.size(), 3);
    if (target == host.check)
        QCOMPARE(host.check->isChecked(), true);
    if (field) {
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(host.shown(handsTo), QString());
        QCOMPARE(sounds.errorTones(), 0);
        target->disconnect(field);
        target->setFocus();
    }
    pressAsPerson(&host, Qt::Key_Space);
    QCOMPARE(clicks.size(), 4);

    // Space pressed a button: no character, so a Return after it still
    // presses the default button.
    QSignalSpy defaults(host.button, &QPushButton::clicked);
    pressAsPerson(&host, Qt::Key_Return);
    QCOMPARE(defaults.size(), 1);
    QCOMPARE(sounds.errorTones(), 0);
    QCOMPARE(host.check->isChecked(), false);
}

void tst_KeyGuard::returnAfterUntakenCharactersPressesNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("gap");      // ms between the characters
    QTest::addColumn<int>("returnMs"); // from the scan's Return to a person's Return
    QTest::addColumn<bool>("presses"); // that Return presses the default button

    // A scan however slowly its keys came, as long as none paused before
    // the next: a slow scanner, a quick person. A Return after a real pause
    // still presses.
    for (const QString focus : {"button", "list", "combo"}) {
        for (const int gap : {46, 61, 100})
            QTest::addRow("%s, %d ms a key", qPrintable(focus), gap) << focus << gap << 1200 << true;
        // One out of habit right after the scan presses nothing, as under a question.
        for (const int after : {200, 900})
            QTest::addRow("%s, a Return %d ms after the scan", qPrintable(focus), after)
                << focus << 61 << after << false;
    }
}

void tst_KeyGuard::returnAfterUntakenCharactersPressesNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, gap);
    QFETCH(int, returnMs);
    QFETCH(bool, presses);

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    QSignalSpy clicks(host.button, &QPushButton::clicked);

    // "3100" on 设置's copies box: a slow scan that would pick 3联 by its
    // first key if it were judged before its Return.
    typeWithGap(&host, QStringLiteral("3100"), ulong(gap));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(sounds.errorTones(), 1);
    QCOMPARE(host.shown(focus), focus == "button" ? QString() : QStringLiteral("2联"));
    QVERIFY(host.isVisible());
    QTRY_COMPARE(m_answerer->messageTexts(), QStringList{unhandledText({"3100"})});
    QTRY_VERIFY(!shownMessage(&host) && QApplication::focusWidget() == host.child(focus));

    typeWithGaps(&host, QString(), {}, returnMs);
    QCOMPARE(clicks.size(), presses ? 1 : 0);
    QCOMPARE(sounds.errorTones(), 1);
    QVERIFY(host.keys->typed.isEmpty());

    // The same key typed alone is a person's: it picks once the pause ends it.
    if (focus != "button") {
        typeAsPerson(&host, QStringLiteral("3"), false);
        QTRY_COMPARE(host.shown(focus), QStringLiteral("3联"));
        QCOMPARE(sounds.errorTones(), 1);
    }
}

void tst_KeyGuard::doubledCharactersAreNewPresses_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("working"); // the window works: its scan buffer keeps the keys
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");  // what the scan buffer got
    QTest::addColumn<QString>("shown"); // what the focused widget shows after
    QTest::addColumn<int>("tones");

    // X marks some of the doubled "0"s as repeats at this pace; every one is
    // a character of the scan all the same.
    QTest::newRow("kept for the station while it works") << "scan" << true << "ZT7300000005"
                                                         << "ZT7300000005\n" << "" << 0;
    QTest::newRow("scan field") << "scan" << false << "SF7300000008"
                                << "" << "SF7300000008" << 0;
    QTest::newRow("combo box: picks nothing") << "combo" << false << "3300000008"
                                              << "" << "2联" << 1;
    QTest::newRow("a person's field: put back") << "address" << false << "7300000008"
                                                << "" << "127.0.0.2" << 1;
}

void tst_KeyGuard::doubledCharactersAreNewPresses()
{
    QFETCH(QString, focus);
    QFETCH(bool, working);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, shown);
    QFETCH(int, tones);

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    QSignalSpy clicks(host.button, &QPushButton::clicked);
    QSignalSpy scanned(host.scan, &QLineEdit::returnPressed);
    host.keys->working = working;

    typeAsFastScanner(&host, typed);

    QCOMPARE(host.keys->typed, kept);
    if (!working) {
        QCOMPARE(host.shown(focus), shown);
        QCOMPARE(scanned.size(), focus == "scan" ? 1 : 0);
        QCOMPARE(clicks.size(), focus == "scan" ? 1 : 0); // a scan field's Return is the window's
    }
    QCOMPARE(sounds.errorTones(), tones);
}

// In an open combo box list a person's key highlights an item once the pause
// shows it was typed, and the first Return after it takes that item.
void tst_KeyGuard::openComboListTakesAPersonsReturn()
{
    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.printer));
    QSignalSpy clicks(host.button, &QPushButton::clicked);
    host.printer->showPopup();
    QAbstractItemView *list = host.printer->view();
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible() && QApplication::activePopupWidget(); }));

    typeAsPerson(&host, QStringLiteral("A"), false);
    QTRY_COMPARE(list->currentIndex().row(), 1);
    pressAsPerson(&host, Qt::Key_Return);

    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(host.printer->currentText(), QStringLiteral("A4打印机"));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(sounds.errorTones(), 0);
}

void tst_KeyGuard::personsReturnAfterAPauseActs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pause"); // ms before the Return
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("tones");

    // Keys where no text is taken are dropped with the error tone; the
    // Return after a pause is the operator's own, and presses.
    QTest::newRow("button: one key, Return 2 s later") << "button" << "3" << 2000 << "" << 1;
    QTest::newRow("button: a person's keys, Return 1.2 s later") << "button" << "3100" << 1200 << "" << 4;
    // A list picks by a person's key, then the Return presses the default.
    QTest::newRow("list: one key, Return 2 s later") << "list" << "3" << 2000 << "3联" << 0;
}

// A Return pressed after a pause longer than a scanner's gap ends no scan:
// it acts as in any program, whatever was typed before it.
void tst_KeyGuard::personsReturnAfterAPauseActs()
{
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(int, pause);
    QFETCH(QString, shown);
    QFETCH(int, tones);

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    QSignalSpy clicks(host.button, &QPushButton::clicked);

    typeAsPerson(&host, typed, false);
    pauseTyping(ulong(pause));
    pressAsPerson(&host, Qt::Key_Return);

    QTRY_COMPARE(clicks.size(), 1);
    QCOMPARE(host.shown(focus), shown);
    QCOMPARE(sounds.errorTones(), tones);
    QVERIFY(host.keys->typed.isEmpty());
}

void tst_KeyGuard::oneOrTwoKeysThenReturnPick_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("open"); // the combo box's list is open
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("gaps"); // ms before each key (the first after a pause), the last repeating
    QTest::addColumn<int>("returnGap");   // ms from the last key to the Return; none when negative
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("clicks"); // the default button
    QTest::addColumn<int>("tones");

    // As in the print settings: "3" for 3联, then Return at once.
    for (const int gap : {60, 100}) {
        QTest::addRow("combo box: one key, Return %d ms later", gap)
            << "combo" << false << "3" << QList<int>{0} << gap << "3联" << 1 << 0;
        QTest::addRow("list: one key, Return %d ms later", gap)
            << "list" << false << "3" << QList<int>{0} << gap << "3联" << 1 << 0;
    }
    QTest::newRow("open combo list: one key, Return 100 ms later")
        << "printer" << true << "A" << QList<int>{0} << 100 << "A4打印机" << 0 << 0;
    QTest::newRow("combo box: two keys 300 ms apart, Return")
        << "combo" << false << "12" << QList<int>{0, 300} << 200 << "1联" << 1 << 0;
    // Three or more ended by Return are a scan, however slowly they came;
    // a person's typing too, whatever its gaps, its Return less than a
    // second after its last key.
    QTest::newRow("combo box: three keys at 100 ms, Return")
        << "combo" << false << "312" << QList<int>{0, 100} << 100 << "2联" << 0 << 1;
    QTest::newRow("open combo list: three keys at 100 ms, Return")
        << "printer" << true << "A4A" << QList<int>{0, 100} << 100 << "标签打印机" << 0 << 1;
    const QList<int> byHand{0, 236, 149, 155, 136, 139, 148, 168, 57, 191, 207, 121};
    QTest::newRow("combo box: a number typed by hand, Return")
        << "combo" << false << "ZT7300000003" << byHand << 90 << "2联" << 0 << 1;
    QTest::newRow("list: a number typed by hand, Return")
        << "list" << false << "ZT7300000003" << byHand << 90 << "2联" << 0 << 1;
    QTest::newRow("open combo list: three keys 300 ms apart, Return 400 ms later")
        << "printer" << true << "A4A" << QList<int>{0, 300} << 400 << "标签打印机" << 0 << 1;
    // Ended by a second's pause, a person's keys pick, however paused.
    QTest::newRow("combo box: keys 300 ms apart, then a pause")
        << "combo" << false << "31" << QList<int>{0, 300} << -1 << "3联" << 0 << 0;
}

void tst_KeyGuard::oneOrTwoKeysThenReturnPick()
{
    QFETCH(QString, focus);
    QFETCH(bool, open);
    QFETCH(QString, typed);
    QFETCH(QList<int>, gaps);
    QFETCH(int, returnGap);
    QFETCH(QString, shown);
    QFETCH(int, clicks);
    QFETCH(int, tones);

    RecordingSoundPlayer sounds;
    Host host;
    QWidget *target = focus == "printer" ? static_cast<QWidget *>(host.printer) : host.child(focus);
    QVERIFY(showHost(host, target));
    QSignalSpy pressed(host.button, &QPushButton::clicked);
    if (open) {
        host.printer->showPopup();
        QAbstractItemView *list = host.printer->view();
        QVERIFY(QTest::qWaitFor([list] { return list->isVisible() && QApplication::activePopupWidget(); }));
    }

    typeWithGaps(&host, typed, gaps, returnGap);

    if (open)
        QTRY_VERIFY(!host.printer->view()->isVisible() || tones > 0);
    QTRY_COMPARE(focus == "printer" ? host.printer->currentText() : host.shown(focus), shown);
    QCOMPARE(pressed.size(), clicks);
    QCOMPARE(sounds.errorTones(), tones);
    // A number that picked nothing is told, never lost.
    QTRY_COMPARE(m_answerer->messageTexts(), tones > 0 ? QStringList{unhandledText({typed})} : QStringList{});
}

// The keyboard moves to another field while a scan goes on: the scan goes
// on there whole, and the field it began in is left as it was.
void tst_KeyGuard::runGoesWholeWhereItsNextKeyLands()
{
    Host host;
    auto *second = new QLineEdit(&host);
    Varo_KeyGuard::markScanField(second);
    host.layout()->addWidget(second);
    QVERIFY(showHost(host, host.scan));
    host.scan->setText(QStringLiteral("SF7300000004"));
    host.scan->selectAll();
    QStringList read;
    connect(second, &QLineEdit::returnPressed, &host, [&] { read.append(second->text()); });

    typeAsScanner(&host, QStringLiteral("ZT73"), false);
    QCOMPARE(host.scan->text(), QStringLiteral("ZT73"));
    second->setFocus();
    QVERIFY(QTest::qWaitFor([second] { return second->hasFocus(); }));
    typeOnAsScanner(&host, QStringLiteral("00000005"));

    QCOMPARE(read, QStringList{"ZT7300000005"});
    QCOMPARE(host.scan->text(), QStringLiteral("SF7300000004"));
}

void tst_KeyGuard::keyOrClickDuringAScanCutsNothing_data()
{
    QTest::addColumn<QString>("start");    // where the keys go first: a scan field, or a button (no text taken)
    QTest::addColumn<bool>("tab");         // Tab moves on to the second field, else a click into it
    QTest::addColumn<int>("gap");          // ms a key
    QTest::addColumn<QString>("first");    // the first field's text after
    QTest::addColumn<QStringList>("read"); // what the second field's Return read
    QTest::addColumn<int>("tones");

    const QStringList whole{"ZT7300000005"};
    QTest::newRow("Tab, 46 ms a key") << "scan" << true << 46 << "" << whole << 0;
    QTest::newRow("Tab, 65 ms a key") << "scan" << true << 65 << "" << whole << 0;
    QTest::newRow("a click, 46 ms a key") << "scan" << false << 46 << "" << whole << 0;
    QTest::newRow("on a button, then a click, 46 ms a key") << "button" << false << 46 << "" << whole << 0;
    // Held for the box's type-ahead until the run ends: they go on with it.
    QTest::newRow("in a combo box, then a click, 46 ms a key") << "combo" << false << 46 << "" << whole << 0;
    QTest::newRow("in a combo box, then Tab, 46 ms a key") << "combo" << true << 46 << "" << whole << 0;
    // A person's keys cut by a key or a click are two typings, as always;
    // what they typed where no text is taken is dropped with the tone.
    QTest::newRow("a person, Tab") << "scan" << true << 100 << "ZT7300" << QStringList{"000005"} << 0;
    QTest::newRow("a person, a click") << "scan" << false << 100 << "ZT7300" << QStringList{"000005"} << 0;
    QTest::newRow("a person on a button, a click") << "button" << false << 100 << "" << QStringList{"000005"} << 1;
    QTest::newRow("a person in a combo box, a click") << "combo" << false << 100 << "" << QStringList{"000005"} << 0;
    QTest::newRow("a scanner slower than 65 ms, Tab") << "scan" << true << 80 << "ZT7300" << QStringList{"000005"} << 0;
}

// A key or a click that comes while a scanner types acts, and the scan goes
// on whole where its next key lands: the keys' own times tell, whatever
// came between them.
void tst_KeyGuard::keyOrClickDuringAScanCutsNothing()
{
    QFETCH(QString, start);
    QFETCH(bool, tab);
    QFETCH(int, gap);
    QFETCH(QString, first);
    QFETCH(QStringList, read);
    QFETCH(int, tones);

    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    Host host;
    auto *second = new QLineEdit(&host);
    Varo_KeyGuard::markScanField(second);
    host.layout()->addWidget(second);
    QWidget::setTabOrder(host.child(start), second);
    QVERIFY(showHost(host, host.child(start)));
    QStringList returned;
    connect(second, &QLineEdit::returnPressed, &host, [&] { returned.append(second->text()); });

    typeAtPace(&host, QStringLiteral("ZT7300"), gap, false);
    if (tab)
        pressDuringTyping(&host, Qt::Key_Tab, 20);
    else
        QTest::mouseClick(second, Qt::LeftButton);
    QTRY_VERIFY(second->hasFocus());
    typeOnAtPace(&host, QStringLiteral("000005"), gap);

    QCOMPARE(returned, read);
    QCOMPARE(second->text(), read.value(0));
    QCOMPARE(host.scan->text(), first);
    QCOMPARE(sounds.errorTones(), tones);
    QCOMPARE(host.combo->currentText(), QStringLiteral("2联"));
}

// A key during a scan (F3), then the program busy for longer than a run's
// gap while the rest of the scan, typed in time, waits in the queue: the
// scan goes on whole once the keys come, never ended by the clock alone.
void tst_KeyGuard::keyDuringAScanThenABusyMomentCutsNothing()
{
    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.scan));
    QStringList returned;
    connect(host.scan, &QLineEdit::returnPressed, &host, [&] { returned.append(host.scan->text()); });

    typeAtPace(&host, QStringLiteral("BS730"), 37, false);
    pressDuringTyping(&host, Qt::Key_F3, 5);
    typeOnAtPace(&host, QStringLiteral("0000002"), 37, true, Delivery::Queued);
    // Busy (a slow machine): the keys wait while the run's gap passes.
    QThread::msleep(Varo_KeyGuard::kRunGapMs * 2);

    QTRY_COMPARE(returned, QStringList{QStringLiteral("BS7300000002")});
    QCOMPARE(host.scan->text(), QStringLiteral("BS7300000002"));
    QCOMPARE(sounds.errorTones(), 0);
}

void tst_KeyGuard::keyAfterAPersonsQuickKeysActsAfterThem_data()
{
    QTest::addColumn<QString>("focus"); // a scan field, or a person's (the address)
    QTest::addColumn<QString>("head");  // typed at 200 ms a key
    QTest::addColumn<QString>("pair");  // 200 ms after the head, its keys 45 ms apart
    QTest::addColumn<int>("key");       // 55 ms after the pair
    QTest::addColumn<QString>("tail");  // 150 ms after the key, then Return; none: nothing more
    QTest::addColumn<QString>("shown");

    QTest::newRow("scan field: BackSpace, then 8")
        << "scan" << "SF73000000" << "09" << int(Qt::Key_Backspace) << "8" << "SF7300000008";
    QTest::newRow("scan field: Left, then 0") << "scan" << "SF7300000" << "08" << int(Qt::Key_Left) << "0"
                                              << "SF7300000008";
    QTest::newRow("scan field: BackSpace, then nothing")
        << "scan" << "SF73000000" << "09" << int(Qt::Key_Backspace) << "" << "SF730000000";
    QTest::newRow("address: BackSpace, then 2")
        << "address" << "10.0.0" << ".9" << int(Qt::Key_Backspace) << "2" << "10.0.0.2";
}

// Two quick keys after a person's slower ones are theirs, no scan: a key
// pressed right after them acts on the field as they left it, and what is
// typed next goes on from there, as in any program.
void tst_KeyGuard::keyAfterAPersonsQuickKeysActsAfterThem()
{
    QFETCH(QString, focus);
    QFETCH(QString, head);
    QFETCH(QString, pair);
    QFETCH(int, key);
    QFETCH(QString, tail);
    QFETCH(QString, shown);

    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    Host host;
    host.address->clear();
    QVERIFY(showHost(host, host.child(focus)));

    typeQuickPairThenKey(&host, head, pair, Qt::Key(key), tail);
    if (tail.isEmpty())
        clock.advance(Varo_KeyGuard::kTypingPauseMs);

    QTRY_COMPARE(host.shown(focus), shown);
    QCOMPARE(sounds.errorTones(), 0);
}

void tst_KeyGuard::burstIntoAPersonsFieldIsPutBack_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("gap"); // as typeAtPace takes it: 0 a scanner, -1 0.5 ms
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("returns"); // returnPressed of the address field
    QTest::addColumn<int>("tones");
    // Where the field's text stands selected, from `anchor` to `cursor`
    // (the cursor alone when equal), before the scan and after it; -1: at
    // its end, not looked at.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");

    QTest::newRow("address: a scan") << "address" << 0 << "SF7300000004"
                                     << "127.0.0.2" << 0 << 1 << -1 << -1;
    QTest::newRow("date: a scan") << "date" << 0 << "7300000005"
                                  << "2026-12-13" << 0 << 1 << -1 << -1;
    QTest::newRow("date: a fast scan") << "date" << -1 << "7300000005"
                                       << "2026-12-13" << 0 << 1 << -1 << -1;
    QTest::newRow("date: a scan, the cursor after the month") << "date" << 0 << "7300000005"
                                                              << "2026-12-13" << 0 << 1 << 7 << 7;
    QTest::newRow("date: a scan, the day selected") << "date" << 0 << "7300000005"
                                                    << "2026-12-13" << 0 << 1 << 8 << 10;
    // A person's typing there is untouched, and so is a run slower than a burst.
    QTest::newRow("address: a person") << "address" << 200 << "7"
                                       << "127.0.0.27" << 1 << 0 << -1 << -1;
    QTest::newRow("address: slower than a burst is typing") << "address" << 46 << "77"
                                                            << "127.0.0.277" << 1 << 0 << -1 << -1;
}

void tst_KeyGuard::burstIntoAPersonsFieldIsPutBack()
{
    QFETCH(QString, focus);
    QFETCH(int, gap);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, returns);
    QFETCH(int, tones);
    QFETCH(int, anchor);
    QFETCH(int, cursor);

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    host.address->end(false);
    // A date edit's text lies in its own line edit.
    auto *edit = qobject_cast<QLineEdit *>(host.child(focus));
    if (!edit)
        edit = host.child(focus)->findChild<QLineEdit *>();
    QVERIFY(edit);
    if (anchor >= 0)
        edit->setSelection(anchor, cursor - anchor);
    QSignalSpy returned(host.address, &QLineEdit::returnPressed);
    QSignalSpy clicks(host.button, &QPushButton::clicked);

    typeAtPace(&host, typed, gap);

    QCOMPARE(host.shown(focus), shown);
    if (anchor >= 0) {
        QCOMPARE(edit->cursorPosition(), cursor);
        QCOMPARE(edit->selectedText(), edit->text().mid(anchor, cursor - anchor));
    }
    QCOMPARE(returned.size(), returns);
    QCOMPARE(clicks.size(), returns); // the Return that acts also presses the default
    QCOMPARE(sounds.errorTones(), tones);
}

void tst_KeyGuard::scanFieldHoldsOneScan_data()
{
    QTest::addColumn<QString>("before");   // in the field: typed by a person, or a number left there
    QTest::addColumn<bool>("left");        // the number was left selected, then the selection went
    QTest::addColumn<bool>("weight");      // the field takes a weight only, as the scale's
    QTest::addColumn<int>("gap");          // as typeAtPace takes it: 0 a scanner, -1 0.5 ms
    QTest::addColumn<QString>("typed");    // with its Return
    QTest::addColumn<QStringList>("read"); // what the field's Return handler read
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("tones");

    const QStringList paces{"a scanner", "0.5 ms", "5 ms", "23 ms", "46 ms", "61 ms", "64 ms", "65 ms"};
    const QList<int> gaps{0, -1, 5, 23, 46, 61, 64, 65};
    for (int i = 0; i < gaps.size(); ++i) {
        QTest::addRow("a stray key, then a scan: %s a key", qPrintable(paces.at(i)))
            << "5" << false << false << gaps.at(i) << "SF7300000008" << QStringList{"SF7300000008"} << "SF7300000008"
            << 0;
    }
    for (const int i : {0, 5}) {
        QTest::addRow("a number left, deselected, then a scan: %s a key", qPrintable(paces.at(i)))
            << "SF7300000004" << true << false << gaps.at(i) << "ZT7300000005" << QStringList{"ZT7300000005"}
            << "ZT7300000005" << 0;
    }
    QTest::newRow("a stray key, then a scan at 63 ms a key, as X stamps it")
        << "5" << false << false << kAsXStamps << "SF7300000008" << QStringList{"SF7300000008"} << "SF7300000008"
        << 0;
    // The operator touched a key a moment before pulling the trigger: the
    // scan is a run of its own all the same.
    QTest::newRow("a stray key 140 ms before a scan at 5 ms a key")
        << "5" << false << false << kScanAfter140 << "SF7300000008" << QStringList{"SF7300000008"}
        << "SF7300000008" << 0;
    QTest::newRow("a stray letter 80 ms before a scan at 23 ms a key")
        << "q" << false << false << kScanAfter80 << "BS7300000030" << QStringList{"BS7300000030"}
        << "BS7300000030" << 0;
    QTest::newRow("a stray letter, then a scan: 65 ms a key")
        << "q" << false << false << 65 << "PK20261213001" << QStringList{"PK20261213001"} << "PK20261213001" << 0;
    // Slower than a scanner, a run goes on from what stands there: a
    // person's number is theirs, whatever their rhythm. A slow scanner right
    // after a stray key is joined to it (the service refuses the number).
    QTest::newRow("a stray key, then 100 ms a key: joined")
        << "5" << false << false << 100 << "SF7300000008" << QStringList{"5SF7300000008"} << "5SF7300000008" << 0;
    QTest::newRow("a person in two goes")
        << "" << false << false << kChunked << "ZT7300000001" << QStringList{"ZT7300000001"} << "ZT7300000001" << 0;
    QTest::newRow("a person at an uneven pace")
        << "" << false << false << kUneven << "ZT7300000005" << QStringList{"ZT7300000005"} << "ZT7300000005" << 0;
    QTest::newRow("weight: 1, a pause, then 580 at 100 ms a key")
        << "1" << false << true << 100 << "580" << QStringList{"1580"} << "1580" << 0;
    // Their last keys rolled as fast as a scanner's are theirs too.
    QTest::newRow("weight: a person's 1580, the last keys rolled")
        << "" << false << true << kRolled << "1580" << QStringList{"1580"} << "1580" << 0;
    QTest::newRow("a person's number, the last keys rolled")
        << "" << false << false << kRolled << "ZT7300000013" << QStringList{"ZT7300000013"} << "ZT7300000013" << 0;
    // A key at a time goes on from what stands there, as in any field.
    QTest::newRow("a person goes on from a stray key")
        << "SF73" << false << false << 200 << "0008" << QStringList{"SF730008"} << "SF730008" << 0;
    QTest::newRow("a person goes on from a number left")
        << "SF73" << true << false << 200 << "00" << QStringList{"SF7300"} << "SF7300" << 0;
    // The scale's field: a weight of fewer than six keys sent less than a
    // second after a stray key is joined to it (the price of a person's
    // rolled keys kept theirs); a waybill number is refused whole and the
    // field put back.
    QTest::newRow("weight: a stray key, then 580 scanned")
        << "5" << false << true << 0 << "580" << QStringList{"5580"} << "5580" << 0;
    QTest::newRow("weight: a stray key, then 580 at 46 ms a key")
        << "5" << false << true << 46 << "580" << QStringList{"5580"} << "5580" << 0;
    QTest::newRow("weight: a waybill number scanned is refused")
        << "5" << false << true << 0 << "SF7300000008" << QStringList{} << "5" << 1;
    QTest::newRow("weight: a waybill number at 0.5 ms a key is refused")
        << "5" << false << true << -1 << "SF7300000008" << QStringList{} << "5" << 1;
    // Typed by hand, hesitating: refused whole at its Return, though the
    // field took every digit after the letters.
    QTest::newRow("weight: a waybill number typed by hand is refused whole")
        << "5" << true << true << kHesitant << "ZT73|000000|13" << QStringList{} << "5" << 1;
    QTest::newRow("weight: 5, a hesitation, then 80")
        << "" << false << true << kHesitant << "5|80" << QStringList{"580"} << "580" << 0;
    // Fewer than six keys at a scanner's pace after a pause to read are a
    // person's last keys rolled, however long the pause: they go on from
    // the number typed before it.
    QTest::newRow("a person's number, a pause to read, its last keys rolled")
        << "SF7300000" << false << false << kReadThenRolled << "008" << QStringList{"SF7300000008"}
        << "SF7300000008" << 0;
    QTest::newRow("weight: 1, a pause to read, then 680 rolled")
        << "1" << false << true << kReadThenRolled << "680" << QStringList{"1680"} << "1680" << 0;
}

// A scan's Return in a scan field reads the scan alone: what stood in the
// field before the scan's pause (a stray key, a number left after a
// message) is replaced, at every pace; a person's keys still go on from it.
void tst_KeyGuard::scanFieldHoldsOneScan()
{
    QFETCH(QString, before);
    QFETCH(bool, left);
    QFETCH(bool, weight);
    QFETCH(int, gap);
    QFETCH(QString, typed);
    QFETCH(QStringList, read);
    QFETCH(QString, after);
    QFETCH(int, tones);

    // Frozen: the keys are as far apart as typed, however long the test takes.
    FakeGuardClock clock;
    RecordingSoundPlayer sounds;
    Host host;
    if (weight)
        host.scan->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9]+(\\.\\d{0,3})?$")), host.scan));
    QVERIFY(showHost(host, host.scan));
    QStringList returned;
    connect(host.scan, &QLineEdit::returnPressed, &host, [&] { returned.append(host.scan->text()); });
    if (left) {
        host.scan->setText(before);
        host.scan->selectAll();
        host.scan->deselect();
    } else {
        typeAsPerson(&host, before, false);
    }
    QCOMPARE(host.scan->text(), before);

    if (gap == kChunked)
        typeInChunks(&host, typed.left(6), typed.mid(6));
    else if (gap == kUneven)
        typeUnevenly(&host, typed);
    else if (gap == kHesitant)
        typeHesitating(&host, typed, 230, 60);
    else if (gap == kRolled)
        typeRolling(&host, typed, {40, 45, 55});
    else if (gap == kAsXStamps)
        typeWithGaps(&host, typed, {300, 62, 59, 63, 64, 63, 63, 64, 61, 67, 59, 63}, 63);
    else if (gap == kReadThenRolled)
        typeWithGaps(&host, typed, {1200, 62, 64}, 60);
    else if (gap == kScanAfter80 || gap == kScanAfter140)
        typeWithGaps(&host, typed, {gap == kScanAfter80 ? 80 : 140, gap == kScanAfter80 ? 23 : 5},
                     gap == kScanAfter80 ? 23 : 5);
    else
        typeAtPace(&host, typed, gap);

    QCOMPARE(returned, read);
    QCOMPARE(host.scan->text(), after);
    QCOMPARE(sounds.errorTones(), tones);
    QVERIFY(host.keys->typed.isEmpty());
}

void tst_KeyGuard::clickLeavesTheNumberWhole_data()
{
    QTest::addColumn<bool>("inField"); // the keyboard in the field, its number selected; else in another field
    QTest::addColumn<int>("clicks");   // in the middle of the number
    QTest::addColumn<bool>("whole");   // the typed number replaces it; else it goes in at the clicked cursor

    QTest::newRow("number selected, a click, then a person's number") << true << 1 << true;
    QTest::newRow("keyboard elsewhere, a click, then a person's number") << false << 1 << true;
    // To edit, a second click places the cursor, as in any field.
    QTest::newRow("keyboard elsewhere, two clicks: typed at the cursor") << false << 2 << false;
}

// A click that brings the keyboard to a scan field, or falls on the number
// standing selected there, leaves it whole: a person's next number replaces
// it, never lands in its middle.
void tst_KeyGuard::clickLeavesTheNumberWhole()
{
    QFETCH(bool, inField);
    QFETCH(int, clicks);
    QFETCH(bool, whole);

    Varo_KeyGuard::install(); // no key typed yet to install it
    Host host;
    QVERIFY(showHost(host, inField ? host.scan : host.text));
    const QString left = QStringLiteral("ZT7300000017");
    host.scan->setText(left);
    if (inField)
        host.scan->selectAll();
    QStringList returned;
    connect(host.scan, &QLineEdit::returnPressed, &host, [&] { returned.append(host.scan->text()); });
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(host.scan, Qt::LeftButton, Qt::NoModifier,
                          QPoint(host.scan->fontMetrics().horizontalAdvance(left) / 2 + 4, host.scan->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), host.scan);
    const int cursor = host.scan->cursorPosition();
    QCOMPARE(host.scan->selectedText(), whole ? left : QString());

    const QString typed = QStringLiteral("ZT7300000005");
    typeHesitating(&host, QStringLiteral("ZT73|00000005"), 230, 60);
    QCOMPARE(returned, QStringList{whole ? typed : QString(left).insert(cursor, typed)});
    if (!whole)
        QVERIFY(cursor > 0 && cursor < left.size());
}

void tst_KeyGuard::questionAnsweredByTheFocusedButton_data()
{
    QTest::addColumn<QList<int>>("moves"); // Tab or Shift+Tab pressed by the operator first
    QTest::addColumn<QString>("focused");  // the button they leave the focus on
    QTest::addColumn<bool>("scan");        // a scan comes before the operator's Return
    QTest::addColumn<int>("gap");          // its pace, as typeAtPace takes it
    QTest::addColumn<int>("answer");

    // 是 has the focus as the question shows; Tab goes to 否 and back, and
    // so does Shift+Tab.
    const QList<int> tab{Qt::Key_Tab};
    const QList<int> backTab{Qt::Key_Backtab};
    // A person's lone Return presses the button that has the focus.
    QTest::newRow("否 by Shift+Tab, a lone Return") << backTab << "btn_right" << false << 0 << 0;
    QTest::newRow("是 by Tab, Tab, a lone Return") << (tab + tab) << "btn_left" << false << 0 << 1;
    QTest::newRow("否 by Tab, a lone Return") << tab << "btn_right" << false << 0 << 0;
    QTest::newRow("是 by Tab, Shift+Tab, a lone Return") << (tab + backTab) << "btn_left" << false << 0 << 1;
    QTest::newRow("是 as it shows, a lone Return") << QList<int>{} << "btn_left" << false << 0 << 1;
    // A scan's Return presses nothing, whatever has the focus.
    QTest::newRow("是, a scanner") << (tab + tab) << "btn_left" << true << 0 << 1;
    QTest::newRow("是, 46 ms a key") << (tab + tab) << "btn_left" << true << 46 << 1;
    QTest::newRow("否, a scanner") << backTab << "btn_right" << true << 0 << 0;
    QTest::newRow("否, 0.5 ms a key") << backTab << "btn_right" << true << -1 << 0;
    QTest::newRow("否, 61 ms a key") << backTab << "btn_right" << true << 61 << 0;
    QTest::newRow("是 as it shows, a scanner") << QList<int>{} << "btn_left" << true << 0 << 1;
    // A person's number ended by a quick Return is a scan too, however its
    // pauses cut it: it neither quits nor goes on unasked.
    QTest::newRow("否, a person's chunked number") << backTab << "btn_right" << true << kChunked << 0;
    QTest::newRow("是 as it shows, a person's chunked number") << QList<int>{} << "btn_left" << true << kChunked << 1;
    QTest::newRow("是 as it shows, a person's uneven number") << QList<int>{} << "btn_left" << true << kUneven << 1;
}

void tst_KeyGuard::questionAnsweredByTheFocusedButton()
{
    QFETCH(QList<int>, moves);
    QFETCH(QString, focused);
    QFETCH(bool, scan);
    QFETCH(int, gap);
    QFETCH(int, answer);

    FakeGuardClock clock;
    Host host;
    QVERIFY(showHost(host, host.scan));
    Varo_Dlg_Message question(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), &host);
    bool openAfterScan = false;
    QWidget *focusBeforeReturn = nullptr;
    const int result = runWhileShown(
        question, [&] { return question.exec(); },
        [&] {
            clock.advance(Varo_KeyGuard::kGraceMs);
            for (const int key : moves)
                pressAsPerson(&host, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (scan && gap == kChunked)
                typeInChunks(&host, QStringLiteral("ZT7300"), QStringLiteral("000005"));
            else if (scan && gap == kUneven)
                typeUnevenly(&host, QStringLiteral("ZT7300000005"));
            else if (scan)
                typeAtPace(&host, QStringLiteral("ZT7300000005"), gap);
            openAfterScan = question.isVisible();
            if (!openAfterScan)
                return;
            focusBeforeReturn = QApplication::focusWidget();
            // The operator's own Return, a real pause after the scan.
            pauseTyping(Varo_KeyGuard::kTypingPauseMs);
            pressAsPerson(&host, Qt::Key_Return);
        });

    QVERIFY(openAfterScan);
    QCOMPARE(focusBeforeReturn, question.findChild<QWidget *>(focused));
    QCOMPARE(result, answer);
    // A scan is kept for the window behind, and so is the Return that
    // answers (it ends no number there).
    QCOMPARE(host.keys->typed, QString(scan ? "ZT7300000005\n" : "") + "\n");
}

// Escape held on a window leaves it; its repeats reach the window below,
// which they never meant: nothing happens there.
void tst_KeyGuard::heldKeyActsOnOneWindow()
{
    struct Counting : QWidget
    {
        int escapes = 0;
        void keyPressEvent(QKeyEvent *event) override
        {
            if (event->key() == Qt::Key_Escape)
                ++escapes;
        }
    } below;
    below.setGeometry(100, 100, 400, 300);
    QVERIFY(showActive(below));

    Host top;
    QVERIFY(showHost(top, top.text));
    pressAndHold(&top, Qt::Key_Escape);
    QVERIFY(!top.isVisible());
    QVERIFY(showActive(below));
    repeatAndRelease(&below, Qt::Key_Escape, 30);
    QCOMPARE(below.escapes, 0);

    pressAsPerson(&below, Qt::Key_Escape);
    QCOMPARE(below.escapes, 1);
}

void tst_KeyGuard::heldKeyActsOnceOrRepeats_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses"); // what the window gets of one press and 10 repeats
    QTest::newRow("F5 confirms once") << int(Qt::Key_F5) << 1;
    QTest::newRow("F3 searches once") << int(Qt::Key_F3) << 1;
    QTest::newRow("Escape once") << int(Qt::Key_Escape) << 1;
    QTest::newRow("Down arrow repeats") << int(Qt::Key_Down) << 11;
    QTest::newRow("BackSpace repeats") << int(Qt::Key_Backspace) << 11;
}

// Held on a window that stays: keys that act, act once; keys that move or
// edit repeat as in any program.
void tst_KeyGuard::heldKeyActsOnceOrRepeats()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    struct Counting : QWidget
    {
        int wanted = 0;
        int got = 0;
        void keyPressEvent(QKeyEvent *event) override
        {
            if (event->key() == wanted)
                ++got;
        }
    } window;
    window.wanted = key;
    window.setFocusPolicy(Qt::StrongFocus);
    window.setGeometry(100, 100, 400, 300);
    QVERIFY(showActive(window));
    window.setFocus();

    holdKey(&window, Qt::Key(key), 10);

    QCOMPARE(window.got, presses);
}

void tst_KeyGuard::scannersKeyLeftDownTypesNoMore_data()
{
    QTest::addColumn<int>("stuck"); // where in the scan the key left down is
    QTest::newRow("its last digit") << 11;
    QTest::newRow("a zero amid it") << 5;
}

// A scanner's key whose release the window system lost, and which it then
// repeats: the scan reads whole, once, and the repeats type nothing more.
void tst_KeyGuard::scannersKeyLeftDownTypesNoMore()
{
    QFETCH(int, stuck);
    FakeGuardClock clock;
    Host host;
    QVERIFY(showHost(host, host.scan));
    QStringList returned;
    connect(host.scan, &QLineEdit::returnPressed, &host, [&] {
        returned.append(host.scan->text());
        host.scan->selectAll();
    });
    const QString number = QStringLiteral("ZT7300000001");
    const auto key = Qt::Key(number.at(stuck).unicode());
    typeAtPace(&host, number.left(stuck), -1, false);
    pressAndHold(&host, key, Delivery::Now, 1);
    typeOnAtPace(&host, number.mid(stuck + 1), -1);
    repeatAndRelease(&host, key, 30);

    QCOMPARE(returned, QStringList{number});
    QCOMPARE(host.scan->text(), number);
}

void tst_KeyGuard::syncStepKeepsKeysFromWhatFollows()
{
    FakeGuardClock clock;
    Host host;
    QVERIFY(showHost(host));
    host.text->setFocus();
    QSignalSpy clicks(host.button, &QPushButton::clicked);
    QSignalSpy returned(host.text, &QLineEdit::returnPressed);
    {
        // The step waits in a nested loop, as printing does; what arrives
        // meanwhile acts on nothing and is kept for the scan buffer.
        Varo_KeyGuard::SyncStep step;
        typeAsPerson(&host, QStringLiteral("AB"));
        typeAsScanner(&host, QStringLiteral("ZT7300000005"), true, Delivery::Queued);
        QEventLoop nested;
        QTimer::singleShot(0, &nested, &QEventLoop::quit);
        nested.exec();
        QTest::mouseClick(host.button, Qt::LeftButton);
        QCOMPARE(host.text->text(), QString());
        QCOMPARE(clicks.size(), 0);
    }
    QCOMPARE(host.keys->typed, QStringLiteral("AB\nZT7300000005\n"));

    // Just after it, Returns queued for what follows act on nothing either.
    typeAsPerson(&host, QString());
    QCOMPARE(host.keys->typed, QStringLiteral("AB\nZT7300000005\n\n"));
    QCOMPARE(returned.size(), 0);
    QCOMPARE(clicks.size(), 0);

    // A scan field takes its scan at once; the rest waits for the grace.
    host.scan->setFocus();
    typeAsScanner(&host, QStringLiteral("SF1"));
    QCOMPARE(host.scan->text(), QStringLiteral("SF1"));
    clock.advance(Varo_KeyGuard::kGraceMs);
    host.text->setFocus();
    typeAsPerson(&host, QStringLiteral("7"));
    QCOMPARE(host.text->text(), QStringLiteral("7"));
    QCOMPARE(returned.size(), 1);
    QTest::mouseClick(host.button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 3); // the Returns through both entries, and the click
}

void tst_KeyGuard::closedReceiverOfHeldKeysIsSkipped()
{
    // A held key whose receiver went before it was handed on goes nowhere.
    auto host = std::make_unique<Host>();
    QVERIFY(showHost(*host, host->list));
    typeAsPerson(host.get(), QStringLiteral("3"), false);
    host.reset();
    QWidget other;
    QLineEdit *field = new QLineEdit(&other);
    (new QVBoxLayout(&other))->addWidget(field);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    field->setFocus();
    typeAsPerson(&other, QStringLiteral("4"), false);
    QTRY_COMPARE(field->text(), QStringLiteral("4"));
}

QTEST_MAIN(tst_KeyGuard)
#include "tst_keyguard.moc"
