#pragma once
// The one way the client plays its success and error sounds. The player is a
// seam: the program uses Qt Multimedia, tests install a stand-in that records
// what was asked for.

#include <QUrl>

class QObject;

class Varo_SoundPlayer
{
public:
    enum Sound { Success, Error };

    virtual ~Varo_SoundPlayer();

    // Starts the sound and returns at once. The player object made for it is
    // released when the sound ends or fails, or with `owner` (may be null).
    virtual void play(const QUrl &url, QObject *owner) = 0;

    static QUrl soundUrl(Sound sound);
    static void playSound(Sound sound, QObject *owner);

    // The installed player, else the Qt Multimedia one.
    static Varo_SoundPlayer *instance();
    // Not owned; null goes back to the Qt Multimedia player.
    static void setInstance(Varo_SoundPlayer *player);

    // Qt Multimedia players alive now: 0 once every sound has ended or failed.
    static int livePlayers();
};
