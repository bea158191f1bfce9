#include "widgets/Varo_SoundPlayer.h"

#include "widgets/Varo_WidgetResources.h"

#include <QMediaPlayer>

namespace {

int livePlayerCount = 0;

// One QMediaPlayer per sound, so overlapping sounds do not cut each other off.
class MediaSoundPlayer : public Varo_SoundPlayer
{
public:
    void play(const QUrl &url, QObject *owner) override
    {
        initWidgetResources();
        auto *player = new QMediaPlayer(owner);
        ++livePlayerCount;
        QObject::connect(player, &QObject::destroyed, [] { --livePlayerCount; });
        // Ended, stopped or failed: the player has nothing more to do.
        QObject::connect(player, &QMediaPlayer::stateChanged, player, [player](QMediaPlayer::State state) {
            if (state == QMediaPlayer::StoppedState)
                player->deleteLater();
        });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [player](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                                 player->deleteLater();
                         });
        QObject::connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), player,
                         [player](QMediaPlayer::Error) { player->deleteLater(); });
        if (!player->isAvailable()) {
            // No media service on this machine: nothing will ever end the player.
            qWarning("Sound not played (no media service): %s", qUtf8Printable(url.toString()));
            player->deleteLater();
            return;
        }
        player->setMedia(url);
        player->play();
    }
};

Varo_SoundPlayer *installedPlayer = nullptr;

}  // namespace

Varo_SoundPlayer::~Varo_SoundPlayer() = default;

QUrl Varo_SoundPlayer::soundUrl(Sound sound)
{
    return QUrl(sound == Success ? QStringLiteral("qrc:/music/Resources/Music/success.wav")
                                 : QStringLiteral("qrc:/music/Resources/Music/error.wav"));
}

void Varo_SoundPlayer::playSound(Sound sound, QObject *owner)
{
    instance()->play(soundUrl(sound), owner);
}

Varo_SoundPlayer *Varo_SoundPlayer::instance()
{
    static MediaSoundPlayer mediaPlayer;
    return installedPlayer ? installedPlayer : &mediaPlayer;
}

void Varo_SoundPlayer::setInstance(Varo_SoundPlayer *player)
{
    installedPlayer = player;
}

int Varo_SoundPlayer::livePlayers()
{
    return livePlayerCount;
}
