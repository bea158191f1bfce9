// The waybill run on a workstation without the CaiNiao control (a process of
// its own: the control object, once made, stays as it is for the process).

#include "printing/Varo_Dlg_Print.h"

#include "printing/Varo_CaiNiaoPrint.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "tests/support/PrintCentreFixture.h"

#include <QtTest>

using namespace varo::test;

namespace {

// Checks that a waybill run stops at the first row built with centreOrder's fourth argument true,
// in a process where VARO_AX_CONTROLS is cleared. init builds a fresh fixture, print configuration
// and carrier list before each data row, and cleanup drops them. The data function runs the same
// rows with and without an SF row A in front. The test checks the single message shown, that only
// rows before the stop were reported and printed, and that the Varo_CaiNiaoPrint singleton
// recorded no calls.
const QString kUseBox = FreightOrderUseBoxBatchRequest::methodName();
const QString kReport = PrintFeightBatchRequest::methodName();
const QString kPrinter = QStringLiteral("面单机");

} // namespace

class TestDlgPrintNoCaiNiao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stopsAtTheCaiNiaoRow_data();
    void stopsAtTheCaiNiaoRow();

private:
    std::unique_ptr<PrintCentreFixture> fx;
};

void TestDlgPrintNoCaiNiao::init()
{
    // This is cleared before anything in this process first uses Varo_CaiNiaoPrint::instance(), so
    // that object is made without controls.
    qunsetenv("VARO_AX_CONTROLS");
    fx = std::make_unique<PrintCentreFixture>(QStringList{kPrinter});
    printConfig = QJsonObject{{"freightOrder_config", QJsonObject{{"SF", kPrinter}, {"YTO", kPrinter}}},
                              {"sf_config", sfWaybillTwoPart}};
    carrierList = {centreCarrier("SF", "SF"), centreCarrier("YTO", "YTO")};
    // Both replies are fixed for every call, so row A, when present, prints and is reported
    // without trouble, and the wave wall refuses nothing.
    fx->service.setReply(kReport, RouterReply::result({}));
    fx->service.setReply(kUseBox, RouterReply::json({}));
}

void TestDlgPrintNoCaiNiao::cleanup()
{
    fx.reset();
    // carrierList is shared state outside the fixture, so it is emptied here, after the fixture is
    // gone.
    carrierList.clear();
}

void TestDlgPrintNoCaiNiao::stopsAtTheCaiNiaoRow_data()
{
    QTest::addColumn<bool>("rowBefore");
    QTest::newRow("CaiNiao row alone") << false;
    QTest::newRow("second of three rows") << true;
}

void TestDlgPrintNoCaiNiao::stopsAtTheCaiNiaoRow()
{
    QFETCH(bool, rowBefore);
    QVector<FreightOrder> rows{centreOrder("B", "YTO", "ELECTRONIC", true), centreOrder("C", "SF", "ELECTRONIC")};
    if (rowBefore)
        rows.prepend(centreOrder("A", "SF", "ELECTRONIC"));

    Varo_Dlg_Print dialog;
    dialog.fillFreightOrders(rows);
    QVERIFY(!dialog.printFreightOrders());

    // No question follows the message; the rows after the CaiNiao row are untouched.
    QCOMPARE(fx->messages(), QStringList({"菜鸟组件异常，请检查组件是否安装。"}));
    const QList<RouterCall> reports = fx->service.calls(kReport);
    // With rowBefore, only A is reported; B stops the run, so C never reaches the report call.
    QCOMPARE(reports.size(), rowBefore ? 1 : 0);
    if (rowBefore)
        QCOMPARE(reports.first().params.value("prints").toArray().first().toObject().value("id").toString(),
                 QString("A"));
    QCOMPARE(fx->printers.jobs().size(), rowBefore ? 1 : 0);
    QVERIFY(Varo_CaiNiaoPrint::instance()->recordedCalls().isEmpty());
}

QTEST_MAIN(TestDlgPrintNoCaiNiao)
#include "tst_dlg_print_nocainiao.moc"
