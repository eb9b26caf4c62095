// The generated data, read back through the game's own readers: every file the generator
// lists and every sound the game loads exists and loads without a message, pictures have the sizes the game asks for, sounds
// have the format the sound code expects and loops join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "audio/wave_file.h"
#include "content/shared_data.h"
#include "manifest.h"
#include "platform/image.h"
#include "platform/xfile.h"

namespace fs = std::filesystem;

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(SM_DATA_DIR) / "xfile")) GTEST_SKIP() << "no generated data in " << SM_DATA_DIR;
    }
    static std::string Path(const std::string& relative) { return (fs::path(SM_DATA_DIR) / relative).string(); }
};

TEST_F(GameDataTest, EveryMeshLoadsWithItsTextures) {
    for (const ag::ManifestEntry& entry : ag::kManifest) {
        if (entry.kind != ag::AssetKind::Mesh) continue;
        XMeshData mesh;
        std::string error;
        ASSERT_TRUE(ReadXFile(Path(entry.path), &mesh, &error)) << error;
        EXPECT_FALSE(mesh.indices.empty()) << entry.path;
        EXPECT_TRUE(mesh.hadNormals) << entry.path;
        for (const XMaterial& material : mesh.materials) {
            if (material.textureFileName.empty()) continue;
            Image image;
            EXPECT_TRUE(LoadImageFile(Path(material.textureFileName), &image, &error)) << entry.path << ": " << error;
        }
    }
}

TEST_F(GameDataTest, EveryPictureLoadsAtTheSizeTheGameAsksFor) {
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"texture/Tittle/TittleBack.png", {640, 480}},
        {"texture/Tittle/PleaseClick.png", {256, 64}},
        {"texture/Tittle/C_ToBeContinued.png", {256, 32}},
    };
    int letters = 0;
    for (const ag::ManifestEntry& entry : ag::kManifest) {
        if (entry.kind != ag::AssetKind::Texture) continue;
        Image image;
        std::string error;
        ASSERT_TRUE(LoadImageFile(Path(entry.path), &image, &error)) << error;
        std::string path = entry.path;
        if (auto it = sizes.find(path); it != sizes.end()) {
            EXPECT_EQ(image.width, it->second.first) << path;
            EXPECT_EQ(image.height, it->second.second) << path;
        }
        if (path.find("Tittle/Chara/Chara_") != std::string::npos) {
            ++letters;
            EXPECT_EQ(image.width, 128) << path;
            EXPECT_EQ(image.height, 128) << path;
            EXPECT_EQ(image.rgba[3], 0) << path << ": the corner must be transparent for the drop shadow";
        }
    }
    EXPECT_EQ(letters, 10);  // S i l v e r M o t h
    for (const char* letter : {"S", "i", "l", "v", "e", "r", "M", "o", "t", "h"})
        EXPECT_TRUE(fs::exists(Path(std::string("texture/Tittle/Chara/Chara_") + letter + ".png"))) << letter;
}

// 16-bit samples of the first channel.
std::vector<int16_t> ReadSamples(const std::string& path, WaveFormat* format) {
    WaveFile wave;
    EXPECT_TRUE(wave.Open(path)) << path;
    *format = wave.format;
    std::vector<uint8_t> bytes(wave.dataSize);
    uint32_t got = 0;
    EXPECT_TRUE(wave.Read(static_cast<uint32_t>(bytes.size()), bytes.data(), &got));
    std::vector<int16_t> samples;
    size_t frame = format->blockAlign ? format->blockAlign : 2;
    for (size_t i = 0; i + 1 < got; i += frame) samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return samples;
}

TEST_F(GameDataTest, SoundsArePcmAndLoopsJoinWithoutAClick) {
    for (const GameSound& sound : kGameSounds) {
        WaveFormat format;
        std::vector<int16_t> samples = ReadSamples(Path(sound.fileName), &format);
        EXPECT_EQ(format.formatTag, 1) << sound.fileName;
        EXPECT_EQ(format.samplesPerSec, 44100u) << sound.fileName;
        EXPECT_EQ(format.bitsPerSample, 16) << sound.fileName;
        if (sound.positional) EXPECT_EQ(format.channels, 1) << sound.fileName;
        ASSERT_GT(samples.size(), 100u) << sound.fileName;
        if (!sound.loop) continue;
        // At the seam the wave goes on as it does anywhere else: the jump from the last sample to
        // the first is no larger than all but the largest 0.1 % of the steps inside the sound
        // (for a tone that is a small step; for hiss, a hiss-sized one).
        std::vector<int> steps;
        for (size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
        auto usual = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
        std::nth_element(steps.begin(), usual, steps.end());
        int usualStep = *usual;
        int seam = std::abs(samples.front() - samples.back());
        EXPECT_LE(seam, usualStep) << sound.fileName;
    }
}

TEST_F(GameDataTest, TheMusicLoopsLastThirtySecondsOrMore) {
    for (const char* music : {GameSoundFile(SoundId::StageMusic), GameSoundFile(SoundId::TitleMusic)}) {
        WaveFile wave;
        ASSERT_TRUE(wave.Open(Path(music))) << music;
        double seconds = static_cast<double>(wave.dataSize) / wave.format.avgBytesPerSec;
        EXPECT_GE(seconds, 30.0) << music;
    }
}

}  // namespace
