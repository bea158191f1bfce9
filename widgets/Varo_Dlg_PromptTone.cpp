#include "widgets/Varo_Dlg_PromptTone.h"

#include "widgets/Varo_SoundPlayer.h"

Varo_Dlg_PromptTone::Varo_Dlg_PromptTone(QObject *parent)
    : QObject(parent)
{}

Varo_Dlg_PromptTone::~Varo_Dlg_PromptTone() = default;

void Varo_Dlg_PromptTone::play(int kind)
{
    playOnce(kind);
}

void Varo_Dlg_PromptTone::playOnce(int kind)
{
    // No owner: the player's life hangs on its own sound, not on this object.
    Varo_SoundPlayer::playSound(kind == Success ? Varo_SoundPlayer::Success : Varo_SoundPlayer::Error, nullptr);
}
