// The LED settings dialog against the local router service and panels
// listening on loopback addresses: the boxes page by page, addresses typed in
// the rows and written to led.config, the panel test, and a test that waits
// while the operator pages and closes the dialog.

#include "app/Varo_Dlg_Main.h"
#include "picking/Varo_Dlg_LedSetting.h"
#include "picking/Varo_LedConfig.h"
#include "picking/WG_LED.h"
#include "service/Varo_Session.h"
#include "service/requests/AuthorByUserIdFindRequest.h"
#include "service/requests/PickingBoxFindRequest.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/LedPanelListener.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using varo::test::DialogAnswerer;
using varo::test::LedPanelListener;
using varo::test::RouterReply;
using varo::test::TestRouterService;
using varo::test::unhandledText;

namespace {

const QString kBoxMethod = PickingBoxFindRequest::methodName();
const QString kPad = QStringLiteral("        ");

QJsonArray boxes(int count)
{
    QJsonArray rows;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
        rows.append(QJsonObject{{"id", "id-" + n}, {"name", "B" + n}});
    }
    return rows;
}

QList<WG_LED *> rowsOf(const Varo_Dlg_LedSetting &dialog)
{
    QList<WG_LED *> rows;
    auto *list = dialog.findChild<QListWidget *>("listWidget");
    for (int i = 0; i < list->count(); ++i)
        rows << qobject_cast<WG_LED *>(list->itemWidget(list->item(i)));
    return rows;
}

QStringList namesOf(const Varo_Dlg_LedSetting &dialog)
{
    QStringList names;
    for (WG_LED *row : rowsOf(dialog))
        names << row->findChild<QLabel *>("nameLabel")->text();
    return names;
}

QString textOf(const Varo_Dlg_LedSetting &dialog, const char *name)
{
    if (auto *edit = dialog.findChild<QLineEdit *>(name))
        return edit->text();
    return dialog.findChild<QLabel *>(name)->text();
}

// Page size, total, page and pages as the paging bar shows them.
QStringList pagingOf(const Varo_Dlg_LedSetting &dialog)
{
    return {textOf(dialog, "lineEdit_unitPageCount"), textOf(dialog, "label_totalCount"),
            textOf(dialog, "lineEdit_currentPage"), textOf(dialog, "label_totalPage")};
}

QLineEdit *ipEditOf(WG_LED *row)
{
    return row->findChild<QLineEdit *>("ipEdit");
}

