// The wheel and its boards through the real object manager and collision: the boards made by the
// wheel's Init standing before it in the world list, placed on the ring 1.2 x scale from the hub
// from the wheel's angle, the turn of 0.5 degrees a frame and its reset at 360, the drive sound
// started once, a player carried on a board for 600 frames (and not carried in the air, gliding
// or too far), and either side deleted first.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/sound_manager.h"
#include "content/shared_data.h"
#include "field/field_population.h"
#include "gimmick/gimmick_wheel.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "unit/audio/wave_bytes.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class WheelTest : public GimmickFixture {
protected:
    void SetUp() override {
        GimmickFixture::SetUp();
        CSoundManager::ResetForTests();
        CSoundManager::Instance()->Init(&sound);
        std::ofstream(DataFile(FindGameSound(SoundId::Wheel)->fileName), std::ios::binary)
            << wavebytes::MonoWave(8000);
    }
    void TearDown() override {
        GimmickFixture::TearDown();
        CSoundManager::ResetForTests();
    }
    std::vector<std::string> MeshNames() const override {
        return {"xfile/Object/Wheel.x", "xfile/Object/BackBoard.x", "xfile/Collision/Wheel.x",
                "xfile/Object/WheelBoard.x"};
    }

    // Made as the room record makes it; the hub's own collision mesh is left out so that only the
    // boards stand the player.
    CGimmickWheel* AddWheel(const D3DXVECTOR3& at, float scale, int on) {
        testing::internal::CaptureStderr();
        ReadFieldText(&directX,
                      "wheel, pos(" + Text(at) + ") ang(0,0,0) scale(" + std::to_string(scale) + "," +
                          std::to_string(scale) + "," + std::to_string(scale) + ") ondrive(w)" +
                          (on ? " flg1(TRUE)\n" : "\n"),
                      "Field/Test.txt", nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        CGimmickWheel* wheel = dynamic_cast<CGimmickWheel*>(manager->objects.back());
        EXPECT_NE(wheel, nullptr);
        wheel->hitMesh = nullptr;
        for (CGimmickWheelBoard* board : wheel->boards) board->hitMesh = &boardTop;
        return wheel;
    }
    static std::string Text(const D3DXVECTOR3& v) {
        return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
    }

    int WheelPlays() const {
        int plays = 0;
        for (const SoundVoice& v : CSoundManager::Instance()->Voices()) {
            const CSoundDeviceNull::Voice* voice = sound.FindVoice(v.sound->voice);
            if (v.sound->id == SoundId::Wheel && voice && voice->loop) plays += voice->plays;
        }
        return plays;
    }

    // Its top 0.1 above its centre at the boards' scale of 5, 2 wide.
    CMeshData boardTop = FloorQuad(0.2f, 0.02f);
    std::unique_ptr<IClock> clock = CreateVirtualClock();
    CSoundDeviceNull sound{clock.get()};
};

TEST_F(WheelTest, FourBoardsStandBeforeTheWheelAndSitOnTheRingFromItsAngle) {
    AddPlayer({30, 0.7f, 30}, false)->falls = false;
    CGimmickWheel* wheel = AddWheel({2, 3, 4}, 2, 1);
    ASSERT_EQ(manager->objects.size(), 6u);
    ASSERT_EQ(wheel->boards.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(manager->objects[1 + i], wheel->boards[i]) << i;
        EXPECT_EQ(wheel->boards[i]->kind, Kind::WheelBoard);
        EXPECT_EQ(wheel->boards[i]->angleOffset, 90.0f * static_cast<float>(i));
        EXPECT_EQ(wheel->boards[i]->scale, D3DXVECTOR3(5, 5, 5));
    }
    EXPECT_EQ(manager->objects[5], wheel);
    Frame();  // the boards went first: they stand where the wheel's angle 0 puts them
    EXPECT_EQ(wheel->rotation.z, 0.5f);
    const D3DXVECTOR3 at[4] = {{2, 3 + 2.4f, 3}, {2 + 2.4f, 3, 3}, {2, 3 - 2.4f, 3}, {2 - 2.4f, 3, 3}};
    for (size_t i = 0; i < 4; ++i) ExpectNear(wheel->boards[i]->position, at[i], "board " + std::to_string(i));
    for (int frame = 0; frame < 179; ++frame) Frame();  // the wheel at 90 degrees, the boards at 89.5
    EXPECT_FLOAT_EQ(wheel->rotation.z, 90.0f);
    const float a = 89.5f * kDegToRad;
    ExpectNear(wheel->boards[0]->position, {2 + 2.4f * std::sin(a), 3 + 2.4f * std::cos(a), 3}, "board 0 later");
    // A full turn is 720 frames; the angle is set back to 0 when it reaches 360.
    for (int frame = 0; frame < 540; ++frame) Frame();
    EXPECT_NEAR(wheel->rotation.z, 0.0f, 1e-3);
    EXPECT_EQ(WheelPlays(), 1);
    wheel->Receive(nullptr, "");
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(WheelPlays(), 1);
    EXPECT_EQ(CSoundManager::Instance()->Voices().size(), 1u);
}

