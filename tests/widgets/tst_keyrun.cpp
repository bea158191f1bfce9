// A run of keys from its keys' own times alone, no widget: its pace and what
// ended it at the very limits of a scanner's gaps, and a run kept by one
// owner that goes on, whole, with the next.

#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_KeyRun.h"

#include <QObject>
#include <QTest>
#include <numeric>

namespace {

// Keys typed as the guard hands them in: `keys` at the gaps before each
// (the first at 1000 ms), then a Return `returnGap` after the last.
// Returns whether the Return ended a run.
bool type(Varo_KeyRun &runs, const QString &keys, const QList<int> &gaps, int returnGap)
{
    ulong stamp = 1000;
    for (int i = 0; i < keys.size(); ++i) {
        stamp += i == 0 ? 0 : ulong(gaps.value(i - 1));
        if (runs.pausedBefore(stamp))
            runs.end();
        runs.paceOf(stamp);
        runs.add(keys.mid(i, 1), stamp, qint64(stamp), false, false);
    }
    const bool ended = runs.keyEnds(Qt::Key_Return, stamp + ulong(returnGap));
    runs.end();
    return ended;
}

} // namespace

class tst_KeyRun : public QObject
{
    Q_OBJECT

private slots:
    void paceAndEndFromKeyTimes_data();
    void paceAndEndFromKeyTimes();
    void typingGoesOnAcrossRunsToARealPause_data();
    void typingGoesOnAcrossRunsToARealPause();
    void keyAmongAScannersKeysCutsNothing_data();
    void keyAmongAScannersKeysCutsNothing();
    void keptRunGoesOnWholeWithTheNextOwner();
    void keptRunPausesAtTheSecondLookPastItsGap();
};

void tst_KeyRun::paceAndEndFromKeyTimes_data()
{
    using Varo_KeyGuard::kBurstGapMs;
    using Varo_KeyGuard::kRunGapMs;
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<int>("returnGap");
    QTest::addColumn<bool>("ended");   // the Return ended a run
    QTest::addColumn<QString>("text"); // the run it ended
    QTest::addColumn<bool>("scan");
    QTest::addColumn<bool>("burst");

    const int slow = kBurstGapMs + Varo_KeyRun::kStampLateMs + 1;
    const QList<int> scanner{kBurstGapMs, kBurstGapMs, kBurstGapMs, kBurstGapMs, kBurstGapMs};
    QTest::newRow("every gap a scanner's, the Return's too: a burst")
        << "SF7300" << scanner << kBurstGapMs << true << "SF7300" << true << true;
    QTest::newRow("one key a little slower: a scan, no burst")
        << "SF7300" << QList<int>{kBurstGapMs, kBurstGapMs, kBurstGapMs, kBurstGapMs, slow} << kBurstGapMs << true
        << "SF7300" << true << false;
    QTest::newRow("its Return a little slower: a scan, no burst")
        << "SF7300" << scanner << slow << true << "SF7300" << true << false;
    // The window system stamps a key as it reads it: late by a few ms under
    // load, one gap longer and the next shorter.
    QTest::newRow("a key stamped late, the next early: a burst")
        << "SF7300" << QList<int>{kBurstGapMs, kBurstGapMs + 4, kBurstGapMs - 4, kBurstGapMs, kBurstGapMs}
        << kBurstGapMs << true << "SF7300" << true << true;
    QTest::newRow("two fast keys: never a scan") << "A4" << QList<int>{10} << 10 << true << "A4" << false << false;
    QTest::newRow("a Return at the run's very gap ends it")
        << "123" << QList<int>{kRunGapMs, kRunGapMs} << kRunGapMs << true << "123" << true << false;
    QTest::newRow("a Return after a longer pause ends nothing")
        << "123" << QList<int>{20, 20} << kRunGapMs + 1 << false << "" << false << false;
    QTest::newRow("a pause cuts a stray off: the burst of six after it is the scan")
        << "XSF7300" << QList<int>{kRunGapMs + 1, 20, 20, 20, 20, 20} << 20 << true << "SF7300" << true << true;
    QTest::newRow("a pause at the run's very gap cuts nothing")
        << "XSF7" << QList<int>{kRunGapMs, 20, 20} << 20 << true << "XSF7" << true << false;
    // Fewer than six keys at a scanner's pace are a person's last keys
    // rolled, no burst, however long they paused before them.
    QTest::newRow("a person's last three keys rolled")
        << "1580" << QList<int>{220, 40, 45} << 55 << true << "580" << true << false;
    QTest::newRow("five fast keys after a person's key")
        << "1SF730" << QList<int>{kRunGapMs + 1, 20, 20, 20, 20} << 20 << true << "SF730" << true << false;
    QTest::newRow("three fast keys after a pause to read: no burst")
        << "1680" << QList<int>{1200, 62, 64} << 60 << true << "680" << true << false;
}

