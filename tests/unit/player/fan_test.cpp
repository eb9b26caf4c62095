// The player's fan and shadow: how the blade spins up, down and backward, one wind ribbon per
// blowing frame, the one seeding of the random generator, where the fan hangs and in which order
// its two meshes are drawn, and the shadow square shrinking with the player's height.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "platform/clock.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "player/fan_wind.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "player/player_shadow.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"
#include "unit/player/fan_fixture.h"

namespace {

D3DXVECTOR3 Origin(const D3DXMATRIX& m) { return D3DXVECTOR3(m.m[3][0], m.m[3][1], m.m[3][2]); }
D3DXVECTOR3 Row(const D3DXMATRIX& m, int r) { return D3DXVECTOR3(m.m[r][0], m.m[r][1], m.m[r][2]); }

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 2e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 2e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 2e-5f) << what;
}

class PlayerFanTest : public FanFixture {
protected:
    PlayerFanTest() : FanFixture("player_fan", 200) {}
    void SetUp() override {
        FanFixture::SetUp();
        fan_.device = &directX_;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) fan_.Update();
    }
    size_t WindCount() const {
        size_t count = 0;
        for (CObjectBase* object : CObjectManager::Instance()->screenObjects) {
            if (dynamic_cast<CFanWindEffect*>(object)) ++count;
        }
        return count;
    }
};

// Speeds after a number of frames in one situation, from a given speed.
struct SpinCase {
    const char* name;
    int fanOn, gliding;
    float startSpeed;
    int frames;
    float speed;
};

TEST_F(PlayerFanTest, BladeSpeedFollowsTheFanAndTheGlide) {
    const SpinCase cases[] = {
        {"raising: +1 a frame", 1, 0, 0, 44, 44},
        {"up: 45 a frame on the 45th frame", 1, 0, 0, 45, 45},
        {"up: held at 45", 1, 0, 0, 80, 45},
        {"gliding: backward to -45", 0, 1, 0, 45, -45},
        {"gliding: held at -45", 0, 1, 0, 70, -45},
        {"lowered: slows by 1 a frame", 0, 0, 45, 45, 0},
        {"lowered: then creeps, odd frame", 0, 0, 45, 46, 1},
        {"lowered: then creeps, even frame", 0, 0, 45, 47, 0},
        {"after a glide: back up to rest", 0, 0, -45, 45, 0},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        fan_.spinSpeed = c.startSpeed;
        fan_.spinAngle = 0;
        player_.isFanOn = c.fanOn;
        player_.isGliding = c.gliding;
        Frames(c.frames);
        EXPECT_FLOAT_EQ(fan_.spinSpeed, c.speed);
    }
}

TEST_F(PlayerFanTest, BladeTurnsBySpeedAndWrapsPastAFullTurn) {
    player_.isFanOn = true;
    fan_.spinSpeed = 44;  // the next frame reaches the top speed
    fan_.spinAngle = 300;
    Frames(1);
    EXPECT_FLOAT_EQ(fan_.spinAngle, 345);
    Frames(1);
    EXPECT_FLOAT_EQ(fan_.spinAngle, 0);  // 390 is past a turn: back to 0, not to 30
    Frames(1);
    EXPECT_FLOAT_EQ(fan_.spinAngle, 45);

    // At rest the blade creeps half a degree a frame on average.
    player_.isFanOn = false;
    fan_.spinSpeed = 0;
    fan_.spinAngle = 0;
    Frames(100);
    EXPECT_FLOAT_EQ(fan_.spinAngle, 50);
}

TEST_F(PlayerFanTest, OneWindRibbonPerBlowingFrame) {
    player_.position = D3DXVECTOR3(1, 2, 3);
    D3DXMatrixTranslation(&player_.rightHandPose, 0.28f, -0.32f, 0.14f);
    fan_.Pose();
    player_.isFanRaising = true;  // swinging the fan up does not blow yet
    Frames(3);
    EXPECT_EQ(fan_.isBlowing, 0);
    EXPECT_EQ(WindCount(), 0u);

    player_.isFanRaising = false;
    player_.isFanOn = true;
    for (size_t frame = 1; frame <= 5; ++frame) {
        fan_.Update();
        EXPECT_EQ(fan_.isBlowing, 1) << frame;
        EXPECT_EQ(WindCount(), frame);
    }
    auto* last = dynamic_cast<CFanWindEffect*>(CObjectManager::Instance()->screenObjects.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->player, &player_);
    EXPECT_EQ(last->playerFan, &fan_);
    EXPECT_EQ(last->life, 100);  // Init has run
    ExpectNear(Origin(last->origin), Origin(fan_.bladeMatrix) + player_.position,
               "the ribbon starts at the blade");

    player_.isFanOn = false;
    fan_.Update();
    EXPECT_EQ(fan_.isBlowing, 0);
    EXPECT_EQ(WindCount(), 5u);
}

