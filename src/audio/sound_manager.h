// CSoundManager: every sound of the game, played by id. A wave file is loaded once per file
// name into a device buffer (the loaded sound); every Load call adds a voice, a playable copy
// on that shared buffer carrying the loaded sound's id and optionally attached to a world
// object whose position it follows. The listener stands at `listenerObject` and faces the
// active camera's viewing direction.
//
// Single instance, created on first use; the scene manager calls Init with the platform's
// sound device (null: everything works, nothing sounds). Scenes, the player and gimmicks Load
// and Play; the game scene calls Update once a frame; scene release calls ReleaseAll and a
// room change ReleaseRoomSounds. The object manager calls DetachObject before it deletes any
// object, so no voice and no listener ever reads a deleted object.
//
// The manager never owns the device. It releases device voices while it runs, but forgets
// everything without touching the device on Init with another device, in ResetForTests and at
// process exit, when the device may already be gone (the device frees its own buffers).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/shared_data.h"  // the sound ids and files
#include "platform/sound_device.h"

class CObjectBase;
struct SoundVoice;

class CSoundBase {
public:
    virtual ~CSoundBase();
    CSoundBase() = default;
    CSoundBase(const CSoundBase&) = delete;
    CSoundBase& operator=(const CSoundBase&) = delete;

    virtual void SetDevice(ISoundDevice* device) { soundDevice = device; }
    virtual void Update() {}
    // Reads the wave file into a device buffer; a missing or broken file leaves no buffer and
    // one message on stderr.
    virtual void Load(std::string fileName);
    // 1 if it started, 0 if it was playing already or has nothing to play.
    virtual int Play(int loop);
    // Gives the voice's sound this sound's id and its own device voice on this sound's buffer.
    virtual void CloneTo(SoundVoice& voice);
    virtual void ApplyPosition() {}

    bool IsPlaying() const;
    void Stop();
    // Drops the device pointer so destruction leaves the device alone.
    void ForgetDevice() { soundDevice = nullptr; }
    virtual bool IsPositional() const { return false; }

    ISoundDevice* soundDevice = nullptr;
    SoundBufferId buffer = 0;  // loaded sounds: the samples
    VoiceId voice = 0;  // voices' sounds: the device voice on the loaded sound's buffer
    int id = 0;
    D3DXVECTOR3 position;
};

class CSound2D : public CSoundBase {};

class CSound3D : public CSoundBase {
public:
    void Update() override { ApplyPosition(); }
    void ApplyPosition() override;
    bool IsPositional() const override { return true; }
};

struct SoundVoice {
    std::unique_ptr<CSoundBase> sound;
    CObjectBase* attachedObject = nullptr;  // not owned; cleared by DetachObject
};

class CSoundManager {
public:
    static CSoundManager* Instance();
    // Back to a fresh manager with no device, forgetting everything without touching the old device.
    static void ResetForTests();

    ~CSoundManager();

    void Init(ISoundDevice* device);
    // Returns the loaded sound of the file (loaded on the first call; its first id stays) and
    // adds one voice with that id. positional: 0 plain, anything else 3D.
    CSoundBase* Load(int positional, int id, CObjectBase* attachedObject, std::string fileName);
    // Starts the first voice with this id that is not playing. loop 1 loops, anything else plays once.
    void Play(int id, int loop);
    void Stop(int id);
    void Update();
    void ReleaseAll();
    void ReleaseRoomSounds();
    // Forgets the object wherever a voice or the listener refers to it; call before deleting it.
    void DetachObject(const CObjectBase* object);

    // Music (the title and stage music) and everything else, 0..1, for voices made before and after.
    void SetVolumes(float music, float effects);
    float VolumeOf(int id) const;
    // Holds every voice while the game is paused; plays them on afterwards.
    void PauseAll(bool paused);

    std::vector<int> PlayingIds() const;  // ids of the voices playing now, in voice order
    const std::vector<SoundVoice>& Voices() const { return voices; }
    const D3DXVECTOR3& ListenerPosition() const { return listenerPosition; }
    const D3DXVECTOR3& ListenerFront() const { return listenerFront; }

    CObjectBase* listenerObject = nullptr;  // set by the game scene, cleared by ReleaseAll

private:
    CSoundManager() = default;
    void Forget();
    // Stops, releases and removes every voice for which drop(id) is true, keeping the others in order.
    template <typename Pred>
    void ReleaseVoicesWhere(Pred drop);

    std::map<std::string, std::unique_ptr<CSoundBase>> sounds;
    std::vector<SoundVoice> voices;
    ISoundDevice* soundDevice = nullptr;
    D3DXVECTOR3 listenerPosition;
    D3DXVECTOR3 listenerFront{0, 0, 1};
    float musicVolume = 1.0f, effectsVolume = 1.0f;
};