void tst_KeyRun::paceAndEndFromKeyTimes()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, gaps);
    QFETCH(int, returnGap);
    QFETCH(bool, ended);
    QFETCH(QString, text);
    QFETCH(bool, scan);
    QFETCH(bool, burst);

    Varo_KeyRun runs(nullptr);
    QCOMPARE(type(runs, keys, gaps, returnGap), ended);
    QCOMPARE(runs.ended().text, text);
    QCOMPARE(runs.ended().isScan(), scan);
    QCOMPARE(runs.ended().isBurst(), burst);
    QVERIFY(runs.going().length == 0);
    // Its Return is known as the latest one, however it ended.
    QVERIFY(runs.isLastReturn(Qt::Key_Return,
                              1000 + ulong(returnGap) + ulong(std::accumulate(gaps.begin(), gaps.end(), 0))));
}

void tst_KeyRun::typingGoesOnAcrossRunsToARealPause_data()
{
    using Varo_KeyGuard::kTypingPauseMs;
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<int>("returnGap");
    QTest::addColumn<QString>("run");    // the run the Return ended
    QTest::addColumn<QString>("typing"); // the person's typing it ended

    QTest::newRow("a hesitation before the last key: one typing")
        << "580" << QList<int>{110, 230} << 60 << "0" << "580";
    QTest::newRow("a hesitation before the last two keys: one typing")
        << "580" << QList<int>{260, 90} << 70 << "80" << "580";
    QTest::newRow("a pause just short of a real pause cuts no typing")
        << "580" << QList<int>{kTypingPauseMs - 1, 100} << 60 << "80" << "580";
    QTest::newRow("a pause of a second starts it afresh")
        << "580" << QList<int>{kTypingPauseMs, 100} << 60 << "80" << "80";
    QTest::newRow("a real pause starts it afresh") << "580" << QList<int>{kTypingPauseMs + 1, 100} << 60 << "80" << "80";
    QTest::newRow("a Return after a real pause ends none")
        << "580" << QList<int>{100, 100} << kTypingPauseMs + 1 << "" << "";
}

// A run ends at a scanner's gap, a person's typing only at a real pause or
// its Return: what people type while reading a label stays one.
void tst_KeyRun::typingGoesOnAcrossRunsToARealPause()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, gaps);
    QFETCH(int, returnGap);
    QFETCH(QString, run);
    QFETCH(QString, typing);

    Varo_KeyRun runs(nullptr);
    type(runs, keys, gaps, returnGap);
    QCOMPARE(runs.ended().text, run);
    QCOMPARE(runs.endedTyping().text, typing);
    QCOMPARE(runs.endedTyping().length, typing.size());
    QCOMPARE(runs.typing().length, 0);
}

void tst_KeyRun::keyAmongAScannersKeysCutsNothing_data()
{
    using Varo_KeyGuard::kBurstGapMs;
    QTest::addColumn<int>("gap");     // between the keys, the Return's too
    QTest::addColumn<int>("across");  // between the keys on either side of the cut
    QTest::addColumn<int>("keyAt");   // ms after the key before it; 0 a click, which has no time of its own
    QTest::addColumn<QString>("text"); // the run the Return ended

    QTest::newRow("Tab 20 ms into a scan at 46 ms a key: one run") << 46 << 46 << 20 << "ZT7300000005";
    QTest::newRow("a click, the next key at the scanner's gap: one run") << 46 << kBurstGapMs << 0 << "ZT7300000005";
    QTest::newRow("a click, the next key slower: two runs")
        << 46 << kBurstGapMs + Varo_KeyRun::kStampLateMs + 1 << 0 << "000005";
    QTest::newRow("a key slower than the scanner's gap: two runs") << 46 << 100 << kBurstGapMs + 1 << "000005";
    QTest::newRow("a person's keys cut by Tab: two runs") << 100 << 100 << 20 << "000005";
}

