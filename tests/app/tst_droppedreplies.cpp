// Stations whose action reaches the service and whose connection then closes
// without a reply byte (a gateway, a proxy or a restarting server), or whose
// reply cannot be read (a gateway's page in place of JSON, a cut body), played
// over HTTP against the sample data: the action went to the service once, the
// operator is told its outcome is unknown, never that it failed, naming the
// number it was for, and the scanned number was in sight while that was told
// (kept in the batch list). At 出库 it stays in the field afterwards too: a
// scan kept while the call waited or under the message is told in words,
// never put over it.

#include "lists/Varo_Dlg_Invoice.h"
#include "picking/Varo_Dlg_Pick_Confirm.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "service/Varo_Session.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/DocumentListFixtures.h"
#include "tests/support/SampleRun.h"
#include "tests/support/StationTestHelpers.h"
#include "tests/support/TestPaths.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace varo::test;

Q_DECLARE_METATYPE(varo::test::RouterReply)

class tst_DroppedReplies : public QObject
{
    Q_OBJECT

private slots:
    void actionToldUnknownAndSentOnce_data();
    void actionToldUnknownAndSentOnce();
};

void tst_DroppedReplies::actionToldUnknownAndSentOnce_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("method");
    QTest::addColumn<RouterReply>("reply");
    QTest::addColumn<QString>("keptWhen"); // a scan kept "waiting" for the reply or "told" under the message

    const QString ship = PassOutboundShipRequest::methodName();
    const QString confirm = PickingByNumbersConfirmRequest::methodName();
    const QString weigh = PassOutboundWeightRequest::methodName();
    const RouterReply dropped = RouterReply::dropped();
    const RouterReply page = RouterReply::raw("<html><body><h1>502 Bad Gateway</h1></body></html>");
    const RouterReply cut = RouterReply::raw(R"({"errors":[],"result":[{"id":)");
    QTest::newRow("出库") << "send" << false << "SF7300000008" << ship << dropped << QString();
    QTest::newRow("出库, batch") << "send" << true << "SF7300000008" << ship << dropped << QString();
    QTest::newRow("确认拣货") << "pick" << false << "PK20261213001" << confirm << dropped << QString();
    QTest::newRow("确认拣货, batch") << "pick" << true << "PK20261213001" << confirm << dropped << QString();
    // Looked up, then its standard weight typed and confirmed.
    QTest::newRow("称重") << "weigh" << false << "SF7300000004" << weigh << dropped << QString();
    QTest::newRow("出库, a gateway's page") << "send" << false << "SF7300000008" << ship << page << QString();
    QTest::newRow("出库, batch, JSON cut short") << "send" << true << "SF7300000008" << ship << cut << QString();
    QTest::newRow("出库, a gateway's 504")
        << "send" << false << "SF7300000008" << ship << RouterReply::httpStatus(504) << QString();
    QTest::newRow("确认拣货, a gateway's page") << "pick" << false << "PK20261213001" << confirm << page << QString();
    QTest::newRow("确认拣货, batch, JSON cut short")
        << "pick" << true << "PK20261213001" << confirm << cut << QString();
    // Two pick lists in one request: both named.
    QTest::newRow("确认拣货, batch of two")
        << "pick" << true << "PK20261213001, PK20261213002" << confirm << dropped << QString();
    QTest::newRow("称重, a gateway's page") << "weigh" << false << "SF7300000004" << weigh << page << QString();
    // The parcel perhaps shipped stays named in the field, whatever is scanned meanwhile.
    const RouterReply droppedLate = RouterReply::dropped().heldUntilReleased();
    QTest::newRow("出库, a scan kept while it waited")
        << "send" << false << "SF7300000008" << ship << droppedLate << "waiting";
    QTest::newRow("出库, a scan kept under the message")
        << "send" << false << "SF7300000008" << ship << dropped << "told";
    // Two invoices ticked: both parcels named.
    QTest::newRow("打印发票, two rows ticked")
        << "invoice" << false << "ZT7300000001, ZT7300000002" << PrintInvoicingBatchRequest::methodName() << dropped
        << QString();
}

