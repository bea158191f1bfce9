// The print settings dialog driven as an operator does: printers, paper type
// and SF copies chosen with keys and mouse, every way out, and the print.config
// that results. Each case runs in a fresh temporary working directory with
// fake printers.

#include "printing/PrinterPort.h"
#include "printing/Varo_Dlg_Setting.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Wg_CarrierPrint.h"
#include "service/Varo_Session.h"
#include "tests/support/ComboPopup.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/PrintedPdf.h"
#include "widgets/Varo_KeyGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

using varo::test::listTakesClicks;
using varo::test::runWhileShown;

// Drives Varo_Dlg_Setting with QtTest: each case may seed print.config through startWith, builds
// the dialog, runs it modally through runDialog with an action that picks items by keyboard or
// mouse and then leaves, and finally checks the written file, either byte for byte with verifyFile
// or field by field. init moves into a new temporary directory, reloads the config and resets
// carrierList and edition, so the globals the dialog reads start the same in every case. The
// helpers return false, null or empty instead of failing, so callers wrap them in QVERIFY or
// QCOMPARE. Registering Carrier as a metatype lets QFETCH carry QList<Carrier> data columns.
Q_DECLARE_METATYPE(Carrier)

namespace {

// First item of every printer combo, ahead of the system printers, and the value stored for a
// document or carrier with no printer chosen.
const QString kNone = QStringLiteral("无");
// Names given to the fake printers in initTestCase; each case expects all three among
// PrinterPort::printerNames().
const QString kZebra = QStringLiteral("Zebra GK888t");
const QString kLaser = QStringLiteral("HP LaserJet 1020");
const QString kDeli = QStringLiteral("得力 DL-888D");

// Sets the global edition for one case and restores the previous value when the scope ends, also
// when a failed QVERIFY returns early from the test function.
struct EditionScope
{
    // Member initialisers run before the constructor body, so this captures the old edition before
    // the new value is written.
    int saved = edition;
    explicit EditionScope(int value) { edition = value; }
    ~EditionScope() { edition = saved; }
};

// Builds a Carrier from a JSON object with id and name keys; the tests match rows by these ids and
// labels by these names.
Carrier carrier(const char *id, const QString &name)
{
    return Carrier(QJsonObject{{"id", QString::fromLatin1(id)}, {"name", name}});
}

// Order matters: the carrier rows are expected in this order, so at(0) is c-sf, at(1) c-zto and
// at(2) c-jd.
QList<Carrier> threeCarriers()
{
    return {carrier("c-sf", QStringLiteral("顺丰速运")), carrier("c-zto", QStringLiteral("中通快递")),
            carrier("c-jd", QStringLiteral("京东物流"))};
}

// Reads print.config from the current directory, which is the case's temporary one; an unopenable
// file gives empty bytes, which parse to an empty object.
QByteArray fileBytes()
{
    QFile file(QStringLiteral("print.config"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes print.config and reads it in as the program does at start-up.
void startWith(const QJsonObject &settings)
{
    QFile file(QStringLiteral("print.config"));
    // A failing QVERIFY here returns only from startWith; the failure is recorded while the
    // calling test keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(settings).toJson());
    file.close();
    // The file is closed first so all its bytes are on disk before the config is read back.
    loadPrintConfig();
}

// The file must be exactly what the dialog is to write: the members as
// indented JSON, UTF-8, keys in order.
void verifyFile(const QJsonObject &expected)
{
    const QByteArray bytes = fileBytes();
    // Compares the parsed members first, which gives a readable difference when they disagree,
    // then the exact bytes.
    QCOMPARE(QJsonDocument::fromJson(bytes).object(), expected);
    // QJsonObject keeps its keys sorted, so the expected bytes list members alphabetically
    // whatever order a test writes them in, and the dialog's file must match that layout exactly.
    QCOMPARE(bytes, QJsonDocument(expected).toJson(QJsonDocument::Indented));
}

// Searches the whole widget tree by object name; a missing combo is reported by name in the log
// and null is returned.
QComboBox *combo(QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<QComboBox *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no combo %s", name);
    return found;
}

// One entry per list item in list order; qobject_cast gives null for an item whose widget is not a
// Wg_CarrierPrint, and a missing list gives an empty result.
QList<Wg_CarrierPrint *> carrierRows(QWidget &dialog)
{
    QList<Wg_CarrierPrint *> rows;
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget_freightOrder"));
    for (int i = 0; list && i < list->count(); ++i)
        rows.append(qobject_cast<Wg_CarrierPrint *>(list->itemWidget(list->item(i))));
    return rows;
}

// Uses the first combo found under the row; a null row gives null, which the choose helpers turn
// into false.
QComboBox *rowCombo(Wg_CarrierPrint *row)
{
    return row ? row->findChild<QComboBox *>() : nullptr;
}

// Item texts in box order; a null box gives an empty list.
QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Moves the focus to the combo with Tab, as an operator would, then steps to
// the item with the arrow keys while its list stays closed.
bool chooseWithKeys(QWidget &dialog, QComboBox *box, const QString &text)
{
    // findText matches exactly and case-sensitively by default, so text that is not offered
    // returns false before any key is sent.
    const int target = box ? box->findText(text) : -1;
    if (target < 0)
        return false;
    // Gives up after 41 Tab presses, so a combo outside the tab chain fails instead of looping;
    // each Tab goes to the focused widget, or the dialog when nothing has focus.
    for (int tabs = 0; QApplication::focusWidget() != box; ++tabs) {
        if (tabs > 40)
            return false;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
    }
    // Down while below the target, Up while above; for example current 0 and target 2 takes two
    // Down presses, and more than count steps means the box is not following the keys.
    for (int steps = 0; box->currentIndex() != target; ++steps) {
        if (steps > box->count())
            return false;
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    return true;
}

// Opens the combo's list with a click and clicks the item.
bool chooseWithMouse(QComboBox *box, const QString &text)
{
    const int target = box ? box->findText(text) : -1;
    if (target < 0)
        return false;
    // A click on the closed box opens its popup list.
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *view = box->view();
    // Waits up to two seconds for the popup to show before touching its items.
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000))
        return false;
    const QRect rect = view->visualRect(view->model()->index(target, 0));
    // The pointer moves over the item first so it is hovered before the click, as with a real
    // mouse.
    QTest::mouseMove(view->viewport(), rect.center());
    if (!listTakesClicks(box))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    // Succeeds only when the popup has closed and the clicked item is the current one.
    return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000) && box->currentIndex() == target;
}

using Action = std::function<void(Varo_Dlg_Setting &)>;

// Runs the dialog as the main window does and hands it to `act` once shown.
int runDialog(Varo_Dlg_Setting &dialog, const Action &act)
{
    // exec() blocks in its own event loop, so the action runs from inside that loop once the
    // dialog is shown; the tests compare the result with 0, QDialog::Rejected, for every way out.
    return runWhileShown(
        dialog, [&] { return dialog.exec(); },
        [&] {
            (void)QTest::qWaitForWindowActive(&dialog);
            act(dialog);
        });
}

// Escape goes to the focused widget first, so a combo or list holding the keyboard sees it as in
// real use.
void pressEscape(Varo_Dlg_Setting &dialog)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, Qt::Key_Escape);
}

} // namespace

