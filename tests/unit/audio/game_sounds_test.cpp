// The generated game data against the reader and the device rules: every sound the game
// loads, by its name in the data folder as the game loads it, must open without a message and
// be playable, and positional ones must be mono.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "audio/sound_manager.h"
#include "audio/wave_file.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "resource/data_folder.h"

namespace {

TEST(GameSounds, EveryGeneratedSoundLoadsAndPlays) {
    const std::string data = SM_DATA_DIR;
    if (!std::filesystem::is_directory(data + "/sound")) GTEST_SKIP() << "no generated data in " << data;
    std::unique_ptr<IClock> clock = CreateVirtualClock();
    CSoundDeviceNull device(clock.get());
    CSoundManager::ResetForTests();
    CSoundManager* sounds = CSoundManager::Instance();
    sounds->Init(&device);
    SetDataFolder(data);
    for (const GameSound& s : kGameSounds) {
        SCOPED_TRACE(s.fileName);
        const std::string file = data + "/" + s.fileName;
        WaveFile wave;
        ASSERT_TRUE(wave.Open(file)) << wave.error();
        EXPECT_TRUE(IsPlayablePcm(wave.format));
        if (s.positional) EXPECT_EQ(wave.format.channels, 1);
        EXPECT_GT(wave.dataSize, 0u);

        testing::internal::CaptureStderr();
        sounds->Load(s.positional, s.id, nullptr, s.fileName);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        sounds->Play(s.id, 0);
        std::vector<int> playing = sounds->PlayingIds();
        EXPECT_NE(std::find(playing.begin(), playing.end(), s.id), playing.end());
    }
    CSoundManager::ResetForTests();
    SetDataFolder("");
}

}  // namespace
