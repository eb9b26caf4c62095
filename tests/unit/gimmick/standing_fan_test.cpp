// The standing fan through the real object manager and event manager: blown squarely from 5 units
// ahead it switches on in its 151st blown frame, notifies every object of its drive name once,
// starts its scenario and plays its switch sound once; what does not blow it (behind, sideways,
// out of reach, no player); latched and unlatched fans afterwards; the room record.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/sound_manager.h"
#include "content/shared_data.h"
#include "field/field_population.h"
#include "gimmick/gimmick_fan.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "unit/audio/wave_bytes.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

// Counts the notifications it receives.
struct Driven : CObjectBase {
    // Takes the call without passing it on to the base class, and keeps the sender so that a case
    // can tell which fan notified it.
    void Receive(CObjectBase* sender, std::string) override {
        ++received;
        lastSender = sender;
    }
    int received = 0;
    CObjectBase* lastSender = nullptr;
};

class StandingFanTest : public GimmickFixture {
protected:
    void SetUp() override {
        GimmickFixture::SetUp();
        // The sound manager is shared by the whole process, so voices left by an earlier case have
        // to go before this case's device is handed over.
        CSoundManager::ResetForTests();
        CSoundManager::Instance()->Init(&sound);
        // Written after the base set-up, which prepares the data folder, and before a fan is
        // built. The temporary stream closes at the end of the statement, so the file is complete
        // when the sound is loaded.
        std::ofstream(DataFile(FindGameSound(SoundId::GimmickFanSwitch)->fileName), std::ios::binary)
            << wavebytes::MonoWave(8000);
    }
    void TearDown() override {
        // The sound manager was given the address of the member sound, so it is reset here, while
        // that device still exists.
        GimmickFixture::TearDown();
        CSoundManager::ResetForTests();
    }
    std::vector<std::string> MeshNames() const override { return {"xfile/Object/Rust.x"}; }

    // A fan at the origin facing +z (yaw 0) unless told, driving "Door".
    CGimmickFan* AddFan(float yaw = 0) {
        CGimmickFan* fan = new CGimmickFan;
        fan->Init(&directX);
        fan->rotation.y = yaw;
        fan->scale = D3DXVECTOR3(1, 1, 1);
        fan->driveName = "Door";
        manager->AddObject(fan);
        return fan;
    }

    // The player at `at`, its body turned by `yaw`, hand fan blowing.
    FallingPlayer* Blower(const D3DXVECTOR3& at, float yaw) {
        // No fan object goes into the world list, so nothing collides, and with falls off the
        // player stays exactly where the case puts it. Distances and angles to the fan therefore
        // hold over any number of frames.
        FallingPlayer* player = AddPlayer(at, false);
        player->falls = false;
        D3DXMatrixRotationY(&player->bodyRotation, yaw * kDegToRad);
        handFan.isBlowing = 1;
        return player;
    }

    // Adds up how often each switch voice was started, whether or not it still sounds, so a second
    // start shows even after the first has ended.
    int SwitchSoundPlays() const {
        int plays = 0;
        for (const SoundVoice& v : CSoundManager::Instance()->Voices()) {
            if (v.sound->id != SoundId::GimmickFanSwitch) continue;
            if (const CSoundDeviceNull::Voice* voice = sound.FindVoice(v.sound->voice)) plays += voice->plays;
        }
        return plays;
    }

    // Must stay declared before sound, which takes the clock's pointer when it is built and is
    // destroyed before it.
    std::unique_ptr<IClock> clock = CreateVirtualClock();
    CSoundDeviceNull sound{clock.get()};
};