class tst_Dlg_Setting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyStoreStoresWhatIsShown_data();
    void emptyStoreStoresWhatIsShown();
    void choicesAreSavedAndShownAgain();
    void everyWayOutSaves_data();
    void everyWayOutSaves();
    void storedValuesNoLongerOffered_data();
    void storedValuesNoLongerOffered();
    void windowByEdition_data();
    void windowByEdition();
    void unsavableFileStillCloses();
    void scanIntoTheChoicesChangesNothing();
    void keysPickByTheirStart_data();
    void keysPickByTheirStart();

private:
    // Working directory at start, restored in cleanup so the temporary directory is left before it
    // is deleted.
    QString m_startDir;
    // Created once for the whole run, so every case sees the same three printers.
    std::unique_ptr<varo::test::FakePrinter> m_printers;
    // New for each case; resetting it deletes the directory and its print.config.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Dlg_Setting::initTestCase()
{
    m_printers = std::make_unique<varo::test::FakePrinter>(QStringList{kZebra, kLaser, kDeli});
    m_startDir = QDir::currentPath();
}

void tst_Dlg_Setting::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The directory changes before loadPrintConfig, so the config read is the new empty
    // directory's and not the previous case's file.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    loadPrintConfig();
    carrierList = threeCarriers();
    edition = 1;
}

