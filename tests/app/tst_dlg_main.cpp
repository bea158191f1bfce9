// The main window against the local router service over real HTTP: which
// station buttons the permission reply enables, the count badges, what a
// station opens with and which counts it asks again when it closes, and the
// exit question. The window's own timer is stopped in these tests so that a
// periodic refresh cannot interleave; the ticks have their own test program.

#include "app/Varo_Dlg_Main.h"

#include "picking/Varo_LedConfig.h"
#include "printing/Varo_Dlg_Setting.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/AuthorByUserIdFindRequest.h"
#include "service/requests/BatchFindRequest.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/NotPickDoneCountOutboundRequest.h"
#include "service/requests/NotPrintCountOutboundRequest.h"
#include "service/requests/NotPrintCountPickingRequest.h"
#include "service/requests/NotPrintPutAwayCountOutboundRequest.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/OrderNotPrintCountFreightRequest.h"
#include "service/requests/OutboundNotPrintCountInvoicingRequest.h"
#include "service/requests/StoreUserFindRequest.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PointerGestures.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestRouterService.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_SoundPlayer.h"
#include <QAbstractButton>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using varo::test::DialogAnswerer;
using varo::test::RouterReply;
using varo::test::TestRouterService;
using varo::test::unhandledText;

namespace {

const QString kPermissionMethod = AuthorByUserIdFindRequest::methodName();
// In a table of scan paces: a person's Return alone, no scan.
constexpr int kLoneReturn = -1000;
// A person's number with a hesitation before its last two keys.
constexpr int kHesitant = -1001;
// The application's loop left by the test itself: nothing quit it.
constexpr int kStayed = 7;

struct StationInfo
{
    QString button;
    QString permission;
    QString countMethod;
};

// The station table as the service and the operator know it.
const QList<StationInfo> kStations = {
    {"btn_printFreightOrder", "warehouse.customer.print.freight.manage",
     OrderNotPrintCountFreightRequest::methodName()},
    {"btn_printPickOrder", "warehouse.customer.print.picking.manage", NotPrintCountPickingRequest::methodName()},
    {"btn_confirmPick", "warehouse.picking.manage", NotApproveCountPickingRequest::methodName()},
    {"btn_confirmPickSecond", "warehouse.secondConfirm.manage", NotPickDoneCountOutboundRequest::methodName()},
    {"btn_scan", "warehouse.scan.manage", NotScanCountOutboundRequest::methodName()},
    {"btn_pack", "warehouse.pack.manage", NotPackCountOutboundRequest::methodName()},
    {"btn_weight", "warehouse.weight.manage", NotWeightCountOutboundRequest::methodName()},
    {"btn_outbound", "warehouse.shipping.manage", NotShipCountOutboundRequest::methodName()},
    {"btn_printInvoice", "warehouse.customer.print.invoice.manage",
     OutboundNotPrintCountInvoicingRequest::methodName()},
    {"btn_printOutboundOrder", "warehouse.customer.print.outbound.manage", NotPrintCountOutboundRequest::methodName()},
    {"btn_printPutawayOrder", "warehouse.customer.print.grounding.manage",
     NotPrintPutAwayCountOutboundRequest::methodName()},
    {"btn_putaway", "warehouse.putawayHead.manage", NotPutAwayCountOutboundRequest::methodName()},
};

QStringList allButtons()
{
    QStringList names;
    for (const StationInfo &s : kStations)
        names << s.button;
    return names;
}

QStringList allPermissions()
{
    QStringList codes;
    for (const StationInfo &s : kStations)
        codes << s.permission;
    return codes;
}

QString countMethodOf(const QString &button)
{
    for (const StationInfo &s : kStations) {
        if (s.button == button)
            return s.countMethod;
    }
    return {};
}

QStringList allCountMethods()
{
    QStringList methods;
    for (const StationInfo &s : kStations)
        methods << s.countMethod;
    return methods;
}

// The badge's text, or a marker while the button has none.
// The window owns its count requests until their replies are handled.
void waitForCountsHandled(const Varo_Dlg_Main &window)
{
    QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<Varo_Http *>().isEmpty(), 5000);
}

QString badgeText(const QWidget &window, const QString &button)
{
    const auto *badge = window.findChild<QLabel *>(button + QStringLiteral("_count"));
    return badge ? badge->text() : QStringLiteral("<no badge>");
}

struct EditionScope
{
    int saved = edition;
    explicit EditionScope(int value) { edition = value; }
    ~EditionScope() { edition = saved; }
};

// What a station asks the service for while it is built, before the operator
// does anything; the count queries come only after it closes.
QStringList queriesOnOpen(const QString &dialogClass)
{
    static const QHash<QString, QStringList> queries = {
        {QStringLiteral("Varo_Dlg_Search"), {BatchFindRequest::methodName()}},
        {QStringLiteral("Varo_Dlg_Print_Freight"), {BatchFindRequest::methodName()}},
        {QStringLiteral("Varo_Dlg_Print_Outbound"), {BatchFindRequest::methodName()}},
        {QStringLiteral("Varo_Dlg_Print_Picking"), {BatchFindRequest::methodName()}},
        {QStringLiteral("Varo_Dlg_Print_Putaway"), {StoreUserFindRequest::methodName()}},
        {QStringLiteral("Varo_Dlg_Weigh"), {CustomerSetFindRequest::methodName()}},
    };
    return queries.value(dialogClass);
}

// Shown and active, as the login leaves it.
bool showAsTheLoginDoes(Varo_Dlg_Main &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

bool busyOverlayOpen()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qobject_cast<Varo_Dlg_Http *>(widget))
            return true;
    }
    return false;
}

// The station or dialog that runs modally over `window`, once no busy
// overlay of its opening queries is up any more and the keys typed into it
// are its own; else null.
QDialog *openedOver(const QWidget &window)
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || dialog == &window || busyOverlayOpen() || !varo::test::keysItsOwn(dialog))
        return nullptr;
    return dialog;
}

// Clicks `button` on `window`; while what it opens runs modally, `step` is
// called every `everyMs` until it returns true. Whatever is still open after
// 8 s is closed, so that a test whose step never comes ends.
void clickAndWatch(Varo_Dlg_Main &window, const QString &button, const std::function<bool()> &step, int everyMs = 10)
{
    QTimer poll;
    poll.setInterval(everyMs);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (step())
            poll.stop();
    });
    poll.start();
    QTimer::singleShot(8000, &window, [] {
        if (auto *open = QApplication::activeModalWidget())
            open->close();
    });
    // Through the window, as a real pointer: the press reaches the window,
    // then the button.
    auto *pressed = window.findChild<QAbstractButton *>(button);
    varo::test::clickAt(pressed, pressed->rect().center());
}

// Whatever opens over the main window is noted and left at once (the
// settings save on the way out).
class OpenedOverMain
{
public:
    explicit OpenedOverMain(QWidget &window)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &window, [this, &window] {
            QDialog *dialog = openedOver(window);
            if (!dialog)
                return;
            opened.append(QString::fromLatin1(dialog->metaObject()->className()));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        m_poll.start();
    }
    QStringList opened;

private:
    QTimer m_poll;
};

QJsonObject countReply(const QString &count)
{
    return QJsonObject{{"errors", QJsonArray()}, {"count", count}};
}

} // namespace

