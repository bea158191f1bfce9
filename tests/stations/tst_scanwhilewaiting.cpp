// A scanner does not stop while a station waits for the service: a second
// Enter, or a whole number scanned meanwhile, in single and in batch mode.
// Never glued onto the number being worked on, never lost, never reported
// for the number that was handled. And a batch row deleted, then a scan.

#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"
#include "widgets/BatchCommitWidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace varo::test;

namespace {

const QString kFind = FreightOrderFindRequest::methodName();
const QString kShip = PassOutboundShipRequest::methodName();
const QString kCount = NotShipCountOutboundRequest::methodName();
const QString kWeighCount = NotWeightCountOutboundRequest::methodName();
// Prefix of the message shown when a number scanned during a wait is put back; tests append the
// number, as in kUnhandled + "SF2002", or check that no message starts with it.
const QString kUnhandled = QStringLiteral("上一单处理中扫描的单号未处理, 请重新扫描:\n");

// Sets up the service so that each lookup finds a weighed record of 350 for the asked number, each
// ship is accepted, and both counts answer "30".
void serveShift(StationFixture &fx)
{
    // The other calls (the weighing station's settings and outbound orders)
    // get the sample replies.
    fx.service.addFixtureDir(sourcePath(QStringLiteral("tools/testservice/sample")));
    fx.service.setHandler(kFind, [](const RouterCall &call) {
        FreightFlags flags;
        flags.weighed = true;
        // Only one of the two keys is present in a call, so the concatenation gives that one, e.g.
        // "SF2001" + "" = "SF2001".
        const QString number = call.params.value("freightOrderNumber").toString()
                               + call.params.value("number").toString(); // the weighing station's key
        return RouterReply::result({freightOrderRecord(number, 350, flags)});
    });
    fx.service.setReply(kShip, acceptedReply());
    fx.service.setReply(kCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "30"}}));
    fx.service.setReply(kWeighCount, RouterReply::json({{"errors", QJsonArray()}, {"count", "30"}}));
}

// Returns the value of key for each recorded call of method, in call order; a call without the key
// adds an empty string, so the list length always equals the call count.
QStringList paramsOf(const TestRouterService &service, const QString &method, const char *key)
{
    QStringList values;
    for (const RouterCall &call : service.calls(method))
        values.append(call.params.value(QLatin1String(key)).toString());
    return values;
}

// Starts `start` (which waits inside the station), and once `method` has
// arrived held, runs `meanwhile` and releases it. True when all happened.
bool whileHeld(StationFixture &fx, const QString &method, QWidget *window, const std::function<void()> &start,
               const std::function<void()> &meanwhile)
{
    // Calls already recorded are ignored, so only a new call of method can trigger meanwhile.
    const int before = fx.service.calls(method).size();
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    // Polls every 10 ms until a new call of method has arrived and coveredInside(window) holds;
    // until then it returns without acting.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (fx.service.calls(method).size() <= before || !coveredInside(window))
            return;
        // Stopped before meanwhile runs, so meanwhile runs at most once.
        poll.stop();
        meanwhile();
        acted = true;
        // Released only after meanwhile, so its scans and keys land while the station is still
        // waiting.
        fx.service.releaseHeld();
    });
    poll.start();
    bool returned = false;
    // start is posted to the event loop because it does not return until the held reply is
    // released; the poll timer keeps firing meanwhile.
    QTimer::singleShot(0, window, [&] {
        start();
        returned = true;
    });
    // False if start has not returned within 10000 ms or meanwhile never ran.
    return QTest::qWaitFor([&] { return returned; }, 10000) && acted;
}

} // namespace

class TestScanWhileWaiting : public QObject
{
    Q_OBJECT

private slots:
    void secondEnterDuringAWaitDoesNothing_data();
    void secondEnterDuringAWaitDoesNothing();
    void numberScannedDuringAWaitInSingleMode();
    void numberScannedDuringABatchCommit();
    void deleteThenScan();
};

// The weighing row holds the lookup (kFind); the shipping row holds the ship call (kShip).
void TestScanWhileWaiting::secondEnterDuringAWaitDoesNothing_data()
{
    QTest::addColumn<bool>("weighing");
    QTest::newRow("shipping station, ship call") << false;
    QTest::newRow("weighing station, lookup") << true;
}

void TestScanWhileWaiting::secondEnterDuringAWaitDoesNothing()
{
    QFETCH(bool, weighing);
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    std::unique_ptr<QDialog> station;
    if (weighing)
        station = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
    else
        station = openStation<Varo_Dlg_Send>(QStringLiteral("3"));
    auto *field = station->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
    // Waits for the opening work to finish, so the cleared journal holds only calls caused by the
    // scan.
    QVERIFY(QTest::qWaitFor([&] { return !coveredInside(station.get()); }));
    fx.service.clearJournal();
    const QString held = weighing ? kFind : kShip;
    // One reply is held until releaseHeld; the weighing row's record is built with default flags.
    fx.service.script(
        held, weighing ? RouterReply::result({freightOrderRecord("SF2001", 350, FreightFlags{})}).heldUntilReleased()
                       : acceptedReply().heldUntilReleased());

    // SF2001 is scanned, and while its call is held a lone Return is pressed.
    QVERIFY(whileHeld(
        fx, held, station.get(), [&] { typeScan(QStringLiteral("SF2001")); },
        [&] { QTest::keyClick(station->windowHandle(), Qt::Key_Return); }));
    QTRY_VERIFY(!coveredInside(station.get()));

    // Exactly one lookup was made, so the second Enter started no new work; the weighing station
    // sends "number", the shipping station "freightOrderNumber".
    QCOMPARE(paramsOf(fx.service, kFind, weighing ? "number" : "freightOrderNumber"), QStringList{"SF2001"});
    // Nothing was scanned during the wait, so there must be no put-back message.
    for (const QString &text : fx.messages())
        QVERIFY2(!text.startsWith(kUnhandled), qPrintable(text));
    if (weighing) {
        // The lookup stands: the number stays for its weight.
        QCOMPARE(field->text(), QStringLiteral("SF2001"));
    } else {
        // Shipped once, with no message, and the field is emptied for the next scan.
        QCOMPARE(paramsOf(fx.service, kShip, "feightOrderNumber"), QStringList{"SF2001"});
        QVERIFY(fx.messages().isEmpty());
        QCOMPARE(field->text(), QString());
    }
}