void tst_Dlg_Setting::cleanup()
{
    // Leaves the temporary directory before removing it.
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

void tst_Dlg_Setting::emptyStoreStoresWhatIsShown_data()
{
    // With no carriers the dialog must still write freightOrder_config, as an empty object.
    QTest::addColumn<QList<Carrier>>("carriers");
    QTest::addColumn<QJsonObject>("carrierPrinters");

    QTest::newRow("three carriers") << threeCarriers()
                                    << QJsonObject{{"c-sf", kNone}, {"c-zto", kNone}, {"c-jd", kNone}};
    QTest::newRow("no carriers") << QList<Carrier>() << QJsonObject();
}

void tst_Dlg_Setting::emptyStoreStoresWhatIsShown()
{
    QFETCH(QList<Carrier>, carriers);
    QFETCH(QJsonObject, carrierPrinters);
    carrierList = carriers;

    // Building the dialog alone must not create the file; only leaving it saves.
    Varo_Dlg_Setting dialog(nullptr);
    // Opening writes nothing.
    QVERIFY(!QFile::exists(QStringLiteral("print.config")));

    // Expected printer items: kNone followed by the system printers, which must include the three
    // fakes.
    const QStringList printers = QStringList{kNone} + PrinterPort::printerNames();
    for (const QString &fake : {kZebra, kLaser, kDeli})
        QVERIFY(printers.contains(fake));
    QCOMPARE(items(combo(dialog, "combx_SF")), (QStringList{"2联", "3联", "3联(商品)"}));
    QCOMPARE(items(combo(dialog, "combx_outboundOrder_paperType")),
             (QStringList{"A4纸", "热敏纸(58mm)", "热敏纸(80mm)", "热敏纸(102mm)"}));
    for (const char *name :
         {"combx_pickOrder", "combx_outboundOrder", "combx_outboundOrderLabel", "combx_putawayOrder"}) {
        QCOMPARE(items(combo(dialog, name)), printers);
        QCOMPARE(combo(dialog, name)->currentText(), kNone);
    }
    // One row per carrier, in carrierList order, each labelled with the carrier's name and
    // offering the same printers.
    const QList<Wg_CarrierPrint *> rows = carrierRows(dialog);
    QCOMPARE(rows.size(), carriers.size());
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(rows[i]);
        QCOMPARE(rows[i]->findChild<QLabel *>()->text(), carriers[i].name());
        QCOMPARE(items(rowCombo(rows[i])), printers);
        QCOMPARE(rows[i]->printer(), kNone);
    }

    // With nothing stored, leaving saves the shown defaults, the first SF item and the first paper
    // type.
    QCOMPARE(runDialog(dialog, pressEscape), 0);
    verifyFile(QJsonObject{
        {"sf_config", "2联"},
        {"pickOrder_config", kNone},
        {"outboundOrder_config", kNone},
        {"outboundOrderLabel_config", kNone},
        {"putawayOrder_config", kNone},
        {"outboundOrder_paperType_config", "A4纸"},
        {"freightOrder_config", carrierPrinters},
    });
}