TEST_F(PlayerFanTest, AWindIntervalSpacesTheRibbons) {
    fan_.windInterval = 3;
    player_.isFanOn = true;
    std::vector<size_t> counts;
    for (int frame = 0; frame < 7; ++frame) {
        fan_.Update();
        counts.push_back(WindCount());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 2, 2, 2, 3}));
}

// The fan's creation seeds the generator once: from --seed when given, else from the clock.
TEST_F(PlayerFanTest, CreationSeedsTheGeneratorFromTheSeedFlagOrTheClock) {
    struct SeedCase {
        const char* name;
        bool hasSeed;
        uint32_t seed, clockMs, expectedSeed;
    };
    const SeedCase cases[] = {
        {"--seed given", true, 777, 123456, 777},
        {"from the clock", false, 777, 123456, 123456},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<IClock> clock = CreateVirtualClock(c.clockMs);
        PlatformServices services;
        services.clock = clock.get();
        services.hasSeed = c.hasSeed;
        services.seed = c.seed;
        InstallPlatform(services);
        GameSrand(1);
        CPlayerFan fan;
        fan.Init(&directX_);
        std::vector<int> drawn;
        for (int i = 0; i < 4; ++i) drawn.push_back(GameRand());
        GameSrand(c.expectedSeed);
        for (int value : drawn) EXPECT_EQ(value, GameRand());
        EXPECT_EQ(fan.device, &directX_);
        ASSERT_NE(fan.fanMesh, nullptr);
        ASSERT_NE(fan.motorMesh, nullptr);
        EXPECT_EQ(fan.fanMesh->fileName, "xfile/Item/Fan.x");
        EXPECT_EQ(fan.motorMesh->fileName, "xfile/Item/Motor.x");
    }
}

// The housing and then the blade, placed in the right hand, turned with the player, moved to it.
TEST_F(PlayerFanTest, DrawsHousingThenBladeInTheRightHand) {
    fan_.Init(&directX_);
    player_.position = D3DXVECTOR3(4, 5, 6);
    D3DXMatrixTranslation(&player_.rightHandPose, 0.28f, -0.32f, 0.14f);
    player_.rotation.y = 90;
    fan_.spinAngle = 30;
    fan_.Draw(&context_);

    ASSERT_EQ(renderDevice_.records.size(), 2u);
    const DrawRecord& housing = renderDevice_.records[0];
    const DrawRecord& blade = renderDevice_.records[1];
    EXPECT_EQ(housing.mesh, fan_.motorMesh->mesh);
    EXPECT_EQ(blade.mesh, fan_.fanMesh->mesh);
    EXPECT_FLOAT_EQ(fan_.fanPitch, 160);

    // Worked by hand: (0.02, 0.1, 0) tipped 160 degrees about x and 20 about z is (0.050933,
    // -0.081462, 0.034202); in the hand (0.330933, -0.401462, 0.174202); a yaw of 90 turns
    // (x, z) into (z, -x); then moved to the player.
    const D3DXMATRIX& placed = housing.state.world;
    ExpectNear(Origin(placed), D3DXVECTOR3(4.174202f, 4.598538f, 5.669067f), "housing origin");
    for (int axis = 0; axis < 3; ++axis) {
        const D3DXVECTOR3 row = Row(placed, axis);
        EXPECT_NEAR(D3DXVec3Length(&row), 0.3f, 1e-5f) << "the fan is drawn at 0.3 of its size";
    }

    // The blade turns about the housing's own y axis: same origin, same axis, other x axis.
    const D3DXMATRIX& spun = blade.state.world;
    ExpectNear(Origin(spun), Origin(placed), "blade origin");
    ExpectNear(Row(spun, 1), Row(placed, 1), "spin axis");
    const D3DXVECTOR3 px = Row(placed, 0), bx = Row(spun, 0);
    EXPECT_NEAR(D3DXVec3Dot(&px, &bx) / (0.3f * 0.3f), std::cos(30 * kDegToRad), 1e-5f);
    ExpectNear(Origin(fan_.bladeMatrix) + player_.position, Origin(spun),
               "bladeMatrix is relative to the player");
}