TEST_F(StandingFanTest, BlownSquarelyFrom5UnitsItSwitchesOnInThe151stFrameOnce) {
    WriteFile("Event/Fan.txt", "end,frame(500)\n");
    Blower({0, 0, 5}, 180);  // in front of the fan, facing it
    // Two receivers of the same name with a stranger between them: the notification must neither
    // stop at the first match nor reach other names.
    auto* door = new Driven;
    door->ondriveName = "Door";
    manager->AddObject(door);
    auto* other = new Driven;
    other->ondriveName = "Elsewhere";
    manager->AddObject(other);
    auto* secondDoor = new Driven;
    secondDoor->ondriveName = "Door";
    manager->AddObject(secondDoor);
    CGimmickFan* fan = AddFan();
    fan->eventName = "Event/Fan.txt";
    testing::internal::CaptureStdout();
    // The scenario file and the fan's eventName are both in place by now; exactly one scenario
    // must come of them, not yet running.
    CEventManager::Instance().LoadScenarios();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(CEventManager::Instance().scenarios.size(), 1u);

    testing::internal::CaptureStdout();
    // Squarely blown, the blades gain 0.08 a frame, so 150 frames bring them to about 12 (150 *
    // 0.08). That is full speed to within rounding, yet the switch must still be off.
    for (int frame = 1; frame <= 150; ++frame) {
        Frame();
        ASSERT_EQ(fan->blown, 1) << frame;
        ASSERT_EQ(fan->switchedOn, 0) << frame;
    }
    EXPECT_NEAR(fan->spinSpeed, 12.0f, 0.01f);
    EXPECT_EQ(door->received, 0);
    EXPECT_EQ(CEventManager::Instance().scenarios[0]->running, 0);
    // The 151st frame does everything at once: speed set to exactly 12, flags raised, both doors
    // told and the scenario started. The doors stand before the fan in the world list, so they are
    // notified directly and not at their own next update.
    Frame();
    EXPECT_EQ(fan->switchedOn, 1);
    EXPECT_EQ(fan->sent, 1);
    EXPECT_EQ(fan->flg1, 1);
    EXPECT_EQ(fan->spinSpeed, 12.0f);
    EXPECT_EQ(door->received, 1);
    EXPECT_EQ(door->lastSender, fan);
    EXPECT_EQ(secondDoor->received, 1);
    EXPECT_EQ(other->received, 0);
    EXPECT_EQ(CEventManager::Instance().scenarios[0]->running, 1);
    EXPECT_EQ(SwitchSoundPlays(), 1);
    for (int frame = 1; frame <= 100; ++frame) Frame();  // still blown, still at full speed
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(door->received, 1);
    EXPECT_EQ(secondDoor->received, 1);
    EXPECT_EQ(SwitchSoundPlays(), 1);
    EXPECT_EQ(CSoundManager::Instance()->Voices().size(), 1u);
    // Latched: the player lowers the hand fan and walks off; the blades keep full speed.
    handFan.isBlowing = 0;
    manager->GetPlayer()->position = {0, 0, 50};
    for (int frame = 1; frame <= 30; ++frame) Frame();
    // Without the latch, 30 frames of running down at 0.16 would have left 12 - 4.8 = 7.2.
    EXPECT_EQ(fan->spinSpeed, 12.0f);
}

TEST_F(StandingFanTest, OnlyANearPlayerInFrontFacingItBlowsIt) {
    struct Case {
        const char* name;
        D3DXVECTOR3 player;
        float playerYaw, fanYaw;
        float speed;  // after one frame from rest
    };
    // A point 5 units away, 55 degrees to the side of the fan's facing. The player there keeps yaw
    // 180 and still gives the full 0.08, so strength depends on how squarely the two facings
    // oppose each other, not on the line between them.
    const float side = 5 * std::sin(55 * kDegToRad), ahead = 5 * std::cos(55 * kDegToRad);
    // The cases bracket the limits: reach ends between 9.9 and 10, the cone between 55 and 65
    // degrees, and the least strength lies between 0.5 and 0.64. A player behind and facing away
    // opposes the fan's facing perfectly, so only the cone test can refuse it.
    const Case cases[] = {
        {"squarely, 5 ahead", {0, 0, 5}, 180, 0, 0.08f},
        {"fan turned 90, player on its side", {5, 0, 0}, -90, 90, 0.08f},
        {"9.9 ahead", {0, 0, 9.9f}, 180, 0, 0.08f},
        {"10 ahead: out of reach", {0, 0, 10}, 180, 0, 0},
        {"behind, facing it", {0, 0, -5}, 0, 0, 0},
        {"behind, facing away", {0, 0, -5}, 180, 0, 0},
        {"55 degrees off its facing: in the cone", {side, 0, ahead}, 180, 0, 0.08f},
        {"65 degrees off: out of the cone", {5 * std::sin(65 * kDegToRad), 0, 5 * std::cos(65 * kDegToRad)}, 180,
         0, 0},
        {"turned 50 degrees: strength 0.64", {0, 0, 5}, 130, 0, 0.08f * std::cos(50 * kDegToRad)},
        {"turned 60 degrees: strength 0.5, too weak", {0, 0, 5}, 120, 0, 0},
        {"above it, within the cone", {0, 3, 5}, 180, 0, 0.08f},
    };
    for (const Case& c : cases) {
        // Each case needs a world list of its own, or the player and fan of the case before would
        // still take part.
        manager->ResetForTests();
        Blower(c.player, c.playerYaw);
        CGimmickFan* fan = AddFan(c.fanYaw);
        Frame();
        EXPECT_NEAR(fan->spinSpeed, c.speed, 1e-5) << c.name;
    }
}