void tst_Dlg_Setting::choicesAreSavedAndShownAgain()
{
    // The stations' modes and other keys are not the dialog's and must stay
    // as they are; a carrier that left the carrier list drops out.
    const QJsonObject others{
        {"SCAN_IS_BATCH_COMMIT", true}, {"is_skip_scan", false},
        {"PACK_IS_BATCH_COMMIT", true}, {"collectionFreightList", QJsonArray{"f-1", "f-2"}},
        {"caiNiaoPrintParam_X", 10},    {"outboundOrderPrintLineCount", 6},
    };
    QJsonObject start = others;
    start.insert("pickOrder_config", kZebra);
    // c-old is not in carrierList and must vanish on save; c-zto shows kLaser in row 1.
    start.insert("freightOrder_config", QJsonObject{{"c-old", kLaser}, {"c-zto", kLaser}});
    startWith(start);

    Varo_Dlg_Setting dialog(nullptr);
    QCOMPARE(combo(dialog, "combx_pickOrder")->currentText(), kZebra);
    QCOMPARE(carrierRows(dialog).at(1)->printer(), kLaser);

    const int result = runDialog(dialog, [](Varo_Dlg_Setting &d) {
        const QList<Wg_CarrierPrint *> rows = carrierRows(d);
        QVERIFY(chooseWithKeys(d, combo(d, "combx_SF"), "3联(商品)"));
        QVERIFY(chooseWithKeys(d, combo(d, "combx_pickOrder"), kLaser));
        QVERIFY(chooseWithMouse(combo(d, "combx_outboundOrder"), kLaser));
        QVERIFY(chooseWithMouse(combo(d, "combx_outboundOrder_paperType"), "热敏纸(80mm)"));
        QVERIFY(chooseWithKeys(d, combo(d, "combx_outboundOrderLabel"), kZebra));
        QVERIFY(chooseWithKeys(d, rowCombo(rows.at(0)), kZebra));
        QVERIFY(chooseWithKeys(d, rowCombo(rows.at(1)), kNone));
        // Scrolls the third row into view so its combo lies inside the viewport before the mouse
        // clicks it.
        d.findChild<QListWidget *>()->scrollToItem(d.findChild<QListWidget *>()->item(2));
        QVERIFY(chooseWithMouse(rowCombo(rows.at(2)), kDeli));
        // Return acts on nothing at the dialog level.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter goes to the dialog itself; the visibility check shows neither Return nor Enter
        // accepted or closed it.
        QTest::keyClick(&d, Qt::Key_Enter);
        QVERIFY(d.isVisible());
        pressEscape(d);
    });
    QCOMPARE(result, 0);

    // Foreign keys are expected unchanged, putawayOrder is the untouched default and c-old is
    // gone.
    QJsonObject expected = others;
    expected.insert("sf_config", "3联(商品)");
    expected.insert("pickOrder_config", kLaser);
    expected.insert("outboundOrder_config", kLaser);
    expected.insert("outboundOrderLabel_config", kZebra);
    expected.insert("putawayOrder_config", kNone);
    expected.insert("outboundOrder_paperType_config", "热敏纸(80mm)");
    expected.insert("freightOrder_config", QJsonObject{{"c-sf", kZebra}, {"c-zto", kNone}, {"c-jd", kDeli}});
    verifyFile(expected);

    // Opened again, in this run and after the next start, the dialog shows
    // what was saved.
    for (const bool restarted : {false, true}) {
        // The first pass checks the in-memory state after saving, the second the state read back
        // from the file; each pass leaves with Escape and must rewrite the same bytes.
        if (restarted)
            loadPrintConfig();
        Varo_Dlg_Setting again(nullptr);
        QCOMPARE(combo(again, "combx_SF")->currentText(), QStringLiteral("3联(商品)"));
        QCOMPARE(combo(again, "combx_pickOrder")->currentText(), kLaser);
        QCOMPARE(combo(again, "combx_outboundOrder")->currentText(), kLaser);
        QCOMPARE(combo(again, "combx_outboundOrderLabel")->currentText(), kZebra);
        QCOMPARE(combo(again, "combx_putawayOrder")->currentText(), kNone);
        QCOMPARE(combo(again, "combx_outboundOrder_paperType")->currentText(), QStringLiteral("热敏纸(80mm)"));
        QStringList shown;
        for (Wg_CarrierPrint *row : carrierRows(again))
            shown << row->printer();
        QCOMPARE(shown, (QStringList{kZebra, kNone, kDeli}));
        QCOMPARE(runDialog(again, pressEscape), 0);
        verifyFile(expected);
    }
}