class tst_DlgMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void permissions_data();
    void permissions();
    void damagedSettingsAreToldAsTheWindowShows_data();
    void damagedSettingsAreToldAsTheWindowShows();
    void refreshSendsEveryCountQuery();
    void badgeFollowsTheCount();
    void replyWithoutCountKeepsTheBadge();
    void closedWindowTakesItsCountsAlong();
    void stationOpensWithCountAndAsksAgain_data();
    void stationOpensWithCountAndAsksAgain();
    void leavingAsksFirst_data();
    void leavingAsksFirst();
    void scanOpensNothingAndReturnOpensSettings_data();
    void scanOpensNothingAndReturnOpensSettings();
    void heldReturnOpensSettingsOnce();
    void keysAtTheExitQuestion_data();
    void keysAtTheExitQuestion();
    void scanWhileAFullScreenStationOpensIsItsOwn();
    void scanRightAfterAStationOpensIsLookedUp();
    void scanCutByTheClickThatOpensAStationGoesOnWhole_data();
    void scanCutByTheClickThatOpensAStationGoesOnWhole();
    void escapeAndAScanAsAListOpensGoInTheirOrder();
    void scanBegunAsAListOpensStandsSelected_data();
    void scanBegunAsAListOpensStandsSelected();
    void scanReadWithTheClickThatOpensAWindowGoesOnWhole_data();
    void scanReadWithTheClickThatOpensAWindowGoesOnWhole();
    void scanAsSettingsOpensIsToldOnTheMainWindow_data();
    void scanAsSettingsOpensIsToldOnTheMainWindow();

private:
    // Builds the window after the permission reply; its tick timer is stopped.
    std::unique_ptr<Varo_Dlg_Main> makeWindow(const RouterReply &permissionReply);
    std::unique_ptr<Varo_Dlg_Main> makeWindow(const QStringList &codes)
    {
        return makeWindow(RouterReply::result(QJsonArray::fromStringList(codes)));
    }
    // Every count method answers with its text; the window is refreshed and
    // the test waits until the service has answered all twelve.
    void refreshWith(Varo_Dlg_Main &window, const QHash<QString, QString> &countsByButton);
    QStringList countMethodsReceived() const;

    QList<varo::test::RouterCall> permissionCalls; // made by the last makeWindow
    QTemporaryDir workDir;
    QString savedDir;
    TestRouterService *service = nullptr;
};

void tst_DlgMain::initTestCase()
{
    // The settings dialog saves print.config in the working folder.
    QVERIFY(workDir.isValid());
    savedDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void tst_DlgMain::init()
{
    service = new TestRouterService(this);
    QVERIFY(service->start());
    varo::test::useTestService(*service);
    passport = Passport(QJsonObject{{"id", "session-1"}, {"userId", "u-1024"}, {"userName", "王芳"}});
    for (const StationInfo &s : kStations)
        service->setReply(s.countMethod, RouterReply::json(countReply("0")));
}

void tst_DlgMain::cleanup()
{
    delete service;
    service = nullptr;
}

std::unique_ptr<Varo_Dlg_Main> tst_DlgMain::makeWindow(const RouterReply &permissionReply)
{
    service->setReply(kPermissionMethod, permissionReply);
    auto window = std::make_unique<Varo_Dlg_Main>();
    // Its first call runs once the event loop turns (the login closes first), under a cover.
    const bool asked = QTest::qWaitFor([&] {
        return !service->calls(kPermissionMethod).isEmpty() && !varo::test::coveredInside(window.get());
    });
    if (!asked)
        qWarning("the main window did not ask for the user's permissions");
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(window.get());
    for (const auto &timer : timers)
        window->killTimer(timer.timerId);
    permissionCalls = service->calls(kPermissionMethod);
    service->clearJournal();
    return window;
}

void tst_DlgMain::refreshWith(Varo_Dlg_Main &window, const QHash<QString, QString> &countsByButton)
{
    for (auto it = countsByButton.cbegin(); it != countsByButton.cend(); ++it)
        service->setReply(countMethodOf(it.key()), RouterReply::json(countReply(it.value())));
    service->clearJournal();
    QTest::mouseClick(window.findChild<QPushButton *>("btn_refresh"), Qt::LeftButton);
    QVERIFY(service->waitForCalls(kStations.size()));
}

QStringList tst_DlgMain::countMethodsReceived() const
{
    // What a station itself asks while opening is not the main window's.
    static const QStringList stationOwn{BatchFindRequest::methodName()};
    QStringList methods;
    for (const auto &call : service->journal()) {
        if (!stationOwn.contains(call.method))
            methods << call.method;
    }
    return methods;
}

void tst_DlgMain::permissions_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<QJsonObject>("refusal"); // the service's reply instead of the codes; empty: none
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("productCode");
    QTest::addColumn<QString>("told"); // empty: nothing

    const QString ordering = QStringLiteral("com.pelbrook.ordering");
    const QJsonObject none;
    QTest::newRow("every code") << 1 << none << allPermissions() << allButtons() << ordering << "";
    QTest::newRow("two codes, logistics product in edition 2")
        << 2 << none << QStringList{"warehouse.pack.manage", "warehouse.customer.print.grounding.manage"}
        << QStringList{"btn_pack", "btn_printPutawayOrder"} << QStringLiteral("com.pelbrook.logistics") << "";
    QTest::newRow("unknown and repeated codes")
        << 3 << none << QStringList{"warehouse.inbound.manage", "warehouse.scan.manage", "warehouse.scan.manage", ""}
        << QStringList{"btn_scan"} << ordering << "";
    QTest::newRow("letter case differs") << 4 << none
                                         << QStringList{"Warehouse.scan.manage", "WAREHOUSE.PICKING.MANAGE"}
                                         << QStringList{} << ordering << "";
    QTest::newRow("empty result") << 1 << none << QStringList{} << QStringList{} << ordering << "";
    // A refusal is told, so the grey stations are not taken for missing rights.
    QTest::newRow("service error") << 1 << QJsonObject{{"code", "40"}, {"message", "权限服务不可用"}}
                                   << allPermissions() << QStringList{} << ordering
                                   << "查询用户权限失败\n权限服务不可用";
    QTest::newRow("refused without words, full screen")
        << 4 << QJsonObject{{"code", "40"}, {"message", ""}} << allPermissions() << QStringList{} << ordering
        << "查询用户权限失败（服务器拒绝, 未说明原因，错误代码 -1）";
    // Nothing says which rights the account has: told, not read as none.
    const QString unusable = QStringLiteral("查询用户权限失败（服务器返回的数据无法使用，错误代码 -1）");
    QTest::newRow("result an object") << 1
                                      << QJsonObject{{"errors", QJsonArray()}, {"result", QJsonObject{{"code", "scan"}}}}
                                      << allPermissions() << QStringList{} << ordering << unusable;
    QTest::newRow("no result") << 1 << QJsonObject{{"errors", QJsonArray()}} << allPermissions() << QStringList{}
                               << ordering << unusable;
}

void tst_DlgMain::permissions()
{
    QFETCH(int, editionValue);
    QFETCH(QJsonObject, refusal);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, enabled);
    QFETCH(QString, productCode);
    QFETCH(QString, told);
    EditionScope scope(editionValue);

    DialogAnswerer answerer;
    auto window = refusal.isEmpty() ? makeWindow(codes) : makeWindow(RouterReply::json(refusal));

    QCOMPARE(permissionCalls.size(), 1);
    const auto query = permissionCalls.first();
    QVERIFY(query.signatureOk);
    QCOMPARE(query.params.value("productCode").toString(), productCode);
    QCOMPARE(query.params.value("userId").toString(), QStringLiteral("u-1024"));

    for (const QString &name : allButtons())
        QCOMPARE(window->findChild<QPushButton *>(name)->isEnabled(), enabled.contains(name));
    for (const char *name : {"btn_refresh", "btn_search", "btn_setting"})
        QVERIFY(window->findChild<QPushButton *>(name)->isEnabled());
    QCOMPARE(answerer.shown().size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(answerer.shown().first().type, Varo_Dlg_Message::TYPE_INFO);
        QCOMPARE(answerer.shown().first().text, told);
    }
    // Shown maximised by the constructor; in edition 4 full screen, shown by
    // the login afterwards.
    QCOMPARE(bool(window->windowState() & Qt::WindowFullScreen), editionValue == 4);
    QCOMPARE(window->isVisible(), editionValue != 4);
}

