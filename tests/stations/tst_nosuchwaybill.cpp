// Every station that looks a waybill up says the same thing when the service
// knows no waybill of that number: its own failure line, then
// "未找到物流单[number]", with the error tone; the field is emptied for the
// next scan. A batch commit that meets such a number stops there and names
// it; the numbers not sent stay listed.

#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "service/requests/GetScanRequest.h"
#include "service/requests/OutboundHeadFindRequest.h"
#include "service/requests/ScanPassBatchRequest.h"
#include "stations/Varo_Dlg_Pack.h"
#include "stations/Varo_Dlg_Scan.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/OutboundFixtures.h"
#include "tests/support/StationTestHelpers.h"
#include "widgets/BatchCommitWidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace varo::test;

namespace {

const QString kFind = FreightOrderFindRequest::methodName();
const QString kOutbound = OutboundHeadFindRequest::methodName();
const QString kGetScan = GetScanRequest::methodName();
const QString kPass = ScanPassBatchRequest::methodName();
const QString kMissing = QStringLiteral("SF404");

template <class Station> std::unique_ptr<QDialog> open()
{
    return openStation<Station>(QStringLiteral("3"));
}

QLineEdit *numberField(const QDialog &station)
{
    for (QLineEdit *edit : station.findChildren<QLineEdit *>())
        if (edit->objectName().startsWith(QLatin1String("ledt_freight")))
            return edit;
    return nullptr;
}

// The numbers the service was asked about, in order.
QStringList askedNumbers(const TestRouterService &service)
{
    QStringList numbers;
    for (const RouterCall &call : service.journal())
        for (const char *key : {"number", "freightOrderNumber", "feightOrderNumber"})
            if (const QString number = call.params.value(QLatin1String(key)).toString(); !number.isEmpty())
                numbers.append(number);
    return numbers;
}

} // namespace

class TestNoSuchWaybill : public QObject
{
    Q_OBJECT

private slots:
    void sameTextAtEveryStation_data();
    void sameTextAtEveryStation();
};

void TestNoSuchWaybill::sameTextAtEveryStation_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QStringList>("numbers"); // scanned in order; more than one are a batch, then committed
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("methods"); // what the service received
    QTest::addColumn<QStringList>("asked");   // the numbers it was asked about
    QTest::addColumn<QStringList>("listed");  // left in the batch list

    const QStringList one{kMissing};
    QTest::newRow("weighing") << "weigh" << one << "物流单查询失败!\n未找到物流单[SF404]" << QStringList{kFind} << one
                              << QStringList{};
    QTest::newRow("shipping") << "send" << one << "查询物流单[SF404]失败! \n未找到物流单[SF404]"
                              << QStringList{kFind} << one << QStringList{};
    QTest::newRow("shipping by actual quantity")
        << "send actual" << one << "查询物流单[SF404]失败! \n未找到物流单[SF404]" << QStringList{kOutbound} << one
        << QStringList{};
    QTest::newRow("packing") << "pack" << one << "查询物流单[SF404]失败! \n未找到物流单[SF404]" << QStringList{kFind}
                             << one << QStringList{};
    QTest::newRow("scan with the item check") << "scan" << one << "查询[SF404]失败!\n未找到物流单[SF404]"
                                              << QStringList{kGetScan} << one << QStringList{};
    QTest::newRow("scan passing at once (扫描自动通过)")
        << "scan skip" << one << "查询[SF404]失败!\n未找到物流单[SF404]" << QStringList{kGetScan} << one
        << QStringList{};
    // SF401 passes and leaves the list; the commit stops at SF404 and says
    // so; SF405 was never sent and stays listed with it.
    QTest::newRow("scan batch commit, missing in the middle")
        << "scan batch" << QStringList{"SF401", kMissing, "SF405"} << "查询[SF404]失败!\n未找到物流单[SF404]"
        << QStringList{kGetScan, kPass, kGetScan} << QStringList{"SF401", kMissing}
        << QStringList{kMissing, "SF405"};
}

void TestNoSuchWaybill::sameTextAtEveryStation()
{
    QFETCH(QString, station);
    QFETCH(QStringList, numbers);
    QFETCH(QString, message);
    QFETCH(QStringList, methods);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, listed);
    StationFixture fx;
    setSendBatchCommit(false);
    setPackBatchCommit(false);
    setSkipScan(station == QLatin1String("scan skip"));
    setScanBatchCommit(station == QLatin1String("scan batch"));
    fx.service.setReply(kFind, RouterReply::result({}));
    fx.service.setReply(kOutbound, RouterReply::result({}));
    fx.service.setHandler(kGetScan, [](const RouterCall &call) {
        const QString number = call.params.value("feightOrderNumber").toString();
        return number == kMissing ? RouterReply::result({}) : scanReplyFor(number);
    });
    fx.service.setReply(kPass, acceptedReply());
    fx.service.setReply(CustomerSetFindRequest::methodName(), RouterReply::result({}));

    std::unique_ptr<QDialog> dialog;
    if (station == QLatin1String("weigh"))
        dialog = open<Varo_Dlg_Weigh>();
    else if (station.startsWith(QLatin1String("send")))
        dialog = open<Varo_Dlg_Send>();
    else if (station == QLatin1String("pack"))
        dialog = open<Varo_Dlg_Pack>();
    else
        dialog = open<Varo_Dlg_Scan>();
    if (station == QLatin1String("send actual")) {
        auto *actual = dialog->findChild<QPushButton *>(QStringLiteral("btn_is_actualOutbound"));
        QTest::mouseClick(actual, Qt::LeftButton);
        QVERIFY(actual->isChecked());
    }
    fx.service.clearJournal();

    for (const QString &number : numbers)
        typeScan(number);
    auto *list = dialog->findChild<BatchCommitWidget *>();
    if (numbers.size() > 1) {
        QCOMPARE(list->numberList(), numbers);
        QTest::mouseClick(list->btn_commit, Qt::LeftButton);
    }
    QTRY_COMPARE(fx.messages().size(), 1);
    QCOMPARE(fx.messages().first(), message);
    QCOMPARE(fx.errorTones(), 1);
    QCOMPARE(fx.successTones(), methods.count(kPass)); // one per number passed
    QCOMPARE(fx.methods(), methods);
    QCOMPARE(askedNumbers(fx.service), asked);
    QTRY_VERIFY(numberField(*dialog)->text().isEmpty());
    QCOMPARE(list ? list->numberList() : QStringList(), listed);
}

QTEST_MAIN(TestNoSuchWaybill)
#include "tst_nosuchwaybill.moc"