void tst_Dlg_Setting::everyWayOutSaves_data()
{
    QTest::addColumn<int>("editionNumber");
    QTest::addColumn<QString>("way");

    // Edition 1 gives a framed window with a close button; edition 4 is full screen, with the
    // header's back button.
    QTest::newRow("Escape") << 1 << "escape";
    QTest::newRow("window close button") << 1 << "window";
    QTest::newRow("Escape, full screen") << 4 << "escape";
    QTest::newRow("title bar back button, full screen") << 4 << "back";
}

void tst_Dlg_Setting::everyWayOutSaves()
{
    QFETCH(int, editionNumber);
    QFETCH(QString, way);
    EditionScope scope(editionNumber);
    // The stored 102 mm paper type stays where the combo is disabled, and SEND_IS_BATCH_COMMIT is
    // a foreign key the save must keep.
    startWith(QJsonObject{{"outboundOrder_paperType_config", "热敏纸(102mm)"},
                          {"putawayOrder_config", kDeli},
                          {"SEND_IS_BATCH_COMMIT", true}});

    Varo_Dlg_Setting dialog(nullptr);
    const int result = runDialog(dialog, [&](Varo_Dlg_Setting &d) {
        QVERIFY(chooseWithKeys(d, combo(d, "combx_SF"), "3联"));
        QVERIFY(chooseWithKeys(d, rowCombo(carrierRows(d).at(0)), kLaser));
        if (way == "escape") {
            pressEscape(d);
        } else if (way == "window") {
            // Closing the window handle acts like the window manager's close button.
            d.windowHandle()->close();
        } else {
            auto *back = d.findChild<QPushButton *>(QStringLiteral("btn_main"));
            QVERIFY(back && back->isVisible());
            QTest::mouseClick(back, Qt::LeftButton);
        }
    });
    QCOMPARE(result, 0);
    // Every way out hides the dialog and saves.
    QVERIFY(!dialog.isVisible());

    // The paper type is stored as shown, also where it cannot be changed.
    verifyFile(QJsonObject{
        {"SEND_IS_BATCH_COMMIT", true},
        {"sf_config", "3联"},
        {"pickOrder_config", kNone},
        {"outboundOrder_config", kNone},
        {"outboundOrderLabel_config", kNone},
        {"putawayOrder_config", kDeli},
        {"outboundOrder_paperType_config", "热敏纸(102mm)"},
        {"freightOrder_config", QJsonObject{{"c-sf", kLaser}, {"c-zto", kNone}, {"c-jd", kNone}}},
    });
}

void tst_Dlg_Setting::storedValuesNoLongerOffered_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("shown");

    // Every case ends with what is shown stored in its place.
    QTest::newRow("document printer gone") << "pickOrder_config" << QJsonValue("Brother QL-700") << kNone;
    QTest::newRow("document printer in other case")
        << "outboundOrderLabel_config" << QJsonValue("zebra gk888t") << kNone;
    QTest::newRow("document printer as number") << "outboundOrder_config" << QJsonValue(42) << kNone;
    // kNone itself is valid, so it is shown and stored unchanged.
    QTest::newRow("document printer none") << "putawayOrder_config" << QJsonValue(kNone) << kNone;
    QTest::newRow("carrier printer gone") << "c-sf" << QJsonValue("Brother QL-700") << kNone;
    QTest::newRow("carrier printer in other case") << "c-jd" << QJsonValue("HP LASERJET 1020") << kNone;
    QTest::newRow("carrier printer as null") << "c-zto" << QJsonValue(QJsonValue::Null) << kNone;
    QTest::newRow("SF copies unknown") << "sf_config" << QJsonValue("4联") << "2联";
    QTest::newRow("paper type with wide parentheses")
        << "outboundOrder_paperType_config" << QJsonValue("热敏纸（80mm）") << "A4纸";
    QTest::newRow("paper type empty") << "outboundOrder_paperType_config" << QJsonValue("") << "A4纸";
}

