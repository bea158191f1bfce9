// The station tones: play returns at once, the right sound is asked for, and
// no player is left behind once the sounds have ended or failed, also when
// the tone object is deleted right after play.

#include "tests/support/RecordingSoundPlayer.h"
#include "widgets/Varo_Dlg_PromptTone.h"
#include "widgets/Varo_SoundPlayer.h"

#include <QElapsedTimer>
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

// The Qt Multimedia back end: whether this machine plays the sounds or
// cannot, each player goes when its sound ends or fails.
void TestPromptTone::quickPlaysLeaveNoPlayerBehind()
{
    QCOMPARE(Varo_SoundPlayer::livePlayers(), 0);
    QElapsedTimer clock;
    clock.start();
    {
        auto *first = new Varo_Dlg_PromptTone;
        first->play(Varo_Dlg_PromptTone::Success);
        first->deleteLater();  // as the pass step does, long before the sound ends
        QObject station;
        (new Varo_Dlg_PromptTone(&station))->play(Varo_Dlg_PromptTone::Success);
    }
    // Play did not wait for the sounds (each lasts a few hundred ms).
    QVERIFY(clock.elapsed() < 200);
    // A back end that cannot play them gives up within its own limit (5 s);
    // tearing down a stalled media pipeline may take long on some machines.
    QTRY_COMPARE_WITH_TIMEOUT(Varo_SoundPlayer::livePlayers(), 0, 90000);
}

QTEST_MAIN(TestPromptTone)
#include "tst_prompttone.moc"
