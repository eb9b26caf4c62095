/*
 * Checks a sound device that works out whether a voice is playing from a clock. A test creates a
 * buffer, puts a voice on it, starts it and moves the virtual clock on with Sleep, so exact
 * milliseconds can be tested without waiting. The length of a sound is its byte count divided by
 * the format's byte rate. Fixture members are new for each test.
 */
#include "platform/sound_null.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

// Derives the block size and byte rate from the other values, so a case can spoil one field and
// leave the rest consistent. 16-bit stereo at 44100 Hz gives 2 * 16 / 8 = 4 bytes a block and
// 176400 bytes a second.
WaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
    WaveFormat f;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.samplesPerSec = rate;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

class SoundNullTest : public ::testing::Test {
protected:
    // 8000 bytes of 16-bit mono at 8000 Hz: half a second.
    SoundBufferId HalfSecond() { return device.CreateBuffer(Pcm(1, 16, 8000), std::vector<uint8_t>(8000)); }

    // Declared before the device because members are initialised in this order and the device
    // takes the raw pointer. Destruction runs in reverse, so the clock outlives the device.
    std::unique_ptr<IClock> clock = CreateVirtualClock(1000);
    CSoundDeviceNull device{clock.get()};
};

TEST_F(SoundNullTest, AcceptsOnlyPlainPcmOfEightOrSixteenBits) {
    struct Case {
        const char* name;
        WaveFormat format;
        bool playable;
    };
    WaveFormat floatFormat = Pcm(1, 32, 8000);
    floatFormat.formatTag = 3;
    WaveFormat badAlign = Pcm(2, 16, 8000);
    // 16-bit stereo needs 4 bytes a block, so 2 contradicts the channel count.
    badAlign.blockAlign = 2;
    WaveFormat badRate = Pcm(1, 16, 8000);
    // A zero byte rate would leave the buffer without a length, as that rate is the divisor.
    badRate.avgBytesPerSec = 0;
    const Case cases[] = {
        {"8-bit mono", Pcm(1, 8, 11025), true},     {"16-bit stereo", Pcm(2, 16, 44100), true},
        {"24-bit", Pcm(1, 24, 8000), false},        {"three channels", Pcm(3, 16, 8000), false},
        {"no channels", Pcm(0, 16, 8000), false},   {"float", floatFormat, false},
        {"block size off", badAlign, false},        {"no byte rate", badRate, false},
        {"no sample rate", Pcm(1, 16, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlayablePcm(c.format), c.playable);
        // CreateBuffer must agree with IsPlayablePcm for each format, with 0 as its refusal.
        EXPECT_EQ(device.CreateBuffer(c.format, std::vector<uint8_t>(64)) != 0, c.playable);
    }
}

TEST_F(SoundNullTest, VoicePlayedOnceStopsAfterTheBufferLength) {
    VoiceId voice = device.CreateVoice(HalfSecond(), true);
    ASSERT_NE(voice, 0u);
    EXPECT_FALSE(device.IsPlaying(voice));
    device.Play(voice, false);
    // The buffer lasts 8000 / 16000 s = 500 ms. At 499 ms the voice still plays and at exactly 500
    // ms it has ended, so the end itself is not part of the playing time.
    clock->Sleep(499);
    EXPECT_TRUE(device.IsPlaying(voice));
    clock->Sleep(1);
    EXPECT_FALSE(device.IsPlaying(voice));
}

TEST_F(SoundNullTest, LoopingVoicePlaysUntilStopped) {
    VoiceId voice = device.CreateVoice(HalfSecond(), false);
    device.Play(voice, true);
    // 60000 ms is 120 times the buffer length, so an end computed as for a single play would have
    // passed long ago.
    clock->Sleep(60000);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Stop(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
}

TEST_F(SoundNullTest, PlayRestartsFromTheBeginning) {
    VoiceId voice = device.CreateVoice(HalfSecond(), false);
    device.Play(voice, false);
    // The second Play comes at 400 ms. After another 400 ms the voice would have ended had the
    // first start still counted (800 ms), but 100 ms remain from the second.
    clock->Sleep(400);
    device.Play(voice, false);
    clock->Sleep(400);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_EQ(device.FindVoice(voice)->plays, 2);
    clock->Sleep(100);
    EXPECT_FALSE(device.IsPlaying(voice));
}

TEST_F(SoundNullTest, VoicesOnOneBufferKeepTheirOwnState) {
    SoundBufferId buffer = HalfSecond();
    VoiceId a = device.CreateVoice(buffer, true);
    VoiceId b = device.CreateVoice(buffer, true);
    device.Play(a, false);
    device.SetVoicePosition(b, D3DXVECTOR3(1, 2, 3));
    EXPECT_TRUE(device.IsPlaying(a));
    EXPECT_FALSE(device.IsPlaying(b));
    EXPECT_EQ(device.FindVoice(a)->position, D3DXVECTOR3());
    EXPECT_EQ(device.FindVoice(b)->position, D3DXVECTOR3(1, 2, 3));
}

// None of these ids was ever handed out. Creation answers 0 and the other calls do nothing, so the
// voice count must still be 0 afterwards.
TEST_F(SoundNullTest, UnknownBuffersAndVoicesAreHarmless) {
    EXPECT_EQ(device.CreateVoice(0, false), 0u);
    EXPECT_EQ(device.CreateVoice(77, false), 0u);
    device.Play(5, true);
    device.Stop(5);
    device.SetVoicePosition(5, D3DXVECTOR3(1, 1, 1));
    device.ReleaseVoice(5);
    device.ReleaseBuffer(5);
    EXPECT_FALSE(device.IsPlaying(5));
    EXPECT_EQ(device.voiceCount(), 0u);

    // A voice left on a released buffer has nothing left to play.
    SoundBufferId buffer = HalfSecond();
    VoiceId voice = device.CreateVoice(buffer, false);
    device.Play(voice, false);
    device.ReleaseBuffer(buffer);
    EXPECT_FALSE(device.IsPlaying(voice));
}

}  // namespace

namespace {

// A pause holds a voice's time: a half-second sound paused after 0.3 s for 10 s has 0.2 s left.
// While paused nothing reads as playing, and a voice that had ended before stays ended.
TEST_F(SoundNullTest, PauseHoldsEveryVoiceTime) {
    SoundBufferId buffer = HalfSecond();
    VoiceId once = device.CreateVoice(buffer, false);
    VoiceId ended = device.CreateVoice(buffer, false);
    VoiceId looped = device.CreateVoice(buffer, false);
    device.Play(ended, false);
    // This runs 100 ms past the end of the first voice, so it is already over when the pause
    // begins.
    clock->Sleep(600);
    device.Play(once, false);
    device.Play(looped, true);
    clock->Sleep(300);
    device.PauseAll(true);
    EXPECT_TRUE(device.Paused());
    EXPECT_FALSE(device.IsPlaying(once));
    EXPECT_FALSE(device.IsPlaying(looped));
    clock->Sleep(10000);
    device.PauseAll(false);
    EXPECT_TRUE(device.IsPlaying(once));
    EXPECT_TRUE(device.IsPlaying(looped));
    EXPECT_FALSE(device.IsPlaying(ended));
    // 300 ms were played before the pause, and 199 more make 499. The next millisecond reaches 500
    // and ends the voice, so the 10000 ms of pause count for nothing.
    clock->Sleep(199);
    EXPECT_TRUE(device.IsPlaying(once));
    clock->Sleep(1);
    EXPECT_FALSE(device.IsPlaying(once));
    EXPECT_TRUE(device.IsPlaying(looped));
}

TEST_F(SoundNullTest, VoiceVolumeIsKeptWithinZeroToOne) {
    VoiceId voice = device.CreateVoice(HalfSecond(), false);
    EXPECT_FLOAT_EQ(device.FindVoice(voice)->volume, 1.0f);
    // Pairs of asked and kept volume: one inside the range stays as it is, one below becomes 0 and
    // one above becomes 1.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (auto [asked, kept] : cases) {
        device.SetVoiceVolume(voice, asked);
        EXPECT_FLOAT_EQ(device.FindVoice(voice)->volume, kept) << asked;
    }
}

}  // namespace
