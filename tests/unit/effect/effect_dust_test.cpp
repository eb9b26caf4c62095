// The dust puff: the random numbers Init draws and their order, how long a puff lives, how it
// moves, and the camera-facing quad it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effect/effect_dust.h"
#include "platform/random.h"
#include "player/player_camera.h"
#include "unit/effect/effect_fixture.h"

namespace {

class EffectDustTest : public EffectFixture {};

D3DXVECTOR3 HandTurnedByYaw(const D3DXVECTOR3& v, float yawDeg) {
    const float c = std::cos(yawDeg * kDegToRad), s = std::sin(yawDeg * kDegToRad);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// What Init makes of the 13 draws that follow a seed, worked out by hand. An even draw gives the
// sign -1, an odd one +1; remainders keep the sign. The yaw before Init is chosen so that the
// one after it is 0, 90 or 180 and the turned offset can be read off: at 90 it is (z, y, -x),
// at 180 (-x, y, -z).
struct DustCase {
    uint32_t seed;
    float yawBefore;
    int texture, alpha;
    float spin, size, yaw;
    D3DXVECTOR3 position;  // from the start (3, 1, -2)
    float rise;
    int next;  // the generator's draw after Init's
};
const DustCase kDustCases[] = {
    // 16838 5758 10113 17515 31051 5627 23010 7419 16212 4086 2749 12767 9084, then 12060:
    // 16838 % 5 = 3; 5758 % 156 = 142; odd; 15 / 80; +27; offset (-19 / 70, -0.86, +0.67); 84 / 1000.
    {1, 63, 3, 242, 1, 0.1875f, 90, {3 + 0.67f, 1 - 0.86f, -2 + 19 / 70.0f}, 0.084f, 12060},
    // 18655 8457 10616 31877 10193 25964 18104 23667 32572 19560 30237 21164 22781, then 21269:
    // 18655 % 5 = 0; 8457 % 156 = 33; even; 77 / 80; +4; offset (-67 / 70, -0.60, +0.64); 81 / 1000.
    {5, 176, 0, 133, -1, 0.9625f, 180, {3 + 67 / 70.0f, 1 - 0.60f, -2 - 0.64f}, 0.081f, 21269},
    // 21381 12504 11371 4268 11672 23702 27127 15270 24345 26386 5933 991 10560, then 2315:
    // 21381 % 5 = 1; 12504 % 156 = 24; odd; 68 / 80; -22; offset (+70 / 70, +0.86, +0.91); 60 / 1000.
    {11, 22, 1, 124, 1, 0.85f, 0, {3 + 1, 1 + 0.86f, -2 + 0.91f}, 0.06f, 2315},
};

TEST_F(EffectDustTest, InitDrawsThirteenNumbersInItsOrder) {
    for (const DustCase& c : kDustCases) {
        SCOPED_TRACE(c.seed);
        GameSrand(c.seed);
        CEffectDust puff;
        puff.position = {3, 1, -2};
        puff.yaw = c.yawBefore;
        puff.Init(&directX);
        EXPECT_EQ(GameRand(), c.next) << "Init drew a different count of numbers";

        const std::string name = "texture/Effect/Dust_0" + std::to_string(c.texture) + ".png";
        EXPECT_EQ(puff.texture, CTextureManager::Instance()->GetTextureEx(&directX, 256, 256, name)) << name;
        EXPECT_EQ(puff.alpha, c.alpha);
        EXPECT_EQ(puff.spinDirection, c.spin);
        EXPECT_FLOAT_EQ(puff.size, c.size);
        EXPECT_FLOAT_EQ(puff.yaw, c.yaw);
        ExpectNear(puff.position, c.position);
        EXPECT_FLOAT_EQ(puff.riseSpeed, c.rise);
        EXPECT_FLOAT_EQ(puff.shrink, 0.05f);
        EXPECT_FLOAT_EQ(puff.driftSpeed, 0.2f);
        EXPECT_EQ(puff.fadeStep, 5);
        EXPECT_EQ(puff.additive, 0);
        EXPECT_EQ(puff.kind, Kind::EffectDust);
    }
}

// Over many seeds: the scatter a creator's position and yaw get stays inside its stated bounds,
// and the signed remainders reach both sides.
TEST_F(EffectDustTest, ScatterStaysWithinItsBounds) {
    float lowestYaw = 0, highestYaw = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        GameSrand(seed);
        CEffectDust puff;
        puff.yaw = 0;
        puff.Init(&directX);
        ASSERT_GE(puff.alpha, 100);
        ASSERT_LE(puff.alpha, 255);
        ASSERT_GE(puff.size, 0.0f);
        ASSERT_LE(puff.size, 99 / 80.0f);
        ASSERT_LE(std::fabs(puff.yaw), 39.0f);
        ASSERT_TRUE(puff.spinDirection == 1.0f || puff.spinDirection == -1.0f);
        const D3DXVECTOR3 local = HandTurnedByYaw(puff.position, -puff.yaw);
        ASSERT_LE(std::fabs(local.x), 99 / 70.0f + 1e-5f);
        ASSERT_LE(std::fabs(local.y), 0.99f + 1e-6f);
        ASSERT_LE(std::fabs(local.z), 0.99f + 1e-5f);
        ASSERT_LE(puff.riseSpeed, 0.099f + 1e-7f);
        lowestYaw = std::min(lowestYaw, puff.yaw);
        highestYaw = std::max(highestYaw, puff.yaw);
    }
    EXPECT_LT(lowestYaw, -30.0f);
    EXPECT_GT(highestYaw, 30.0f);
}

struct LifeCase {
    const char* who;
    int alpha, fadeStep, updates;
};

const LifeCase kLives[] = {
    {"up stage's puff", 150, 10, 15},
    {"walking player's puff", 100, 5, 20},
    {"the most opaque default puff", 255, 5, 51},
    {"a default puff one over a step", 101, 5, 21},
    {"a puff one step from its end", 5, 5, 1},
};

// The world list deletes a dead puff at the end of the pass in which it died.
TEST_F(EffectDustTest, LivesUntilItsOpacityRunsOut) {
    for (const LifeCase& c : kLives) {
        SCOPED_TRACE(c.who);
        CObjectManager::Instance()->ResetForTests();
        CEffectDust* puff = new CEffectDust;
        puff->Init(&directX);
        puff->alpha = c.alpha;
        puff->fadeStep = c.fadeStep;
        CObjectManager::Instance()->AddObject(puff);
        int passes = 0;
        while (!CObjectManager::Instance()->objects.empty() && passes < 1000) {
            CObjectManager::Instance()->Update();
            ++passes;
        }
        EXPECT_EQ(passes, c.updates);
    }
}

TEST_F(EffectDustTest, RisesAndDriftsAlongItsYawWhileItShrinks) {
    CEffectDust puff;
    puff.position = {1, 2, 3};
    puff.yaw = 90;  // forward is +x
    puff.riseSpeed = 0.05f;
    puff.driftSpeed = 0.2f;
    puff.size = 0.07f;
    puff.shrink = 0.05f;
    puff.alpha = 255;
    puff.fadeStep = 5;
    puff.Update();
    ExpectNear(puff.position, {1.2f, 2.05f, 3});
    EXPECT_NEAR(puff.size, 0.02f, 1e-6);
    EXPECT_EQ(puff.alpha, 250);
    // The size is not clamped: past zero the scale turns negative and the quad is mirrored.
    puff.Update();
    EXPECT_NEAR(puff.size, -0.03f, 1e-6);
    EXPECT_NEAR(puff.worldMatrix(0, 0), -0.03f, 1e-6);
    ExpectNear({puff.worldMatrix(3, 0), puff.worldMatrix(3, 1), puff.worldMatrix(3, 2)}, {1.4f, 2.1f, 3});
    EXPECT_EQ(puff.dead, 0);
    puff.Draw(&context);
    ASSERT_EQ(Fans().size(), 1u);
    EXPECT_NEAR(Fans()[0]->vertices[0].x, 1.4f + 0.03f, 1e-5);  // corner (-1, 1, 0) lands on +x
}

// Worked by hand: the quad spins by -90 degrees about z (rotation.z 85 + 5, spin -1), the camera
// pitch tips it about x, its yaw of 90 turns it about y, then the puff's scale 2 and position.
TEST_F(EffectDustTest, FacesTheCameraAndSpinsFiveDegreesADraw) {
    struct Case {
        float pitch;
        D3DXVECTOR3 corners[4];
    };
    const Case cases[] = {
        {0, {{10, 2, -2}, {10, -2, -2}, {10, -2, 2}, {10, 2, 2}}},
        {90, {{12, 0, -2}, {8, 0, -2}, {8, 0, 2}, {12, 0, 2}}},
    };
    CPlayerCamera camera;
    context.camera = &camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        recorder.ClearRecords();
        camera.yaw = 90;
        camera.pitch = c.pitch;
        CEffectDust puff;
        puff.position = {10, 0, 0};
        puff.size = 2.05f;
        puff.shrink = 0.05f;
        puff.alpha = 205;
        puff.fadeStep = 5;
        puff.spinDirection = -1;
        puff.rotation.z = 85;
        puff.Update();
        puff.Draw(&context);
        EXPECT_EQ(puff.rotation.z, 90.0f);
        const std::vector<const DrawRecord*> fans = Fans();
        ASSERT_EQ(fans.size(), 1u);
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const EffectVertex& v = fans[0]->vertices[i];
            ExpectNear({v.x, v.y, v.z}, c.corners[i], "corner " + std::to_string(i));
            EXPECT_EQ(v.u, uv[i][0]);
            EXPECT_EQ(v.v, uv[i][1]);
            EXPECT_EQ(v.color, 0xC8FFFFFFu);
        }
    }
}