void tst_DlgMain::damagedSettingsAreToldAsTheWindowShows_data()
{
    QTest::addColumn<QByteArray>("printFile"); // null: no file
    QTest::addColumn<QByteArray>("ledFile");
    QTest::addColumn<QByteArray>("layoutFile"); // the waybill list's column order
    QTest::addColumn<QString>("told"); // empty: nothing

    const QByteArray printers = R"({"pickOrder_config": "P1", "SEND_IS_BATCH_COMMIT": true})";
    const QByteArray bindings = R"({"B-1": {"ip": "127.0.0.2"}})";
    const QByteArray columns = R"({"0": "2", "1": "0", "config_name": "printFreight.json"})";
    QTest::newRow("sound files") << printers << bindings << columns << "";
    QTest::newRow("no files") << QByteArray() << QByteArray() << QByteArray() << "";
    QTest::newRow("a printer given as a number")
        << QByteArray(R"({"pickOrder_config": 5, "SEND_IS_BATCH_COMMIT": true})") << bindings << columns
        << "设置文件已损坏: print.config\n其中的设置视为未设置, 请重新设置";
    QTest::newRow("batch mode given as text, bindings cut short")
        << QByteArray(R"({"SEND_IS_BATCH_COMMIT": "true"})") << QByteArray(R"({"B-1": {"ip": "127.)") << columns
        << "设置文件已损坏: print.config, led.config\n其中的设置视为未设置, 请重新设置";
    QTest::newRow("an address given as a number")
        << printers << QByteArray(R"({"B-1": {"ip": 127}})") << QByteArray()
        << "设置文件已损坏: led.config\n其中的设置视为未设置, 请重新设置";
    QTest::newRow("column order cut by a killed save")
        << printers << bindings << QByteArray(R"({"0": "0", "1": )")
        << "设置文件已损坏: printFreight.json\n其中的设置视为未设置, 请重新设置";
    QTest::newRow("all three damaged") << QByteArray(R"({"pickOrder_config": [)") << QByteArray("\0\0\0", 3)
                                       << QByteArray("not json {{{")
                                       << "设置文件已损坏: print.config, led.config, printFreight.json\n"
                                          "其中的设置视为未设置, 请重新设置";
}

