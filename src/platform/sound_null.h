// CSoundDeviceNull: the sound device of headless runs, of machines without audio and of tests.
// It plays nothing but keeps every voice's state against the clock, so a voice played once is
// idle again after its buffer's length (bytes / avgBytesPerSec) and the sound manager's
// "first idle voice" rule behaves as with real audio. main() creates it through
// CreateSoundDeviceNull; tests construct it directly to read back what the game asked for.
//
// IsPlayablePcm is the one rule both devices use to accept a buffer's format.
#pragma once

#include <map>

#include "platform/sound_device.h"

// 8- or 16-bit PCM, mono or stereo, with a consistent block size and rate.
bool IsPlayablePcm(const WaveFormat& format);

class CSoundDeviceNull : public ISoundDevice {
public:
    struct Voice {
        SoundBufferId buffer = 0;
        bool positional = false;
        bool playing = false;  // as last set; IsPlaying also checks the clock
        bool loop = false;
        uint32_t startMs = 0;
        int plays = 0;  // how often Play started it
        D3DXVECTOR3 position;
        float volume = 1.0f;
    };

    explicit CSoundDeviceNull(IClock* clock);

    SoundBufferId CreateBuffer(const WaveFormat& format, const std::vector<uint8_t>& data) override;
    void ReleaseBuffer(SoundBufferId buffer) override;
    VoiceId CreateVoice(SoundBufferId buffer, bool positional) override;
    void ReleaseVoice(VoiceId voice) override;
    void Play(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;
    void SetVoicePosition(VoiceId voice, const D3DXVECTOR3& position) override;
    void SetListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front, const D3DXVECTOR3& top) override;
    void SetRolloff(float factor) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void PauseAll(bool paused) override;
    bool Paused() const override { return paused_; }

    // What the game last asked for, for tests.
    const Voice* FindVoice(VoiceId voice) const;
    size_t voiceCount() const { return voices_.size(); }
    size_t bufferCount() const { return buffers_.size(); }
    uint32_t BufferLengthMs(SoundBufferId buffer) const;
    const D3DXVECTOR3& listenerPosition() const { return listenerPosition_; }
    const D3DXVECTOR3& listenerFront() const { return listenerFront_; }
    const D3DXVECTOR3& listenerTop() const { return listenerTop_; }
    int listenerUpdates() const { return listenerUpdates_; }
    float rolloff() const { return rolloff_; }

private:
    IClock* clock_;
    std::map<SoundBufferId, uint32_t> buffers_;  // buffer -> length in ms
    std::map<VoiceId, Voice> voices_;
    SoundBufferId nextBuffer_ = 1;
    VoiceId nextVoice_ = 1;
    D3DXVECTOR3 listenerPosition_;
    D3DXVECTOR3 listenerFront_{0, 0, 1};
    D3DXVECTOR3 listenerTop_{0, 1, 0};
    int listenerUpdates_ = 0;
    float rolloff_ = 1.0f;
    bool paused_ = false;
    uint32_t pausedAtMs_ = 0;
};
