// The ActiveX host stand-in: installed controls come from the environment,
// calls are recorded up to the first invalid argument.

#include "platform/Varo_AxWidget.h"

#include <QtTest>

// Each slot sets VARO_AX_CONTROLS before it constructs a Varo_AxWidget, so every host sees that
// slot's control list.
class TestAxWidget : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every slot, so a control list set by one test never reaches the next.
    void cleanup() { qunsetenv("VARO_AX_CONTROLS"); }
    void notInstalledHostsNothing();
    void installedControlRecordsCalls();
};

void TestAxWidget::notInstalledHostsNothing()
{
    // Only the 1111… control is listed, which makes the 2222… control requested below uninstalled.
    qputenv("VARO_AX_CONTROLS", "{11111111-0000-0000-0000-000000000000}");
    Varo_AxWidget host;
    // Registers the warning that setControl is expected to emit, so QtTest matches it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not installed"));
    QVERIFY(!host.setControl("{22222222-0000-0000-0000-000000000000}"));
    QVERIFY(host.isNull());
    QVERIFY(!host.queryInterface("{33333333-0000-0000-0000-000000000000}"));
    QVERIFY(!host.dynamicCall("PRINT()").isValid());
    // A host with no control records nothing, including the calls that failed.
    QVERIFY(host.recordedCalls().isEmpty());
}

void TestAxWidget::installedControlRecordsCalls()
{
    // Entries are split on ';' with spaces around them and differ in case, so the lower-case
    // request for bbbb… must still match.
    qputenv("VARO_AX_CONTROLS", " {aaaaaaaa-0000-0000-0000-000000000000} ; {BBBBBBBB-0000-0000-0000-000000000000}");
    Varo_AxWidget host;
    QVERIFY(host.setControl("{bbbbbbbb-0000-0000-0000-000000000000}"));
    QVERIFY(!host.isNull());
    QVERIFY(host.queryInterface("{33333333-0000-0000-0000-000000000000}"));

    QVERIFY(host.dynamicCall("A(QVariant, QVariant)", "x", 2).isValid());
    // The invalid QVariant in second place ends the recording, so "z" after it is dropped.
    host.dynamicCall("B(QVariant, QVariant, QVariant)", "x", QVariant(), "z");
    host.dynamicCall("C()");
    // All eight values are recorded although the signature names one.
    host.dynamicCall("D(QVariant)", 1, 2, 3, 4, 5, 6, 7, 8);
    const QList<Varo_AxCall> calls = host.recordedCalls();
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0].signature, QString("A(QVariant, QVariant)"));
    QCOMPARE(calls[0].arguments, QVariantList({"x", 2}));
    QCOMPARE(calls[1].arguments, QVariantList({"x"}));
    QCOMPARE(calls[2].arguments, QVariantList());
    QCOMPARE(calls[3].arguments, QVariantList({1, 2, 3, 4, 5, 6, 7, 8}));

    host.clearRecordedCalls();
    QVERIFY(host.recordedCalls().isEmpty());
}

QTEST_MAIN(TestAxWidget)
#include "tst_axwidget.moc"
