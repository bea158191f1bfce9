#include "widgets/Varo_SoundPlayer.h"

#include "widgets/Varo_WidgetResources.h"

#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>

namespace {

int livePlayerCount = 0;
constexpr int kLongestSoundMs = 5000;

// Counts one player from its sound's start until the player is deleted, by
// whoever deletes it. A child of the player rather than a connection to its
// destroyed signal: ~QMediaPlayer drops the player's connections before
// QObject's destructor would emit it, but it still deletes the children.
class LivePlayerTicket : public QObject
{
public:
    explicit LivePlayerTicket(QObject *player)
        : QObject(player)
    {
        ++livePlayerCount;
    }
    ~LivePlayerTicket() override { --livePlayerCount; }
};

// Released from a zero timer of the application rather than deleteLater: the
// player may report its end from inside a nested event loop, and a timer
// fires at every loop level.
void releasePlayer(QMediaPlayer *player)
{
    QPointer<QMediaPlayer> guarded(player);
    QTimer::singleShot(0, qApp, [guarded] { delete guarded.data(); });
}

// One QMediaPlayer per sound, so overlapping sounds do not cut each other off.
class MediaSoundPlayer : public Varo_SoundPlayer
{
public:
    void play(const QUrl &url, QObject *owner) override
    {
        initWidgetResources();
        auto *player = new QMediaPlayer(owner);
        new LivePlayerTicket(player);
        // Ended, stopped or failed: the player has nothing more to do.
        QObject::connect(player, &QMediaPlayer::stateChanged, player, [player](QMediaPlayer::State state) {
            if (state == QMediaPlayer::StoppedState)
                releasePlayer(player);
        });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                releasePlayer(player);
        });
        QObject::connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), player,
                         [player, url](QMediaPlayer::Error) {
                             qWarning("Sound not played (%s): %s", qUtf8Printable(player->errorString()),
                                      qUtf8Printable(url.toString()));
                             releasePlayer(player);
                         });
        if (!player->isAvailable()) {
            // No media service on this machine: nothing will ever end the player.
            qWarning("Sound not played (no media service): %s", qUtf8Printable(url.toString()));
            releasePlayer(player);
            return;
        }
        player->setMedia(url);
        player->play();
        // A back end that neither plays nor reports a failure (no audio
        // device, a stalled pipeline) must not keep the player for ever; the
        // sounds last well under this.
        QTimer::singleShot(kLongestSoundMs, qApp, [guarded = QPointer<QMediaPlayer>(player), url] {
            if (!guarded)
                return;
            QMediaPlayer *player = guarded.data();
            qWarning("Sound did not end in time, player released: %s", qUtf8Printable(url.toString()));
            releasePlayer(player);
        });
    }
};

Varo_SoundPlayer *installedPlayer = nullptr;

} // namespace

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