TEST_F(WheelTest, AnOffWheelStaysStillSilentAndSnapsAnAngleOf360OrMoreToZero) {
    AddPlayer({30, 0.7f, 30}, false)->falls = false;
    CGimmickWheel* wheel = AddWheel({0, 5, 0}, 1, 0);
    wheel->rotation.z = 400;
    Frame();
    EXPECT_EQ(wheel->rotation.z, 0);
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_EQ(wheel->rotation.z, 0);
    EXPECT_EQ(WheelPlays(), 0);
    wheel->Receive(nullptr, "");
    Frame();
    EXPECT_EQ(wheel->rotation.z, 0.5f);
    EXPECT_EQ(WheelPlays(), 1);
}

// The player stands on the lowest board through the collision pass and rides it round.
TEST_F(WheelTest, APlayerOnABoardIsCarriedRoundFor600Frames) {
    FallingPlayer* player = AddPlayer({0.3f, 5 - 3.6f + 0.1f + 0.7f, -1.2f});
    CGimmickWheel* wheel = AddWheel({0, 5, 0}, 3, 1);
    CGimmickWheelBoard* board = wheel->boards[2];  // at the bottom of the ring: (0, 5 - 3.6, -1)
    ASSERT_EQ(manager->GetPlayer(), player);
    float lowest = 100, highest = -100;
    for (int frame = 1; frame <= 600; ++frame) {
        Frame();
        ASSERT_EQ(player->verticalSpeed, 0) << frame;  // stood on something every frame
        ASSERT_NEAR(player->position.y - (board->position.y + 0.1f), 0.7f, 1e-3) << frame;
        ASSERT_NEAR(player->position.x - board->position.x, 0.3f, 1e-3) << frame;
        ASSERT_NEAR(player->position.z - board->position.z, -0.2f, 1e-3) << frame;
        lowest = std::min(lowest, player->position.y);
        highest = std::max(highest, player->position.y);
    }
    EXPECT_GT(highest - lowest, 6.0f);  // round most of the ring
}

TEST_F(WheelTest, InTheAirGlidingOrTooFarThePlayerIsNotCarried) {
    struct Case {
        const char* name;
        int airborne, gliding;
        float offset;  // from the board's centre, along x
        bool carried;
    };
    const Case cases[] = {
        {"standing near", 0, 0, 1, true},
        {"standing 3.9 away", 0, 0, 3.9f, true},
        {"standing 4.5 away", 0, 0, 4.5f, false},
        {"in the air", 1, 0, 1, false},
        {"gliding", 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        manager->ResetForTests();
        FallingPlayer* player = AddPlayer({0, 0, 0}, false);
        player->falls = false;
        CGimmickWheel* wheel = AddWheel({0, 5, 0}, 3, 1);
        for (int frame = 0; frame < 20; ++frame) Frame();
        CGimmickWheelBoard* board = wheel->boards[1];
        player->position = board->position + D3DXVECTOR3(c.offset, 0, 0);
        player->isAirborne = c.airborne;
        player->isGliding = c.gliding;
        const D3DXVECTOR3 start = player->position, boardStart = board->position;
        board->ridden = 1;  // as the collision pass would have left it
        Frame();
        const D3DXVECTOR3 expected = c.carried ? start + (board->position - boardStart) : start;
        ExpectNear(player->position, expected, c.name);
    }
}

// The sanitizers see any use of the one that went.
TEST_F(WheelTest, AWheelAndItsBoardsLetGoOfEachOtherWhenEitherIsDeleted) {
    AddPlayer({30, 0.7f, 30}, false)->falls = false;
    CGimmickWheel* wheel = AddWheel({0, 5, 0}, 1, 1);
    Frame();
    CGimmickWheelBoard* gone = wheel->boards[1];
    gone->dead = 1;
    Frame();
    ASSERT_EQ(wheel->boards.size(), 3u);
    EXPECT_FALSE(Listed(gone, manager->objects));
    wheel->dead = 1;
    Frame();  // the boards before it are marked and go on the next frame, without their wheel
    EXPECT_FALSE(Listed(wheel, manager->objects));
    Frame();
    EXPECT_EQ(manager->objects.size(), 1u);
    AddWheel({0, 5, 0}, 1, 1);
    Frame();
    manager->ClearRoom();
    EXPECT_EQ(manager->objects.size(), 1u);
}

}  // namespace
