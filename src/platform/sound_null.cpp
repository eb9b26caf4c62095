/*
 * Simulates playback with timestamps instead of audio: a buffer is reduced to its length in
 * milliseconds, and a voice refers to it by id and remembers when it was started. No timer runs; a
 * voice played once ends when IsPlaying is asked and the clock shows that the buffer's length has
 * passed. Pausing therefore works by shifting start times. Calls with an unknown voice or buffer
 * id change nothing or return 0, false or null. Without a clock the elapsed time stays 0.
 */
#include "platform/sound_null.h"

#include "platform/clock.h"

bool IsPlayablePcm(const WaveFormat& f) {
    bool shape = f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
                 (f.bitsPerSample == 8 || f.bitsPerSample == 16);
    // The rate is multiplied in 64 bits so that a huge sample rate cannot wrap round to a matching
    // value. Passing also means avgBytesPerSec is above 0, which CreateBuffer divides by.
    return shape && f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec > 0 &&
           f.avgBytesPerSec == static_cast<uint64_t>(f.samplesPerSec) * f.blockAlign;
}

CSoundDeviceNull::CSoundDeviceNull(IClock* clock) : clock_(clock) {}

SoundBufferId CSoundDeviceNull::CreateBuffer(const WaveFormat& format, const std::vector<uint8_t>& data) {
    if (!IsPlayablePcm(format)) return 0;
    // 44100 Hz 16-bit stereo runs at 176400 bytes per second, so 88200 bytes give 500 ms; a
    // fraction of a millisecond is dropped.
    uint64_t ms = static_cast<uint64_t>(data.size()) * 1000 / format.avgBytesPerSec;
    SoundBufferId id = nextBuffer_++;
    buffers_[id] = static_cast<uint32_t>(ms);
    return id;
}

void CSoundDeviceNull::ReleaseBuffer(SoundBufferId buffer) { buffers_.erase(buffer); }

VoiceId CSoundDeviceNull::CreateVoice(SoundBufferId buffer, bool positional) {
    if (!buffers_.count(buffer)) return 0;
    VoiceId id = nextVoice_++;
    Voice& v = voices_[id];
    v.buffer = buffer;
    v.positional = positional;
    return id;
}

void CSoundDeviceNull::ReleaseVoice(VoiceId voice) { voices_.erase(voice); }

void CSoundDeviceNull::Play(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.playing = true;
    v.loop = loop;
    v.startMs = clock_ ? clock_->Milliseconds() : 0;
    ++v.plays;
}

void CSoundDeviceNull::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.playing = false;
}

bool CSoundDeviceNull::IsPlaying(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    Voice& v = it->second;
    if (paused_) return false;
    if (v.playing && !v.loop) {
        uint32_t now = clock_ ? clock_->Milliseconds() : v.startMs;
        // Unsigned subtraction stays right when the millisecond counter wraps: a start at
        // 4294967290 and a now of 10 give 16 ms.
        if (now - v.startMs >= BufferLengthMs(v.buffer)) v.playing = false;
    }
    return v.playing;
}

void CSoundDeviceNull::SetVoicePosition(VoiceId voice, const D3DXVECTOR3& position) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.position = position;
}

void CSoundDeviceNull::SetListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front,
                                   const D3DXVECTOR3& top) {
    listenerPosition_ = position;
    listenerFront_ = front;
    listenerTop_ = top;
    ++listenerUpdates_;
}

void CSoundDeviceNull::SetRolloff(float factor) { rolloff_ = factor; }

void CSoundDeviceNull::SetVoiceVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
}

// A held voice's time stands still: its start moves on by the length of the pause.
void CSoundDeviceNull::PauseAll(bool paused) {
    if (paused == paused_) return;
    uint32_t now = clock_ ? clock_->Milliseconds() : 0;
    if (paused) {
        // Voices that ended before the pause are settled first, against the time they ended.
        for (auto& [id, v] : voices_) IsPlaying(id);
        pausedAtMs_ = now;
    } else {
        for (auto& [id, v] : voices_) v.startMs += now - pausedAtMs_;
    }
    // Changed last, because IsPlaying returns early while paused_ is set and would settle nothing
    // in the loop above.
    paused_ = paused;
}

const CSoundDeviceNull::Voice* CSoundDeviceNull::FindVoice(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

// A released buffer counts as empty, so voices still pointing at it fall silent.
uint32_t CSoundDeviceNull::BufferLengthMs(SoundBufferId buffer) const {
    auto it = buffers_.find(buffer);
    return it == buffers_.end() ? 0 : it->second;
}

std::unique_ptr<ISoundDevice> CreateSoundDeviceNull(IClock* clock) {
    return std::make_unique<CSoundDeviceNull>(clock);
}