QPushButton *testButtonOf(WG_LED *row)
{
    return row->findChild<QPushButton *>("testButton");
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

QJsonObject fileContent()
{
    QFile file(QStringLiteral("led.config"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class tst_DlgLedSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void twentyFiveBoxesPageAsTenTenFive();
    void pagingTextsAreBroughtIntoRange_data();
    void pagingTextsAreBroughtIntoRange();
    void failedQueryOpensEmptyAndAsksAgainNextTime();
    void typedAddressesAreWrittenOnEscape();
    void addressWithItsLastKeysRolledIsSavedWhole_data();
    void addressWithItsLastKeysRolledIsSavedWhole();
    void failedSaveIsReported();
    void panelTestShowsTheNameThenClears();
    void panelTestWithoutPanelSaysSo();
    void pagingAndClosingWhileATestWaits();
    void openedFromTheMainWindow();
    void scanWhileItOpensIsToldBehindIt_data();
    void scanWhileItOpensIsToldBehindIt();
    void typedAsItOpensFromTheMainWindow_data();
    void typedAsItOpensFromTheMainWindow();

private:
    // Opens the dialog and waits for its first page.
    std::unique_ptr<Varo_Dlg_LedSetting> open();

    QTemporaryDir workDir;
    QString savedDir;
    TestRouterService *service = nullptr;
    LedPanelListener panel{QStringLiteral("127.0.0.2")};
};

void tst_DlgLedSetting::initTestCase()
{
    QVERIFY(workDir.isValid());
    savedDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    QVERIFY(LedPanelListener::startAll({&panel}));
    ledTestConnectHoldMs = 400;
}

void tst_DlgLedSetting::init()
{
    service = new TestRouterService(this);
    QVERIFY(service->start());
    varo::test::useTestService(*service);
    service->setReply(kBoxMethod, RouterReply::result(boxes(25)));
    edition = Edition::Anvero;
    pickingBoxList.clear();
    ledConfig = QJsonObject();
    QFile::remove(QStringLiteral("led.config"));
    panel.clear();
}

void tst_DlgLedSetting::cleanup()
{
    delete service;
    service = nullptr;
}

void tst_DlgLedSetting::cleanupTestCase()
{
    QDir::setCurrent(savedDir);
}

std::unique_ptr<Varo_Dlg_LedSetting> tst_DlgLedSetting::open()
{
    auto dialog = std::make_unique<Varo_Dlg_LedSetting>();
    // The first page comes from a short timer after construction and writes
    // the page number: blanked here, the number tells when it has come, an
    // empty wall's page (which looks like the form's own) included.
    dialog->findChild<QLineEdit *>("lineEdit_currentPage")->clear();
    if (!QTest::qWaitFor([&] { return !textOf(*dialog, "lineEdit_currentPage").isEmpty(); }, 3000))
        qWarning("the first page did not come");
    return dialog;
}

void tst_DlgLedSetting::twentyFiveBoxesPageAsTenTenFive()
{
    auto dialog = open();
    QCOMPARE(service->calls(kBoxMethod).size(), 1);
    const auto query = service->lastCall(kBoxMethod);
    QVERIFY(query.signatureOk);
    QCOMPARE(query.params.value("pageSize").toString(), QStringLiteral("0"));

    QCOMPARE(pagingOf(*dialog), (QStringList{"10", "25", "1", "3"}));
    QCOMPARE(namesOf(*dialog).size(), 10);
    QCOMPARE(namesOf(*dialog).first(), QStringLiteral("B01"));

    auto click = [&](const char *button) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    };
    click("btn_next");
    QCOMPARE(pagingOf(*dialog), (QStringList{"10", "25", "2", "3"}));
    QCOMPARE(namesOf(*dialog).size(), 10);
    QCOMPARE(namesOf(*dialog).first(), QStringLiteral("B11"));
    click("btn_next");
    QCOMPARE(namesOf(*dialog), (QStringList{"B21", "B22", "B23", "B24", "B25"}));
    click("btn_next");
    QCOMPARE(pagingOf(*dialog), (QStringList{"10", "25", "3", "3"}));
    click("btn_pre");
    QCOMPARE(textOf(*dialog, "lineEdit_currentPage"), QStringLiteral("2"));
    click("btn_first");
    QCOMPARE(namesOf(*dialog).first(), QStringLiteral("B01"));
    click("btn_last");
    QCOMPARE(namesOf(*dialog).size(), 5);
    // A box that was never bound shows an empty address.
    QVERIFY(ipEditOf(rowsOf(*dialog).first())->text().isEmpty());
}

void tst_DlgLedSetting::pagingTextsAreBroughtIntoRange_data()
{
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("paging"); // size, total, page, pages
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<int>("rows");

    QTest::newRow("size 0") << "0"
                            << "1"
                            << "size" << QStringList{"10", "25", "1", "3"} << "B01" << 10;
    QTest::newRow("size empty") << ""
                                << "1"
                                << "size" << QStringList{"10", "25", "1", "3"} << "B01" << 10;
    QTest::newRow("size not a number") << "abc"
                                       << "2"
                                       << "size" << QStringList{"10", "25", "2", "3"} << "B11" << 10;
    QTest::newRow("size 500") << "500"
                              << "1"
                              << "size" << QStringList{"200", "25", "1", "1"} << "B01" << 25;
    QTest::newRow("page beyond the last") << "5"
                                          << "9"
                                          << "page" << QStringList{"5", "25", "5", "5"} << "B21" << 5;
    QTest::newRow("page 0") << "10"
                            << "0"
                            << "page" << QStringList{"10", "25", "1", "3"} << "B01" << 10;
    QTest::newRow("negative page") << "10"
                                   << "-4"
                                   << "page" << QStringList{"10", "25", "1", "3"} << "B01" << 10;
    QTest::newRow("last with size 0") << "0"
                                      << "1"
                                      << "last" << QStringList{"10", "25", "3", "3"} << "B21" << 5;
    QTest::newRow("last with negative size") << "-3"
                                             << "2"
                                             << "last" << QStringList{"10", "25", "1", "3"} << "B01" << 10;
    // The page count's sum must not wrap (caught by the sanitized build).
    QTest::newRow("last with the largest size") << "2147483647"
                                                << "2"
                                                << "last" << QStringList{"200", "25", "1", "1"} << "B01" << 25;
    QTest::newRow("next from the largest number") << "10"
                                                  << "2147483647"
                                                  << "next" << QStringList{"10", "25", "3", "3"} << "B21" << 5;
    QTest::newRow("previous from the smallest number")
        << "10"
        << "-2147483648"
        << "previous" << QStringList{"10", "25", "1", "3"} << "B01" << 10;
}

void tst_DlgLedSetting::pagingTextsAreBroughtIntoRange()
{
    QFETCH(QString, sizeText);
    QFETCH(QString, pageText);
    QFETCH(QString, action);
    QFETCH(QStringList, paging);
    QFETCH(QString, firstName);
    QFETCH(int, rows);

    auto dialog = open();
    auto *size = dialog->findChild<QLineEdit *>("lineEdit_unitPageCount");
    auto *page = dialog->findChild<QLineEdit *>("lineEdit_currentPage");
    size->setText(sizeText);
    page->setText(pageText);
    if (action == "size")
        QTest::keyClick(size, Qt::Key_Return);
    else if (action == "page")
        QTest::keyClick(page, Qt::Key_Return);
    else if (action == "last")
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_last"), Qt::LeftButton);
    else if (action == "next")
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_next"), Qt::LeftButton);
    else
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_pre"), Qt::LeftButton);

    QCOMPARE(pagingOf(*dialog), paging);
    QCOMPARE(namesOf(*dialog).size(), rows);
    QCOMPARE(namesOf(*dialog).first(), firstName);
}

void tst_DlgLedSetting::failedQueryOpensEmptyAndAsksAgainNextTime()
{
    service->setReply(kBoxMethod, RouterReply::error("50", "波次墙服务不可用"));
    {
        DialogAnswerer answerer;
        auto dialog = open();
        QCOMPARE(answerer.shown().size(), 1);
        QCOMPARE(answerer.shown().first().text, QStringLiteral("查询波次墙失败, 请稍候重试!\n波次墙服务不可用"));
        QTRY_COMPARE(pagingOf(*dialog), (QStringList{"10", "0", "1", "1"}));
        QVERIFY(rowsOf(*dialog).isEmpty());
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_next"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_last"), Qt::LeftButton);
        QCOMPARE(pagingOf(*dialog), (QStringList{"10", "0", "1", "1"}));
        QVERIFY(rowsOf(*dialog).isEmpty());
    }
    // The next opening asks again; once boxes came, they are kept.
    service->setReply(kBoxMethod, RouterReply::result(boxes(3)));
    {
        auto dialog = open();
        QCOMPARE(namesOf(*dialog), (QStringList{"B01", "B02", "B03"}));
    }
    service->setReply(kBoxMethod, RouterReply::result(boxes(25)));
    {
        auto dialog = open();
        QCOMPARE(namesOf(*dialog), (QStringList{"B01", "B02", "B03"}));
    }
    QCOMPARE(service->calls(kBoxMethod).size(), 2);
}