void tst_Dlg_Setting::storedValuesNoLongerOffered()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QString, shown);
    // Keys starting with c- are carrier ids and sit inside freightOrder_config; the others are
    // top-level keys.
    const bool perCarrier = key.startsWith("c-");
    startWith(perCarrier ? QJsonObject{{"freightOrder_config", QJsonObject{{key, stored}}}}
                         : QJsonObject{{key, stored}});

    Varo_Dlg_Setting dialog(nullptr);
    const QMap<QString, const char *> widgets = {
        {"pickOrder_config", "combx_pickOrder"},
        {"outboundOrder_config", "combx_outboundOrder"},
        {"outboundOrderLabel_config", "combx_outboundOrderLabel"},
        {"putawayOrder_config", "combx_putawayOrder"},
        {"sf_config", "combx_SF"},
        {"outboundOrder_paperType_config", "combx_outboundOrder_paperType"},
    };
    QString shownText;
    if (perCarrier) {
        for (Wg_CarrierPrint *row : carrierRows(dialog))
            if (row->carrier().id() == key)
                shownText = row->printer();
    } else {
        shownText = combo(dialog, widgets.value(key))->currentText();
    }
    QCOMPARE(shownText, shown);

    QCOMPARE(runDialog(dialog, pressEscape), 0);
    const QJsonObject saved = QJsonDocument::fromJson(fileBytes()).object();
    const QJsonValue savedValue =
        perCarrier ? saved.value("freightOrder_config").toObject().value(key) : saved.value(key);
    // The unusable stored value is replaced by what was shown, for example 42 under
    // outboundOrder_config becomes kNone.
    QCOMPARE(savedValue, QJsonValue(shown));
}

void tst_Dlg_Setting::windowByEdition_data()
{
    QTest::addColumn<int>("editionNumber");
    QTest::newRow("framed, maximised") << 1;
    QTest::newRow("full screen") << 4;
}

void tst_Dlg_Setting::windowByEdition()
{
    QFETCH(int, editionNumber);
    EditionScope scope(editionNumber);
    // Only edition 4 is full screen; the other editions checked here open maximised with minimise
    // and maximise buttons.
    const bool fullScreen = editionNumber == 4;

    Varo_Dlg_Setting dialog(nullptr);
    const int result = runDialog(dialog, [&](Varo_Dlg_Setting &d) {
        QVERIFY(d.isModal());
        QCOMPARE(bool(d.windowState() & Qt::WindowFullScreen), fullScreen);
        QCOMPARE(bool(d.windowState() & Qt::WindowMaximized), !fullScreen);
        if (!fullScreen)
            QVERIFY(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint)
                    && d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The paper type can be changed only outside full screen.
        QCOMPARE(combo(d, "combx_outboundOrder_paperType")->isEnabled(), !fullScreen);
        // The title bar sits on top; its back button shows in full screen
        // only, and its close button never.
        auto *header = d.findChild<QWidget *>(QStringLiteral("Varo_Wg_Header_Class"));
        QVERIFY(header && header->isVisible());
        // The header's top-left corner must be the dialog's own origin.
        QCOMPARE(header->mapTo(&d, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("btn_main"))->isVisible(), fullScreen);
        QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("btn_close"))->isVisible());
        pressEscape(d);
    });
    QCOMPARE(result, 0);
}