TEST_F(PlayerFanTest, WithoutItsMeshesTheFanDrawsNothingAndStillBlows) {
    CMeshManager::Instance()->Reset();
    std::filesystem::remove_all(data_.Path("xfile"));
    testing::internal::CaptureStderr();
    fan_.Init(&directX_);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("xfile/Item/Fan.x"), std::string::npos) << errors;
    fan_.Draw(&context_);
    EXPECT_TRUE(renderDevice_.records.empty());
    player_.isFanOn = true;
    fan_.Update();
    EXPECT_EQ(WindCount(), 1u);
}

class PlayerShadowTest : public PlayerFanTest {
protected:
    void SetUp() override {
        PlayerFanTest::SetUp();
        shadow_.Init(&directX_);
        shadow_.player = &player_;
    }
    CPlayerShadow shadow_;
};

TEST_F(PlayerShadowTest, InitTakesTheTextureAndTheFullSize) {
    EXPECT_EQ(shadow_.kind, Kind::PlayerShadow);
    EXPECT_FLOAT_EQ(shadow_.scale.x, 0.7f);
    EXPECT_FLOAT_EQ(shadow_.scale.z, 0.7f);
    ASSERT_NE(shadow_.texture, nullptr);
    EXPECT_NE(shadow_.texture->texture, 0u);
    EXPECT_EQ(shadow_.texture, CTextureManager::Instance()->GetTexture(&directX_, "texture/Effect/Shadow.png"));
}

// Half the side of the square, and where it lies, for heights above the ground.
TEST_F(PlayerShadowTest, SquareOnTheGroundShrinksWithHeight) {
    struct HeightCase {
        float groundDistance, halfSide;
    };
    const HeightCase cases[] = {
        {0.0f, 0.7f},     // touching the ground: full size
        {0.7f, 0.651f},   // standing: the centre is 0.7 above the floor
        {3.0f, 0.49f},    // shrinking linearly
        {5.7f, 0.301f},   // just above the smallest size
        {6.0f, 0.3f},     // held at the smallest size from here up
        {40.0f, 0.3f},
    };
    player_.position = D3DXVECTOR3(2, 10, -3);
    player_.rotation.y = 45;  // not turned with the player
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.groundDistance);
        renderDevice_.ClearRecords();
        player_.groundDistance = c.groundDistance;
        shadow_.Draw(&context_);
        ASSERT_EQ(renderDevice_.records.size(), 1u);
        const DrawRecord& quad = renderDevice_.records[0];
        ASSERT_EQ(quad.vertices.size(), 4u);
        const float y = 10 - c.groundDistance + 0.016f;
        const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            const EffectVertex& v = quad.vertices[i];
            EXPECT_NEAR(v.x, 2 + corners[i][0] * c.halfSide, 1e-5f) << i;
            EXPECT_NEAR(v.y, y, 1e-5f) << i;
            EXPECT_NEAR(v.z, -3 + corners[i][1] * c.halfSide, 1e-5f) << i;
            EXPECT_EQ(v.u, corners[i][2]);
            EXPECT_EQ(v.v, corners[i][3]);
            EXPECT_EQ(v.color, 0x96FFFFFFu);
        }
        EXPECT_FLOAT_EQ(shadow_.height, c.groundDistance);
    }
}

TEST_F(PlayerShadowTest, DrawsUnlitWithItsTextureAndLightsAgain) {
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 9, 9, 9);
    renderDevice_.SetTransform(D3DTS_WORLD, moved);
    player_.groundDistance = 0.7f;
    shadow_.Draw(&context_);
    ASSERT_EQ(renderDevice_.records.size(), 1u);
    const DrawState& state = renderDevice_.records[0].state;
    EXPECT_EQ(state.RenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(state.world, D3DXMATRIX());
    EXPECT_EQ(state.texture, shadow_.texture->texture);
    EXPECT_EQ(state.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1});
    EXPECT_EQ(renderDevice_.GetRenderState(D3DRS_LIGHTING), 1u);
}

// With nothing below (the collision's -1) there is no ground to lie on: no shadow rather than
// one floating over the player's head.
TEST_F(PlayerShadowTest, NothingBelowCastsNoShadow) {
    player_.groundDistance = -1.0f;
    shadow_.Draw(&context_);
    EXPECT_TRUE(renderDevice_.records.empty());
    EXPECT_EQ(renderDevice_.GetRenderState(D3DRS_LIGHTING), 1u);
}

}  // namespace
