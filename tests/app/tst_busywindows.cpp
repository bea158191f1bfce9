// Every station, list, the search and the print centre as an impatient
// operator uses them: while a call of theirs waits (its reply held by the
// local service), the window's keys are pressed through the window as a
// keyboard delivers them (Enter, F3, F5, Escape, the paging keys, scanner
// text) and every action button in it is clicked. Then the reply comes. The
// call reached the service once, nothing else was sent meanwhile, the call
// was not broken off, the window is still open and shows one query's rows.

#include "lists/Varo_Dlg_Invoice.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "lists/Varo_Dlg_Print_Outbound.h"
#include "lists/Varo_Dlg_Print_Picking.h"
#include "lists/Varo_Dlg_Print_Putaway.h"
#include "picking/Varo_Dlg_Pick_Confirm.h"
#include "picking/Varo_Dlg_Pick_Confirm_Second.h"
#include "printing/Varo_Dlg_Print.h"
#include "printing/Varo_PrintConfig.h"
#include "putaway/Varo_Dlg_Putaway.h"
#include "search/Varo_Dlg_Search.h"
#include "service/Varo_Session.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/OrderByConditionFindRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/PickingMergeRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "stations/Varo_Dlg_Pack.h"
#include "stations/Varo_Dlg_Scan.h"
#include "stations/Varo_Dlg_Scan_Info.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/PickingFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace varo::test;