// Files read at start whose values read as not set are told in one message
// as the window shows, not first learnt from a print that fails.
void tst_DlgMain::damagedSettingsAreToldAsTheWindowShows()
{
    QFETCH(QByteArray, printFile);
    QFETCH(QByteArray, ledFile);
    QFETCH(QByteArray, layoutFile);
    QFETCH(QString, told);

    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString before = QDir::currentPath();
    const QJsonObject printBefore = printConfig;
    const QJsonObject ledBefore = ledConfig;
    QVERIFY(QDir::setCurrent(here.path()));
    const auto restore = qScopeGuard([&] {
        QFile::remove(QStringLiteral("print.config"));
        QFile::remove(QStringLiteral("led.config"));
        loadPrintConfig();
        loadLedConfig();
        printConfig = printBefore;
        ledConfig = ledBefore;
        QDir::setCurrent(before);
    });
    for (const auto &file : {qMakePair(QStringLiteral("print.config"), printFile),
                             qMakePair(QStringLiteral("led.config"), ledFile),
                             qMakePair(QStringLiteral("printFreight.json"), layoutFile)}) {
        QFile out(file.first);
        QVERIFY(file.second.isNull() || (out.open(QIODevice::WriteOnly) && out.write(file.second) >= 0));
    }
    loadPrintConfig();
    loadLedConfig();

    DialogAnswerer answerer;
    auto window = makeWindow(allPermissions());
    // Whatever the window had queued as it was built has run by then.
    bool settled = false;
    QMetaObject::invokeMethod(window.get(), [&settled] { settled = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(settled);
    QCOMPARE(answerer.shown().size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(answerer.shown().first().type, Varo_Dlg_Message::TYPE_INFO);
        QCOMPARE(answerer.shown().first().text, told);
    }
}

void tst_DlgMain::refreshSendsEveryCountQuery()
{
    // Sent for every station, permitted or not; replies for stations that
    // are not permitted make no badge.
    auto window = makeWindow(QStringList{"warehouse.pack.manage"});
    QHash<QString, QString> counts;
    for (const QString &name : allButtons())
        counts.insert(name, "4");
    refreshWith(*window, counts);

    QStringList received = countMethodsReceived();
    QStringList expected = allCountMethods();
    received.sort();
    expected.sort();
    QCOMPARE(received, expected);
    for (const auto &call : service->journal()) {
        QVERIFY(call.signatureOk);
        QCOMPARE(call.params.value("session").toString(), Varo_Http::sessionId());
    }

    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QLabel *>("btn_pack_count"), 5000);
    waitForCountsHandled(*window); // the other replies too
    const auto badges = window->findChildren<QLabel *>(QRegularExpression("_count$"));
    QCOMPARE(badges.size(), 1);
}

void tst_DlgMain::badgeFollowsTheCount()
{
    auto window = makeWindow(allPermissions());
    auto *pack = window->findChild<QPushButton *>("btn_pack");
    QVERIFY(!pack->findChild<QLabel *>()); // no badge before the first reply

    refreshWith(*window, {{"btn_pack", "5"}, {"btn_scan", "0"}});
    QLabel *badge = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((badge = pack->findChild<QLabel *>("btn_pack_count")), 5000);
    QCOMPARE(badge->parent(), pack);
    QCOMPARE(pack->findChildren<QWidget *>().size(), 1);
    QCOMPARE(badge->geometry(), QRect(117, 30, 28, 28));
    QCOMPARE(badge->text(), QStringLiteral("5"));
    QCOMPARE(badge->alignment(), Qt::AlignCenter);
    QVERIFY(badge->isVisible());
    QVERIFY(badge->styleSheet().contains("QLabel#btn_pack_count"));

    QLabel *scanBadge = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((scanBadge = window->findChild<QLabel *>("btn_scan_count")), 5000);
    QCOMPARE(scanBadge->text(), QStringLiteral("0"));
    QVERIFY(scanBadge->isHidden());

    // "0" hides, a new count shows again; only the exact text "0" hides.
    const QList<QPair<QString, bool>> steps = {{"0", false}, {"12", true}, {" 0", true}, {"00", true}, {"0", false}};
    for (const auto &step : steps) {
        refreshWith(*window, {{"btn_pack", step.first}, {"btn_scan", "3"}});
        QTRY_COMPARE_WITH_TIMEOUT(badge->text(), step.first, 5000);
        QCOMPARE(badge->isVisible(), step.second);
    }
    QTRY_COMPARE_WITH_TIMEOUT(scanBadge->text(), QStringLiteral("3"), 5000);
    QVERIFY(scanBadge->isVisible());
    // One badge per button for the window's life.
    QCOMPARE(pack->findChildren<QLabel *>().size(), 1);
}

void tst_DlgMain::replyWithoutCountKeepsTheBadge()
{
    auto window = makeWindow(allPermissions());
    refreshWith(*window, {{"btn_pack", "5"}, {"btn_scan", "2"}, {"btn_weight", "8"}});
    QTRY_COMPARE_WITH_TIMEOUT(badgeText(*window, "btn_weight"), QStringLiteral("8"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(badgeText(*window, "btn_pack"), QStringLiteral("5"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(badgeText(*window, "btn_scan"), QStringLiteral("2"), 5000);

    // The failing replies come at once; the one the test waits for comes last.
    service->setReply(countMethodOf("btn_pack"), RouterReply::error("50", "服务繁忙"));
    service->setReply(countMethodOf("btn_scan"), RouterReply::raw("<html>gateway</html>"));
    service->setReply(countMethodOf("btn_weight"), RouterReply::json(countReply("9")).delayed(400));
    service->clearJournal();
    QTest::mouseClick(window->findChild<QPushButton *>("btn_refresh"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(badgeText(*window, "btn_weight"), QStringLiteral("9"), 5000);

    QCOMPARE(badgeText(*window, "btn_pack"), QStringLiteral("5"));
    QVERIFY(window->findChild<QLabel *>("btn_pack_count")->isVisible());
    QCOMPARE(badgeText(*window, "btn_scan"), QStringLiteral("2"));
}

void tst_DlgMain::closedWindowTakesItsCountsAlong()
{
    auto window = makeWindow(allPermissions());
    for (const StationInfo &s : kStations)
        service->setReply(s.countMethod, RouterReply::json(countReply("7")).heldUntilReleased());
    QTest::mouseClick(window->findChild<QPushButton *>("btn_refresh"), Qt::LeftButton);
    QVERIFY(service->waitForCalls(kStations.size()));
    QList<QPointer<Varo_Http>> pending;
    for (Varo_Http *http : window->findChildren<Varo_Http *>())
        pending.append(http);
    QCOMPARE(pending.size(), kStations.size());

    // The window goes while every count waits: its requests go with it, and
    // the replies that come afterwards reach nothing.
    window.reset();
    for (const QPointer<Varo_Http> &http : pending)
        QVERIFY(http.isNull());
    service->releaseHeld();
    QCoreApplication::processEvents();
}

void tst_DlgMain::stationOpensWithCountAndAsksAgain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("badgeText"); // empty: no count reply before the click
    QTest::addColumn<QString>("countText"); // what the station gets, empty for the lists
    QTest::addColumn<QStringList>("askedAgain");

    const auto methods = [](const QStringList &buttons) {
        QStringList list;
        for (const QString &b : buttons)
            list << countMethodOf(b);
        return list;
    };
    QTest::newRow("scan") << "btn_scan"
                          << "Varo_Dlg_Scan"
                          << " 7 "
                          << "7" << methods({"btn_scan", "btn_pack", "btn_weight", "btn_outbound"});
    QTest::newRow("scan before any count") << "btn_scan"
                                           << "Varo_Dlg_Scan"
                                           << ""
                                           << "0" << methods({"btn_scan", "btn_pack", "btn_weight", "btn_outbound"});
    QTest::newRow("pack") << "btn_pack"
                          << "Varo_Dlg_Pack"
                          << "3"
                          << "3" << methods({"btn_pack", "btn_weight", "btn_outbound"});
    QTest::newRow("weigh") << "btn_weight"
                           << "Varo_Dlg_Weigh"
                           << "0"
                           << "0" << methods({"btn_weight", "btn_outbound"});
    QTest::newRow("ship") << "btn_outbound"
                          << "Varo_Dlg_Send"
                          << "11"
                          << "11" << methods({"btn_outbound"});
    QTest::newRow("confirm pick") << "btn_confirmPick"
                                  << "Varo_Dlg_Pick_Confirm"
                                  << "2"
                                  << "2" << methods({"btn_confirmPick"});
    QTest::newRow("second sort asks the pick confirmation count") << "btn_confirmPickSecond"
                                                                  << "Varo_Dlg_Pick_Confirm_Second"
                                                                  << "6"
                                                                  << "6" << methods({"btn_confirmPick"});
    QTest::newRow("putaway") << "btn_putaway"
                             << "Varo_Dlg_Putaway"
                             << ""
                             << "0" << methods({"btn_putaway"});
    QTest::newRow("waybill list") << "btn_printFreightOrder"
                                  << "Varo_Dlg_Print_Freight"
                                  << "9"
                                  << "" << methods({"btn_printFreightOrder"});
    QTest::newRow("pick-list list") << "btn_printPickOrder"
                                    << "Varo_Dlg_Print_Picking"
                                    << "1"
                                    << "" << methods({"btn_printPickOrder"});
    QTest::newRow("outbound list") << "btn_printOutboundOrder"
                                   << "Varo_Dlg_Print_Outbound"
                                   << ""
                                   << "" << methods({"btn_printOutboundOrder"});
    QTest::newRow("putaway list") << "btn_printPutawayOrder"
                                  << "Varo_Dlg_Print_Putaway"
                                  << ""
                                  << "" << methods({"btn_printPutawayOrder"});
    QTest::newRow("invoices") << "btn_printInvoice"
                              << "Varo_Dlg_Invoice"
                              << "4"
                              << "" << methods({"btn_printInvoice"});
    QTest::newRow("search") << "btn_search"
                            << "Varo_Dlg_Search"
                            << ""
                            << "" << QStringList{};
    QTest::newRow("settings") << "btn_setting"
                              << "Varo_Dlg_Setting"
                              << ""
                              << "" << QStringList{};
}

void tst_DlgMain::stationOpensWithCountAndAsksAgain()
{
    QFETCH(QString, button);
    QFETCH(QString, dialogClass);
    QFETCH(QString, badgeText);
    QFETCH(QString, countText);
    QFETCH(QStringList, askedAgain);

    auto window = makeWindow(allPermissions());
    if (!badgeText.isEmpty()) {
        refreshWith(*window, {{button, badgeText}});
        QTRY_COMPARE_WITH_TIMEOUT(::badgeText(*window, button), badgeText, 5000);
        waitForCountsHandled(*window); // the rest of the refresh's replies
    }
    service->clearJournal();

    // Closed from inside its own modal run, as the operator would leave it.
    // Polled without blocking: a station that queries while it is built runs
    // a busy overlay first, and only once that is gone does its own run start.
    QString openedClass;
    QString openedCount;
    bool wasModal = false;
    QStringList sentWhileOpen{QStringLiteral("<never open>")};
    QSignalSpy watchdog(window.get(), &QObject::destroyed);
    clickAndWatch(*window, button, [&] {
        QDialog *dialog = openedOver(*window);
        if (!dialog)
            return false;
        openedClass = dialog->metaObject()->className();
        wasModal = dialog->isModal();
        if (auto *badge = dialog->findChild<QAbstractButton *>(QStringLiteral("btn_count")))
            openedCount = badge->text();
        else if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("lbl_count")))
            openedCount = label->text(); // a badge that is a plain label
        sentWhileOpen = service->methods();
        service->clearJournal();
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });

    QCOMPARE(openedClass, dialogClass);
    QVERIFY(wasModal);
    QCOMPARE(openedCount, countText);
    QCOMPARE(sentWhileOpen, queriesOnOpen(dialogClass));
    QVERIFY(service->waitForCalls(askedAgain.size(), 5000));
    // Every count the window sent has been answered: nothing more follows.
    waitForCountsHandled(*window);
    QStringList received = countMethodsReceived();
    received.sort();
    askedAgain.sort();
    QCOMPARE(received, askedAgain);
}

void tst_DlgMain::leavingAsksFirst_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<QString>("way");

    QTest::newRow("Escape") << 1 << "escape";
    QTest::newRow("window close") << 3 << "close";
    QTest::newRow("Escape, full screen") << 4 << "escape";
    QTest::newRow("title bar close, full screen") << 4 << "titlebar";
}

void tst_DlgMain::leavingAsksFirst()
{
    QFETCH(int, editionValue);
    QFETCH(QString, way);
    EditionScope scope(editionValue);
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));

    auto *close = window->findChild<QPushButton *>("btn_close");
    QVERIFY(close);
    QCOMPARE(close->isVisible(), editionValue == 4);
    QVERIFY(!window->findChild<QPushButton *>("btn_main")->isVisible());
    const auto leave = [&] {
        if (way == "escape")
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else if (way == "close")
            window->close();
        else
            QTest::mouseClick(close, Qt::LeftButton);
    };

    // "否": the window stays, nothing quits.
    DialogAnswerer answerer;
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), DialogAnswerer::Right);
    leave();
    QCOMPARE(answerer.shown().size(), 1);
    QCOMPARE(answerer.shown().at(0).text, QStringLiteral("是否退出？"));
    QVERIFY(window->isVisible());
    QCOMPARE(window->result(), 0);

    // "是": the application's event loop ends.
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), DialogAnswerer::Left);
    QCOMPARE(varo::test::runApplicationLoop(leave), 0);
    QCOMPARE(answerer.shown().size(), 2);
    QVERIFY(answerer.unexpected().isEmpty());
}

