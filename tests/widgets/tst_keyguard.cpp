// The key guard with keys typed through the window as a keyboard and a
// scanner deliver them: a scanner's burst acts only in a field that takes a
// scan and costs the error tone elsewhere, a Return that ends characters no
// field took presses nothing however slowly they came, Space on a button
// acts at once, a person's lone Return acts as always, and keys that arrive
// during or just after a long synchronous step act on nothing but go to the
// window's scan buffer.

#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace varo::test;

namespace {

// What a window's scan buffer was handed.
class RecordedKeys : public Varo_CoverKeys
{
public:
    explicit RecordedKeys(QWidget *window)
        : Varo_CoverKeys(window)
    {}
    void keyTyped(const QKeyEvent &event) override
    {
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
            typed += QLatin1Char('\n');
        else
            typed += event.text();
    }
    void coverGone() override {}

    QString typed;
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
        button = new QPushButton(QStringLiteral("设置"), this);
        button->setDefault(true);
        for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(combo), static_cast<QWidget *>(text),
                           static_cast<QWidget *>(scan), static_cast<QWidget *>(check), static_cast<QWidget *>(button)})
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
        return QString();
    }

    QListWidget *list;
    QComboBox *combo;
    QLineEdit *text;
    QLineEdit *scan;
    QCheckBox *check;
    QPushButton *button;
    RecordedKeys *keys;
};

// Shows the host, active, and puts the focus on `focus` when given.
bool showHost(Host &host, QWidget *focus = nullptr)
{
    if (!showActive(host))
        return false;
    // The operator starts with a click into the window: what an earlier
    // test left typed ends no scan here.
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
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
    void burstActsOnlyInScanFields_data();
    void burstActsOnlyInScanFields();
    void spaceActsOnTheFirstTap_data();
    void spaceActsOnTheFirstTap();
    void returnAfterUntakenCharactersPressesNothing_data();
    void returnAfterUntakenCharactersPressesNothing();
    void syncStepKeepsKeysFromWhatFollows();
    void closedReceiverOfHeldKeysIsSkipped();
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

    QTest::newRow("list: a scan picks nothing, presses nothing") << "list" << true << "3100"
                                                                 << "2联" << 0 << 0 << 1;
    // The characters pick the item; the Return after them ends them: it
    // presses nothing, however slowly they came.
    QTest::newRow("list: a person picks an item, the Return after it presses nothing") << "list" << false << "3"
                                                                                       << "3联" << 0 << 0 << 1;
    QTest::newRow("combo box: a scan picks nothing") << "combo" << true << "SF7300000008"
                                                     << "2联" << 0 << 0 << 1;
    QTest::newRow("combo box: a person picks an item, the Return after it presses nothing") << "combo" << false << "1"
                                                                                            << "1联" << 0 << 0 << 1;
    QTest::newRow("default button: a scan presses nothing") << "button" << true << "3100"
                                                            << "" << 0 << 0 << 1;
    QTest::newRow("default button: a person's Return presses it") << "button" << false << ""
                                                                  << "" << 0 << 1 << 0;
    QTest::newRow("entry: a scan shows, its Return does nothing") << "text" << true << "SF7300000008"
                                                                  << "SF7300000008" << 0 << 0 << 1;
    QTest::newRow("entry: a person's Return acts") << "text" << false << "12"
                                                   << "12" << 1 << 1 << 0;
    QTest::newRow("scan field: a scan acts as always") << "scan" << true << "SF7300000008"
                                                       << "SF7300000008" << 1 << 1 << 0;
    // Two fast characters are no scan: they pick once the gap shows it, and
    // the Return after them presses nothing.
    QTest::newRow("list: two fast characters pick, the Return after them presses nothing") << "list" << true << "A4"
                                                                                           << "A4" << 0 << 0 << 1;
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

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    QSignalSpy clicks(host.button, &QPushButton::clicked);
    QLineEdit *entry = focus == "scan" ? host.scan : host.text;
    QSignalSpy returned(entry, &QLineEdit::returnPressed);

    if (scanner)
        typeAsScanner(&host, typed);
    else
        typeAsPerson(&host, typed);

    QCOMPARE(host.shown(focus), shown);
    QCOMPARE(returned.size(), returns);
    QCOMPARE(clicks.size(), buttonClicks);
    QCOMPARE(sounds.errorTones(), tones);
    QVERIFY(host.isVisible());
    QVERIFY(host.keys->typed.isEmpty());
    // A person typing after the scan is a person again.
    if (scanner && focus == "list" && typed.size() >= Varo_KeyGuard::kBurstMinChars) {
        typeAsPerson(&host, QStringLiteral("1"), false);
        QTRY_COMPARE(host.shown(focus), QStringLiteral("1联"));
    }
}

void tst_KeyGuard::spaceActsOnTheFirstTap_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("check box") << "check";
    QTest::newRow("button") << "button";
}

void tst_KeyGuard::spaceActsOnTheFirstTap()
{
    QFETCH(QString, focus);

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

    // Held down, it acts once however long it repeats.
    holdKey(&host, Qt::Key_Space, 12);
    QCOMPARE(clicks.size(), 3);
    if (target == host.check)
        QCOMPARE(host.check->isChecked(), true);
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
    QTest::addColumn<int>("gap"); // ms between the characters

    // A wireless scanner is slower than the burst gap, a person slower still.
    for (const QString focus : {"button", "list", "combo"}) {
        for (const int gap : {46, 60})
            QTest::addRow("%s, %d ms a key", qPrintable(focus), gap) << focus << gap;
    }
    QTest::newRow("button, a person") << "button" << 200;
}

void tst_KeyGuard::returnAfterUntakenCharactersPressesNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, gap);

    RecordingSoundPlayer sounds;
    Host host;
    QVERIFY(showHost(host, host.child(focus)));
    QSignalSpy clicks(host.button, &QPushButton::clicked);

    typeWithGap(&host, QStringLiteral("ZT7300000005"), ulong(gap));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(sounds.errorTones(), 1);
    QVERIFY(host.isVisible());

    // A Return alone still presses.
    pressAsPerson(&host, Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(sounds.errorTones(), 1);
    QVERIFY(host.keys->typed.isEmpty());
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