void tst_DlgLedSetting::typedAddressesAreWrittenOnEscape()
{
    ledConfig = QJsonObject{{"id-01", QJsonObject{{"ip", "10.0.0.1"}, {"note", "门口"}}}};
    auto dialog = open();
    QList<WG_LED *> rows = rowsOf(*dialog);
    QCOMPARE(ipEditOf(rows[0])->text(), QStringLiteral("10.0.0.1"));
    typeInto(ipEditOf(rows[0]), QStringLiteral("127.0.0.2"));
    typeInto(ipEditOf(rows[1]), QStringLiteral("192.168."));
    // The edit takes nothing that cannot grow into an address: the fifth dot
    // and the letter are dropped.
    typeInto(ipEditOf(rows[2]), QStringLiteral("1.2.3.4.5x"));
    QCOMPARE(ipEditOf(rows[2])->text(), QStringLiteral("1.2.3.45"));

    // Leaving the page keeps the addresses; coming back shows them.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_next"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_first"), Qt::LeftButton);
    rows = rowsOf(*dialog);
    QCOMPARE(ipEditOf(rows[1])->text(), QStringLiteral("192.168."));
    QVERIFY(!QFile::exists(QStringLiteral("led.config")));

    // Escape typed in an address edit reaches the dialog.
    QTest::keyClick(ipEditOf(rows[0]), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), 0);

    const QJsonObject saved = fileContent();
    QCOMPARE(saved, ledConfig);
    QCOMPARE(saved.value("id-01").toObject(), (QJsonObject{{"ip", "127.0.0.2"}, {"note", "门口"}}));
    QCOMPARE(saved.value("id-02").toObject(), (QJsonObject{{"ip", "192.168."}}));
    QCOMPARE(saved.value("id-03").toObject(), (QJsonObject{{"ip", "1.2.3.45"}}));
    QCOMPARE(saved.value("id-11").toObject(), (QJsonObject{{"ip", ""}})); // page 2 was on view
    QCOMPARE(saved.size(), 20);
}