// A click or a key that types nothing ends the run only when it is a
// person's: during a scan it goes on if its next key comes at a scanner's
// pace after its last, whatever came between.
void tst_KeyRun::keyAmongAScannersKeysCutsNothing()
{
    QFETCH(int, gap);
    QFETCH(int, across);
    QFETCH(int, keyAt);
    QFETCH(QString, text);

    Varo_KeyRun runs(nullptr);
    const QString keys = QStringLiteral("ZT7300000005");
    ulong stamp = 1000;
    for (int i = 0; i < keys.size(); ++i) {
        if (i == 6 && !runs.cut(keyAt == 0 ? 0 : stamp + ulong(keyAt)))
            runs.end();
        stamp += i == 0 ? 0 : ulong(i == 6 ? across : gap);
        if (runs.pausedBefore(stamp))
            runs.end();
        runs.paceOf(stamp);
        runs.add(keys.mid(i, 1), stamp, qint64(stamp), false, false);
    }
    QVERIFY(runs.keyEnds(Qt::Key_Return, stamp + ulong(gap)));
    QCOMPARE(runs.ended().text, text);
}

// Two keys kept by one owner, the third by another: the first gives back
// what it kept, and the second keeps the run whole, its pace with it.
void tst_KeyRun::keptRunGoesOnWholeWithTheNextOwner()
{
    QStringList handedBack;
    Varo_KeyRun runs([&](Varo_KeyRun::Run &, const Varo_KeyRun::Place &left, const QString &start) {
        handedBack << QString::number(left.chars) + QLatin1Char(':') + start;
        return start;
    });
    QObject first;
    QObject second;
    ulong stamp = 1000;
    const auto key = [&](const QString &text, QObject *home) {
        runs.paceOf(stamp);
        runs.add(text, stamp, qint64(stamp), false, true);
        const QString start = runs.keptHere(home, text.size());
        stamp += 20;
        return start;
    };
    QCOMPARE(key("S", &first), QString());
    QCOMPARE(key("F", &first), QString());
    QCOMPARE(runs.keptBy(&first, nullptr), QStringLiteral("SF"));
    QCOMPARE(key("7", &second), QStringLiteral("SF"));
    QCOMPARE(handedBack, QStringList{QStringLiteral("2:SF")});
    QCOMPARE(runs.keptBy(&first, nullptr), QString());
    bool fast = false;
    QCOMPARE(runs.keptBy(&second, &fast), QStringLiteral("SF7"));
    QVERIFY(fast);

    // Handed on with a closing window, then let go of (handed out): the
    // owner keeps only what comes after.
    QObject third;
    runs.moved(&second, &third);
    QCOMPARE(runs.keptBy(&third, nullptr), QStringLiteral("SF7"));
    runs.moved(&third, nullptr);
    QCOMPARE(runs.keptBy(&third, nullptr), QString());
    QCOMPARE(key("8", &third), QString());
    QCOMPARE(runs.keptBy(&third, nullptr), QStringLiteral("8"));
}

// Keys that waited in the queue arrive late: the clock alone does not end
// the run, two looks past its gap with no key between do.
void tst_KeyRun::keptRunPausesAtTheSecondLookPastItsGap()
{
    using Varo_KeyGuard::kRunGapMs;
    Varo_KeyRun runs(nullptr);
    QObject home;
    runs.paceOf(1000);
    runs.add(QStringLiteral("S"), 1000, 1000, false, true);
    runs.keptHere(&home, 1);
    QVERIFY(!runs.lookedPaused(1000 + kRunGapMs));
    QVERIFY(!runs.lookedPaused(1000 + kRunGapMs + 1));
    QVERIFY(runs.goingOn());
    // A key that came from the queue meanwhile: the looks start again.
    runs.add(QStringLiteral("F"), 1010, 1000 + kRunGapMs + 2, false, true);
    runs.keptHere(&home, 1);
    QVERIFY(!runs.lookedPaused(1000 + 2 * kRunGapMs + 3));
    QCOMPARE(runs.keptBy(&home, nullptr), QStringLiteral("SF"));
    QVERIFY(runs.lookedPaused(1000 + 2 * kRunGapMs + 30));
    QVERIFY(!runs.goingOn());
    QCOMPARE(runs.keptBy(&home, nullptr), QString());
}

QTEST_MAIN(tst_KeyRun)
#include "tst_keyrun.moc"
