// CSoundDeviceAL: ISoundDevice on OpenAL Soft. One AL buffer per loaded sound, one AL source
// per voice, so voices on one buffer keep their own position and state as duplicated
// DirectSound buffers did. Our coordinates are left-handed and OpenAL's right-handed: z is
// negated here and nowhere else. DirectSound's roll-off with its default minimum distance of
// 1 is OpenAL's inverse-distance-clamped model with reference distance 1 and the same factor.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/sound_device.h"
#include "platform/sound_null.h"

namespace {

// Buffers and voices are known outside by ids that map to AL names, with 0 for failure. Calls on
// an id that is not in the maps do nothing, so a caller can go on using the 0 from a failed
// CreateVoice.
class CSoundDeviceAL : public ISoundDevice {
public:
    // The context must already be current, because alDistanceModel acts on the current one. The
    // object takes over both handles, and its destructor closes them.
    CSoundDeviceAL(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    ~CSoundDeviceAL() override {
        // Sources first: AL refuses to delete a buffer a source still holds.
        for (auto& [id, voice] : voices_) alDeleteSources(1, &voice.source);
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        // A context has to stop being current before it is destroyed, and the device can close
        // only once its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    SoundBufferId CreateBuffer(const WaveFormat& format, const std::vector<uint8_t>& data) override {
        if (!IsPlayablePcm(format)) return 0;
        bool eight = format.bitsPerSample == 8;
        ALenum alFormat = format.channels == 1 ? (eight ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                               : (eight ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        // AL takes whole sample frames only; a trailing partial frame is dropped.
        size_t bytes = data.size() - data.size() % format.blockAlign;
        // alGetError returns the stored error and clears it. This call discards an older one,
        // which the check after alGenBuffers would otherwise take for its own.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        // With a blockAlign of 4, 7 bytes of data upload as 4. If no whole frame is left, a null
        // pointer and size 0 make an empty buffer.
        alBufferData(buffer, alFormat, bytes ? data.data() : nullptr, static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(format.samplesPerSec));
        if (alGetError() != AL_NO_ERROR) {
            // The name already exists at this point, so it is given back before reporting failure.
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        SoundBufferId id = nextBuffer_++;
        buffers_[id] = buffer;
        return id;
    }

    void ReleaseBuffer(SoundBufferId buffer) override {
        auto it = buffers_.find(buffer);
        if (it == buffers_.end()) return;
        alDeleteBuffers(1, &it->second);
        buffers_.erase(it);
    }

    VoiceId CreateVoice(SoundBufferId buffer, bool positional) override {
        auto it = buffers_.find(buffer);
        if (it == buffers_.end()) return 0;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: the voice stays silent
        alSourcei(source, AL_BUFFER, static_cast<ALint>(it->second));
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
        if (positional) {
            // SetRolloff reaches only the voices that exist when it is called, so a new one picks
            // up the remembered factor here.
            alSourcef(source, AL_ROLLOFF_FACTOR, rolloff_);
        } else {
            // Plain sounds sit on the listener and never fade with distance.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            // The position is relative to the listener, so zero means at the listener wherever it
            // moves.
            alSource3f(source, AL_POSITION, 0, 0, 0);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
        VoiceId id = nextVoice_++;
        voices_[id] = {source, positional};
        return id;
    }

    void ReleaseVoice(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }

    void Play(VoiceId voice, bool loop) override {
        if (const Voice* v = Find(voice)) {
            // Rewinding first makes Play start from the beginning even when the voice is already
            // sounding or paused.
            alSourceRewind(v->source);
            alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            alSourcePlay(v->source);
        }
    }

    void Stop(VoiceId voice) override {
        if (const Voice* v = Find(voice)) alSourceStop(v->source);
    }

    bool IsPlaying(VoiceId voice) override {
        const Voice* v = Find(voice);
        if (!v) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        // A paused source is not AL_PLAYING, so voices held by PauseAll report false until they
        // resume.
        return state == AL_PLAYING;
    }

    void SetVoicePosition(VoiceId voice, const D3DXVECTOR3& p) override {
        const Voice* v = Find(voice);
        // A plain voice is skipped because its position is relative to the listener, and setting
        // one would move it away from there.
        if (v && v->positional) alSource3f(v->source, AL_POSITION, p.x, p.y, -p.z);
    }

    void SetListener(const D3DXVECTOR3& p, const D3DXVECTOR3& front, const D3DXVECTOR3& top) override {
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        // AL expects the front vector followed by the up vector. Both are mirrored like the
        // positions: our forward (0, 0, 1) becomes (0, 0, -1).
        const ALfloat orientation[6] = {front.x, front.y, -front.z, top.x, top.y, -top.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void SetRolloff(float factor) override {
        rolloff_ = factor;
        for (auto& [id, voice] : voices_) {
            // Plain voices keep their factor of 0, or they would stop being exempt from distance.
            if (voice.positional) alSourcef(voice.source, AL_ROLLOFF_FACTOR, factor);
        }
    }

    void SetVoiceVolume(VoiceId voice, float volume) override {
        if (const Voice* v = Find(voice)) alSourcef(v->source, AL_GAIN, volume < 0 ? 0 : volume > 1 ? 1 : volume);
    }

    void PauseAll(bool paused) override {
        // A repeated pause must not get past here: it would clear the held list, find nothing
        // playing, and leave the resume with no voices to start.
        if (paused == paused_) return;
        paused_ = paused;
        if (paused) {
            held_.clear();
            for (auto& [id, voice] : voices_) {
                ALint state = AL_STOPPED;
                alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
                // Only voices sounding now are held, so the resume does not start ones that had
                // already finished or been stopped.
                if (state == AL_PLAYING) {
                    alSourcePause(voice.source);
                    held_.push_back(id);
                }
            }
            return;
        }
        // Ids are held rather than sources because a voice may be released during the pause; Find
        // then returns null and it is skipped. Playing a paused source continues from where it was
        // halted.
        for (VoiceId id : held_)
            if (const Voice* v = Find(id)) alSourcePlay(v->source);
        held_.clear();
    }

    bool Paused() const override { return paused_; }

private:
    struct Voice {
        ALuint source = 0;
        bool positional = false;
    };

    const Voice* Find(VoiceId voice) const {
        auto it = voices_.find(voice);
        return it == voices_.end() ? nullptr : &it->second;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::map<SoundBufferId, ALuint> buffers_;
    std::map<VoiceId, Voice> voices_;
    SoundBufferId nextBuffer_ = 1;
    VoiceId nextVoice_ = 1;
    float rolloff_ = 1.0f;
    bool paused_ = false;
    std::vector<VoiceId> held_;  // the voices the pause holds
};

void SaySilent(const char* why) { std::fprintf(stderr, "sound: %s; the game runs silent\n", why); }

}  // namespace

// Returns null after a message on stderr when sound cannot be set up. Until the object is made at
// the end, each failure path has to release what was opened, the context before the device.
std::unique_ptr<ISoundDevice> CreateSoundDeviceAL() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        SaySilent("no audio device could be opened");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        SaySilent("the audio device could not be set up");
        return nullptr;
    }
    return std::make_unique<CSoundDeviceAL>(device, context);
}
