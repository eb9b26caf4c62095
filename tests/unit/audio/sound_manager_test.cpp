/*
 * Drives the sound manager against a device that makes no noise and a virtual clock, so playing
 * times can be checked to the millisecond without waiting. Small wave files written to a temporary
 * folder go in through Load, which appends a voice to the manager's list. Play, Stop, Update and
 * the release calls then act on that list, and the tests compare it with what the device recorded.
 * The manager is a singleton shared by the tests, so the fixture resets it before and after a test
 * body.
 */
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "draw/camera.h"
#include "object/object_base.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "unit/audio/wave_bytes.h"

namespace {

using namespace wavebytes;

// Member order matters: the device keeps working from the raw clock pointer it is given, so the
// clock is declared first and destroyed last.
class SoundManagerTest : public ::testing::Test {
protected:
    // The reset comes before Init so that voices left by an earlier user of the singleton cannot
    // shift the indices the tests rely on. `sounds` was fetched before this reset, so the instance
    // has to stay the same object across it.
    void SetUp() override {
        CSoundManager::ResetForTests();
        sounds->Init(&device);
    }
    // Runs before the fixture's members are destroyed, so the manager is reset while the fixture's
    // device still exists. The camera manager is a singleton too; a camera left in it would steer
    // the listener in the next test.
    void TearDown() override {
        CSoundManager::ResetForTests();
        CCameraManager::Instance()->ReleaseAll();
    }

    // A mono file of `ms` milliseconds at 8000 Hz, 16 bits.
    std::string Wave(const std::string& name, uint32_t ms = 500) { return dir.Write(name, MonoWave(ms * 8)); }

    // The index is the position in load order, not a sound id, and at() throws past the end. The
    // result can be null for a sound that has no voice on the device, which Plays counts as zero
    // starts.
    const CSoundDeviceNull::Voice* DeviceVoice(size_t index) const {
        return device.FindVoice(sounds->Voices().at(index).sound->voice);
    }
    int Plays(size_t index) const { return DeviceVoice(index) ? DeviceVoice(index)->plays : 0; }
    // Keeps the order of the manager's list, so comparisons check order and duplicates as well as
    // membership.
    std::vector<int> VoiceIds() const {
        std::vector<int> ids;
        for (const SoundVoice& v : sounds->Voices()) ids.push_back(v.sound->id);
        return ids;
    }

    TempDir dir{"sound"};
    std::unique_ptr<IClock> clock = CreateVirtualClock();
    CSoundDeviceNull device{clock.get()};
    CSoundManager* sounds = CSoundManager::Instance();
};

TEST_F(SoundManagerTest, InitSetsTheRolloff) { EXPECT_FLOAT_EQ(device.rolloff(), 0.7f); }

// The clock stands still here, so a started voice stays busy. The first Play takes voice 0, the
// second passes it and takes voice 1, and the third finds none idle.
TEST_F(SoundManagerTest, PlayStartsTheFirstIdleVoiceOfTheId) {
    std::string gate = Wave("gate.wav");
    CObjectBase first, second;
    first.position = D3DXVECTOR3(1, 0, 0);
    second.position = D3DXVECTOR3(0, 0, 5);
    sounds->Load(1, 12, &first, gate);
    sounds->Load(1, 12, &second, gate);
    EXPECT_EQ(device.bufferCount(), 1u);  // both voices play the one loaded buffer
    ASSERT_EQ(device.voiceCount(), 2u);

    sounds->Play(12, 0);
    EXPECT_EQ(Plays(0), 1);
    EXPECT_EQ(Plays(1), 0);
    EXPECT_EQ(DeviceVoice(0)->position, first.position);

    // Moved without a call to Update, so the next Play is what has to carry the new position to
    // the device.
    first.position = D3DXVECTOR3(2, 0, 0);
    sounds->Play(12, 0);
    EXPECT_EQ(Plays(0), 1);
    EXPECT_EQ(Plays(1), 1);
    EXPECT_EQ(DeviceVoice(0)->position, first.position);  // refreshed on the way past
    EXPECT_EQ(DeviceVoice(1)->position, second.position);

    sounds->Play(12, 0);  // both busy: nothing starts again
    EXPECT_EQ(Plays(0) + Plays(1), 2);
    EXPECT_EQ(sounds->PlayingIds(), (std::vector<int>{12, 12}));
}

TEST_F(SoundManagerTest, UnknownIdDoesNothing) {
    sounds->Load(0, 1, nullptr, Wave("music.wav"));
    sounds->Play(1, 1);
    sounds->Play(99, 1);
    sounds->Stop(99);
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{1});
    EXPECT_EQ(Plays(0), 1);
}

