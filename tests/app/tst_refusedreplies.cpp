// A change the service refuses, whatever shape its "errors" takes (text, an
// object, a list of strings), at every window that sends one: the operator
// is told the service's own words, and nothing acts as if it had been done:
// no success words or tone, no print, no mark or count sent after it, and
// what the window shows (a batch list, ticked rows, an open check) stays. A
// refusal that says nothing of why (a bare "code" too) is told as of unknown
// outcome, naming the number it was for.

#include "lists/Varo_Dlg_Invoice.h"
#include "picking/Varo_Dlg_Pick_Confirm.h"
#include "platform/Varo_Process.h"
#include "printing/Varo_Dlg_Print.h"
#include "putaway/Varo_Dlg_Putaway_Detail.h"
#include "service/Varo_Session.h"
#include "service/records/OutboundHead.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/LocatorByTypeFindRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/OutboundInvoicingFindRequest.h"
#include "service/requests/OutboundPassPackRequest.h"
#include "service/requests/PassOutboundShipRequest.h"
#include "service/requests/PassOutboundWeightRequest.h"
#include "service/requests/PickingByNumbersConfirmRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "stations/Varo_Dlg_Pack.h"
#include "stations/Varo_Dlg_Scan_Detail.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/DocumentListFixtures.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/PrintCentreFixture.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/PutawayFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace varo::test;

namespace {

const QString kPrinter = QStringLiteral("拒绝测试打印机");
const QString kWords = QStringLiteral("库存不足,不能发货");
const QString kWaybill = QStringLiteral("ZT7300000001");
const QString kPickList = QStringLiteral("PK20261213001");
const QString kPutaway = QStringLiteral("PA20261213002");

// What each window sends and what only follows a change that was done.
struct Play
{
    QString method;        // the change the service refuses
    QString number;        // the one number it is for, if any
    QString doneWords;     // told only once it was done
    QStringList doneCalls; // sent only once it was done
};

Play playOf(const QString &station)
{
    const QString ship = PassOutboundShipRequest::methodName();
    const QString shipCount = NotShipCountOutboundRequest::methodName();
    if (station == QStringLiteral("出库"))
        return {ship, kWaybill, QString(), {shipCount}};
    if (station == QStringLiteral("出库, batch")) // the commit refreshes the count either way
        return {ship, kWaybill, QString(), {}};
    if (station == QStringLiteral("扫描's F5"))
        return {ScanPassBatchRequest::methodName(),
                kWaybill,
                QStringLiteral("出库单已打印完成"),
                {PrintOutboundHeadBatchRequest::methodName()}};
    if (station == QStringLiteral("确认拣货"))
        return {PickingByNumbersConfirmRequest::methodName(), kPickList, QStringLiteral("拣货单确认完成!"), {}};
    if (station == QStringLiteral("上架"))
        return {UpdatePutAwayDistBatchRequest::methodName(), kPutaway, QStringLiteral("上架成功！"), {}};
    if (station == QStringLiteral("打印发票"))
        return {PrintInvoicingBatchRequest::methodName(), kWaybill, QStringLiteral("发票已打印完成"), {}};
    if (station == QStringLiteral("称重"))
        return {PassOutboundWeightRequest::methodName(),
                kWaybill,
                QString(),
                {NotWeightCountOutboundRequest::methodName()}};
    if (station == QLatin1String("the print centre"))
        return {FreightOrderUseBoxBatchRequest::methodName(),
                QStringLiteral("WB-A"),
                QString(),
                {PrintFeightBatchRequest::methodName()}};
    return {OutboundPassPackRequest::methodName(), kWaybill, QString(), {NotPackCountOutboundRequest::methodName()}};
}

// Every lookup finds the waybill packed and weighed, not shipped.
void serveWaybill(StationFixture &fx, const char *numberKey, bool packed)
{
    fx.service.setHandler(FreightOrderFindRequest::methodName(), [numberKey, packed](const RouterCall &call) {
        FreightFlags flags;
        flags.packed = packed;
        flags.weighed = true;
        return RouterReply::result({freightOrderRecord(call.params.value(numberKey).toString(), 580, flags)});
    });
}

QPushButton *button(const QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class tst_RefusedReplies : public QObject
{
    Q_OBJECT

private slots:
    void refusalToldAndNothingDone_data();
    void refusalToldAndNothingDone();
};

void tst_RefusedReplies::refusalToldAndNothingDone_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("saysWhy");

    struct Shape
    {
        const char *name;
        QJsonObject reply;
        bool saysWhy;
    };
    const QList<Shape> shapes = {
        {"errors as text", QJsonObject{{"errors", kWords}, {"result", QJsonArray()}}, true},
        {"errors an object",
         QJsonObject{{"errors", QJsonObject{{"code", "E9"}, {"message", kWords}}}, {"result", QJsonArray()}}, true},
        {"errors a list of strings", QJsonObject{{"errors", QJsonArray{kWords}}}, true},
        {"errors an object without message", QJsonObject{{"errors", QJsonObject{{"code", "E9"}}}}, false},
        {"a bare code", QJsonObject{{"code", -1}}, false},
    };
    for (const char *station :
         {"出库", "出库, batch", "扫描's F5", "确认拣货", "上架", "打印发票", "称重", "the print centre", "打包"}) {
        for (const Shape &shape : shapes)
            QTest::addRow("%s, %s", station, shape.name) << QString::fromUtf8(station) << shape.reply << shape.saysWhy;
    }
}

void tst_RefusedReplies::refusalToldAndNothingDone()
{
    QFETCH(QString, station);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, saysWhy);
    const Play play = playOf(station);

