// The station tones: play returns at once, the right sound is asked for, and
// no player is left behind once the sounds have ended, also when the tone
// object is deleted right after play.

#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_Dlg_PromptTone.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestPromptTone : public QObject
{
    Q_OBJECT

private slots:
    void kindsChooseTheirSound();
    void quickPlaysLeaveNoPlayerBehind();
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

QTEST_MAIN(TestPromptTone)
#include "tst_prompttone.moc"
