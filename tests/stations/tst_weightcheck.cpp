// Reading weights and the tolerance, and the tolerance check, at the edges
// where text, locale or size could give a wrong result.

#include "stations/Varo_WeightCheck.h"

#include <QLocale>
#include <QtTest>

#include <climits>

class TestWeightCheck : public QObject
{
    Q_OBJECT

private slots:
    void readsTexts_data();
    void readsTexts();
    void tolerance_data();
    void tolerance();
};

// Each text is read both as a weight and as a tolerance.
void TestWeightCheck::readsTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("weight");
    QTest::addColumn<int>("tolerance");

    // The tolerance drops the fraction: 400.9 gives 400.
    QTest::newRow("grams with decimals") << "400.9" << 400.9 << 400;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("decimal comma is not a number") << "400,9" << 0.0 << 0;
    QTest::newRow("group separator refused") << "1,000" << 0.0 << 0;
    QTest::newRow("letters") << "abc" << 0.0 << 0;
    QTest::newRow("negative tolerance kept") << "-5" << -5.0 << -5;
    // Out-of-range tolerances clamp to the int limits, while the weight keeps the value.
    QTest::newRow("beyond int") << "3000000000.5" << 3000000000.5 << INT_MAX;
    QTest::newRow("below int") << "-3000000000" << -3000000000.0 << INT_MIN;
    // Infinity gives weight 0 but tolerance INT_MAX; NaN gives 0 for both.
    QTest::newRow("not finite") << "inf" << 0.0 << INT_MAX;
    QTest::newRow("not a number") << "nan" << 0.0 << 0;
}

void TestWeightCheck::readsTexts()
{
    QFETCH(QString, text);
    QFETCH(double, weight);
    QFETCH(int, tolerance);
    // The workstation's own language must not change what a text means.
    const QLocale before;
    // The German locale uses a decimal comma, so reading "400.9" must not depend on the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(Varo_WeightCheck::weightFromText(text), weight);
    QCOMPARE(Varo_WeightCheck::toleranceFromText(text), tolerance);
    QLocale::setDefault(before);
}

void TestWeightCheck::tolerance_data()
{
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("standard");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("exceeds");

    // 400.9 − 350 = 50.9; a difference under the next whole gram does not exceed tolerance 50,
    // while 51 does.
    QTest::newRow("50.9 g heavier, tolerance 50") << 400.9 << 350.0 << 50 << false;
    QTest::newRow("50.9 g lighter, tolerance 50") << 299.1 << 350.0 << 50 << false;
    QTest::newRow("51 g heavier") << 401.0 << 350.0 << 50 << true;
    QTest::newRow("51 g lighter") << 299.0 << 350.0 << 50 << true;
    QTest::newRow("under a gram, tolerance 0") << 350.9 << 350.0 << 0 << false;
    QTest::newRow("a gram, tolerance 0") << 351.0 << 350.0 << 0 << true;
    // A 5e9 difference exceeds even INT_MAX (about 2.1e9), while 2e9 stays within it.
    QTest::newRow("difference beyond int, largest tolerance") << 5e9 << 0.0 << INT_MAX << true;
    QTest::newRow("within the largest tolerance") << 2e9 << 0.0 << INT_MAX << false;
    // A negative tolerance is exceeded even at zero difference.
    QTest::newRow("negative tolerance: always") << 350.0 << 350.0 << -1 << true;
}

void TestWeightCheck::tolerance()
{
    QFETCH(double, weight);
    QFETCH(double, standard);
    QFETCH(int, tolerance);
    QFETCH(bool, exceeds);
    QCOMPARE(Varo_WeightCheck::exceedsTolerance(weight, standard, tolerance), exceeds);
}

QTEST_MAIN(TestWeightCheck)
#include "tst_weightcheck.moc"