TEST_F(EffectDustTest, AGlowingPuffBlendsAdditivelyOnlyWhileItDraws) {
    for (int additive : {0, 1}) {
        SCOPED_TRACE(additive);
        recorder.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        recorder.ClearRecords();
        CEffectDust puff;
        puff.Init(&directX);
        puff.additive = additive;
        puff.Update();
        puff.Draw(&context);
        ASSERT_EQ(Fans().size(), 1u);
        EXPECT_EQ(Fans()[0]->state.RenderState(D3DRS_DESTBLEND),
                  uint32_t(additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(Fans()[0]->state.texture, puff.texture->texture);
        EXPECT_EQ(recorder.CurrentState().RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
    }
}

TEST_F(EffectDustTest, APilesPuffStartsAtThePileAndIsBlownAlongThePlayersYaw) {
    GameSrand(5);
    CObjectBase* made = MakeDustPuff(&directX, {4, 1, 4}, 200);
    CEffectDust* puff = dynamic_cast<CEffectDust*>(made);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->kind, Kind::EffectDust);
    EXPECT_LE(std::fabs(puff->yaw - 200), 39.0f);
    const D3DXVECTOR3 d = puff->position - D3DXVECTOR3(4, 1, 4);
    EXPECT_LE(D3DXVec3Length(&d), 1.8f);  // at most (99/70, 0.99, 0.99) away
    EXPECT_NE(puff->texture, nullptr);
    delete made;
}

}  // namespace