namespace {

QString sampleDir()
{
    // Taken from the source tree, so one folder serves both the sample replies read here and the
    // fixture directory each row adds to the service.
    return sourcePath(QStringLiteral("tools/testservice/sample/"));
}

// The sample reply of scripts/run for a method.
QJsonObject sample(const QString &method)
{
    QFile file(sampleDir() + method + QStringLiteral(".json"));
    // A method with no sample file gets an empty errors list and an empty result, so its row still
    // runs and the final row check allows at most one row.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject{{"errors", QJsonArray()}, {"result", QJsonArray()}};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One row of the data-driven test: the window, the action that sends the held call, and the reply
// given once the impatient input is done. The method is what the service counts and holds, so it
// must be the call the trigger sends.
struct Case
{
    QString name;
    QString method;                         // the call held
    std::function<QWidget *()> open;        // the window, shown
    std::function<void(QWidget *)> trigger; // starts the call
    QJsonObject reply;                      // what the held call answers
};

// The stations' trigger: the freight number field takes the focus if the window has one, else the
// field that already has focus keeps it, and scanInto then delivers the fixed number.
void scanNumber(QWidget *window)
{
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
    if (!field) {
        const QList<QLineEdit *> fields = window->findChildren<QLineEdit *>();
        for (QLineEdit *f : fields)
            if (f->hasFocus())
                field = f;
    }
    if (field)
        field->setFocus();
    scanInto(window, QStringLiteral("SF1300000001"));
}

// Clicks the first visible button with this object name and passes over hidden ones of the same
// name. With none visible the row fails at once instead of waiting for a call that never comes.
void clickVisible(QWidget *window, const QString &name)
{
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>(name);
    for (QPushButton *button : buttons) {
        if (button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable("no visible " + name));
}

QJsonObject emptyResult()
{
    return QJsonObject{{"errors", QJsonArray()}, {"result", QJsonArray()}};
}

QList<Case> cases()
{
    // Wraps a maker that returns a concrete dialog pointer in an opener declared to return QWidget
    // *, so every row's open member has one signature.
    const auto station = [](auto make) { return [make]() -> QWidget * { return make(); }; };
    const auto search = [](QWidget *w) { clickVisible(w, QStringLiteral("btn_search")); };
    // Rows whose reply is an error object (pick confirmation, print centre merge) check the same
    // rules against a failing reply; list rows answer with their sample, so the final row bound
    // follows its size.
    return {
        {"scan station", GetScanRequest::methodName(), station([] { return new Varo_Dlg_Scan("1"); }), scanNumber,
         emptyResult()},
        {"packing station", FreightOrderFindRequest::methodName(), station([] { return new Varo_Dlg_Pack("1"); }),
         scanNumber, emptyResult()},
        {"weighing station", FreightOrderFindRequest::methodName(), station([] { return new Varo_Dlg_Weigh("1"); }),
         scanNumber, emptyResult()},
        {"shipping station", FreightOrderFindRequest::methodName(), station([] { return new Varo_Dlg_Send("1"); }),
         scanNumber, emptyResult()},
        {"pick confirmation", PickingByNumbersConfirmRequest::methodName(),
         station([] { return new Varo_Dlg_Pick_Confirm("1"); }), scanNumber,
         QJsonObject{{"code", "9"}, {"message", "拣货单不存在"}}},
        {"second sort", PickingHeadAssociateOutboundHeadFindRequest::methodName(),
         station([] { return new Varo_Dlg_Pick_Confirm_Second("1"); }), scanNumber, emptyResult()},
        {"putaway station", PutawayHeadFindRequest::methodName(), station([] { return new Varo_Dlg_Putaway("1"); }),
         scanNumber, emptyResult()},
        {"pending waybills, next page", OrderByConditionFindRequest::methodName(),
         station([] { return new Varo_Dlg_Scan_Info("WEIGHT"); }),
         [](QWidget *w) { clickVisible(w, QStringLiteral("btn_next")); },
         sample(OrderByConditionFindRequest::methodName())},
        {"waybill print list", FreightOrderFindRequest::methodName(),
         station([] { return new Varo_Dlg_Print_Freight; }), search, sample(FreightOrderFindRequest::methodName())},
        {"outbound print list", OutboundPickingFindRequest::methodName(),
         station([] { return new Varo_Dlg_Print_Outbound; }), search, sample(OutboundPickingFindRequest::methodName())},
        {"picking print list", PickingHeadAssociateOutboundHeadFindRequest::methodName(),
         station([] { return new Varo_Dlg_Print_Picking; }), search,
         sample(PickingHeadAssociateOutboundHeadFindRequest::methodName())},
        {"putaway print list", PutawayHeadFindRequest::methodName(), station([] { return new Varo_Dlg_Print_Putaway; }),
         search, sample(PutawayHeadFindRequest::methodName())},
        {"invoice list", OutboundInvoicingFindRequest::methodName(), station([] { return new Varo_Dlg_Invoice; }),
         search, sample(OutboundInvoicingFindRequest::methodName())},
        {"search", OutboundHeadFindRequest::methodName(), station([] { return new Varo_Dlg_Search; }), search,
         sample(OutboundHeadFindRequest::methodName())},
        {"print centre, merge", PickingMergeRequest::methodName(), station([] {
             // The centre is given one picking order and shown here, before the test shows and
             // activates it again.
             auto *centre = new Varo_Dlg_Print;
             centre->fillPickingOrders(
                 {Picking(QJsonObject{{"id", "R1"}, {"number", "JH-0001"}, {"freightOrderId", "F1"}})});
             centre->show();
             // Shown as the picking print list shows it.
             centre->findChild<QPushButton *>(QStringLiteral("btn_mergePickOrder"))->show();
             return centre;
         }),
         [](QWidget *w) { clickVisible(w, QStringLiteral("btn_mergePickOrder")); },
         QJsonObject{{"code", "9"}, {"message", "合并冲突"}}},
    };
}

// Whether w lies inside a busy cover or a message (not a window of its own).
bool insideOverlay(const QWidget *w)
{
    // Climbs from w through its parents and stops at the first widget that is a window, so only a
    // QDialog nested inside the window under test counts. Example: a button in a child QDialog
    // gives true, a button placed directly in the station gives false; clicking the former would
    // answer the cover rather than the window.
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QDialog *>(w))
            return true;
    return false;
}

// Everything an impatient operator does while the window waits.
void impatient(QWidget *window)
{
    // Keys go to the QWindow handle rather than to a widget, so they take the application's normal
    // key routing to whatever has focus at that moment.
    QWindow *handle = window->windowHandle();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F3, Qt::Key_F5, Qt::Key_Escape, Qt::Key_PageDown,
                              Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(handle, key);
    // The scanner text comes after the keys, while the call is still held.
    scanInto(window, QStringLiteral("SF9"));
    // Buttons are gathered after the keys and the scan, so the list reflects whatever those showed
    // or hid.
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    // QPointer lets a click that deletes a later button be survived: the deleted target is then
    // null and skipped, not clicked.
    QList<QPointer<QAbstractButton>> targets;
    for (QAbstractButton *button : buttons)
        if (button->isVisible() && button->isEnabled() && !insideOverlay(button))
            targets.append(button);
    for (const QPointer<QAbstractButton> &button : targets)
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
}

// The largest count of top-level rows in any tree of the window; child rows are not counted. A
// second query adding its rows would push this past the reply's size.
int mostRows(const QWidget *window)
{
    int most = 0;
    for (const QTreeWidget *tree : window->findChildren<QTreeWidget *>())
        most = qMax(most, tree->topLevelItemCount());
    return most;
}

} // namespace

class tst_BusyWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingReachesAWaitingWindow_data();
    void nothingReachesAWaitingWindow();
};

