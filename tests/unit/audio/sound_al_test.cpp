// Plays a tone through the OpenAL device into OpenAL Soft's wave-file driver and checks where
// it lands in the stereo mix: this is what catches a wrong sign in the left-handed to
// right-handed conversion. OpenAL reads its driver settings once per process, so each mix is
// made in a forked child that sets them before its first OpenAL call; the parent reads the file.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio/wave_file.h"
#include "platform/sound_device.h"
#include "unit/audio/wave_bytes.h"

namespace {

struct Scene {
    const char* name;
    bool positional;
    D3DXVECTOR3 voice;
    D3DXVECTOR3 listener;
    D3DXVECTOR3 front;
};

struct Levels {
    double left = 0, right = 0;
};

// A fifth of a second of 440 Hz at half scale, mono 16-bit 22050 Hz.
std::vector<uint8_t> Tone(WaveFormat* format) {
    format->channels = 1;
    format->bitsPerSample = 16;
    format->samplesPerSec = 22050;
    format->blockAlign = 2;
    format->avgBytesPerSec = 44100;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 22050 / 5; ++i) {
        auto s = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440 * i / 22050.0));
        bytes.push_back(static_cast<uint8_t>(s & 0xff));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xff));
    }
    return bytes;
}

// Runs in the child: its exit code says how far it got.
[[noreturn]] void MixInChild(const std::string& conf, const Scene& scene) {
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    std::unique_ptr<ISoundDevice> device = CreateSoundDeviceAL();
    if (!device) std::exit(2);
    WaveFormat format;
    SoundBufferId buffer = device->CreateBuffer(format, Tone(&format));
    VoiceId voice = device->CreateVoice(buffer, scene.positional);
    if (!voice) std::exit(3);
    device->SetRolloff(0.7f);
    device->SetListener(scene.listener, scene.front, D3DXVECTOR3(0, 1, 0));
    device->SetVoicePosition(voice, scene.voice);
    device->Play(voice, false);
    // The driver mixes in real time; a stuck voice ends the child rather than the test run.
    for (int i = 0; i < 300 && device->IsPlaying(voice); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool finished = !device->IsPlaying(voice);
    device.reset();  // the driver completes the file's header on close
    std::exit(finished ? 0 : 4);
}

Levels ReadLevels(const std::string& file) {
    WaveFile wave;
    Levels levels;
    EXPECT_TRUE(wave.Open(file)) << wave.error();
    EXPECT_EQ(wave.format.channels, 2);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    if (wave.format.channels != 2 || wave.format.bitsPerSample != 16) return levels;
    std::vector<uint8_t> data(wave.dataSize);
    uint32_t got = 0;
    EXPECT_TRUE(wave.Read(wave.dataSize, data.data(), &got));
    for (size_t i = 0; i + 4 <= got; i += 4) {
        double l = static_cast<int16_t>(data[i] | data[i + 1] << 8);
        double r = static_cast<int16_t>(data[i + 2] | data[i + 3] << 8);
        levels.left += l * l;
        levels.right += r * r;
    }
    levels.left = std::sqrt(levels.left);
    levels.right = std::sqrt(levels.right);
    return levels;
}

Levels Mix(const wavebytes::TempDir& dir, const Scene& scene) {
    std::string out = dir.Path(std::string("mix.wav"));
    std::string conf = dir.Write("al.conf", "[general]\nchannels = stereo\nsample-type = int16\nhrtf = false\n"
                                            "[wave]\nfile = " + out + "\n");
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) MixInChild(conf, scene);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return ReadLevels(out);
}

TEST(SoundDeviceAL, VoicesSoundFromWhereTheListenerHearsThem) {
    enum Side { Left, Right, Centre };
    struct Case {
        Scene scene;
        Side side;
    };
    const Case cases[] = {
        {{"two units to the left", true, D3DXVECTOR3(-2, 0, 0), D3DXVECTOR3(), D3DXVECTOR3(0, 0, 1)}, Left},
        // Facing -x, +z is on the right in left-handed coordinates: these two check every negated z.
        {{"on the right after turning left", true, D3DXVECTOR3(3, 0, 7), D3DXVECTOR3(3, 0, 5),
          D3DXVECTOR3(-1, 0, 0)}, Right},
        {{"behind us after turning left", true, D3DXVECTOR3(0, 0, 3), D3DXVECTOR3(0, 0, 5),
          D3DXVECTOR3(-1, 0, 0)}, Left},
        // A plain voice stays on the listener wherever either of them is.
        {{"plain voice", false, D3DXVECTOR3(-5, 0, 0), D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(0, 0, 1)}, Centre},
    };
    wavebytes::TempDir dir("al");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.name);
        Levels levels = Mix(dir, c.scene);
        ASSERT_GT(levels.left + levels.right, 0) << "nothing was mixed";
        switch (c.side) {
            case Left: EXPECT_GT(levels.left, 4 * levels.right); break;
            case Right: EXPECT_GT(levels.right, 4 * levels.left); break;
            case Centre: EXPECT_NEAR(levels.left / levels.right, 1.0, 0.05); break;
        }
    }
}

// With no device to open the game goes on silent, and says so once.
TEST(SoundDeviceAL, NoDeviceMeansNullAndOneLine) {
    wavebytes::TempDir dir("al");
    std::string err = dir.Path("stderr.txt");
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (!std::freopen(err.c_str(), "w", stderr)) std::_Exit(5);
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        std::unique_ptr<ISoundDevice> device = CreateSoundDeviceAL();
        std::exit(device ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::ifstream in(err);
    std::string line, said;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.find("runs silent") != std::string::npos) ++lines, said = line;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(said, "sound: no audio device could be opened; the game runs silent");
}

}  // namespace