void tst_DlgMain::scanOpensNothingAndReturnOpensSettings_data()
{
    QTest::addColumn<ulong>("gapMs");  // between the characters of a scan
    QTest::addColumn<int>("returnMs"); // from the last scan's Return to the operator's Return
    QTest::addColumn<bool>("opens");   // 设置

    QTest::newRow("scanner burst") << ulong(4) << 1200 << true;
    // Slow scanners, still at a scanner's pace.
    QTest::newRow("46 ms a key") << ulong(46) << 1200 << true;
    QTest::newRow("60 ms a key") << ulong(60) << 1200 << true;
    // Slower than a scanner's burst (a wireless scanner, a quick person) yet
    // one run: still characters the window takes nowhere, so their Return is
    // no press.
    QTest::newRow("100 ms a key") << ulong(100) << 1200 << true;
    // A Return out of habit less than a second after a scan presses nothing.
    QTest::newRow("scanner burst, Return 0.2 s later") << ulong(4) << 200 << false;
    QTest::newRow("100 ms a key, Return 0.9 s later") << ulong(100) << 900 << false;
}

void tst_DlgMain::scanOpensNothingAndReturnOpensSettings()
{
    QFETCH(ulong, gapMs);
    QFETCH(int, returnMs);
    QFETCH(bool, opens);
    varo::test::RecordingSoundPlayer sounds;
    DialogAnswerer answerer;
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));

    varo::test::typeWithGap(window.get(), QStringLiteral("SF7300000008"), gapMs);
    varo::test::typeWithGap(window.get(), QStringLiteral("3100"), gapMs);
    QCOMPARE(sounds.errorTones(), 2);
    // Told in words, never dropped with the tone alone; nothing opened.
    QTRY_COMPARE(answerer.messageTexts(), QStringList{unhandledText({"SF7300000008", "3100"})});
    QTRY_VERIFY(!varo::test::shownMessage(window.get()) && !openedOver(*window));
    QVERIFY(window->isVisible());

    // 设置 is the default button for the operator's own Return.
    OpenedOverMain watch(*window);
    varo::test::typeWithGaps(window.get(), QString(), {}, returnMs);
    QCOMPARE(watch.opened, opens ? QStringList{"Varo_Dlg_Setting"} : QStringList{});
}

// A Return held down opens 设置 with its press; its repeats open it no more.
void tst_DlgMain::heldReturnOpensSettingsOnce()
{
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    OpenedOverMain watch(*window);

    varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs); // no typing just before
    varo::test::holdKey(window.get(), Qt::Key_Return, 3);
    QCOMPARE(watch.opened, QStringList{"Varo_Dlg_Setting"});

    // The next press is a press again.
    varo::test::pressAsPerson(window.get(), Qt::Key_Return);
    QCOMPARE(watch.opened, (QStringList{"Varo_Dlg_Setting", "Varo_Dlg_Setting"}));
}

void tst_DlgMain::keysAtTheExitQuestion_data()
{
    QTest::addColumn<QString>("tabs");    // the keys that move the focus first, after the question showed
    QTest::addColumn<QString>("focused"); // the button that has it then
    QTest::addColumn<int>("gap");         // a scan as typeAtPace takes it; kLoneReturn: a person's Return
    QTest::addColumn<QString>("answer");  // empty: none, the question stays; "是" quits; "否" stays
    QTest::addColumn<int>("returnAfter"); // a person's Return that many ms after the keys' own Return; -1: none

    const struct
    {
        const char *name;
        const char *tabs;
        const char *focused;
    } focus[] = {{"是 focused as it shows", "", "btn_left"},
                 {"是 focused by Tab", "Tab Tab", "btn_left"},
                 {"否 focused by Shift+Tab", "Shift+Tab", "btn_right"},
                 {"否 focused by Tab", "Tab", "btn_right"}};
    for (const auto &f : focus) {
        for (const int gap : {0, -1, 46, 61, 100, kHesitant}) {
            const QString pace = gap == 0           ? QStringLiteral("a scanner")
                                 : gap == kHesitant ? QStringLiteral("a person hesitating before the last two keys")
                                 : gap < 0          ? QStringLiteral("0.5 ms a key")
                                                    : QStringLiteral("%1 ms a key").arg(gap);
            QTest::addRow("%s, %s", f.name, qPrintable(pace)) << f.tabs << f.focused << gap << QString() << -1;
        }
        const QString answer = QString::fromUtf8(f.focused) == "btn_right" ? "否" : "是";
        QTest::addRow("%s, a person's Return", f.name) << f.tabs << f.focused << kLoneReturn << answer << -1;
    }
    // A Return out of habit after the scan's, or after a person's number's:
    // less than a second after the last key typed it answers nothing; after
    // a real pause it is the operator's answer.
    for (const int gap : {0, 100}) {
        const char *typed = gap == 0 ? "a scanner" : "a person at 100 ms a key";
        for (const int after : {200, 500, gap == 0 ? 900 : 800})
            QTest::addRow("是 focused as it shows, %s, a person's Return %d ms after its Return", typed, after)
                << "" << "btn_left" << gap << QString() << after;
        QTest::addRow("是 focused as it shows, %s, a person's Return 1.1 s after its Return", typed)
            << "" << "btn_left" << gap << "是" << 1100;
    }
}

