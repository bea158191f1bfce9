// The CaiNiao control wrapper against the recording stand-in control.

#include "printing/Varo_CaiNiaoPrint.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "service/records/Carrier.h"
#include "service/records/FreightOrder.h"

#include <QJsonArray>

#include <QtTest>
#include <functional>

using Drive = std::function<QVariant(Varo_CaiNiaoPrint &)>;
// Drive holds one call on the wrapper so a data row can name the method to exercise. methodCalls
// discards its return value, and the metatype declaration lets it be a data column.
Q_DECLARE_METATYPE(Drive)

class TestCaiNiaoPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void identityOnCreation();
    void identityUsesConfiguredAppKey();
    void absentControl();
    void methodCalls_data();
    void methodCalls();
    void oneProcessWideObject();
    void waybillSequence_data();
    void waybillSequence();
    void waybillWithoutCodeSendsNothing();
};

namespace {

FreightOrder sampleOrder()
{
    // carrierId c2 matches sampleCarriers. The address parts are the ones waybillSequence expects
    // joined, in order and with no separator, into the shipping and consignee addresses.
    return FreightOrder(QJsonObject{
        {"number", "7700123"},
        {"carrierId", "c2"},
        {"shipFromContactName", "仓库"},
        {"shipFromContactPhone", "0571-1"},
        {"shipFromCountryName", "中国"},
        {"shipFromProvinceName", "浙江省"},
        {"shipFromCityName", "杭州市"},
        {"shipFromDistrictName", "余杭区"},
        {"shipFromLocationAddress", "仓前街道1号"},
        {"paintMarker", "300-A1"},
        {"packCenterName", "杭州中心"},
        {"packCenterCode", "HZ01"},
        {"shipToContactName", "张三"},
        {"shipToContactPhone", "13800000000"},
        {"shipToCountryName", "中国"},
        {"shipToProvinceName", "上海"},
        {"shipToCityName", "上海市"},
        {"shipToDistrictName", "浦东新区"},
        {"shipToAddress", "世纪大道2号"},
        // no "shipToTownName": that part adds nothing
    });
}

QList<Carrier> sampleCarriers()
{
    // Two carriers share id c2. waybillSequence expects CP_CODE=HTKY, so the first match in list
    // order supplies the code.
    return {Carrier(QJsonObject{{"id", "c1"}, {"sysCarrier", QJsonObject{{"taobaoCode", "YTO"}}}}),
            Carrier(QJsonObject{{"id", "c2"}, {"sysCarrier", QJsonObject{{"taobaoCode", "HTKY"}}}}),
            Carrier(QJsonObject{{"id", "c2"}, {"sysCarrier", QJsonObject{{"taobaoCode", "SECOND"}}}})};
}

} // namespace

void TestCaiNiaoPrint::init()
{
    // With the class id in this variable, constructing the wrapper finds the control and records
    // its calls (absentControl shows the opposite case). The settings are emptied so an app key
    // inserted by one test cannot reach the next.
    qputenv("VARO_AX_CONTROLS", Varo_CaiNiaoPrint::classId.toLatin1());
    printConfig = QJsonObject();
}

void TestCaiNiaoPrint::cleanup()
{
    // Removes the variable so it does not outlive the test.
    qunsetenv("VARO_AX_CONTROLS");
}

void TestCaiNiaoPrint::identityOnCreation()
{
    // Construction alone must send exactly one call, the identity. With no caiNiaoAppKey in
    // printConfig, that call carries the default key and Seller_ID=0.
    Varo_CaiNiaoPrint control;
    QCOMPARE(control.control(), QString("{09896DB8-1189-44B5-BADC-D6DB5286AC57}"));
    QVERIFY(control.available());
    const QList<Varo_AxCall> calls = control.recordedCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].signature, QString("SET_PRINT_IDENTITY(QVariant)"));
    QCOMPARE(calls[0].arguments, QVariantList({"AppKey=6480517293&Seller_ID=0"}));
    // Reading the key adds nothing to the settings.
    QVERIFY(printConfig.isEmpty());
}

