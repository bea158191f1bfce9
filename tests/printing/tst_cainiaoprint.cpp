// The CaiNiao control wrapper against the recording stand-in control.

#include "printing/Varo_CaiNiaoPrint.h"
#include "printing/Varo_PrintConfig.h"

#include <QtTest>
#include <functional>

using Drive = std::function<QVariant(Varo_CaiNiaoPrint &)>;
Q_DECLARE_METATYPE(Drive)

class TestCaiNiaoPrint : public QObject {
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
};

void TestCaiNiaoPrint::init()
{
    qputenv("VARO_AX_CONTROLS", Varo_CaiNiaoPrint::classId.toLatin1());
    printConfig = QJsonObject();
}

void TestCaiNiaoPrint::cleanup() { qunsetenv("VARO_AX_CONTROLS"); }

void TestCaiNiaoPrint::identityOnCreation()
{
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
    QCOMPARE(control.recordedCalls().value(0).arguments, QVariantList({"AppKey=1234567890&Seller_ID=0"}));
}

void TestCaiNiaoPrint::absentControl()
{
    qunsetenv("VARO_AX_CONTROLS");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not installed"));
    Varo_CaiNiaoPrint control;
    QVERIFY(!control.available());
    QVERIFY(!control.printInitA(1, 2, 3, 4, "job").isValid());
    QVERIFY(!control.print().isValid());
    QVERIFY(control.recordedCalls().isEmpty());
}

void TestCaiNiaoPrint::methodCalls_data()
{
    QTest::addColumn<Drive>("drive");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QVariantList>("arguments");

    QTest::newRow("printInitA: top, left, width, height, job")
        << Drive([](Varo_CaiNiaoPrint &c) { return c.printInitA(3, 5, 100, 150, "VARO_CAINIAO_PRINT"); })
        << "PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)"
        << QVariantList{"5mm", "3mm", "100mm", "150mm", "VARO_CAINIAO_PRINT"};
    QTest::newRow("printInitA: negative and zero")
        << Drive([](Varo_CaiNiaoPrint &c) { return c.printInitA(-2, 0, 7, 80, "J"); })
        << "PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)"
        << QVariantList{"0mm", "-2mm", "7mm", "80mm", "J"};
    QTest::newRow("setPrinterIndexA")
        << Drive([](Varo_CaiNiaoPrint &c) { return c.setPrinterIndexA(QString("快递单打印机")); })
        << "SET_PRINTER_INDEXA(QVariant)" << QVariantList{"快递单打印机"};
    QTest::newRow("setPrintMode")
        << Drive([](Varo_CaiNiaoPrint &c) { return c.setPrintMode("CAINIAOPRINT_MODE", QString("CP_CODE=HTKY")); })
        << "SET_PRINT_MODE(QVariant, QVariant)" << QVariantList{"CAINIAOPRINT_MODE", "CP_CODE=HTKY"};
    QTest::newRow("setPrintContent")
        << Drive([](Varo_CaiNiaoPrint &c) {
               return c.setPrintContent(QString("ali_waybill_waybill_code"), QString("7001"));
           })
        << "SET_PRINT_CONTENT(QVariant, QVariant)" << QVariantList{"ali_waybill_waybill_code", "7001"};
    QTest::newRow("setPrintStyleA")
        << Drive([](Varo_CaiNiaoPrint &c) {
               return c.setPrintStyleA(QString("ali_waybill_cp_logo_up"), "PreviewOnly", 0);
           })
        << "SET_PRINT_STYLEA(QVariant, QVariant, QVariant)"
        << QVariantList{"ali_waybill_cp_logo_up", "PreviewOnly", 0};
    QTest::newRow("print") << Drive([](Varo_CaiNiaoPrint &c) { return c.print(); }) << "PRINT()" << QVariantList{};
}

void TestCaiNiaoPrint::methodCalls()
{
    QFETCH(Drive, drive);
    QFETCH(QString, signature);
    QFETCH(QVariantList, arguments);

    Varo_CaiNiaoPrint control;
    control.clearRecordedCalls();
    drive(control);
    const QList<Varo_AxCall> calls = control.recordedCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].signature, signature);
    QCOMPARE(calls[0].arguments, arguments);
}

void TestCaiNiaoPrint::oneProcessWideObject()
{
    Varo_CaiNiaoPrint *first = Varo_CaiNiaoPrint::instance();
    QCOMPARE(Varo_CaiNiaoPrint::instance(), first);
    QVERIFY(first->parent() == nullptr);
    QCOMPARE(first->recordedCalls().size(), 1); // the identity, once
}

QTEST_MAIN(TestCaiNiaoPrint)
#include "tst_cainiaoprint.moc"