// Escape asks "是否退出？". Long after it showed, a scan answers nothing,
// whichever button has the focus, and is told once the question has gone;
// a person's lone Return presses the button the focus is drawn on: 是 as
// the question shows.
void tst_DlgMain::keysAtTheExitQuestion()
{
    QFETCH(QString, tabs);
    QFETCH(QString, focused);
    QFETCH(int, gap);
    QFETCH(QString, answer);
    QFETCH(int, returnAfter);
    varo::test::FakeGuardClock clock;
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    DialogAnswerer answerer;
    answerer.expect(Varo_Dlg_Message::TYPE_QUESTION, QStringLiteral("是否退出？"), DialogAnswerer::LeaveOpen);

    bool openAfterKeys = false;
    QString focusedAfterTabs;
    bool drawnFocused = false;
    QString asked;
    varo::test::WhenMessageShown keys(window.get(), QString(), [&](Varo_Dlg_Message *question) {
        asked = question->text();
        clock.advance(Varo_KeyGuard::kGraceMs);
        auto *button = question->findChild<QPushButton *>(focused);
        const bool movedThere = !button->hasFocus();
        const QImage unfocused = button->grab().toImage();
        for (const QString &key : tabs.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            varo::test::pressAsPerson(window.get(), Qt::Key_Tab,
                                      key.startsWith("Shift") ? Qt::ShiftModifier : Qt::NoModifier);
        auto *focus = qobject_cast<QPushButton *>(QApplication::focusWidget());
        focusedAfterTabs = focus ? focus->objectName() : QString();
        drawnFocused = !movedThere || button->grab().toImage() != unfocused;
        if (gap == kLoneReturn)
            varo::test::pressAsPerson(window.get(), Qt::Key_Return);
        else if (gap == kHesitant)
            varo::test::typeHesitating(window.get(), QStringLiteral("ZT73000000|05"), 250, 65);
        else
            varo::test::typeAtPace(window.get(), QStringLiteral("ZT7300000005"), gap);
        if (returnAfter >= 0)
            varo::test::typeWithGaps(window.get(), QString(), {}, returnAfter);
        openAfterKeys = question->isVisible();
        if (openAfterKeys)
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
    });
    // A quit ends the loop at once; otherwise the test leaves it once no
    // message is up (what was typed under the question is told after it).
    QTimer stay;
    stay.setInterval(20);
    QObject::connect(&stay, &QTimer::timeout, [&] {
        if (!varo::test::shownMessage(window.get(), QString()))
            QCoreApplication::exit(kStayed);
    });
    const int loop = varo::test::runApplicationLoop([&] {
        // The operator comes to the window after a real pause: what a row
        // before typed is no typing of theirs.
        varo::test::pauseTyping(Varo_KeyGuard::kTypingPauseMs);
        varo::test::pressAsPerson(window.get(), Qt::Key_Escape);
        stay.start();
    });

    QCOMPARE(asked, QStringLiteral("是否退出？"));
    QCOMPARE(focusedAfterTabs, focused);
    QVERIFY(drawnFocused);
    QCOMPARE(openAfterKeys, answer.isEmpty());
    QCOMPARE(loop, answer == "是" ? 0 : kStayed);
    QVERIFY(window->isVisible());
    QCOMPARE(window->result(), 0);
    // The number typed under it is told once it has gone: no field here
    // takes it, and a tone alone would drop it.
    if (gap != kLoneReturn && answer != "是")
        QVERIFY(answerer.messageTexts().join(QLatin1Char('\n')).contains(QStringLiteral("ZT7300000005")));
}

// In the full-screen edition a station runs its first call before it is
// shown, under a cover over this window: a waybill scanned meanwhile is the
// station's, offered in it once it shows, not lost behind the main window.
void tst_DlgMain::scanWhileAFullScreenStationOpensIsItsOwn()
{
    EditionScope scope(4);
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    const QString tolerance = CustomerSetFindRequest::methodName();
    service->setReply(tolerance, RouterReply::result({}).heldUntilReleased());
    const QString offered = unhandledText({"SF7300000004"});
    DialogAnswerer answerer;
    answerer.expect(Varo_Dlg_Message::TYPE_INFO, offered, DialogAnswerer::Right);

    bool typedWhileHeld = false;
    QString field;
    clickAndWatch(*window, QStringLiteral("btn_weight"), [&] {
        if (!typedWhileHeld && !service->calls(tolerance).isEmpty() && busyOverlayOpen()) {
            typedWhileHeld = true;
            varo::test::typeAsFastScanner(QApplication::activeWindow(), QStringLiteral("SF7300000004"));
            service->releaseHeld();
            return false;
        }
        // Once the offer has been answered, the number stands in the field.
        auto *weigh = qobject_cast<Varo_Dlg_Weigh *>(openedOver(*window));
        auto *number = weigh ? weigh->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number")) : nullptr;
        if (!number || answerer.shown().isEmpty() || number->text().isEmpty())
            return false;
        field = number->selectedText();
        QTest::keyClick(weigh, Qt::Key_Escape);
        return true;
    });

    QVERIFY(typedWhileHeld);
    QCOMPARE(field, QStringLiteral("SF7300000004"));
    QCOMPARE(answerer.shown().size(), 1);
    QVERIFY(answerer.unexpected().isEmpty());
    QVERIFY(service->calls(FreightOrderFindRequest::methodName()).isEmpty());
}

// A station acts on a scan aimed at it from the moment it is free: a waybill
// scanned right after its first calls, however soon after it showed, is
// looked up there, not kept and offered as one left over from an earlier
// parcel. The guard's clock stands still: the station has been on screen
// for no time at all.
void tst_DlgMain::scanRightAfterAStationOpensIsLookedUp()
{
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    const QString tolerance = CustomerSetFindRequest::methodName();
    service->setReply(tolerance, RouterReply::result({}));
    const QString find = FreightOrderFindRequest::methodName();
    service->setReply(find, RouterReply::result(QJsonArray{
                                QJsonObject{{"id", "7100004"}, {"number", "SF7300000004"}, {"standardWeight", 580}}}));
    DialogAnswerer answerer;
    varo::test::FakeGuardClock clock;

    bool typed = false;
    QString number;
    bool weightHasTheKeyboard = false;
    clickAndWatch(
        *window, QStringLiteral("btn_weight"),
        [&] {
            auto *weigh = qobject_cast<Varo_Dlg_Weigh *>(QApplication::activeModalWidget());
            if (!weigh || service->calls(tolerance).isEmpty() || busyOverlayOpen())
                return false;
            if (!typed) {
                typed = true;
                varo::test::typeAsFastScanner(weigh, QStringLiteral("SF7300000004"));
                return false;
            }
            if (service->calls(find).isEmpty()
                || !weigh->findChild<QLineEdit *>(QStringLiteral("ledt_package_weight"))->hasFocus())
                return false;
            weightHasTheKeyboard = true;
            number = weigh->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"))->text();
            QTest::keyClick(weigh, Qt::Key_Escape);
            return true;
        },
        5);

    QVERIFY(typed);
    QVERIFY(weightHasTheKeyboard);
    QCOMPARE(number, QStringLiteral("SF7300000004"));
    const QList<varo::test::RouterCall> calls = service->calls(find);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().params.value("number").toString(), QStringLiteral("SF7300000004"));
    QVERIFY2(answerer.shown().isEmpty(), "no message: the scan was the station's number");
}

void tst_DlgMain::scanCutByTheClickThatOpensAStationGoesOnWhole_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method"); // the station's lookup
    QTest::addColumn<QString>("key");    // its parameter that holds the number

    const QString find = FreightOrderFindRequest::methodName();
    QTest::newRow("扫描") << "btn_scan" << GetScanRequest::methodName() << "feightOrderNumber";
    QTest::newRow("打包") << "btn_pack" << find << "freightOrderNumber";
    QTest::newRow("称重") << "btn_weight" << find << "number";
    QTest::newRow("出库") << "btn_outbound" << find << "freightOrderNumber";
}