void tst_Dlg_Setting::unsavableFileStillCloses()
{
    // A folder in the file's place: the save fails and the operator is told,
    // the dialog still closes and the choice stays in memory for the rest of
    // the run.
    QVERIFY(QDir().mkdir(QStringLiteral("print.config")));
    varo::test::DialogAnswerer answerer;
    // Exactly this information message is expected, answered with the right-hand button so the
    // dialog can go on closing.
    answerer.expect(Varo_Dlg_Message::TYPE_INFO, QStringLiteral("设置保存失败!"), varo::test::DialogAnswerer::Right);
    Varo_Dlg_Setting dialog(nullptr);
    const int result = runDialog(dialog, [](Varo_Dlg_Setting &d) {
        QVERIFY(chooseWithKeys(d, combo(d, "combx_pickOrder"), kDeli));
        pressEscape(d);
    });
    QCOMPARE(result, 0);
    // The choice is kept in memory although the file could not be written.
    QCOMPARE(getPickOrderPrinter(), kDeli);
    QVERIFY(QFileInfo(QStringLiteral("print.config")).isDir());
    QCOMPARE(answerer.messageTexts().size(), 1);
    // The message begins with this text and may carry more after it.
    QVERIFY(answerer.messageTexts().first().startsWith(QStringLiteral("设置保存失败!")));
}

void tst_Dlg_Setting::scanIntoTheChoicesChangesNothing()
{
    // An operator scans a parcel while the settings have the keyboard: its
    // characters would pick items by their first letter, its Return close
    // and save.
    startWith(QJsonObject{{"sf_config", "2联"}, {"freightOrder_config", QJsonObject{{"c-sf", kLaser}}}});
    // Bytes before opening, compared with the file while the dialog is still open to show nothing
    // is saved early.
    const QByteArray before = fileBytes();
    varo::test::RecordingSoundPlayer sounds;
    Varo_Dlg_Setting dialog(nullptr);
    bool openAfterScans = false;
    QByteArray whileOpen;
    const int result = runDialog(dialog, [&](Varo_Dlg_Setting &d) {
        auto *carriers = d.findChild<QListWidget *>(QStringLiteral("listWidget_freightOrder"));
        // Focus targets: the SF combo, the first carrier row's combo, the carrier list itself and
        // the pick order combo.
        const QList<QWidget *> targets{combo(d, "combx_SF"), rowCombo(carrierRows(d).at(0)), carriers,
                                       combo(d, "combx_pickOrder")};
        // What counts as the choice: a combo's current text, or the list's current row as a
        // number.
        const auto choice = [](QWidget *target) {
            if (auto *box = qobject_cast<QComboBox *>(target))
                return box->currentText();
            return QString::number(qobject_cast<QListWidget *>(target)->currentRow());
        };
        for (QWidget *target : targets) {
            target->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), target);
            const QString chosen = choice(target);
            // Two scans per target: four targets times two scans gives the eight error tones
            // expected below.
            varo::test::typeAsScanner(&d, QStringLiteral("3100"));
            varo::test::typeAsScanner(&d, QStringLiteral("SF7300000008"));
            QCOMPARE(choice(target), chosen);
            QCOMPARE(QApplication::focusWidget(), target);
        }
        openAfterScans = d.isVisible();
        whileOpen = fileBytes();
        pressEscape(d);
    });
    QCOMPARE(result, 0);
    QVERIFY(openAfterScans);
    QCOMPARE(whileOpen, before);
    QCOMPARE(sounds.errorTones(), 8);
    const QJsonObject saved = QJsonDocument::fromJson(fileBytes()).object();
    QCOMPARE(saved.value("sf_config").toString(), QStringLiteral("2联"));
    QCOMPARE(saved.value("freightOrder_config").toObject().value("c-sf").toString(), kLaser);
    // pickOrder was not in the start file, so it is saved as kNone.
    QCOMPARE(saved.value("pickOrder_config").toString(), kNone);
}

