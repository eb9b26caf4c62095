/*
 * Gives an object its own positional voice of a game sound and starts it.
 */
#include "gimmick/gimmick_base.h"

#include "audio/sound_manager.h"
#include "content/shared_data.h"

void PlayOwnSound(CObjectBase* owner, int id, int loop) {
    const GameSound* sound = FindGameSound(id);
    if (!sound) return;
    CSoundManager* sounds = CSoundManager::Instance();
    sounds->Load(1, id, owner, sound->fileName);
    const std::vector<SoundVoice>& voices = sounds->Voices();
    for (auto it = voices.rbegin(); it != voices.rend(); ++it) {  // the voice just added
        if (it->attachedObject != owner || it->sound->id != id) continue;
        // The position is applied before Play, so that the voice starts at its owner; an owner
        // that moves later is not followed here.
        it->sound->position = owner->position;
        it->sound->ApplyPosition();
        it->sound->Play(loop);
        return;
    }
}