// Sounds are shared by file: the second Load adds a voice but returns the first sound, whose id 20
// and plain kind stand. Id 21 is never registered, so playing it starts nothing.
TEST_F(SoundManagerTest, FirstIdOfAFileStays) {
    std::string file = Wave("click.wav");
    CSoundBase* a = sounds->Load(0, 20, nullptr, file);
    CSoundBase* b = sounds->Load(1, 21, nullptr, file);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->id, 20);
    EXPECT_EQ(VoiceIds(), (std::vector<int>{20, 20}));
    EXPECT_FALSE(DeviceVoice(1)->positional);  // the loaded sound's kind too
    sounds->Play(21, 0);
    EXPECT_TRUE(sounds->PlayingIds().empty());
    sounds->Play(20, 0);
    EXPECT_EQ(Plays(0), 1);
}

// The second Play comes 300 ms into a 500 ms sound. A restart would keep it busy until 800 ms and
// a loop for good, so silence at 500 ms rules out both.
TEST_F(SoundManagerTest, PlayOnAPlayingVoiceNeitherRestartsNorLoops) {
    sounds->Load(1, 5, nullptr, Wave("switch.wav", 500));
    sounds->Play(5, 0);
    clock->Sleep(300);
    sounds->Play(5, 1);
    EXPECT_EQ(Plays(0), 1);
    EXPECT_FALSE(DeviceVoice(0)->loop);
    clock->Sleep(200);
    EXPECT_TRUE(sounds->PlayingIds().empty());
}

// 250 ms is 2000 samples at 8000 Hz. The voice still counts as playing at 249 ms and is idle at
// exactly 250.
TEST_F(SoundManagerTest, VoicePlayedOnceIsIdleAfterItsLength) {
    sounds->Load(0, 11, nullptr, Wave("tick.wav", 250));
    sounds->Play(11, 0);
    clock->Sleep(249);
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{11});
    clock->Sleep(1);
    EXPECT_TRUE(sounds->PlayingIds().empty());
    sounds->Play(11, 7);  // anything but 1 plays once
    EXPECT_EQ(Plays(0), 2);
    EXPECT_FALSE(DeviceVoice(0)->loop);
}

// Two of the three voices are started, so Stop must go on past its first match and also cope with
// an idle voice, while leaving id 0 looping.
TEST_F(SoundManagerTest, StopStopsEveryPlayingVoiceOfTheId) {
    std::string file = Wave("steam.wav");
    for (int i = 0; i < 3; ++i) sounds->Load(1, 8, nullptr, file);
    sounds->Load(0, 0, nullptr, Wave("music.wav"));
    sounds->Play(8, 1);
    sounds->Play(8, 1);
    sounds->Play(0, 1);
    sounds->Stop(8);
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{0});
}