void tst_Dlg_Setting::keysPickByTheirStart_data()
{
    QTest::addColumn<bool>("open"); // the list opened first, else the closed box has the keyboard
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("gaps"); // ms before each key (the first after a pause), the last repeating
    QTest::addColumn<int>("returnGap");   // ms from the last key to the Return
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("tones");

    // No gap before the first key, then 100 ms before each following key.
    const QList<int> even{0, 100};
    // 3联 is the first item starting with 3, so one key picks it over 3联(商品).
    QTest::newRow("closed: one key picks") << false << "3" << even << 100 << "3联" << 0;
    QTest::newRow("open: one key picks") << true << "3" << even << 100 << "3联" << 0;
    // Three or more keys ended by Return are a scan: nothing is picked, and
    // the number is told in words.
    QTest::newRow("closed: three keys pick nothing") << false << "321" << even << 100 << "2联" << 1;
    QTest::newRow("open: three keys pick nothing") << true << "321" << even << 100 << "2联" << 1;
    // A person's number typed by hand, pausing longer than a scanner between
    // some keys: one typing to its Return, whatever its gaps.
    const QList<int> byHand{0, 236, 149, 155, 136, 139, 148, 168, 57, 191, 207, 121};
    QTest::newRow("closed: a number typed by hand picks nothing")
        << false << "ZT7300000003" << byHand << 90 << "2联" << 1;
    QTest::newRow("open: a number typed by hand picks nothing") << true << "ZT7300000003" << byHand << 90 << "2联" << 1;
    // Three keys stay a scan even when the Return comes 400 ms later.
    QTest::newRow("closed: three keys, a Return 400 ms later")
        << false << "321" << QList<int>{0, 300} << 400 << "2联" << 1;
    // One or two keys are a person's choice, however slowly typed.
    QTest::newRow("closed: two keys 300 ms apart pick") << false << "31" << QList<int>{0, 300} << 200 << "3联" << 0;
}

// An operator picks 顺丰面单 by the first character of its item and Return,
// in the closed box or in its open list: the item starting with it is
// picked and the Return takes it, with no error tone.
void tst_Dlg_Setting::keysPickByTheirStart()
{
    QFETCH(bool, open);
    QFETCH(QString, typed);
    QFETCH(QList<int>, gaps);
    QFETCH(int, returnGap);
    QFETCH(QString, shown);
    QFETCH(int, tones);
    // Starts from 2联, so an unchanged box shows that nothing was picked.
    startWith(QJsonObject{{"sf_config", "2联"}});
    varo::test::RecordingSoundPlayer sounds;
    varo::test::DialogAnswerer answerer;
    Varo_Dlg_Setting dialog(nullptr);
    QString picked;
    bool listOpenAfter = false;
    const int result = runDialog(dialog, [&](Varo_Dlg_Setting &d) {
        QComboBox *box = combo(d, "combx_SF");
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        // In the open cases the list is opened by mouse before typing and must be visible first.
        if (open) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTRY_VERIFY(box->view()->isVisible());
        }
        // The pause makes the first key count as starting a new typing.
        varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs); // the person's first keys here
        varo::test::typeWithGaps(&d, typed, gaps, returnGap);
        // Recorded before the list is closed, to tell whether the Return closed it.
        listOpenAfter = box->view()->isVisible();
        if (listOpenAfter)
            varo::test::pressAsPerson(&d, Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        picked = box->currentText();
        QVERIFY(d.isVisible()); // the Return ended nothing but the choice
        // A scan yields exactly one message, built by unhandledText from the typed characters; a
        // pick yields none.
        QTRY_COMPARE(answerer.messageTexts(),
                     tones > 0 ? QStringList{varo::test::unhandledText({typed})} : QStringList{});
        pressEscape(d);
    });
    QCOMPARE(result, 0);
    QCOMPARE(picked, shown);
    // A list the Return picked from closes with it; after a scan it stays open.
    QCOMPARE(listOpenAfter, open && tones > 0);
    QCOMPARE(sounds.errorTones(), tones);
    // The saved SF copies match the picked item, or stay 2联 after a scan.
    QCOMPARE(QJsonDocument::fromJson(fileBytes()).object().value("sf_config").toString(), shown);
}

// Creates the application object and runs the slots in declaration order, with init and cleanup
// around each case.
QTEST_MAIN(tst_Dlg_Setting)
#include "tst_dlg_setting.moc"
