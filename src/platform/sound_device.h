// ISoundDevice: sample buffers and the voices that play them. A buffer holds decoded PCM
// samples; any number of voices may play one buffer, each with its own position, state and
// looping (what a duplicated buffer was). Positions are in game (left-handed) coordinates.
//
// CSoundDeviceAL plays through OpenAL Soft; CSoundDeviceNull keeps play state against the
// clock (a voice played once stops after the buffer's length) and outputs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3dx_math.h"

class IClock;

struct WaveFormat {
    uint16_t formatTag = 1;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;  // extra format bytes of non-PCM formats
};

using SoundBufferId = uint32_t;  // 0 = none
using VoiceId = uint32_t;  // 0 = none

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;
    // 0 when the format cannot be played (only 8- and 16-bit PCM, mono or stereo, can).
    virtual SoundBufferId CreateBuffer(const WaveFormat& format, const std::vector<uint8_t>& data) = 0;
    virtual void ReleaseBuffer(SoundBufferId buffer) = 0;
    // A new idle voice on the buffer; positional voices are placed in the world, others not.
    virtual VoiceId CreateVoice(SoundBufferId buffer, bool positional) = 0;
    virtual void ReleaseVoice(VoiceId voice) = 0;
    // Starts from the beginning.
    virtual void Play(VoiceId voice, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) = 0;
    virtual void SetVoicePosition(VoiceId voice, const D3DXVECTOR3& position) = 0;
    virtual void SetListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front, const D3DXVECTOR3& top) = 0;
    virtual void SetRolloff(float factor) = 0;
    // 0 silent .. 1 as recorded; a new voice starts at 1.
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    // Pausing holds every playing voice where it is (it reads as not playing meanwhile);
    // resuming plays them on from there.
    virtual void PauseAll(bool paused) = 0;
    virtual bool Paused() const = 0;
};

// nullptr (with one message on stderr, "sound: ...; the game runs silent") when no OpenAL device
// can be opened; main() then plays on the null device.
std::unique_ptr<ISoundDevice> CreateSoundDeviceAL();
std::unique_ptr<ISoundDevice> CreateSoundDeviceNull(IClock* clock);