// The operator clicks a station's button while the scanner still types (a
// quarter of a second into a scan at 46 ms a key): the station opens, and
// the scan goes on whole in its number field, the keys typed on the main
// window before the click included. Nothing is looked up in part, and no
// tone says the first keys were dropped.
void tst_DlgMain::scanCutByTheClickThatOpensAStationGoesOnWhole()
{
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QString, key);
    varo::test::RecordingSoundPlayer sounds;
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    service->setReply(CustomerSetFindRequest::methodName(), RouterReply::result({}));
    service->setReply(method, RouterReply::error("404", QStringLiteral("物流单不存在")));
    DialogAnswerer answerer;
    varo::test::FakeGuardClock clock;

    varo::test::typeAtPace(window.get(), QStringLiteral("ZT7300"), 46, false);
    bool typed = false;
    int tonesAtTheClick = -1;
    clickAndWatch(*window, button, [&] {
        QDialog *station = openedOver(*window);
        if (!station)
            return false;
        if (!typed) {
            typed = true;
            tonesAtTheClick = sounds.errorTones();
            varo::test::typeOnAtPace(station, QStringLiteral("000017"), 46);
            return false;
        }
        if (service->calls(method).isEmpty() || answerer.shown().isEmpty() || busyOverlayOpen()
            || varo::test::shownMessage(station))
            return false;
        QTest::keyClick(station, Qt::Key_Escape);
        return true;
    });

    QVERIFY(typed);
    QCOMPARE(tonesAtTheClick, 0);
    const QList<varo::test::RouterCall> calls = service->calls(method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().params.value(key).toString(), QStringLiteral("ZT7300000017"));
    // The refusal names the whole number; nothing was kept or offered.
    QCOMPARE(answerer.shown().size(), 1);
    QVERIFY2(answerer.shown().first().text.contains(QStringLiteral("物流单不存在")),
             qPrintable(answerer.shown().first().text));
    QVERIFY(!answerer.shown().first().text.contains(QStringLiteral("请重新扫描")));
}

// Escape, then a scan, as 打印物流单 opens (both within its first moment on
// screen): kept, they act in the order typed once it is free. Escape closes
// the list, and the scan that came after it is told on the main window,
// not left in the closed list's number field.
void tst_DlgMain::escapeAndAScanAsAListOpensGoInTheirOrder()
{
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    DialogAnswerer answerer;
    varo::test::FakeGuardClock clock;
    const QString scan = QStringLiteral("ZT7300000009");
    bool typed = false;
    clickAndWatch(*window, QStringLiteral("btn_printFreightOrder"), [&] {
        // On screen, its opening query done, its first moment not over.
        auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!list || list == window.get() || busyOverlayOpen() || typed)
            return typed;
        typed = true;
        varo::test::pressAsPerson(list, Qt::Key_Escape);
        clock.advance(100);
        varo::test::typeAsScanner(list, scan);
        clock.advance(Varo_KeyGuard::kGraceMs);
        return true;
    });

    QVERIFY(typed);
    QTRY_VERIFY(!openedOver(*window));
    QTRY_COMPARE(answerer.messageTexts(), QStringList{unhandledText({scan})});
    QVERIFY(service->calls(FreightOrderFindRequest::methodName()).isEmpty());
}

void tst_DlgMain::scanBegunAsAListOpensStandsSelected_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");  // the number field it stands in
    QTest::addColumn<QString>("method"); // the window's search
    QTest::addColumn<int>("pace");       // ms a key, as typeAtPace takes it (-1: 0.5 ms)
    // Keys typed while the window's first call waits (its reply lands amid
    // the scan, late: the window's first moment is over by then); -1: none.
    QTest::addColumn<int>("held");

    const QString picking = PickingHeadAssociateOutboundHeadFindRequest::methodName();
    const QString outbound = OutboundHeadFindRequest::methodName();
    for (int pace : {-1, 5, 23, 46, 65}) {
        const QByteArray at = pace < 0 ? QByteArray("0.5 ms a key") : QByteArray::number(pace) + " ms a key";
        QTest::newRow("打印拣货单, " + at) << "btn_printPickOrder" << "ledt_picking_number" << picking << pace << -1;
        QTest::newRow("查询, " + at) << "btn_search" << "ledt_outbound_number" << outbound << pace << -1;
    }
    for (int held : {1, 7, 13, 14}) {
        const QByteArray keys = QByteArray::number(held) + (held > 13 ? " keys, its Return too," : " keys");
        QTest::newRow("打印拣货单, 5 ms a key, " + keys + " as its first call waits")
            << "btn_printPickOrder" << "ledt_picking_number" << picking << 5 << held;
        QTest::newRow("查询, 5 ms a key, " + keys + " as its first call waits")
            << "btn_search" << "ledt_outbound_number" << outbound << 5 << held;
    }
}

// A scanner at any pace right behind the click that opens a list or 查询:
// its keys begin in the window's first moment and end after it (the window
// is free by then), or begin under the cover of the window's first call and
// go on after its reply, which the program gets to late. The number stands
// whole in the number field, selected and not searched, and the person's
// next number replaces it.
void tst_DlgMain::scanBegunAsAListOpensStandsSelected()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, method);
    QFETCH(int, pace);
    QFETCH(int, held);
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    const RouterReply batches = RouterReply::result({});
    service->setReply(BatchFindRequest::methodName(), held < 0 ? batches : batches.heldUntilReleased());
    // Found: 查询 tells a number that finds nothing.
    service->setReply(method, RouterReply::result({QJsonObject{{"id", "1"}, {"number", "PK2"}}}));
    DialogAnswerer answerer;
    varo::test::FakeGuardClock clock;
    const QString scan = QStringLiteral("PK20261213002");
    const int gap = pace > 0 ? pace : 1;
    int next = 0; // the scan's next key, its Return last
    const auto typeUpTo = [&](QWidget *list, int end) {
        for (; next < end && next <= scan.size(); ++next) {
            if (next == 0) {
                varo::test::typeAtPace(list, scan.left(1), pace, false);
            } else {
                clock.advance(gap);
                varo::test::typeOnAtPace(list, scan.mid(next, 1), pace, next == scan.size());
            }
            QCoreApplication::processEvents();
        }
    };

    QString stood;
    QString selected;
    int searchedBefore = -1;
    QString searched;
    bool typed = false;
    clickAndWatch(*window, button, [&] {
        auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!list || list == window.get())
            return false;
        if (held > 0 && next == 0) {
            // Its first keys under the cover of its first call, whose reply
            // comes only once the window's first moment has passed.
            if (!busyOverlayOpen() || service->calls(BatchFindRequest::methodName()).isEmpty())
                return false;
            typeUpTo(list, held);
            clock.advance(Varo_KeyGuard::kGraceMs);
            service->releaseHeld();
            return false;
        }
        if (busyOverlayOpen())
            return false;
        auto *number = list->findChild<QLineEdit *>(field);
        if (!typed) {
            typed = true;
            // Its middle key comes as the window's first moment ends.
            if (held < 0)
                clock.advance(qMax(0, Varo_KeyGuard::kGraceMs - gap * int(scan.size()) / 2));
            typeUpTo(list, scan.size() + 1);
            clock.advance(Varo_KeyGuard::kGraceMs);
            return false;
        }
        if (!number || number->text() != scan || !stood.isEmpty())
            return false;
        stood = number->text();
        selected = number->selectedText();
        searchedBefore = service->calls(method).size();
        // The person's next number, then the window's search.
        varo::test::typeAsPerson(list, QStringLiteral("PK2"), button == "btn_search");
        if (button != "btn_search")
            varo::test::pressAsPerson(list, Qt::Key_F3);
        if (!QTest::qWaitFor([&] { return !service->calls(method).isEmpty(); }, 3000))
            return false;
        searched = service->calls(method).last().params.value("number").toString();
        QTest::keyClick(list, Qt::Key_Escape);
        return true;
    });

    QVERIFY(typed);
    QCOMPARE(stood, scan);
    QCOMPARE(selected, scan);
    QCOMPARE(searchedBefore, 0);
    QCOMPARE(searched, QStringLiteral("PK2"));
    QVERIFY(answerer.shown().isEmpty());
}

