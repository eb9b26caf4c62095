// The player under the user's control, frame by frame from scripted input: walking speed and
// braking, turning toward the keys in the camera's frame, jumping under gravity, the fan going
// up and aiming, gliding with its capped descent, the dust pile's slow step and a locked player.
// A stand-in floor plays the collision response's part: it stands the player 0.7 above it
// whenever the player comes nearer than 0.72.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anime/anime_sets.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "effect/effect_dust.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "platform/sound_null.h"
#include "player/anime_controller.h"
#include "player/player.h"
#include "player/player_camera.h"
#include "player/player_fan.h"
#include "resource/mesh_manager.h"
#include "unit/audio/wave_bytes.h"
#include "unit/field/mesh_dir.h"

namespace {

constexpr float kFloorY = 2.0f;  // the player's start height 2.7 stands on it
constexpr int kFanSwitch = 5, kFan = 4, kJump = 3, kGlide = 6;

class PlayerControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        CSoundManager::ResetForTests();
        CCameraManager::Instance()->ReleaseAll();
        WriteSounds();
        directX_.device = &renderDevice_;
        CSoundManager::Instance()->Init(&soundDevice_);
        player_ = new CPlayer;
        player_->Init(&directX_);
        player_->camera = &camera_;
        CObjectManager::Instance()->AddObject(player_);
        Play("");
    }
    void TearDown() override {
        CObjectManager::Instance()->ResetForTests();
        CSoundManager::ResetForTests();
        CCameraManager::Instance()->ReleaseAll();
        CMeshManager::Instance()->Reset();
        InstallPlatform(PlatformServices{});
    }

    void WriteSounds() {
        const char* const names[] = {"Player_Jump", "Walk_00", "Player_Fan_Switch_00", "Player_Glide",
                                     "Player_Fan"};
        for (const char* name : names) {
            const std::string file = meshes_.Path(std::string("sound/") + name + ".wav");
            std::ofstream(file, std::ios::binary) << wavebytes::MonoWave(800);
        }
    }

    // Replaces the input with a script; its frame numbers count from the next frame on.
    void Play(const std::string& script) {
        std::vector<InputEvent> events;
        std::string error;
        ASSERT_TRUE(ParseInputScript(script, "test input", &events, &error)) << error;
        for (InputEvent& e : events) e.frame += frame_;
        input_ = std::make_unique<CInputScript>(std::move(events));
        PlatformServices services;
        services.input = input_.get();
        services.clock = clock_.get();
        InstallPlatform(services);
    }

    // One frame as the game runs it: input, the player, whatever updates after it, the floor, and
    // the cursor put back to the centre.
    void Frame() {
        input_->BeginFrame(++frame_);
        player_->Update();
        for (CObjectBase* other : after_) other->Update();
        if (floorY_) StandOnFloor(*floorY_);
        SetCursorPos(320, 240);
        Sleep(16);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void StandOnFloor(float floorY) {
        const float distance = player_->position.y - floorY;
        player_->groundDistance = distance;
        if (distance >= 0.72f) return;
        player_->position.y = floorY + 0.7f;
        player_->verticalSpeed = 0;
        player_->isAirborne = false;
        player_->isGliding = false;
        player_->glideSpent = false;
    }

    // A pile of dust updated after the player, as the room's objects are.
    CObjectDust* AddPile(const D3DXVECTOR3& at) {
        auto* dust = new CObjectDust;
        dust->kind = Kind::ObjectDust;
        dust->height = 1.0f;
        dust->device = &directX_;
        dust->position = at;
        CObjectManager::Instance()->AddObject(dust);
        after_.push_back(dust);
        return dust;
    }

    int Plays(int id) const {
        int plays = 0;
        for (const SoundVoice& v : CSoundManager::Instance()->Voices()) {
            const CSoundDeviceNull::Voice* voice = soundDevice_.FindVoice(v.sound->voice);
            if (v.sound->id == id && voice) plays += voice->plays;
        }
        return plays;
    }
    bool Playing(int id) const {
        const std::vector<int> ids = CSoundManager::Instance()->PlayingIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    TempMeshDir meshes_{"player_control",
                        {"xfile/player/Head.x", "xfile/player/Body.x", "xfile/player/LeftArm.x",
                         "xfile/player/RightArm.x", "xfile/player/LeftHand.x", "xfile/player/RightHand.x",
                         "xfile/player/Waist.x", "xfile/player/LeftShoes.x", "xfile/player/RightShoes.x",
                         "xfile/Item/Fan.x", "xfile/Item/Motor.x"}};
    std::unique_ptr<IClock> clock_ = CreateVirtualClock();
    CSoundDeviceNull soundDevice_{clock_.get()};
    CRenderDeviceRecorder renderDevice_;
    CDirectX directX_;
    std::unique_ptr<CInputScript> input_;
    CPlayerCamera camera_;
    CPlayer* player_ = nullptr;  // owned by the object manager
    std::vector<CObjectBase*> after_;  // updated after the player each frame
    std::optional<float> floorY_ = kFloorY;
    uint64_t frame_ = 0;
};

// --- walking ---------------------------------------------------------------------------------

TEST_F(PlayerControlTest, WalkingReachesFullSpeedIn30FramesAndStopsIn6) {
    Play("1 key W down\n31 key W up\n");
    float travelled = 0;
    for (int i = 1; i <= 30; ++i) {
        Frame();
        travelled += player_->moveSpeed;
        if (i < 30) ASSERT_LT(player_->moveSpeed, 0.12f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(player_->moveSpeed, 0.12f);
    EXPECT_EQ(camera_.playerMoving, 1);  // handed over, then cleared for the next frame
    EXPECT_EQ(player_->isMoving, 0);
    // Straight along the facing (+Z at yaw 0), by each frame's new speed.
    EXPECT_NEAR(player_->position.z, travelled, 1e-4f);
    EXPECT_NEAR(player_->position.x, 0.0f, 1e-6f);
    for (int i = 1; i <= 6; ++i) {
        Frame();
        if (i < 6) ASSERT_GT(player_->moveSpeed, 0.0f) << "braking frame " << i;
    }
    EXPECT_EQ(player_->moveSpeed, 0.0f);
    EXPECT_EQ(camera_.playerMoving, 0);
    const float stoppedAt = player_->position.z;
    Frames(3);
    EXPECT_EQ(player_->position.z, stoppedAt);
}

TEST_F(PlayerControlTest, TurnsAtMost15DegreesAFrameTowardTheKeysInTheCameraFrame) {
    struct Case {
        const char* keys;
        float cameraYaw, startYaw;
        float afterOneFrame;
        int forward;
    } cases[] = {
        {"W", 0, 0, 0, 1},        // already facing the wanted way
        {"D", 0, 0, 15, 0},       // a right angle away: the full step
        {"W", 90, 0, 15, 1},      // W means away from the camera, whichever way it looks
        {"W", 20, 10, 20, 1},     // nearer than the limit: turns the whole way
        {"W", 0, 90, 75, 1},      // turning back the other way
        {"A", 0, 0, 360, 0},      // below 0 wraps to exactly 360
        {"S", 0, 0, 15, 1},       // straight behind: no preferred side, turns by +15
        {"WD", 0, 0, 15, 0},      // diagonal; D is handled after W
        {"WS", 0, 30, 30, 1},     // opposite keys cancel: no turn
        {"AD", 0, 30, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " camera " + std::to_string(c.cameraYaw) + " from " +
                     std::to_string(c.startYaw));
        camera_.yaw = c.cameraYaw;
        player_->rotation.y = c.startYaw;
        std::string script;
        for (const char* k = c.keys; *k; ++k) script += std::string("1 key ") + *k + " down\n";
        for (const char* k = c.keys; *k; ++k) script += std::string("2 key ") + *k + " up\n";
        Play(script);
        input_->BeginFrame(++frame_);
        player_->SteerInput();
        EXPECT_NEAR(player_->rotation.y, c.afterOneFrame, 1e-3f);
        EXPECT_EQ(player_->isMoving, 1);
        EXPECT_EQ(player_->isForwardInput, c.forward);
        Frame();  // lets go of the keys
        player_->isMoving = false;
    }
}

TEST_F(PlayerControlTest, WalksInACurveUntilItFacesTheKeysThenStraight) {
    Play("1 key D down\n");
    for (int i = 1; i <= 6; ++i) {
        Frame();
        EXPECT_NEAR(player_->rotation.y, 15.0f * i, 1e-3f) << "frame " << i;
    }
    Frames(4);
    EXPECT_NEAR(player_->rotation.y, 90.0f, 1e-3f);
    const D3DXVECTOR3 before = player_->position;
    Frame();
    EXPECT_NEAR(player_->position.x - before.x, player_->moveSpeed, 1e-5f);
    EXPECT_NEAR(player_->position.z - before.z, 0.0f, 1e-5f);
}

// --- jumping ---------------------------------------------------------------------------------

TEST_F(PlayerControlTest, JumpRisesAndFallsUnderGravityBackToTheFloor) {
    Play("1 key 0x20 down\n2 key 0x20 up\n");
    const float start = player_->position.y;
    float speed = 0.2f, height = start, apex = start;
    int frames = 0;
    do {
        Frame();
        ++frames;
        if (!player_->isAirborne) break;
        height += speed;
        speed -= 0.012f;
        apex = std::max(apex, height);
        ASSERT_NEAR(player_->position.y, height, 1e-4f) << "frame " << frames;
        ASSERT_NEAR(player_->verticalSpeed, speed, 1e-5f) << "frame " << frames;
    } while (frames < 100);
    EXPECT_EQ(player_->isAirborne, 0);
    EXPECT_FLOAT_EQ(player_->position.y, start);
    // About 1.7 above the start, reached after 17 frames; on the floor again in the 35th.
    EXPECT_NEAR(apex - start, 1.768f, 1e-3f);
    EXPECT_EQ(frames, 35);
    EXPECT_EQ(Plays(kJump), 1);
}

TEST_F(PlayerControlTest, JumpKeyHeldThroughTheLandingDoesNotJumpAgain) {
    Play("1 key 0x20 down\n60 key 0x20 up\n62 key 0x20 down\n");
    Frames(59);
    EXPECT_EQ(player_->isAirborne, 0);
    EXPECT_FLOAT_EQ(player_->position.y, kFloorY + 0.7f);
    Frames(3);
    EXPECT_EQ(player_->isAirborne, 1);
    EXPECT_EQ(Plays(kJump), 2);
}

TEST_F(PlayerControlTest, FallingSpeedStopsAtTheTerminalSpeed) {
    floorY_.reset();
    Frames(200);
    EXPECT_EQ(player_->verticalSpeed, -0.7f);
    const float y = player_->position.y;
    Frame();
    EXPECT_NEAR(player_->position.y - y, -0.7f, 1e-4f);
}

// Every sixth walking frame on the ground; none standing, none in the air.
TEST_F(PlayerControlTest, WalkingOnTheGroundLeavesAPuffAtTheFeetEverySixthFrame) {
    auto puffs = [] {
        std::vector<const CEffectDust*> found;
        for (const CObjectBase* o : CObjectManager::Instance()->objects) {
            if (o->kind == Kind::EffectDust) found.push_back(dynamic_cast<const CEffectDust*>(o));
        }
        return found;
    };
    Frames(10);
    EXPECT_TRUE(puffs().empty());
    player_->rotation.y = 90;
    Play("1 key D down\n13 key 0x20 down\n");
    Frames(5);
    EXPECT_TRUE(puffs().empty());
    Frame();
    ASSERT_EQ(puffs().size(), 1u);
    const CEffectDust& puff = *puffs()[0];
    // Facing +X: the feet are 0.7 below the centre, 0.08 behind it, up to 0.25 to either side.
    EXPECT_NEAR(puff.position.y, player_->position.y - 0.7f, 0.02f);
    EXPECT_LT(puff.position.x, player_->position.x - 0.07f);
    EXPECT_LE(std::fabs(puff.position.z - player_->position.z), 0.25f);
    EXPECT_EQ(puff.alpha, 100);
    EXPECT_EQ(puff.fadeStep, 5);
    EXPECT_FLOAT_EQ(puff.size, -0.2f);
    EXPECT_FLOAT_EQ(puff.yaw, 270.0f);  // drifting backward
    Frames(6);
    EXPECT_EQ(puffs().size(), 2u);
    Frames(12);  // jumped in frame 13: walking in the air
    ASSERT_EQ(player_->isAirborne, 1);
    EXPECT_EQ(puffs().size(), 2u);
}

// --- the fan ---------------------------------------------------------------------------------

TEST_F(PlayerControlTest, FanComesUpOnTheFifthFrameOfHoldingTheButton) {
    Play("1 button left down\n");
    const float pitches[] = {-15, -30, -45, -60, -70};
    for (int i = 0; i < 5; ++i) {
        Frame();
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(player_->rightArmPitch, pitches[i]);
        EXPECT_EQ(player_->isFanOn, i == 4 ? 1 : 0);
        EXPECT_EQ(player_->isFanRaising, i == 4 ? 0 : 1);
    }
    EXPECT_EQ(Plays(kFanSwitch), 1);
    EXPECT_TRUE(Playing(kFan));
    Frames(10);
    EXPECT_EQ(Plays(kFanSwitch), 1);
    EXPECT_EQ(Plays(kFan), 1);  // looping, not restarted
}

TEST_F(PlayerControlTest, ReleasingTheButtonDropsTheFanAtOnceAndTheArmSwingsBack) {
    Play("1 button left down\n8 button left up\n");
    Frames(7);
    ASSERT_EQ(player_->isFanOn, 1);
    Frame();
    EXPECT_EQ(player_->isFanOn, 0);
    EXPECT_FALSE(Playing(kFan));
    EXPECT_EQ(player_->rightArmPitch, -55.0f);
    Frames(4);
    EXPECT_EQ(player_->rightArmPitch, 0.0f);
    EXPECT_EQ(player_->headPitch, 0.0f);
}

TEST_F(PlayerControlTest, MouseAimsTheRaisedFanWithinItsLimits) {
    struct Case {
        int dx, dy;
        float roll, pitch;
    } cases[] = {
        {50, 0, 5, -70},        // ten pixels a degree
        {-30, 40, -3, -66},
        {1000, 0, 30, -70},     // roll stops at 30
        {-1000, 0, -30, -70},
        {0, 1000, 0, -60},      // pitch stays within [-100, -60]
        {0, -1000, 0, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Play("1 button left down\n6 mouse " + std::to_string(c.dx) + " " + std::to_string(c.dy) + "\n");
        Frames(6);
        EXPECT_FLOAT_EQ(player_->rightArmRoll, c.roll);
        EXPECT_FLOAT_EQ(player_->rightArmPitch, c.pitch);
        EXPECT_FLOAT_EQ(player_->headPitch, c.pitch + 70);
        EXPECT_FLOAT_EQ(player_->headYaw, c.roll);
        Play("1 button left up\n");
        Frames(12);
        ASSERT_EQ(player_->rightArmPitch, 0.0f);
        ASSERT_EQ(player_->rightArmRoll, 0.0f);
    }
}

TEST_F(PlayerControlTest, WithTheFanUpTheKeysNeitherTurnNorWalk) {
    Play("1 key W down\n20 button left down\n");
    Frames(24);  // the fan is up in frame 24
    ASSERT_EQ(player_->isFanOn, 1);
    ASSERT_GT(player_->moveSpeed, 0.0f);
    camera_.yaw = 90;
    Frames(7);
    EXPECT_EQ(player_->moveSpeed, 0.0f);
    EXPECT_EQ(player_->rotation.y, 0.0f);
    const D3DXVECTOR3 at = player_->position;
    Frame();
    EXPECT_EQ(player_->position.z, at.z);
}

TEST_F(PlayerControlTest, RaisedFanHoldsTheMotionAndLoweringItLetsTheSameSetCarryOn) {
    Play("4 button left down\n12 button left up\n");
    Frames(3);
    const CAnimeController& controller = *player_->motion;
    ASSERT_EQ(controller.current, controller.freeAnime.get());
    const float standingCount = controller.current->frameCount;
    Frames(8);
    EXPECT_EQ(controller.current->frameCount, standingCount);
    // The hand follows the fan pose: up and forward of where it hangs.
    const D3DXMATRIX& hand = player_->rightHandPose;
    EXPECT_GT(hand.m[3][2], 0.3f);
    EXPECT_GT(hand.m[3][1], 0.0f);
    Frame();  // frame 12: the fan drops, the standing set goes on
    EXPECT_EQ(controller.current, controller.freeAnime.get());
    EXPECT_FLOAT_EQ(controller.current->frameCount, standingCount + 0.2f);
}

// --- gliding ---------------------------------------------------------------------------------

TEST_F(PlayerControlTest, GlideRisesFor15FramesThenSinksNoFasterThanTheFallingLimit) {
    floorY_.reset();
    Play("1 key 0x20 down\n2 key 0x20 up\n3 button left down\n");
    Frames(3);  // the glide begins in frame 3, with the jump's own speed in that frame
    ASSERT_EQ(player_->isGliding, 1);
    EXPECT_EQ(Plays(kFanSwitch), 1);
    EXPECT_EQ(Plays(kGlide), 1);
    std::vector<float> steps;
    for (int i = 0; i < 400; ++i) {
        const float y = player_->position.y;
        Frame();
        steps.push_back(player_->position.y - y);
    }
    for (int i = 0; i < 15; ++i) EXPECT_GT(steps[i], 0.0f) << "glide frame " << i + 2;
    EXPECT_LT(steps[15], steps[14]);
    EXPECT_NEAR(*std::max_element(steps.begin(), steps.end()), 0.03f, 1e-4f);
    EXPECT_LT(steps[30], 0.0f);
    // Past 0.72 a frame the floor test would miss the floor: the descent stops at 0.7.
    EXPECT_GE(*std::min_element(steps.begin(), steps.end()), -0.7f - 1e-4f);
    EXPECT_NEAR(steps.back(), -0.7f, 1e-4f);
    EXPECT_EQ(Plays(kGlide), 1);
}

TEST_F(PlayerControlTest, ReleasingTheButtonEndsTheGlideAndTheFallResumes) {
    floorY_.reset();
    Play("1 key 0x20 down\n3 button left down\n13 button left up\n");
    Frames(12);
    ASSERT_EQ(player_->isGliding, 1);
    Frame();
    EXPECT_EQ(player_->isGliding, 0);
    EXPECT_EQ(player_->glideSpeed, 0.0f);
    EXPECT_EQ(player_->glideFrame, 0);
    const float speed = player_->verticalSpeed;
    Frame();
    EXPECT_FLOAT_EQ(player_->verticalSpeed, speed - 0.012f);
}

// One glide per jump: let go in the air, the button glides again only after a landing. Each press
// used to restart the glide's rise, and tapping it (15 frames down, 3 up) climbed from the floor to
// the ceiling, over every puzzle.
TEST_F(PlayerControlTest, TappingTheButtonInTheAirGlidesOnceAndClimbsNoHigherThanOneGlide) {
    auto highest = [this](const std::string& script, int frames) {
        Play(script);
        float top = player_->position.y;
        for (int i = 0; i < frames; ++i) {
            Frame();
            top = std::max(top, player_->position.y);
        }
        return top;
    };
    const float once = highest("1 key 0x20 down\n2 key 0x20 up\n3 button left down\n18 button left up\n", 200);
    ASSERT_EQ(player_->isAirborne, 0) << "landed again";
    std::string taps = "1 key 0x20 down\n2 key 0x20 up\n";
    for (int f = 3; f < 200; f += 18) {
        taps += std::to_string(f) + " button left down\n" + std::to_string(f + 15) + " button left up\n";
    }
    const float tapped = highest(taps, 22);
    ASSERT_EQ(player_->isAirborne, 1);
    EXPECT_EQ(player_->isGliding, 0) << "the second press, at frame 21, glides no more";
    EXPECT_EQ(player_->glideSpent, 1);
    EXPECT_EQ(Plays(kGlide), 2) << "one glide sound for each jump";
    float top = tapped;
    for (int i = 0; i < 178; ++i) {
        Frame();
        top = std::max(top, player_->position.y);
    }
    EXPECT_NEAR(top, once, 1e-4f);
    EXPECT_EQ(player_->isAirborne, 0);

    // Landed, the next jump glides again.
    Play("1 key 0x20 down\n2 key 0x20 up\n3 button left down\n");
    Frames(4);
    EXPECT_EQ(player_->isGliding, 1);
}

TEST_F(PlayerControlTest, ButtonOnTheGroundRaisesTheFanInsteadOfGliding) {
    Play("1 button left down\n");
    Frames(8);
    EXPECT_EQ(player_->isGliding, 0);
    EXPECT_EQ(player_->isFanOn, 1);
    EXPECT_EQ(Plays(kGlide), 0);
}

// --- other objects and events ----------------------------------------------------------------

TEST_F(PlayerControlTest, DustPileNearbySlowsTheNextStep) {
    CObjectDust* dust = AddPile(D3DXVECTOR3(0, kFloorY, 3.0f));
    Play("1 key W down\n");
    while (!player_->isSlowed && frame_ < 60) Frame();
    ASSERT_EQ(player_->isSlowed, 1) << "never slowed";
    const D3DXVECTOR3 d = player_->position - dust->position;
    EXPECT_LE(D3DXVec3Length(&d), 2.0f);
    const float z = player_->position.z;
    Frame();
    EXPECT_FLOAT_EQ(player_->moveSpeed, 0.02f);
    EXPECT_NEAR(player_->position.z - z, 0.02f, 1e-5f);
}

TEST_F(PlayerControlTest, StandingNextToADustPileIsNotSlowed) {
    AddPile(player_->position);
    Frames(5);
    EXPECT_EQ(player_->isSlowed, 0);
}

TEST_F(PlayerControlTest, RaisedFanBlowsThePileThePlayerFaces) {
    auto* fan = new CPlayerFan;
    fan->Init(&directX_);
    fan->kind = Kind::PlayerFan;
    fan->player = player_;
    player_->fan = fan;
    CObjectManager::Instance()->AddObject(fan);
    after_.push_back(fan);
    CObjectDust* ahead = AddPile(D3DXVECTOR3(0, kFloorY, 4.0f));
    CObjectDust* behind = AddPile(D3DXVECTOR3(0, kFloorY, -4.0f));
    Play("1 button left down\n");
    Frames(4);
    EXPECT_EQ(ahead->height, 1.0f);  // still raising
    Frames(3);
    EXPECT_LT(ahead->height, 1.0f);
    EXPECT_EQ(behind->height, 1.0f);
}

TEST_F(PlayerControlTest, LockedPlayerStillFallsButIgnoresInputAndLeavesTheCameraAlone) {
    Play("1 key W down\n2 key 0x20 down\n2 button left down\n2 mouse 200 0\n");
    Frame();
    ASSERT_EQ(camera_.playerMoving, 1);
    ASSERT_EQ(camera_.playerForward, 1);
    floorY_.reset();
    player_->lock = 1;
    const D3DXVECTOR3 lockedAt = player_->position;
    float speed = 0, height = player_->position.y;
    for (int i = 0; i < 80; ++i) {
        Frame();
        height += speed;
        speed = std::max(speed - 0.012f, -0.7f);
        ASSERT_NEAR(player_->position.y, height, 1e-3f) << "frame " << i + 1;
    }
    EXPECT_EQ(player_->verticalSpeed, -0.7f);
    EXPECT_EQ(player_->position.x, lockedAt.x);
    EXPECT_EQ(player_->position.z, lockedAt.z);
    EXPECT_EQ(camera_.playerMoving, 1);
    EXPECT_EQ(camera_.playerForward, 1);
    EXPECT_EQ(player_->isAirborne, 0);
    EXPECT_EQ(player_->isFanRaising, 0);
    EXPECT_EQ(player_->isFanOn, 0);
    EXPECT_EQ(player_->rightArmPitch, 0.0f);
    EXPECT_EQ(Plays(kJump), 0);
}

}  // namespace