void TestCaiNiaoPrint::identityUsesConfiguredAppKey()
{
    printConfig.insert("caiNiaoAppKey", "1234567890");
    Varo_CaiNiaoPrint control;
    // A configured key replaces the default in the identity string. value(0) yields an empty call
    // with no arguments if nothing was recorded, so the comparison fails instead of crashing.
    QCOMPARE(control.recordedCalls().value(0).arguments, QVariantList({"AppKey=1234567890&Seller_ID=0"}));
}

void TestCaiNiaoPrint::absentControl()
{
    qunsetenv("VARO_AX_CONTROLS");
    // The constructor must emit a warning matching "not installed". Once the message is registered
    // as expected, it has to appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not installed"));
    Varo_CaiNiaoPrint control;
    QVERIFY(!control.available());
    // Without the control, each method returns an invalid QVariant and nothing is recorded.
    QVERIFY(!control.printInitA(1, 2, 3, 4, "job").isValid());
    QVERIFY(!control.print().isValid());
    QVERIFY(control.recordedCalls().isEmpty());
}

void TestCaiNiaoPrint::methodCalls_data()
{
    QTest::addColumn<Drive>("drive");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QVariantList>("arguments");

    // printInitA takes top, left, width, height but sends left first. Each number goes as an
    // integer with an "mm" suffix, so (3, 5, 100, 150) becomes "5mm", "3mm", "100mm", "150mm".
    QTest::newRow("printInitA: top, left, width, height, job")
        << Drive([](Varo_CaiNiaoPrint &c) { return c.printInitA(3, 5, 100, 150, "VARO_CAINIAO_PRINT"); })
        << "PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)"
        << QVariantList{"5mm", "3mm", "100mm", "150mm", "VARO_CAINIAO_PRINT"};
    // Negative and zero values pass through unchanged: a top of -2 becomes "-2mm" in second place.
    QTest::newRow("printInitA: negative and zero")
        << Drive([](Varo_CaiNiaoPrint &c) { return c.printInitA(-2, 0, 7, 80, "J"); })
        << "PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)"
        << QVariantList{"0mm", "-2mm", "7mm", "80mm", "J"};
    QTest::newRow("setPrinterIndexA") << Drive(
        [](Varo_CaiNiaoPrint &c) { return c.setPrinterIndexA(QString("快递单打印机")); })
                                      << "SET_PRINTER_INDEXA(QVariant)" << QVariantList{"快递单打印机"};
    QTest::newRow("setPrintMode") << Drive([](Varo_CaiNiaoPrint &c) {
        return c.setPrintMode("CAINIAOPRINT_MODE", QString("CP_CODE=HTKY"));
    }) << "SET_PRINT_MODE(QVariant, QVariant)"
                                  << QVariantList{"CAINIAOPRINT_MODE", "CP_CODE=HTKY"};
    QTest::newRow("setPrintContent") << Drive([](Varo_CaiNiaoPrint &c) {
        return c.setPrintContent(QString("ali_waybill_waybill_code"), QString("7001"));
    }) << "SET_PRINT_CONTENT(QVariant, QVariant)"
                                     << QVariantList{"ali_waybill_waybill_code", "7001"};
    QTest::newRow("setPrintStyleA") << Drive([](Varo_CaiNiaoPrint &c) {
        // The last style argument is sent as the integer 0, not as text.
        return c.setPrintStyleA(QString("ali_waybill_cp_logo_up"), "PreviewOnly", 0);
    }) << "SET_PRINT_STYLEA(QVariant, QVariant, QVariant)"
                                    << QVariantList{"ali_waybill_cp_logo_up", "PreviewOnly", 0};
    QTest::newRow("print") << Drive([](Varo_CaiNiaoPrint &c) { return c.print(); }) << "PRINT()" << QVariantList{};
}

void TestCaiNiaoPrint::methodCalls()
{
    QFETCH(Drive, drive);
    QFETCH(QString, signature);
    QFETCH(QVariantList, arguments);

    Varo_CaiNiaoPrint control;
    // Discards the identity call made on construction, so the driven call is the only entry left.
    control.clearRecordedCalls();
    drive(control);
    const QList<Varo_AxCall> calls = control.recordedCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].signature, signature);
    QCOMPARE(calls[0].arguments, arguments);
}

