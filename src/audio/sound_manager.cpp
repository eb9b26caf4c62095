/*
 * Keeps one loaded sound for each wave file and plays it through voices, each of which can be tied
 * to an object it follows. Load fills the store and adds a voice, Play and Stop find voices by id,
 * and Update moves the listener and the voices once their objects have moved. The device belongs
 * to the caller and has to be given to Init before Load, since a sound loaded without one gets no
 * buffer. With no device or an unusable file the calls still work and simply make no sound.
 */
#include "audio/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/wave_file.h"
#include "draw/camera.h"
#include "object/object_base.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"

namespace {

// Ids that survive a room change: the stage music and the player's own sounds.
constexpr int kRoomSurvivorIds[] = {SoundId::StageMusic, SoundId::Walk, SoundId::Jump, SoundId::Fan,
                                    SoundId::FanSwitch, SoundId::Glide};
constexpr float kRolloff = 0.7f;
// The listener's up direction is the same on every update, so a camera that rolls does not tilt
// the sound.
const D3DXVECTOR3 kListenerTop(0, 1, 0);

void SaySilent(const std::string& what) { ReportDataProblem(what + "; this sound stays silent"); }

std::string FormatText(const WaveFormat& f) {
    return "format " + std::to_string(f.formatTag) + ", " + std::to_string(f.channels) + " channels, " +
           std::to_string(f.bitsPerSample) + " bits, " + std::to_string(f.samplesPerSec) + " Hz, " +
           std::to_string(f.blockAlign) + " bytes a frame, " + std::to_string(f.avgBytesPerSec) + " bytes a second";
}

std::unique_ptr<CSoundBase> MakeSound(bool positional) {
    if (positional) return std::make_unique<CSound3D>();
    return std::make_unique<CSound2D>();
}

// The active camera's viewing direction: (0, 0, 1) turned as a direction by its orientation.
// False when there is no camera or its orientation gives no direction.
bool ActiveCameraFront(D3DXVECTOR3* front) {
    const CCameraBase* camera = CCameraManager::Instance()->active;
    if (!camera) return false;
    const D3DXVECTOR3 ahead(0, 0, 1);
    const D3DXMATRIX orientation = camera->GetOrientation();
    D3DXVECTOR3 turned, unit;
    // Transforming as a normal leaves out the matrix's translation, so only the rotation (and any
    // scale) acts on the vector.
    D3DXVec3TransformNormal(&turned, &ahead, &orientation);
    D3DXVec3Normalize(&unit, &turned);
    // One NaN or infinity makes the sum not finite, so a single test covers all three components.
    // A zero length catches a matrix that flattens the vector. In both cases *front stays
    // untouched, which Update relies on.
    if (!std::isfinite(unit.x + unit.y + unit.z) || D3DXVec3LengthSq(&unit) == 0.0f) return false;
    *front = unit;
    return true;
}

}  // namespace

// --- sounds ----------------------------------------------------------------------------------

CSoundBase::~CSoundBase() {
    if (!soundDevice) return;
    // The voice goes before the buffer it may play from. A copy made by CloneTo is given a voice
    // but no buffer, so it does not release the one it shares.
    if (voice) soundDevice->ReleaseVoice(voice);
    if (buffer) soundDevice->ReleaseBuffer(buffer);
}

void CSoundBase::Load(std::string fileName) {
    if (!soundDevice) return;  // silent game: nothing to load into
    std::string path;
    if (!DataPath(fileName, &path)) return;  // a name the data folder refuses: said there
    WaveFile wave;
    // Each early return leaves the sound without a buffer; CloneTo then makes no voice and Play
    // returns 0, so callers need no check of their own.
    if (!wave.Open(path)) return SaySilent(wave.error());
    if (!wave.warning().empty()) ReportDataProblem(wave.warning());
    std::vector<uint8_t> data(wave.dataSize);
    uint32_t got = 0;
    if (!wave.Read(wave.dataSize, data.data(), &got)) return SaySilent(wave.error());
    buffer = soundDevice->CreateBuffer(wave.format, data);
    if (!buffer) {
        SaySilent(path + ": " + FormatText(wave.format) +
                  " cannot be played (8- or 16-bit PCM, mono or stereo, whose frame size and byte rate agree)");
    }
}

// Returns 1 only when this call started the voice. An already sounding voice is not restarted but
// gives 0, which tells the manager's Play to try the next one.
int CSoundBase::Play(int loop) {
    if (!soundDevice || !voice || soundDevice->IsPlaying(voice)) return 0;
    soundDevice->Play(voice, loop == 1);
    return 1;
}

// target.sound must already be set. The copy gets its own voice on the shared buffer, so copies
// sound independently while the file's data is held once.
void CSoundBase::CloneTo(SoundVoice& target) {
    CSoundBase& copy = *target.sound;
    copy.id = id;
    copy.SetDevice(soundDevice);
    if (soundDevice && buffer) copy.voice = soundDevice->CreateVoice(buffer, copy.IsPositional());
}

bool CSoundBase::IsPlaying() const { return soundDevice && voice && soundDevice->IsPlaying(voice); }

void CSoundBase::Stop() {
    if (IsPlaying()) soundDevice->Stop(voice);
}

void CSound3D::ApplyPosition() {
    if (soundDevice && voice) soundDevice->SetVoicePosition(voice, position);
}

// --- manager ---------------------------------------------------------------------------------

CSoundManager* CSoundManager::Instance() {
    static CSoundManager instance;
    return &instance;
}

void CSoundManager::ResetForTests() {
    CSoundManager* m = Instance();
    m->Forget();
    m->soundDevice = nullptr;
    m->listenerObject = nullptr;
    m->listenerPosition = D3DXVECTOR3();
    m->listenerFront = D3DXVECTOR3(0, 0, 1);
    m->musicVolume = m->effectsVolume = 1.0f;
}

