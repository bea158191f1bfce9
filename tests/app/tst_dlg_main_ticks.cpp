// The main window's refresh cycle: its one-second precise timer, the first
// refresh on the first tick and one on every 60th tick after that. The tick
// counter lives for the whole process, so this program builds one window
// and keeps it, apart from the other main-window tests.

#include "app/Varo_Dlg_Main.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/AuthorByUserIdFindRequest.h"
#include "tests/support/AppTestHelpers.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

const QString kPermissionMethod = AuthorByUserIdFindRequest::methodName();

} // namespace

class tst_DlgMainTicks : public QObject
{
    Q_OBJECT

private slots:
    void refreshOnFirstTickThenEverySixtieth();

private:
    int countCalls(const TestRouterService &service) const;
};

int tst_DlgMainTicks::countCalls(const TestRouterService &service) const
{
    int n = 0;
    for (const auto &call : service.journal())
        n += call.method != kPermissionMethod;
    return n;
}

void tst_DlgMainTicks::refreshOnFirstTickThenEverySixtieth()
{
    TestRouterService service;
    QVERIFY(service.start());
    varo::test::useTestService(service);
    service.setReply(kPermissionMethod, RouterReply::result(QJsonArray{"warehouse.scan.manage"}));

    QElapsedTimer clock;
    clock.start();
    Varo_Dlg_Main window;
    auto *refresh = window.findChild<QPushButton *>("btn_refresh");
    QSignalSpy refreshes(refresh, &QPushButton::clicked);
    QCOMPARE(countCalls(service), 0);

    // One timer of the window itself: 1000 ms, precise.
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&window);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first().interval, 1000);
    QCOMPARE(timers.first().timerType, Qt::PreciseTimer);

    // Stopped at the first refresh, so no later real tick can slip in; from
    // there the ticks are given by hand and counted exactly.
    const int timerId = timers.first().timerId;
    bool stopped = false;
    QObject::connect(refresh, &QPushButton::clicked, &window, [&] {
        if (!stopped)
            window.killTimer(timerId);
        stopped = true;
    });

    // The first tick refreshes: the twelve count queries, about a second
    // after the window was built.
    QVERIFY(service.waitForCalls(1 + 12, 5000));
    QVERIFY(clock.elapsed() >= 900);
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(countCalls(service), 12);

    QTimerEvent tick(0); // the timer id is not looked at
    const auto sendTicks = [&](int n) {
        for (int i = 0; i < n; ++i)
            QCoreApplication::sendEvent(&window, &tick);
    };

    // Ticks 2 to 60: none refreshes, an operator refresh in between does
    // not move the cycle.
    sendTicks(30);
    QCOMPARE(refreshes.size(), 1);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(refreshes.size(), 2);
    sendTicks(29);
    QCOMPARE(refreshes.size(), 2);
    // Tick 61 refreshes, then tick 121.
    sendTicks(1);
    QCOMPARE(refreshes.size(), 3);
    sendTicks(59);
    QCOMPARE(refreshes.size(), 3);
    sendTicks(1);
    QCOMPARE(refreshes.size(), 4);

    // Every refresh reached the service with all twelve queries.
    QVERIFY(service.waitForCalls(1 + 4 * 12, 5000));
    // Every count the window sent has been answered: nothing more follows.
    QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<Varo_Http *>().isEmpty(), 5000);
    QCOMPARE(countCalls(service), 4 * 12);
}

QTEST_MAIN(tst_DlgMainTicks)
#include "tst_dlg_main_ticks.moc"
