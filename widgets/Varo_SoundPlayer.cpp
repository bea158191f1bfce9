#include "widgets/Varo_SoundPlayer.h"

#include "widgets/Varo_WidgetResources.h"

#include <QCoreApplication>
#include <QList>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>

namespace {

int livePlayerCount = 0;
constexpr int kLongestSoundMs = 5000;

// Deleted from a zero timer of the application rather than deleteLater: the
// player may report its end from inside a nested event loop, and a timer
// fires at every loop level.
void dropLater(QObject *object)
{
    QPointer<QObject> guarded(object);
    QTimer::singleShot(0, qApp, [guarded] { delete guarded.data(); });
}

// One QMediaPlayer with its sound loaded, kept for the next time that sound
// plays: making a player and loading its sound sets up a GStreamer pipeline,
// which holds the GUI thread for a good part of a second — too long to spend
// as a station's work ends, while the operator scans on.
class PooledPlayer : public QObject
{
public:
    explicit PooledPlayer(const QUrl &url)
        : QObject(qApp)
        , m_url(url)
        , m_player(new QMediaPlayer(this))
    {
        // Ended, stopped or failed: the player is free again, or, failed,
        // made anew next time.
        connect(m_player, &QMediaPlayer::stateChanged, this, [this](QMediaPlayer::State state) {
            if (state == QMediaPlayer::StoppedState)
                release(false);
        });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                release(false);
            else if (status == QMediaPlayer::InvalidMedia)
                release(true);
        });
        connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this](QMediaPlayer::Error) {
            if (m_busy)
                qWarning("Sound not played (%s): %s", qUtf8Printable(m_player->errorString()),
                         qUtf8Printable(m_url.toString()));
            release(true);
        });
        if (m_player->isAvailable())
            m_player->setMedia(url);
    }
    ~PooledPlayer() override
    {
        if (m_busy)
            --livePlayerCount;
    }

    bool available() const { return m_player->isAvailable(); }
    bool freeFor(const QUrl &url) const { return !m_busy && !m_broken && url == m_url; }

    // The sound stops with `owner` (may be null).
    void play(QObject *owner)
    {
        m_busy = true;
        ++livePlayerCount;
        const int round = ++m_round;
        if (owner)
            m_ownerGone = connect(owner, &QObject::destroyed, this, [this] {
                m_player->stop();
                release(false);
            });
        if (m_player->position() != 0)
            m_player->setPosition(0);
        m_player->play();
        // A back end that neither plays nor reports a failure (no audio
        // device, a stalled pipeline) must not keep the player for ever; the
        // sounds last well under this.
        QTimer::singleShot(kLongestSoundMs, this, [this, round] {
            if (!m_busy || round != m_round)
                return;
            qWarning("Sound did not end in time, player released: %s", qUtf8Printable(m_url.toString()));
            release(true);
        });
    }

private:
    void release(bool broken)
    {
        if (broken && !m_broken) {
            m_broken = true;
            dropLater(this);
        }
        if (!m_busy)
            return;
        m_busy = false;
        --livePlayerCount;
        disconnect(m_ownerGone);
    }

    QUrl m_url;
    QMediaPlayer *m_player;
    QMetaObject::Connection m_ownerGone;
    bool m_busy = false;
    bool m_broken = false;
    int m_round = 0;
};

// Players made ahead and reused; one more for a sound that overlaps one
// still playing, so overlapping sounds do not cut each other off.
class MediaSoundPlayer : public Varo_SoundPlayer
{
public:
    void play(const QUrl &url, QObject *owner) override
    {
        PooledPlayer *player = freePlayer(url);
        if (!player) {
            // No media service on this machine: nothing would ever end the player.
            qWarning("Sound not played (no media service): %s", qUtf8Printable(url.toString()));
            return;
        }
        player->play(owner);
    }

    void prepare(const QUrl &url) override { freePlayer(url); }

private:
    PooledPlayer *freePlayer(const QUrl &url)
    {
        initWidgetResources();
        m_players.removeAll(nullptr);
        for (PooledPlayer *player : qAsConst(m_players))
            if (player->freeFor(url))
                return player;
        auto *player = new PooledPlayer(url);
        if (!player->available()) {
            delete player;
            return nullptr;
        }
        m_players.append(player);
        return player;
    }

    QList<QPointer<PooledPlayer>> m_players;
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

void Varo_SoundPlayer::prepare(const QUrl &) {}

void Varo_SoundPlayer::prepareSounds()
{
    instance()->prepare(soundUrl(Success));
    instance()->prepare(soundUrl(Error));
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
