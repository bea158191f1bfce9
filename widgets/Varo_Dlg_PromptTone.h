#pragma once
// The success or error sound of a station, fired and forgotten: play returns
// at once and the player behind it goes away by itself when the sound ends
// or cannot be played, also when this object is deleted first (a pass step
// hands it to deleteLater right after play; a station may close while its
// last sound still plays). Several sounds may overlap, one player each.

#include <QObject>

class Varo_Dlg_PromptTone : public QObject
{
    Q_OBJECT

public:
    enum Kind { Success = 0, Error = 1 };

    explicit Varo_Dlg_PromptTone(QObject *parent = nullptr);
    ~Varo_Dlg_PromptTone() override;

    // 0 success, 1 error; any other value plays the error sound.
    void play(int kind);

    // One sound without keeping a tone object around.
    static void playOnce(int kind);
};