void TestScanWhileWaiting::numberScannedDuringAWaitInSingleMode()
{
    StationFixture fx;
    setSendBatchCommit(false);
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("3"));
    auto *field = station->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
    fx.service.script(kShip, acceptedReply().heldUntilReleased());

    // SF2002 is scanned while the ship for SF2001 is held; the field must still show only SF2001.
    QVERIFY(whileHeld(
        fx, kShip, station.get(), [&] { typeScan(QStringLiteral("SF2001")); },
        [&] {
            typeScan(QStringLiteral("SF2002"));
            // Nothing reached the number being shipped.
            QCOMPARE(field->text(), QStringLiteral("SF2001"));
        }));
    // After the release, SF2002 is reported as not handled and put back in the field, selected.
    QTRY_COMPARE(fx.messages(), QStringList{kUnhandled + "SF2002"});
    QTRY_COMPARE(field->text(), QStringLiteral("SF2002"));
    QCOMPARE(field->selectedText(), QStringLiteral("SF2002"));
    // SF2002 was neither looked up nor shipped during the wait.
    QCOMPARE(paramsOf(fx.service, kShip, "feightOrderNumber"), QStringList{"SF2001"});
    QCOMPARE(paramsOf(fx.service, kFind, "freightOrderNumber"), QStringList{"SF2001"});

    // The put-back number is shipped with the next Enter.
    typeScan(QString());
    QTRY_COMPARE(paramsOf(fx.service, kShip, "feightOrderNumber"), (QStringList{"SF2001", "SF2002"}));
}

void TestScanWhileWaiting::numberScannedDuringABatchCommit()
{
    StationFixture fx;
    // In batch mode, scans are only listed; the commit ships them.
    setSendBatchCommit(true);
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("3"));
    auto *list = station->findChild<BatchCommitWidget *>();
    for (const QString &number : QStringList{"SF-1", "SF-2"})
        typeScan(number);
    QCOMPARE(list->numberList(), (QStringList{"SF-1", "SF-2"}));
    // whileHeld reacts to the first ship call of the commit.
    fx.service.script(kShip, acceptedReply().heldUntilReleased());

    // SF-3 and a lone Enter arrive while the commit's ship call is held.
    QVERIFY(whileHeld(
        fx, kShip, station.get(), [&] { QTest::mouseClick(list->btn_commit, Qt::LeftButton); },
        [&] {
            typeScan(QStringLiteral("SF-3"));
            QTest::keyClick(station->windowHandle(), Qt::Key_Return); // a lone Enter adds nothing
        }));
    // Both committed numbers left the list, and SF-3 joined it.
    QTRY_COMPARE(list->numberList(), QStringList{"SF-3"});
    // The commit shipped only the numbers listed when it started.
    QCOMPARE(paramsOf(fx.service, kShip, "feightOrderNumber"), (QStringList{"SF-1", "SF-2"}));
    // Unlike single mode, a scan during a batch wait gives no put-back message.
    QVERIFY(fx.messages().isEmpty());
}

void TestScanWhileWaiting::deleteThenScan()
{
    StationFixture fx;
    setSendBatchCommit(true);
    serveShift(fx);
    auto station = openStation<Varo_Dlg_Send>(QStringLiteral("3"));
    auto *field = station->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"));
    auto *list = station->findChild<BatchCommitWidget *>();
    for (const QString &number : QStringList{"SF-1", "SF-2", "SF-3"})
        typeScan(number);

    QTreeWidget *tree = list->treeWidget();
    // The remove button lives in column 2 of a row; this one belongs to SF-1.
    auto *remove = tree->itemWidget(tree->topLevelItem(0), 2)->findChild<QPushButton *>();
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(list->numberList(), (QStringList{"SF-2", "SF-3"}));
    // Focus returns to the number field, so the next scan goes there.
    QCOMPARE(QApplication::focusWidget(), field);

    typeScan(QStringLiteral("SF-4"));
    QCOMPARE(list->numberList(), (QStringList{"SF-2", "SF-3", "SF-4"}));
    // No call is recorded: neither removing a row nor listing a number reached the service.
    QVERIFY(fx.service.journal().isEmpty());
    QVERIFY(fx.messages().isEmpty());
}

QTEST_MAIN(TestScanWhileWaiting)
#include "tst_scanwhilewaiting.moc"