// Ids 0 and 2 to 6 survive; 1 and 8 to 12 go, even when playing, as 12 is. The mixed load order
// shows that the survivors keep their relative places.
TEST_F(SoundManagerTest, RoomChangeKeepsMusicAndPlayerSoundsInOrder) {
    const int loadOrder[] = {12, 0, 8, 2, 3, 9, 4, 5, 1, 6, 10, 11};
    for (int id : loadOrder) {
        bool positional = id != 0 && id != 1 && id != 11;
        sounds->Load(positional, id, nullptr, Wave(std::to_string(id) + ".wav"));
    }
    sounds->Play(12, 1);
    sounds->Play(0, 1);
    sounds->ReleaseRoomSounds();
    EXPECT_EQ(VoiceIds(), (std::vector<int>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(device.voiceCount(), 6u);  // the others are gone from the device too
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{0});

    // The files stay loaded: the next room's gate gets a voice without reading its file again.
    std::filesystem::remove(dir.Path("12.wav"));
    // The path must be the one used before, since the loaded sound is found by its file name. The
    // new voice goes to the end of the list, hence 0 before 12 below.
    sounds->Load(1, 12, nullptr, dir.Path("12.wav"));
    sounds->Play(12, 0);
    EXPECT_EQ(sounds->PlayingIds(), (std::vector<int>{0, 12}));
}

// Position comes from the listener object, heading from the active camera. Yaw 90 faces +x; yaw 0
// with pitch 30 gives y = -sin 30 = -0.5 and z = cos 30 = 0.866, so positive pitch looks down.
TEST_F(SoundManagerTest, ListenerFollowsItsObjectAndTheCamera) {
    CObjectBase player;
    player.position = D3DXVECTOR3(1, 2, 3);
    sounds->listenerObject = &player;
    auto* camera = new CCameraBase;
    camera->yaw = 90;
    CCameraManager::Instance()->Add(camera);
    CCameraManager::Instance()->SetActive(0);

    sounds->Update();
    EXPECT_EQ(device.listenerPosition(), player.position);
    EXPECT_NEAR(device.listenerFront().x, 1, 1e-5);
    EXPECT_NEAR(device.listenerFront().z, 0, 1e-5);
    EXPECT_EQ(device.listenerTop(), D3DXVECTOR3(0, 1, 0));

    camera->yaw = 0;
    camera->pitch = 30;
    sounds->Update();
    EXPECT_NEAR(device.listenerFront().y, -0.5f, 1e-5);  // looking down at the player
    EXPECT_NEAR(device.listenerFront().z, 0.8660254f, 1e-5);

    CCameraManager::Instance()->ReleaseAll();
    // Copied before Update, so the comparison is with the earlier heading, still the one pitched
    // down by 30 degrees.
    D3DXVECTOR3 heading = device.listenerFront();
    sounds->Update();
    EXPECT_EQ(device.listenerFront(), heading);  // no camera: keep the last heading
}

// ReleaseAll also clears the listener object. The player's later move to (9, 9, 9) therefore never
// reaches the device, which keeps the last position it was given.
TEST_F(SoundManagerTest, ReleaseAllDropsVoicesAndLeavesTheListener) {
    CObjectBase player;
    player.position = D3DXVECTOR3(1, 2, 3);
    sounds->listenerObject = &player;
    sounds->Load(1, 2, &player, Wave("walk.wav"));
    sounds->Play(2, 1);
    sounds->Update();

    sounds->ReleaseAll();
    EXPECT_TRUE(sounds->Voices().empty());
    EXPECT_EQ(device.voiceCount(), 0u);
    EXPECT_EQ(sounds->listenerObject, nullptr);
    player.position = D3DXVECTOR3(9, 9, 9);
    sounds->Update();
    EXPECT_EQ(device.listenerPosition(), D3DXVECTOR3(1, 2, 3));
}

// Both objects move after Load, so Update has to deliver the positions. The plain voice ignores
// its object and stays at the default position.
TEST_F(SoundManagerTest, UpdateMovesOnlyPositionalVoicesWithTheirObjects) {
    CObjectBase wheel, title;
    sounds->Load(1, 9, &wheel, Wave("wheel.wav"));
    sounds->Load(0, 1, &title, Wave("title.wav"));
    wheel.position = D3DXVECTOR3(4, 5, 6);
    title.position = D3DXVECTOR3(7, 8, 9);
    sounds->Update();
    EXPECT_EQ(DeviceVoice(0)->position, wheel.position);
    EXPECT_EQ(DeviceVoice(1)->position, D3DXVECTOR3());
}

TEST_F(SoundManagerTest, DetachedObjectIsNeverReadAgain) {
    auto gate = std::make_unique<CObjectBase>();
    gate->position = D3DXVECTOR3(3, 0, 0);
    sounds->Load(1, 12, gate.get(), Wave("gate.wav"));
    sounds->listenerObject = gate.get();
    sounds->Update();

    // Must come before the object is freed, because voices and listener hold bare pointers to it.
    // The Update above has already given the device the position that is expected to last.
    sounds->DetachObject(gate.get());
    gate.reset();  // AddressSanitizer catches any later read
    EXPECT_EQ(sounds->listenerObject, nullptr);
    sounds->Update();
    sounds->Play(12, 0);
    EXPECT_EQ(DeviceVoice(0)->position, D3DXVECTOR3(3, 0, 0));  // sounds on from where it last was
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{12});
    sounds->DetachObject(nullptr);
}

