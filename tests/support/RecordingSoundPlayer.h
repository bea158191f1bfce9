#pragma once
// Stands in for the sound output while it lives and records what was asked for.

#include "widgets/Varo_SoundPlayer.h"

#include <QList>
#include <QUrl>

namespace varo::test {

class RecordingSoundPlayer : public Varo_SoundPlayer
{
public:
    RecordingSoundPlayer() { Varo_SoundPlayer::setInstance(this); }
    ~RecordingSoundPlayer() override { Varo_SoundPlayer::setInstance(nullptr); }

    void play(const QUrl &url, QObject *) override { played.append(url); }
    int errorTones() const { return played.count(Varo_SoundPlayer::soundUrl(Varo_SoundPlayer::Error)); }

    QList<QUrl> played;
};

} // namespace varo::test