    StationFixture fx;
    FakePrinter printers(kPrinter);
    QVERIFY(printers.isValid());
    fx.service.script(play.method, RouterReply::json(reply));
    int tonesBefore = 0;
    // What the window shows once told: empty when it stands as before.
    QString wrongly;

    if (station.startsWith(QStringLiteral("出库"))) {
        const bool batch = station.endsWith(QLatin1String("batch"));
        QVERIFY(setSendBatchCommit(batch));
        serveWaybill(fx, "freightOrderNumber", true);
        auto window = openStation<Varo_Dlg_Send>(QStringLiteral("5"));
        auto *list = window->findChild<BatchCommitWidget *>();
        typeScan(kWaybill);
        if (batch) {
            QCOMPARE(list->numberList(), QStringList{kWaybill});
            QTest::mouseClick(list->btn_commit, Qt::LeftButton);
        }
        QVERIFY(settledByNow(window.get()));
        const QString field = window->findChild<Varo_StationFrame *>()->scanField()->text();
        // A refused number is cleared for the rescan; one perhaps shipped stays named.
        if (batch && list->numberList() != QStringList{kWaybill})
            wrongly = QStringLiteral("the batch list holds ") + list->numberList().join(',');
        else if (!batch && field != (saysWhy ? QString() : kWaybill))
            wrongly = QStringLiteral("the field holds ") + field;
    } else if (station == QStringLiteral("扫描's F5")) {
        printConfig[PrintConfigKey::outboundOrder] = kPrinter;
        printConfig[PrintConfigKey::outboundOrderLabel] = kPrinter;
        fx.service.setReply(OutboundInvoicingFindRequest::methodName(), RouterReply::result({}));
        fx.service.setReply(CustomerSetFindRequest::methodName(), RouterReply::json({{"value", "true"}}));
        fx.service.setReply(PrintOutboundHeadBatchRequest::methodName(), acceptedReply());
        const QVector<OutboundHead> orders{
            OutboundHead(outboundOrder("OB-1", "CK20261213001", kWaybill, {outboundLine("L1", "6901234567892", 1)}))};
        auto check = openStation<Varo_Dlg_Scan_Detail>(kWaybill, orders);
        typeScan(QStringLiteral("6901234567892"));
        tonesBefore = fx.successTones(); // the count complete
        pressKey(Qt::Key_F5);
        QVERIFY(settledByNow(check.get()));
        if (check->result() == 1 || !check->isVisible())
            wrongly = QStringLiteral("the check closed as passed");
    } else if (station == QStringLiteral("确认拣货")) {
        QVERIFY(setPickBatchCommit(false));
        auto window = openStation<Varo_Dlg_Pick_Confirm>(QStringLiteral("1"));
        typeScan(kPickList);
        QVERIFY(settledByNow(window.get()));
    } else if (station == QStringLiteral("上架")) {
        Varo_Process::setExecutableDirectory(fx.workDir.path());
        fx.service.setReply(LocatorByTypeFindRequest::methodName(), RouterReply::result(standardLocators()));
        Varo_Dlg_Putaway_Detail detail(putawayOrder(kPutaway, {putawayLine("L1", "6901", 4, "A-01")}), nullptr);
        auto *tree = detail.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        QVERIFY(QTest::qWaitFor([&] { return tree->topLevelItemCount() == 1 && !PutawayDetailFixture::coverShown(); }));
        detail.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&detail));
        QWidget *line = tree->itemWidget(tree->topLevelItem(0), 6);
        line->findChild<QComboBox *>(QStringLiteral("combx_locate"))->setEditText(QStringLiteral("A-01"));
        line->findChild<QLineEdit *>(QStringLiteral("ledt_count"))->setText(QStringLiteral("4"));
        button(*line, "btn_add")->click();
        button(detail, "btn_confirm")->click();
        QTRY_VERIFY(!fx.messages().isEmpty());
        if (!detail.isVisible() || detail.result() == 1)
            wrongly = QStringLiteral("the distribution closed as put away");
        Varo_Process::setExecutableDirectory(QString());
    } else if (station == QStringLiteral("打印发票")) {
        loginAccount = QStringLiteral("zhang@1001");
        passport = Passport(QJsonObject{{"id", "S1"}, {"createdBy", "user-7"}});
        fx.service.setReply(OutboundInvoicingFindRequest::methodName(),
                            RouterReply::result({QJsonObject{{"id", "V1"},
                                                             {"invoiceType", "VAT"},
                                                             {"invoiceNumber", "INV-1"},
                                                             {"feightOrderNumber", kWaybill},
                                                             {"outboundNumber", "OB-1"}}},
                                                1));
        auto list = openList<Varo_Dlg_Invoice>();
        QTest::mouseClick(button(*list, "btn_search"), Qt::LeftButton);
        QTRY_COMPARE(listTree(*list)->topLevelItemCount(), 1);
        clickRows(*list, {0});
        QTest::mouseClick(button(*list, "btn_print"), Qt::LeftButton);
        QTRY_VERIFY(!fx.messages().isEmpty());
        if (checkedRows(*list) != QList<int>{0})
            wrongly = QStringLiteral("the ticked row was let go");
    } else if (station == QStringLiteral("称重")) {
        fx.service.setReply(CustomerSetFindRequest::methodName(),
                            RouterReply::result({QJsonObject{{"code", "weight"}, {"value", "50"}}}));
        fx.service.setReply(OutboundHeadFindRequest::methodName(), RouterReply::result({}));
        serveWaybill(fx, "number", true);
        auto window = openStation<Varo_Dlg_Weigh>(QStringLiteral("3"));
        typeScan(kWaybill);
        QTRY_COMPARE(QApplication::focusWidget(),
                     window->findChild<QLineEdit *>(QStringLiteral("ledt_package_weight")));
        typeScan(QStringLiteral("580"));
        QVERIFY(settledByNow(window.get()));
    } else if (station == QLatin1String("the print centre")) {
        printConfig =
            QJsonObject{{"freightOrder_config", QJsonObject{{"SF", kPrinter}}}, {"sf_config", sfWaybillTwoPart}};
        carrierList = {centreCarrier("SF", "SF", "JD")};
        fx.service.setReply(PrintFeightBatchRequest::methodName(), RouterReply::result({}));
        Varo_Dlg_Print centre;
        centre.fillFreightOrders({centreOrder("A", "SF", "ELECTRONIC")});
        if (centre.printFreightOrders())
            wrongly = QStringLiteral("the run went on");
        carrierList.clear();
    } else {
        QVERIFY(setPackBatchCommit(false));
        serveWaybill(fx, "freightOrderNumber", false);
        auto window = openStation<Varo_Dlg_Pack>(QStringLiteral("2"));
        typeScan(kWaybill);
        QVERIFY(settledByNow(window.get()));
    }

    // Told in the service's words, or as of unknown outcome naming its number.
    const QString told = saysWhy ? kWords : Varo_Call::unknownOutcomeText(play.number);
    const QStringList messages = fx.messages();
    QVERIFY2(std::any_of(messages.begin(), messages.end(), [&](const QString &text) { return text.contains(told); }),
             qPrintable(messages.join(" | ")));
    if (!play.doneWords.isEmpty())
        QVERIFY2(!messages.join('\n').contains(play.doneWords), qPrintable(messages.join(" | ")));
    QCOMPARE(fx.successTones(), tonesBefore);
    // Sent once, and nothing that follows a change that was done.
    QCOMPARE(fx.service.calls(play.method).size(), 1);
    const QStringList methods = fx.methods();
    const QStringList after = methods.mid(methods.indexOf(play.method) + 1);
    for (const QString &done : play.doneCalls)
        QVERIFY2(!after.contains(done), qPrintable(after.join(',')));
    QCOMPARE(printers.jobs(), QStringList());
    QVERIFY2(wrongly.isEmpty(), qPrintable(wrongly));
}

QTEST_MAIN(tst_RefusedReplies)
#include "tst_refusedreplies.moc"
