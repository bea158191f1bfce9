// Every station that looks a waybill up says the same thing when the service
// knows no waybill of that number: its own failure line, then
// "未找到物流单[number]"; the field is emptied for the next scan.

#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/FreightOrderFindRequest.h"
#include "stations/Varo_Dlg_Pack.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "tests/support/StationTestHelpers.h"

#include <QLineEdit>
#include <QtTest>

using namespace varo::test;

namespace {

const QString kFind = FreightOrderFindRequest::methodName();

template <class Station> std::unique_ptr<QDialog> open()
{
    return openStation<Station>(QStringLiteral("3"));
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
    QTest::addColumn<QString>("message");
    QTest::newRow("weighing") << "weigh" << "物流单查询失败!\n未找到物流单[SF404]";
    QTest::newRow("shipping") << "send" << "查询物流单[SF404]失败! \n未找到物流单[SF404]";
    QTest::newRow("packing") << "pack" << "查询物流单[SF404]失败! \n未找到物流单[SF404]";
}

void TestNoSuchWaybill::sameTextAtEveryStation()
{
    QFETCH(QString, station);
    QFETCH(QString, message);
    StationFixture fx;
    setSendBatchCommit(false);
    setPackBatchCommit(false);
    fx.service.setReply(kFind, RouterReply::result({}));
    fx.service.setReply(CustomerSetFindRequest::methodName(), RouterReply::result({}));

    std::unique_ptr<QDialog> dialog;
    if (station == QLatin1String("weigh"))
        dialog = open<Varo_Dlg_Weigh>();
    else if (station == QLatin1String("send"))
        dialog = open<Varo_Dlg_Send>();
    else
        dialog = open<Varo_Dlg_Pack>();
    fx.service.clearJournal();

    typeScan(QStringLiteral("SF404"));
    QTRY_COMPARE(fx.messages().size(), 1);
    QCOMPARE(fx.messages().first(), message);
    QCOMPARE(fx.methods(), QStringList{kFind});
    QTRY_VERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("ledt_freight_number"))->text().isEmpty());
}

QTEST_MAIN(TestNoSuchWaybill)
#include "tst_nosuchwaybill.moc"
