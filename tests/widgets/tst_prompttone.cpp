// The station tones: play returns at once, the right sound is asked for, and
// no player is left behind once the sounds have ended, also when the tone
// object is deleted right after play; once more with the machine's own Qt
// Multimedia back end where it can decode the sounds.

#include "tests/support/LogCapture.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_Dlg_PromptTone.h"
#include "widgets/Varo_SoundPlayer.h"
#include "widgets/Varo_WidgetResources.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QTimer>
#include <QtTest>

class TestPromptTone : public QObject
{
    Q_OBJECT

private slots:
    void kindsChooseTheirSound();
    void quickPlaysLeaveNoPlayerBehind();
    void realBackEndPlaysToTheEndAndReleases();
};

void TestPromptTone::kindsChooseTheirSound()
{
    varo::test::RecordingSoundPlayer sounds;
    QObject station;
    (new Varo_Dlg_PromptTone(&station))->play(Varo_Dlg_PromptTone::Success);
    auto *passStep = new Varo_Dlg_PromptTone;
    passStep->play(Varo_Dlg_PromptTone::Error);
    passStep->deleteLater();
    QCOMPARE(sounds.played, (QList<QUrl>{QUrl("qrc:/music/Resources/Music/success.wav"),
                                         QUrl("qrc:/music/Resources/Music/error.wav")}));
}

// A stand-in back end that keeps one player object per sound, owned as the
// real one is, and ends each sound a little later as a real sound ends.
class EndingSoundPlayer : public Varo_SoundPlayer
{
public:
    EndingSoundPlayer() { Varo_SoundPlayer::setInstance(this); }
    ~EndingSoundPlayer() override { Varo_SoundPlayer::setInstance(nullptr); }

    void play(const QUrl &, QObject *owner) override
    {
        auto *player = new QObject(owner);
        ++alive;
        QObject::connect(player, &QObject::destroyed, [this] {
            --alive;
            ++ended;
        });
        QTimer::singleShot(150, player, [player] { player->deleteLater(); });
    }

    int alive = 0;
    int ended = 0;
};

// Two quick plays, the first tone deleted right after play as the pass step
// does: both sounds play to their end, and no player is left afterwards.
void TestPromptTone::quickPlaysLeaveNoPlayerBehind()
{
    EndingSoundPlayer backEnd;
    QElapsedTimer clock;
    clock.start();
    auto *first = new Varo_Dlg_PromptTone;
    first->play(Varo_Dlg_PromptTone::Success);
    delete first;
    {
        QObject station;
        (new Varo_Dlg_PromptTone(&station))->play(Varo_Dlg_PromptTone::Success);
    }                               // the station closes while its sound still plays
    QVERIFY(clock.elapsed() < 100); // play did not wait for the sound
    QCOMPARE(backEnd.alive, 2);     // neither sound was cut short
    QTRY_COMPARE(backEnd.alive, 0);
    QCOMPARE(backEnd.ended, 2);
}

// Why Qt Multimedia on this machine cannot play the success sound, asked of
// a plain player; empty when it plays it to the end.
QString backEndCannotPlay()
{
    initWidgetResources();
    QMediaPlayer probe;
    if (!probe.isAvailable())
        return QStringLiteral("Qt Multimedia has no media service");
    QString failure;
    QObject::connect(&probe, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error),
                     [&](QMediaPlayer::Error) { failure = probe.errorString(); });
    probe.setMedia(Varo_SoundPlayer::soundUrl(Varo_SoundPlayer::Success));
    probe.play();
    const bool ended = QTest::qWaitFor(
        [&] { return !failure.isEmpty() || probe.mediaStatus() == QMediaPlayer::EndOfMedia; }, 10000);
    if (!failure.isEmpty())
        return failure + QStringLiteral(" (GStreamer's WAV parser is in gstreamer1.0-plugins-good)");
    return ended ? QString() : QStringLiteral("the sound did not end within 10 s");
}

// The same road with Qt Multimedia itself: both sounds start, neither blocks
// play, both end without a failure, and the seam's count of sounding
// players comes back to 0. The players are kept and used again: a second
// round, made ready ahead as a station does, plays to its end as well, the
// success sound twice at once among it.
void TestPromptTone::realBackEndPlaysToTheEndAndReleases()
{
    const QString cannotPlay = backEndCannotPlay();
    if (!cannotPlay.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the real sound back end cannot play here: ") + cannotPlay));
    varo::test::LogCapture log;
    QCOMPARE(Varo_SoundPlayer::livePlayers(), 0);
    auto *first = new Varo_Dlg_PromptTone;
    first->play(Varo_Dlg_PromptTone::Success);
    first->deleteLater();
    QObject station;
    (new Varo_Dlg_PromptTone(&station))->play(Varo_Dlg_PromptTone::Error);
    QCOMPARE(Varo_SoundPlayer::livePlayers(), 2); // play came back before the sounds ended
    QVERIFY2(QTest::qWaitFor([] { return Varo_SoundPlayer::livePlayers() == 0; }, 10000),
             qPrintable(log.warnings().join('\n')));

    Varo_SoundPlayer::prepareSounds();
    for (auto kind : {Varo_Dlg_PromptTone::Success, Varo_Dlg_PromptTone::Success, Varo_Dlg_PromptTone::Error})
        (new Varo_Dlg_PromptTone(&station))->play(kind);
    QCOMPARE(Varo_SoundPlayer::livePlayers(), 3);
    QVERIFY2(QTest::qWaitFor([] { return Varo_SoundPlayer::livePlayers() == 0; }, 10000),
             qPrintable(log.warnings().join('\n')));
    QVERIFY2(log.warningsWith({QStringLiteral("Sound")}).isEmpty(), qPrintable(log.warnings().join('\n')));
}

QTEST_MAIN(TestPromptTone)
#include "tst_prompttone.moc"