void TestCaiNiaoPrint::oneProcessWideObject()
{
    // Each call to instance() returns the same parentless object.
    Varo_CaiNiaoPrint *first = Varo_CaiNiaoPrint::instance();
    QCOMPARE(Varo_CaiNiaoPrint::instance(), first);
    QVERIFY(first->parent() == nullptr);
    // Still one recorded call after the second instance() call, so getting the object again does
    // not resend the identity.
    QCOMPARE(first->recordedCalls().size(), 1); // the identity, once
}

void TestCaiNiaoPrint::waybillSequence_data()
{
    QTest::addColumn<int>("editionNumber");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("logoStyles");

    // With no code passed, the CP code comes from the carrier whose id matches the order's
    // carrierId. A passed code overrides it. Edition 4 adds the two logo style calls before PRINT.
    QTest::newRow("code from the carrier list") << 1 << QString() << "CP_CODE=HTKY" << false;
    QTest::newRow("code given") << 2 << "ZTO"
                                << "CP_CODE=ZTO" << false;
    QTest::newRow("edition 4 hides the logos") << 4 << QString() << "CP_CODE=HTKY" << true;
}

void TestCaiNiaoPrint::waybillSequence()
{
    QFETCH(int, editionNumber);
    QFETCH(QString, code);
    QFETCH(QString, mode);
    QFETCH(bool, logoStyles);

    const int previousEdition = edition;
    // edition is process-wide state read by printWaybill, so it is set only around that call and
    // restored right after.
    edition = editionNumber;
    Varo_CaiNiaoPrint control;
    control.clearRecordedCalls();
    control.printWaybill(sampleOrder(), "快递单打印机", code, sampleCarriers());
    edition = previousEdition;

    // The whole sequence is compared, so the order matters: printer, mode, eleven content fields
    // in fixed order, optional styles, then PRINT.
    QList<QPair<QString, QVariantList>> expected = {
        {"SET_PRINTER_INDEXA(QVariant)", {"快递单打印机"}},
        {"SET_PRINT_MODE(QVariant, QVariant)", {"CAINIAOPRINT_MODE", mode}},
    };
    const QString content = "SET_PRINT_CONTENT(QVariant, QVariant)";
    const QList<QPair<QString, QString>> fields = {
        {"ali_waybill_product_type", "标准快递"},
        {"ali_waybill_waybill_code", "7700123"},
        {"ali_waybill_send_name", "仓库"},
        {"ali_waybill_send_phone", "0571-1"},
        {"ali_waybill_shipping_address", "中国浙江省杭州市余杭区仓前街道1号"},
        {"ali_waybill_short_address", "300-A1"},
        {"ali_waybill_package_center_name", "杭州中心"},
        {"ali_waybill_package_center_code", "HZ01"},
        {"ali_waybill_consignee_name", "张三"},
        {"ali_waybill_consignee_phone", "13800000000"},
        {"ali_waybill_consignee_address", "中国上海上海市浦东新区世纪大道2号"},
    };
    for (const auto &field : fields)
        expected.append({content, {field.first, field.second}});
    if (logoStyles) {
        expected.append(
            {"SET_PRINT_STYLEA(QVariant, QVariant, QVariant)", {"ali_waybill_cp_logo_up", "PreviewOnly", 0}});
        expected.append(
            {"SET_PRINT_STYLEA(QVariant, QVariant, QVariant)", {"ali_waybill_cp_logo_down", "PreviewOnly", 0}});
    }
    expected.append({"PRINT()", QVariantList()});

    QList<QPair<QString, QVariantList>> received;
    for (const Varo_AxCall &call : control.recordedCalls())
        received.append({call.signature, call.arguments});
    QCOMPARE(received, expected);
}

void TestCaiNiaoPrint::waybillWithoutCodeSendsNothing()
{
    Varo_CaiNiaoPrint control;
    control.clearRecordedCalls();
    FreightOrder unknownCarrier = sampleOrder();
    unknownCarrier.set("carrierId", "c9");
    control.printWaybill(unknownCarrier, "P", QString(), sampleCarriers());
    // A carrier without a marketplace code.
    control.printWaybill(sampleOrder(), "P", QString(), {Carrier(QJsonObject{{"id", "c2"}})});
    QVERIFY(control.recordedCalls().isEmpty());
}

QTEST_MAIN(TestCaiNiaoPrint)
#include "tst_cainiaoprint.moc"