CSoundManager::~CSoundManager() { Forget(); }

// Drops every voice and loaded sound without a word to the device, which may be gone already.
void CSoundManager::Forget() {
    // This has to come before the clearing: the destructors run by clear() would otherwise release
    // voices and buffers on the old device.
    for (SoundVoice& v : voices) v.sound->ForgetDevice();
    for (auto& [name, sound] : sounds) sound->ForgetDevice();
    voices.clear();
    sounds.clear();
}

void CSoundManager::Init(ISoundDevice* device) {
    // Calling again with the same device keeps everything that is loaded and just sets the rolloff
    // again.
    if (device != soundDevice) {
        // Buffers and voices of another device mean nothing to this one.
        Forget();
        listenerObject = nullptr;
        soundDevice = device;
    }
    if (soundDevice) soundDevice->SetRolloff(kRolloff);
}

// The file name is the key, so the first call for a file settles its kind and id, and later calls
// with other values get the first ones. Every call adds a voice: three objects loading one file
// share one buffer and have three voices. A file that failed stays in the store too, so it is
// neither read nor reported again. The returned sound remains the manager's.
CSoundBase* CSoundManager::Load(int positional, int id, CObjectBase* attachedObject, std::string fileName) {
    auto it = sounds.find(fileName);
    if (it == sounds.end()) {
        std::unique_ptr<CSoundBase> sound = MakeSound(positional != 0);
        sound->SetDevice(soundDevice);
        sound->Load(fileName);
        sound->id = id;
        it = sounds.emplace(fileName, std::move(sound)).first;
    }
    SoundVoice voice;
    voice.sound = MakeSound(it->second->IsPositional());  // the loaded sound's kind, like its id
    voice.attachedObject = attachedObject;
    it->second->CloneTo(voice);
    // Without this the new voice would miss the volumes chosen earlier, as SetVolumes reaches only
    // voices that exist when it is called.
    if (soundDevice && voice.sound->voice) soundDevice->SetVoiceVolume(voice.sound->voice, VolumeOf(voice.sound->id));
    voices.push_back(std::move(voice));
    return it->second.get();
}

float CSoundManager::VolumeOf(int id) const {
    return id == SoundId::StageMusic || id == SoundId::TitleMusic ? musicVolume : effectsVolume;
}

void CSoundManager::SetVolumes(float music, float effects) {
    // The values are kept even without a device, and out-of-range ones are brought to the nearest
    // end: 1.4 becomes 1.
    musicVolume = std::clamp(music, 0.0f, 1.0f);
    effectsVolume = std::clamp(effects, 0.0f, 1.0f);
    if (!soundDevice) return;
    for (const SoundVoice& v : voices)
        if (v.sound->voice) soundDevice->SetVoiceVolume(v.sound->voice, VolumeOf(v.sound->id));
}

void CSoundManager::PauseAll(bool paused) {
    if (soundDevice) soundDevice->PauseAll(paused);
}

// Starts the first idle voice with this id. With two voices of which one is sounding, the second
// starts; when both are sounding, nothing happens.
void CSoundManager::Play(int id, int loop) {
    for (SoundVoice& v : voices) {
        if (v.sound->id != id) continue;
        if (v.attachedObject) {
            // Placed before it starts, so the sound does not begin at the position of an earlier
            // update.
            v.sound->position = v.attachedObject->position;
            v.sound->ApplyPosition();
        }
        if (v.sound->Play(loop) == 1) return;
    }
}

void CSoundManager::Stop(int id) {
    for (SoundVoice& v : voices) {
        if (v.sound->id == id) v.sound->Stop();
    }
}

void CSoundManager::Update() {
    // Without a listener object the last position stays in use.
    if (listenerObject) listenerPosition = listenerObject->position;
    ActiveCameraFront(&listenerFront);  // no camera: the listener keeps its last heading
    if (soundDevice) soundDevice->SetListener(listenerPosition, listenerFront, kListenerTop);
    for (SoundVoice& v : voices) {
        if (v.attachedObject) v.sound->position = v.attachedObject->position;
        v.sound->Update();
    }
}

// Stops the matching voices first and then removes them, which releases them on the device. The
// loaded sounds stay in the store, so the next room's Load need not read those files again.
template <typename Pred>
void CSoundManager::ReleaseVoicesWhere(Pred drop) {
    for (SoundVoice& v : voices) {
        if (drop(v.sound->id)) v.sound->Stop();
    }
    std::erase_if(voices, [&](const SoundVoice& v) { return drop(v.sound->id); });
}

void CSoundManager::ReleaseAll() {
    ReleaseVoicesWhere([](int) { return true; });
    listenerObject = nullptr;
}

void CSoundManager::ReleaseRoomSounds() {
    // Anything not in the survivor list is dropped, so a new sound that must play on across rooms
    // has to be added there.
    ReleaseVoicesWhere([](int id) {
        return std::find(std::begin(kRoomSurvivorIds), std::end(kRoomSurvivorIds), id) ==
               std::end(kRoomSurvivorIds);
    });
}

void CSoundManager::DetachObject(const CObjectBase* object) {
    if (!object) return;
    for (SoundVoice& v : voices) {
        // The voice itself stays and may go on sounding, from the last position it was given.
        if (v.attachedObject == object) v.attachedObject = nullptr;
    }
    if (listenerObject == object) listenerObject = nullptr;
}

std::vector<int> CSoundManager::PlayingIds() const {
    std::vector<int> ids;
    for (const SoundVoice& v : voices) {
        if (v.sound->IsPlaying()) ids.push_back(v.sound->id);
    }
    return ids;
}