void tst_DroppedReplies::actionToldUnknownAndSentOnce()
{
    QFETCH(QString, station);
    QFETCH(bool, batch);
    QFETCH(QString, number);
    QFETCH(QString, method);
    QFETCH(RouterReply, reply);
    QFETCH(QString, keptWhen);
    const QString kept = QStringLiteral("ZT7300000005");

    StationFixture fx;
    const QString sample = sourcePath(QStringLiteral("tools/testservice/sample/"));
    fx.service.addFixtureDir(sample);
    serveSampleRun(fx.service, QDir(sample));
    // The action's first request is read, then its connection closed or
    // answered unreadably; the sample service would carry out one sent
    // again, and say so.
    fx.service.script(method, reply);
    const QString unknown = Varo_Call::unknownOutcomeText(number);
    if (station == QLatin1String("invoice")) { // its message answered as it comes
        loginAccount = QStringLiteral("zhang@1001");
        passport = Passport(QJsonObject{{"id", "S1"}, {"createdBy", "user-7"}});
        QJsonArray rows;
        for (const QString &waybill : number.split(QStringLiteral(", ")))
            rows.append(QJsonObject{{"id", "V" + waybill.right(1)},
                                    {"invoiceNumber", "0441000260" + waybill.right(1)},
                                    {"feightOrderNumber", waybill}});
        fx.service.setHandler(OutboundInvoicingFindRequest::methodName(),
                              [rows](const RouterCall &) { return RouterReply::result(rows, rows.size()); });
        auto list = openList<Varo_Dlg_Invoice>();
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("btn_search")), Qt::LeftButton);
        QTRY_COMPARE(listTree(*list)->topLevelItemCount(), 2);
        clickRows(*list, {0, 1});
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("btn_print")), Qt::LeftButton);
        QTRY_VERIFY(!fx.messages().isEmpty());
        QCOMPARE(fx.service.calls(method).size(), 1);
        QCOMPARE(fx.messages(), QStringList{unknown});
        // Not done as far as anyone knows: the rows stay ticked.
        QCOMPARE(checkedRows(*list), (QList<int>{0, 1}));
        return;
    }
    fx.answerer.expect(Varo_Dlg_Message::TYPE_INFO, unknown, DialogAnswerer::LeaveOpen);

    std::unique_ptr<QDialog> window;
    if (station == QLatin1String("send")) {
        QVERIFY(setSendBatchCommit(batch));
        window = openStation<Varo_Dlg_Send>(QStringLiteral("1"));
    } else if (station == QLatin1String("pick")) {
        QVERIFY(setPickBatchCommit(batch));
        window = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("1"));
    } else {
        window = openStation<Varo_Dlg_Weigh>(QStringLiteral("1"));
    }
    QLineEdit *field = window->findChild<Varo_StationFrame *>()->scanField();
    auto *list = window->findChild<BatchCommitWidget *>();
    // A batch may hold several, named as one.
    const QStringList numbers = number.split(QStringLiteral(", "));

    // What the operator sees while they are told.
    bool told = false;
    QString fieldThen;
    QStringList listThen;
    WhenMessageShown atMessage(
        window.get(), unknown, [&] { return fx.messages().contains(unknown); },
        [&](Varo_Dlg_Message *message) {
            told = true;
            fieldThen = field->text();
            listThen = list ? list->numberList() : QStringList();
            if (keptWhen == QLatin1String("told"))
                typeAsScanner(window.get(), kept);
            QTest::mouseClick(message->findChild<QPushButton *>(QStringLiteral("btn_right")), Qt::LeftButton);
        });
    if (keptWhen == QLatin1String("waiting"))
        QVERIFY(whileHeld(
            fx.service, method, window.get(), [&] { typeScan(number); }, [&] { typeAsScanner(window.get(), kept); }));
    else
        for (const QString &each : numbers)
            typeScan(each);
    if (station == QLatin1String("weigh")) {
        auto *weight = window->findChild<QLineEdit *>(QStringLiteral("ledt_package_weight"));
        QTRY_COMPARE(QApplication::focusWidget(), weight);
        typeScan(QStringLiteral("580"));
    }
    if (batch) {
        QCOMPARE(list->numberList(), numbers);
        QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    }
    QVERIFY(settledByNow(window.get()));
    QCOMPARE(fx.service.calls(method).size(), 1);
    QVERIFY(told);
    // A scan kept meanwhile is told in words, after.
    const QStringList keptTold = keptWhen.isEmpty() ? QStringList() : QStringList{unhandledText({kept})};
    QCOMPARE(fx.messages(), QStringList{unknown} + keptTold);
    QCOMPARE(fx.successTones(), 0);
    if (batch) {
        // Not done as far as anyone knows: it stays in the list.
        QCOMPARE(listThen, numbers);
        QCOMPARE(list->numberList(), numbers);
    } else {
        QCOMPARE(fieldThen, number);
    }
    if (station == QLatin1String("send") && !batch) {
        // Perhaps shipped: it stays named in the field, selected, so the
        // next scan replaces it.
        QCOMPARE(field->text(), number);
        QCOMPARE(field->selectedText(), number);
    }
}

QTEST_MAIN(tst_DroppedReplies)
#include "tst_droppedreplies.moc"
