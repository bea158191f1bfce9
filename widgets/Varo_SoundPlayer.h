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

    // Starts the sound and returns at once. It stops with `owner` (may be
    // null); the player it used is free again once it ends, fails or stops.
    virtual void play(const QUrl &url, QObject *owner) = 0;
    // Makes a player for the sound ahead, so that playing it later is quick.
    virtual void prepare(const QUrl &url);

    static QUrl soundUrl(Sound sound);
    static void playSound(Sound sound, QObject *owner);
    // Both sounds ready to play (a window that plays them, as it opens).
    static void prepareSounds();

    // The installed player, else the Qt Multimedia one.
    static Varo_SoundPlayer *instance();
    // Not owned; null goes back to the Qt Multimedia player.
    static void setInstance(Varo_SoundPlayer *player);

    // Qt Multimedia players sounding now: 0 once every sound has ended, failed or stopped.
    static int livePlayers();
};