// Shared lookup lists the windows read, set once for all rows: one carrier, one store, one
// customer, with edition set to 1.
void tst_BusyWindows::initTestCase()
{
    edition = 1;
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}})};
    storeList = {EcommerceStore(QJsonObject{{"id", "S1"}, {"name", "北岸家居旗舰店"}})};
    customerList = {Customer(QJsonObject{{"id", "8101"}, {"name", "北岸家居"}})};
}

void tst_BusyWindows::nothingReachesAWaitingWindow_data()
{
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all.at(i).name)) << i;
}

void tst_BusyWindows::nothingReachesAWaitingWindow()
{
    QFETCH(int, index);
    // Each row rebuilds the list and takes its own entry, so openers and replies are fresh for
    // every row.
    const Case c = cases().at(index);

    // The stations' fixture: print.config of its own, messages answered;
    // every other call gets the sample reply.
    StationFixture fx;
    // Every call other than the held one is answered from the sample folder.
    fx.service.addFixtureDir(sampleDir());
    std::unique_ptr<QWidget> window(c.open());
    window->show();
    window->activateWindow();
    // The window must be active so that keys sent to its handle reach it.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Opening may start a call of its own; waiting until nothing covers the window keeps that call
    // out of the count taken below.
    QVERIFY(QTest::qWaitFor([&] { return !coveredInside(window.get()); }));

    // Scripted only after opening, so only calls sent from here on are held.
    fx.service.script(c.method, RouterReply::json(c.reply).heldUntilReleased());
    // Calls of this method that opening already made; the trigger's call must add exactly one to
    // this.
    const int before = fx.service.calls(c.method).size();
    bool tried = false;
    bool stillWaiting = false;
    int journalAtHold = -1;
    QTimer poll;
    poll.setInterval(10);
    // This fires inside the trigger's own wait: the trigger runs from the event loop and blocks
    // until its reply, and the timer keeps firing meanwhile. It acts once, when the service has a
    // new call of the method and the window shows its cover.
    connect(&poll, &QTimer::timeout, [&] {
        if (fx.service.calls(c.method).size() <= before || !coveredInside(window.get()))
            return;
        poll.stop();
        // Journal length at the hold; every entry after it was sent during the impatient input or
        // after the release.
        journalAtHold = fx.service.journal().size();
        impatient(window.get());
        // Read before the release: the cover must still be up after every key and click, or one of
        // them ended the wait.
        stillWaiting = coveredInside(window.get());
        tried = true;
        // Releasing from inside the timer lets the trigger's wait finish, so the trigger can
        // return.
        fx.service.releaseHeld();
    });
    poll.start();
    bool triggerReturned = false;
    // Started from a zero timer rather than called directly, so the trigger runs inside the loop
    // spun by qWaitFor below, where the poll timer keeps firing while the trigger blocks.
    QTimer::singleShot(0, window.get(), [&] {
        c.trigger(window.get());
        triggerReturned = true;
    });
    // If the poll never acts, the reply is never released and this fails when the 20 seconds run
    // out.
    QVERIFY(QTest::qWaitFor([&] { return triggerReturned; }, 20000));
    QVERIFY2(tried, "the call was never seen waiting");
    QVERIFY2(stillWaiting, "a key or a click broke off the waiting call");
    QVERIFY(QTest::qWaitFor([&] { return !coveredInside(window.get()); }));

    // Once: no second query, and nothing else sent while it waited.
    QCOMPARE(fx.service.calls(c.method).size(), before + 1);
    const QList<RouterCall> journal = fx.service.journal();
    // -1 means the poll never acted; once it has, the held call itself is in the journal, so the
    // recorded length is at least 1.
    QVERIFY(journalAtHold > 0);
    // Later entries may be other methods sent after the release, but none may be the held method
    // again.
    for (int i = journalAtHold; i < journal.size(); ++i)
        QVERIFY2(journal.at(i).method != c.method, qPrintable(journal.at(i).method));
    QVERIFY2(window->isVisible(), "a key or a click closed the window");
    // Rows are capped by the reply: a sample with 3 results allows at most 3 rows, and an empty
    // result allows at most 1. Two queries' rows in one tree would go past the cap.
    QVERIFY(mostRows(window.get()) <= qMax(1, c.reply.value("result").toArray().size()));
}

QTEST_MAIN(tst_BusyWindows)
#include "tst_busywindows.moc"