TEST_F(StandingFanTest, LoweringTheHandFanRunsItDownWhileLeavingTheConeOnlyPauses) {
    FallingPlayer* player = Blower({0, 0, 5}, 180);
    CGimmickFan* fan = AddFan();
    for (int frame = 0; frame < 50; ++frame) Frame();
    // 50 frames at 0.08 give 4.
    EXPECT_NEAR(fan->spinSpeed, 4.0f, 1e-3);
    player->position = {0, 0, -5};  // behind: the blades keep their speed
    for (int frame = 0; frame < 20; ++frame) Frame();
    EXPECT_NEAR(fan->spinSpeed, 4.0f, 1e-3);
    player->position = {0, 0, 5};
    handFan.isBlowing = 0;
    for (int frame = 0; frame < 10; ++frame) Frame();
    // Running down takes 0.16 a frame, twice the gain: 10 frames cost 1.6 and leave 2.4.
    EXPECT_NEAR(fan->spinSpeed, 4.0f - 1.6f, 1e-3);
    // The remaining 2.4 is gone after 15 frames; the other five check that the speed stops at
    // exactly 0 and does not turn negative.
    for (int frame = 0; frame < 20; ++frame) Frame();
    EXPECT_EQ(fan->spinSpeed, 0);
    // The blades turn towards smaller angles and wrap to 360.
    fan->spinSpeed = 7;
    fan->rotation.z = 5;
    handFan.isBlowing = 1;
    // Out of reach but with the hand fan still blowing, so the speed of 7 is neither raised nor
    // run down in this frame.
    player->position = {0, 0, 20};
    Frame();
    // 5 - 7 = -2 is set to 360 itself, not carried round to 358.
    EXPECT_EQ(fan->rotation.z, 360.0f);
}

TEST_F(StandingFanTest, AnUnlatchedFanRunsDownButNeverSwitchesOnTwice) {
    Blower({0, 0, 5}, 180);
    auto* door = new Driven;
    door->ondriveName = "Door";
    manager->AddObject(door);
    CGimmickFan* fan = AddFan();
    fan->noLatch = true;
    for (int frame = 0; frame < 151; ++frame) Frame();
    EXPECT_EQ(door->received, 1);
    handFan.isBlowing = 0;
    for (int frame = 0; frame < 10; ++frame) Frame();
    // The hand fan is down and noLatch is set, so the speed drops to 10.4 even though the fan has
    // already switched on.
    EXPECT_NEAR(fan->spinSpeed, 12.0f - 1.6f, 1e-3);
    handFan.isBlowing = 1;
    // About 20 frames win back the lost 1.6; the rest are spent at full speed again, where a
    // second notification or sound would show.
    for (int frame = 0; frame < 200; ++frame) Frame();
    EXPECT_EQ(door->received, 1);
    EXPECT_EQ(SwitchSoundPlays(), 1);
}

TEST_F(StandingFanTest, WithoutAPlayerTheBladesOnlyTurn) {
    CGimmickFan* fan = AddFan();
    fan->spinSpeed = 3;
    fan->rotation.z = 100;
    for (int frame = 0; frame < 5; ++frame) Frame();
    // Five frames at 3 degrees each take 100 down to 85, while the speed neither grows nor decays
    // without a player.
    EXPECT_EQ(fan->rotation.z, 85.0f);
    EXPECT_EQ(fan->spinSpeed, 3.0f);
    EXPECT_EQ(fan->blown, 0);
}

TEST_F(StandingFanTest, TheRoomRecordBuildsAFanWithItsDriveEventAndLatch) {
    struct Case {
        const char* line;
        int noLatch;
    };
    // The two records differ only in flg1(TRUE), which must end up in noLatch. The fan's own flg1
    // stays 0 in both, because that field is raised when the fan switches on.
    for (const Case& c : {Case{"fan, pos(-13,3.8,-14) ang(0,-90,0) scale(3,3,3) drive(LaboDoor) event(Event/F.txt)\n", 0},
                          Case{"fan, pos(-13,3.8,-14) ang(0,-90,0) scale(3,3,3) flg1(TRUE) drive(LaboDoor) "
                               "event(Event/F.txt)\n",
                               1}}) {
        manager->ResetForTests();
        testing::internal::CaptureStderr();
        ReadFieldText(&directX, c.line, "Field/Test.txt", nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(manager->objects.size(), 1u);
        auto* fan = dynamic_cast<CGimmickFan*>(manager->objects[0]);
        ASSERT_NE(fan, nullptr);
        EXPECT_EQ(fan->kind, Kind::GimmickFan);
        EXPECT_EQ(fan->position, D3DXVECTOR3(-13, 3.8f, -14));
        EXPECT_EQ(fan->rotation, D3DXVECTOR3(0, -90, 0));
        EXPECT_EQ(fan->scale, D3DXVECTOR3(3, 3, 3));
        EXPECT_EQ(fan->driveName, "LaboDoor");
        EXPECT_EQ(fan->eventName, "Event/F.txt");
        EXPECT_EQ(fan->noLatch, c.noLatch);
        EXPECT_EQ(fan->flg1, 0);
        EXPECT_EQ(fan->hitCheck, 0);
        ASSERT_NE(fan->mesh, nullptr);
    }
}

}  // namespace