void tst_DlgLedSetting::addressWithItsLastKeysRolledIsSavedWhole_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<int>>("roll"); // ms between the last keys, the Return's last
    QTest::newRow("the last three keys rolled") << "127.0.0.15" << QList<int>{40, 50, 60};
    QTest::newRow("the last five keys rolled") << "192.168.1.15" << QList<int>{30, 40, 30, 50, 60};
}

// A fast typist rolls the last keys of an address and its Return as fast as
// a scanner's: they are theirs, the address stands whole and is saved so.
void tst_DlgLedSetting::addressWithItsLastKeysRolledIsSavedWhole()
{
    QFETCH(QString, address);
    QFETCH(QList<int>, roll);
    varo::test::RecordingSoundPlayer sounds;
    auto dialog = open();
    QVERIFY(varo::test::showActive(*dialog));
    QLineEdit *edit = ipEditOf(rowsOf(*dialog).at(0));
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    varo::test::typeRolling(dialog.get(), address, roll);
    QCOMPARE(edit->text(), address);
    QCOMPARE(sounds.errorTones(), 0);
    varo::test::pressAsPerson(dialog.get(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(fileContent().value("id-01").toObject().value("ip").toString(), address);
}

void tst_DlgLedSetting::failedSaveIsReported()
{
    QVERIFY(QDir().mkdir(QStringLiteral("led.config")));
    DialogAnswerer answerer;
    auto dialog = open();
    typeInto(ipEditOf(rowsOf(*dialog).first()), QStringLiteral("127.0.0.2"));
    dialog->findChild<QPushButton *>("btn_main")->click();
    QCOMPARE(answerer.shown().size(), 1);
    QVERIFY(answerer.shown().first().text.startsWith(QStringLiteral("LED地址保存失败")));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(ledConfig.value("id-01").toObject().value("ip").toString(), QStringLiteral("127.0.0.2"));
    QVERIFY(QDir(QStringLiteral("led.config")).removeRecursively());
}

void tst_DlgLedSetting::panelTestShowsTheNameThenClears()
{
    DialogAnswerer answerer;
    auto dialog = open();
    const QList<WG_LED *> rows = rowsOf(*dialog);
    typeInto(ipEditOf(rows[3]), QStringLiteral("127.0.0.2"));

    QObject context;
    QStringList shownWhileWaiting;
    bool buttonsOffWhileWaiting = false;
    QTimer::singleShot(150, &context, [&] {
        shownWhileWaiting = panel.texts();
        buttonsOffWhileWaiting = true;
        for (WG_LED *row : rowsOf(*dialog))
            buttonsOffWhileWaiting = buttonsOffWhileWaiting && !testButtonOf(row)->isEnabled();
    });
    QTest::mouseClick(testButtonOf(rows[3]), Qt::LeftButton);

    QCOMPARE(shownWhileWaiting, QStringList{"B04" + kPad});
    QVERIFY(buttonsOffWhileWaiting);
    QCOMPARE(panel.texts(), (QStringList{"B04" + kPad, kPad}));
    QVERIFY(answerer.shown().isEmpty());
    QVERIFY(testButtonOf(rows[0])->isEnabled());
    // The test does not save the typed address.
    QVERIFY(ledConfig.value("id-04").isNull());
}

void tst_DlgLedSetting::panelTestWithoutPanelSaysSo()
{
    DialogAnswerer answerer;
    auto dialog = open();
    const QList<WG_LED *> rows = rowsOf(*dialog);
    typeInto(ipEditOf(rows[0]), QStringLiteral("127.0.0.9")); // nothing listens there
    QTest::mouseClick(testButtonOf(rows[0]), Qt::LeftButton);
    QTest::mouseClick(testButtonOf(rows[1]), Qt::LeftButton); // no address at all
    QCOMPARE(answerer.shown().size(), 2);
    QCOMPARE(answerer.shown().at(0).text, QStringLiteral("波次墙: B01 测试连接失败!"));
    QCOMPARE(answerer.shown().at(1).text, QStringLiteral("波次墙: B02 测试连接失败!"));
    QVERIFY(panel.messages().isEmpty());
}

void tst_DlgLedSetting::pagingAndClosingWhileATestWaits()
{
    DialogAnswerer answerer;
    auto dialog = open();
    QPointer<WG_LED> tested = rowsOf(*dialog).first();
    typeInto(ipEditOf(tested), QStringLiteral("127.0.0.2"));

    QObject context;
    bool secondTestRefused = false;
    const auto whileWaiting = [&] {
        // The page is replaced under the waiting test ...
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_next"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_last"), Qt::LeftButton);
        // ... another test does not start ...
        WG_LED *other = rowsOf(*dialog).first();
        typeInto(ipEditOf(other), QStringLiteral("127.0.0.2"));
        QMetaObject::invokeMethod(other, "solt_testConnect");
        secondTestRefused = WG_LED::isTestRunning() && panel.messages().size() == 1;
        // ... and the operator leaves.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    };
    const int result = varo::test::runWhileShown(
        *dialog, [&] { return dialog->exec(); },
        [&] {
            QTimer::singleShot(100, &context, whileWaiting);
            QTest::mouseClick(testButtonOf(tested), Qt::LeftButton);
        });

    QCOMPARE(result, 0);
    QVERIFY(secondTestRefused);
    QCOMPARE(panel.texts(), (QStringList{"B01" + kPad, kPad}));
    QVERIFY(answerer.shown().isEmpty());
    QTRY_VERIFY(tested.isNull());
    QVERIFY(!WG_LED::isTestRunning());
    // The address typed on page 1 was kept when the page changed.
    QCOMPARE(fileContent().value("id-01").toObject().value("ip").toString(), QStringLiteral("127.0.0.2"));
}

void tst_DlgLedSetting::openedFromTheMainWindow()
{
    service->setReply(AuthorByUserIdFindRequest::methodName(), RouterReply::result(QJsonArray()));
    Varo_Dlg_Main window;
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&window);
    for (const auto &timer : timers)
        window.killTimer(timer.timerId);
    auto *button = window.findChild<QPushButton *>("btn_ledSetting");
    QVERIFY(button);
    QVERIFY(button->isEnabled());

    QString opened;
    bool leftOpen = false;
    QObject context;
    // The busy cover of the box query comes first, inside the dialog: once it
    // has gone and the dialog runs its own loop, Escape closes it.
    varo::test::whenShown<Varo_Dlg_LedSetting>(
        &context,
        [&](Varo_Dlg_LedSetting *dialog) {
            opened = dialog->metaObject()->className();
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        5000);
    QTimer::singleShot(8000, &context, [&] {
        if (auto *modal = QApplication::activeModalWidget()) {
            leftOpen = true;
            modal->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("Varo_Dlg_LedSetting"));
    QVERIFY(!leftOpen);
    QCOMPARE(service->calls(kBoxMethod).size(), 1);
    QVERIFY(QFile::exists(QStringLiteral("led.config")));
}

void tst_DlgLedSetting::scanWhileItOpensIsToldBehindIt_data()
{
    varo::test::addPaceRows({0, -1});
}

// A waybill scanned while the boxes are looked up, before the dialog can be
// worked in: the dialog has no field for it, and the window it was opened
// from tells it in words once it is back on top. The dialog opens as ever,
// the number in none of its fields, and no tone says a key was dropped.
void tst_DlgLedSetting::scanWhileItOpensIsToldBehindIt()
{
    QFETCH(int, gap);
    varo::test::RecordingSoundPlayer sounds;
    DialogAnswerer answerer;
    QDialog below; // the main window the operator clicked LED设置 in
    new Varo_ScanHome(&below);
    QVERIFY(varo::test::showActive(below));
    service->setReply(kBoxMethod, RouterReply::result(boxes(3)).heldUntilReleased());
    std::unique_ptr<Varo_Dlg_LedSetting> dialog;
    const auto opening = [] { return qobject_cast<Varo_Dlg_LedSetting *>(QApplication::activeModalWidget()); };
    QVERIFY(varo::test::whileHeld(
        *service, kBoxMethod, opening, [&] { dialog = open(); },
        [&] { varo::test::typeAtPace(opening(), QStringLiteral("SF7300000004"), gap); }));
    QCOMPARE(namesOf(*dialog), (QStringList{"B01", "B02", "B03"}));
    QTRY_VERIFY(varo::test::keysItsOwn(dialog.get()));
    QVERIFY(varo::test::handedOutByNow());
    for (const QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        QVERIFY2(!edit->text().contains(QStringLiteral("SF")), qPrintable(edit->objectName()));
    QVERIFY(answerer.shown().isEmpty());

    varo::test::pressAsPerson(dialog.get(), Qt::Key_Escape);
    QTRY_COMPARE(answerer.messageTexts(), QStringList{unhandledText({QStringLiteral("SF7300000004")})});
    QCOMPARE(sounds.errorTones(), 0);
    QCOMPARE(service->calls(kBoxMethod).size(), 1);
}

void tst_DlgLedSetting::typedAsItOpensFromTheMainWindow_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("typed");   // "\r": Return
    QTest::addColumn<QList<int>>("gaps"); // ms before each key; the first: after the click
    QTest::addColumn<QString>("address"); // the first box's, saved; empty: a scan, told on the main window

    const QList<int> person = {180, 120, 210, 150, 130, 170, 140, 190};
    for (const int after : {0, 100, 250, 450})
        QTest::addRow("an address begun %d ms after the click", after)
            << 1 << "127.0.0.7" << (QList<int>{after} + person) << "127.0.0.7";
    QTest::newRow("full screen, an address begun 200 ms after the click")
        << 4 << "127.0.0.7" << (QList<int>{200} + person) << "127.0.0.7";
    QTest::newRow("a scan right behind the click") << 1 << "SF7300000004\r" << QList<int>{100, 4} << "";
    QTest::newRow("full screen, a scan right behind the click") << 4 << "SF7300000004\r" << QList<int>{100, 4} << "";
}

// The operator clicks LED设置 in the main window and types at once, as a
// person does, while it opens (on a busy machine it shows 0.2 s after the
// click): the address stands whole in the first box's field, as if typed
// there, and is saved so. A scan typed as it opens goes back to the main
// window, which tells it in words once LED设置 has closed: never dropped.
void tst_DlgLedSetting::typedAsItOpensFromTheMainWindow()
{
    QFETCH(int, edition);
    QFETCH(QString, typed);
    QFETCH(QList<int>, gaps);
    QFETCH(QString, address);
    ::edition = edition;
    varo::test::RecordingSoundPlayer sounds;
    DialogAnswerer answerer;
    service->setReply(AuthorByUserIdFindRequest::methodName(), RouterReply::result(QJsonArray()));
    Varo_Dlg_Main window;
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&window);
    for (const auto &timer : timers)
        window.killTimer(timer.timerId);
    QVERIFY(varo::test::showActive(window));
    varo::test::FakeGuardClock clock;
    // A key the guard reads the keys' times against the clock by.
    varo::test::pressAsPerson(&window, Qt::Key_Shift);
    const qint64 click = clock.now();
    const varo::test::AtFirstShow shows(Varo_Dlg_LedSetting::staticMetaObject, varo::test::AtFirstShow::Showing,
                                        [&](QWidget *) { clock.advance(200); });
    QObject context;
    QString stood;
    bool closed = false;
    const varo::test::AtFirstShow asItOpens(
        Varo_Dlg_LedSetting::staticMetaObject, varo::test::AtFirstShow::OnScreen, [&](QWidget *dialog) {
            varo::test::typeAsItOpens(dialog, &window, clock, click, typed, gaps);
            clock.advance(Varo_KeyGuard::kTypingPauseMs);
            // Once it is the operator's, what stands in the first box's
            // field; then Escape saves and closes.
            varo::test::whenShown<Varo_Dlg_LedSetting>(&context, [&](Varo_Dlg_LedSetting *led) {
                QLineEdit *first = ipEditOf(rowsOf(*led).value(0));
                (void)QTest::qWaitFor([&] { return first->text() == address; }, 3000);
                QVERIFY(varo::test::handedOutByNow());
                stood = first->text();
                varo::test::pressAsPerson(led, Qt::Key_Escape);
                closed = !led->isVisible();
            });
        });
    QTest::mouseClick(window.findChild<QPushButton *>("btn_ledSetting"), Qt::LeftButton);

    QVERIFY(closed);
    QCOMPARE(stood, address);
    QCOMPARE(fileContent().value("id-01").toObject().value("ip").toString(), address);
    for (const QJsonValue &entry : fileContent())
        QVERIFY(!entry.toObject().value("ip").toString().contains(QStringLiteral("SF")));
    if (address.isEmpty())
        QTRY_COMPARE(answerer.messageTexts(), QStringList{unhandledText({typed.trimmed()})});
    QVERIFY(varo::test::handedOutByNow());
    QCOMPARE(answerer.messageTexts().size(), address.isEmpty() ? 1 : 0);
    QCOMPARE(sounds.errorTones(), 0);
}

QTEST_MAIN(tst_DlgLedSetting)
#include "tst_dlg_ledsetting.moc"