void tst_DlgMain::scanReadWithTheClickThatOpensAWindowGoesOnWhole_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("pace"); // ms a key, as typeAtPace takes it (-1: 0.5 ms)
    QTest::addColumn<int>("read"); // keys read with the click, the rest typed once the window is up (99: all)

    for (const char *button : {"btn_pack", "btn_printPickOrder"}) {
        const QByteArray window = qstrcmp(button, "btn_pack") == 0 ? "打包" : "打印拣货单";
        for (int pace : {-1, 5, 46, 65}) {
            const QByteArray at = pace < 0 ? QByteArray("0.5 ms a key") : QByteArray::number(pace) + " ms a key";
            QTest::newRow(window + ", " + at + ", its first key read with the click") << button << pace << 1;
        }
        QTest::newRow(window + ", 0.5 ms a key, all of it read with the click") << button << -1 << 99;
    }
}

// A scanner that types right behind the click that opens a station or a
// list: the window system has read the first keys with the click, for the
// main window, and they come only once what the click opened is up and
// blocks the main window. They go on, with the rest of the scan, in the
// window that opened: the station looks up the whole number, the list
// shows it whole, selected and not searched.
void tst_DlgMain::scanReadWithTheClickThatOpensAWindowGoesOnWhole()
{
    QFETCH(QString, button);
    QFETCH(int, pace);
    QFETCH(int, read);
    const bool station = button == QLatin1String("btn_pack");
    const QString scan = station ? QStringLiteral("ZT7300000005") : QStringLiteral("PK20261213002");
    const QString field = station ? QStringLiteral("ledt_freight_number") : QStringLiteral("ledt_picking_number");
    const QString method = station ? FreightOrderFindRequest::methodName()
                                   : PickingHeadAssociateOutboundHeadFindRequest::methodName();
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    service->setReply(BatchFindRequest::methodName(), RouterReply::result({}));
    QPointer<QDialog> opened;
    QString stood;
    QString selected;
    // What stands in the station's field as it looks the number up.
    service->setHandler(method, [&](const varo::test::RouterCall &) {
        const auto *modal = QApplication::activeModalWidget();
        const auto *number = modal ? modal->findChild<QLineEdit *>(field) : nullptr;
        stood = number ? number->text() : QStringLiteral("<no field>");
        return station ? RouterReply::error("404", QStringLiteral("物流单不存在")) : RouterReply::result({});
    });
    DialogAnswerer answerer;
    varo::test::FakeGuardClock clock;
    const int gap = pace > 0 ? pace : 1;

    // Queued for the main window as the window opens, before it is modal.
    const varo::test::AtFirstShow withTheClick(QDialog::staticMetaObject, varo::test::AtFirstShow::Showing,
                                               [&](QWidget *) {
                                                   varo::test::typeAtPace(window.get(), scan.left(read), pace,
                                                                          read > scan.size(),
                                                                          varo::test::Delivery::Queued);
                                               });
    bool typed = false;
    clickAndWatch(*window, button, [&] {
        // Up, its opening query done: a list's first moment goes on until
        // the clock moves.
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!opened && modal != window.get() && !busyOverlayOpen())
            opened = modal;
        if (!opened)
            return false;
        if (!typed) {
            typed = true;
            // What was read with the click comes first.
            QCoreApplication::processEvents();
            for (int i = read; i <= scan.size(); ++i) {
                clock.advance(gap);
                varo::test::typeOnAtPace(opened, scan.mid(i, 1), pace, i == scan.size());
                QCoreApplication::processEvents();
            }
            clock.advance(Varo_KeyGuard::kGraceMs);
            return false;
        }
        // The station's refusal was answered; the list placed what it kept.
        const auto *number = opened->findChild<QLineEdit *>(field);
        if (station ? answerer.shown().isEmpty() : number->text().isEmpty())
            return false;
        if (busyOverlayOpen() || varo::test::shownMessage(opened))
            return false;
        if (!station) {
            stood = number->text();
            selected = number->selectedText();
        }
        QTest::keyClick(opened, Qt::Key_Escape);
        return true;
    });

    QVERIFY(typed);
    QCOMPARE(stood, scan);
    if (station) {
        const QList<varo::test::RouterCall> calls = service->calls(method);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().params.value("freightOrderNumber").toString(), scan);
        QCOMPARE(answerer.messageTexts().size(), 1);
        QVERIFY2(answerer.messageTexts().first().contains('[' + scan + ']'),
                 qPrintable(answerer.messageTexts().first()));
    } else {
        QCOMPARE(selected, scan);
        QVERIFY(service->calls(method).isEmpty());
        QVERIFY(answerer.shown().isEmpty());
    }
}

void tst_DlgMain::scanAsSettingsOpensIsToldOnTheMainWindow_data()
{
    QTest::addColumn<int>("editionValue");
    QTest::addColumn<QList<int>>("gaps"); // ms before each key; the first: after the click

    QTest::newRow("right behind the click") << 1 << QList<int>{100, 4};
    QTest::newRow("46 ms a key") << 1 << QList<int>{100, 46};
    QTest::newRow("full screen, right behind the click") << 4 << QList<int>{100, 4};
}

// The operator clicks 设置 and a waybill is scanned at once, while it opens
// (on a busy machine it shows 0.2 s after the click): 设置 has no field for
// it, so it goes back to the main window, which tells it in words once 设置
// has closed; it is never dropped with the error tone, and picks nothing in
// the list that has the keyboard.
void tst_DlgMain::scanAsSettingsOpensIsToldOnTheMainWindow()
{
    QFETCH(int, editionValue);
    QFETCH(QList<int>, gaps);
    EditionScope scope(editionValue);
    printConfig = QJsonObject();
    varo::test::RecordingSoundPlayer sounds;
    DialogAnswerer answerer;
    auto window = makeWindow(allPermissions());
    QVERIFY(showAsTheLoginDoes(*window));
    varo::test::FakeGuardClock clock;
    // A key the guard reads the keys' times against the clock by.
    varo::test::pressAsPerson(window.get(), Qt::Key_Shift);
    const qint64 click = clock.now();
    const varo::test::AtFirstShow shows(Varo_Dlg_Setting::staticMetaObject, varo::test::AtFirstShow::Showing,
                                        [&](QWidget *) { clock.advance(200); });
    QObject context;
    bool closed = false;
    const varo::test::AtFirstShow asItOpens(
        Varo_Dlg_Setting::staticMetaObject, varo::test::AtFirstShow::OnScreen, [&](QWidget *dialog) {
            varo::test::typeAsItOpens(dialog, window.get(), clock, click, QStringLiteral("SF7300000004\r"), gaps);
            clock.advance(Varo_KeyGuard::kTypingPauseMs);
            varo::test::whenShown<Varo_Dlg_Setting>(&context, [&](Varo_Dlg_Setting *settings) {
                QVERIFY(varo::test::handedOutByNow());
                varo::test::pressAsPerson(settings, Qt::Key_Escape);
                closed = !settings->isVisible();
            });
        });
    QTest::mouseClick(window->findChild<QPushButton *>("btn_setting"), Qt::LeftButton);

    QVERIFY(closed);
    QCOMPARE(printConfig.value(PrintConfigKey::sfWaybill).toString(), QStringLiteral("2联"));
    QTRY_COMPARE(answerer.messageTexts(), QStringList{unhandledText({"SF7300000004"})});
    QVERIFY(varo::test::handedOutByNow());
    QCOMPARE(answerer.messageTexts().size(), 1);
    QCOMPARE(sounds.errorTones(), 0);
}

QTEST_MAIN(tst_DlgMain)
#include "tst_dlg_main.moc"