// A failed load still adds a voice, with device voice 0 standing for none, so callers need no
// special case. The second Load of the same file stays quiet. In the 24-bit case one channel of 3
// bytes makes 3 bytes a frame, and 8000 frames a second make 24000 bytes.
TEST_F(SoundManagerTest, BadFileGivesSilentVoicesAndOneMessage) {
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", dir.Path("Gate_Open.wav"), "file not found"},
        {"not a wave", dir.Write("text.wav", "hello, this is no wave"), "not a RIFF WAVE file"},
        {"24-bit",
         dir.Write("deep.wav", Riff(Chunk("fmt ", FormatBlock(1, 1, 8000, 24)) + Chunk("data", Bytes(6)))),
         "format 1, 1 channels, 24 bits, 8000 Hz, 3 bytes a frame, 24000 bytes a second cannot be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share id 12, so without this reset the voices would pile up and the count of 2
        // below would fail from the second case on.
        CSoundManager::ResetForTests();
        sounds->Init(&device);
        testing::internal::CaptureStderr();
        sounds->Load(1, 12, nullptr, c.file);
        sounds->Load(1, 12, nullptr, c.file);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.file + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;

        ASSERT_EQ(sounds->Voices().size(), 2u);
        EXPECT_EQ(sounds->Voices()[0].sound->voice, 0u);
        sounds->Play(12, 1);
        sounds->Stop(12);
        sounds->Update();
        EXPECT_TRUE(sounds->PlayingIds().empty());
    }
}

// A file cut off inside its samples still plays, as long as what arrived; one message says so.
TEST_F(SoundManagerTest, ACutFilePlaysWhatArrivedWithOneMessage) {
    const std::string whole = MonoWave(8 * 500);  // 500 ms, 16 bits at 8000 Hz
    // Keeps the 44 header bytes and 200 ms of samples: 8 samples a millisecond at 2 bytes each is
    // 3200 bytes, while the header still claims 8000.
    const std::string file = dir.Write("Gate_Open.wav", whole.substr(0, 44 + 8 * 2 * 200));
    testing::internal::CaptureStderr();
    sounds->Load(1, 12, nullptr, file);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, file + ": cut short: its 'data' chunk claims 8000 bytes but only 3200 arrived; playing those\n");
    sounds->Play(12, 0);
    clock->Sleep(199);
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{12});
    clock->Sleep(1);
    EXPECT_TRUE(sounds->PlayingIds().empty());
}

// With a null device the manager still keeps sounds and voices, so ids and list order hold, but
// nothing ever counts as playing. Even a missing file goes unreported here.
TEST_F(SoundManagerTest, WithoutADeviceEverythingWorksSilently) {
    CSoundManager::ResetForTests();
    sounds->Init(nullptr);
    CObjectBase player;
    sounds->listenerObject = &player;
    testing::internal::CaptureStderr();
    CSoundBase* sound = sounds->Load(1, 2, &player, Wave("walk.wav"));
    sounds->Load(0, 0, nullptr, dir.Path("missing.wav"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->id, 2);
    EXPECT_EQ(VoiceIds(), (std::vector<int>{2, 0}));
    sounds->Play(2, 1);
    sounds->Update();
    EXPECT_TRUE(sounds->PlayingIds().empty());
    sounds->ReleaseRoomSounds();
    sounds->ReleaseAll();
    EXPECT_TRUE(sounds->Voices().empty());
}

// Buffers belong to the device that made them, so a change of device empties the list and the same
// file has to be loaded again, giving the new device a buffer of its own.
TEST_F(SoundManagerTest, InitWithAnotherDeviceStartsAfresh) {
    sounds->Load(0, 0, nullptr, Wave("music.wav"));
    CSoundDeviceNull other(clock.get());
    sounds->Init(&other);
    EXPECT_TRUE(sounds->Voices().empty());
    sounds->Load(0, 0, nullptr, dir.Path("music.wav"));
    sounds->Play(0, 1);
    EXPECT_EQ(other.bufferCount(), 1u);
    EXPECT_EQ(sounds->PlayingIds(), std::vector<int>{0});
    EXPECT_FLOAT_EQ(other.rolloff(), 0.7f);
    sounds->Init(&other);  // the same device again keeps what is loaded
    EXPECT_EQ(sounds->Voices().size(), 1u);
}

}  // namespace
