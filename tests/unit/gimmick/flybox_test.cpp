// The fly box through the real object manager and collision: its bob (0.45 up at the top of a
// 120-update swing and back), the wind of the hand fan (blown along it from within 10 units and
// within about 78 degrees, ridden against it at up to 0.04 a frame), the player standing on it for
// 600 frames, and its shadow: size from the drop, a miss, no room yet, and either side deleted first.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/effect_shadow.h"
#include "field/field_population.h"
#include "gimmick/gimmick_flybox.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class FlyBoxTest : public GimmickFixture {
protected:
    std::vector<std::string> MeshNames() const override {
        return {"xfile/Object/FlyBox.x", "xfile/Object/Rust.x", "xfile/Collision/FlyBox.x"};
    }

    CMeshData floor = FloorQuad(20.0f, 0.0f);
};

// The floor and, across the way at z = 3, a wall 5 high, both faces of it.
CMeshData FloorAndWall() {
    CMeshData mesh = FloorQuad(20.0f, 0.0f);
    const uint16_t base = static_cast<uint16_t>(mesh.vertices.size());
    for (const auto& [x, y] : {std::pair{-10.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 5.0f}, {-10.0f, 5.0f}})
        mesh.vertices.push_back(GimmickVertex(x, y, 3));
    for (uint16_t i : {0, 3, 2, 0, 2, 1, 0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<uint16_t>(base + i));
    mesh.faceMaterial.assign(mesh.FaceCount(), 0);
    mesh.faceNormals.clear();
    mesh.CreateNormal();
    return mesh;
}

// Blown at a wall, or ridden backward into one, a box stops at the wall instead of sinking into
// it out of reach; the rider stops with it.
TEST_F(FlyBoxTest, ABoxStopsAtTheRoomsWalls) {
    CMeshData room = FloorAndWall();
    {
        SCOPED_TRACE("blown");
        FallingPlayer* player = AddPlayer({0, 0.7f, -4});
        AddRoom(&room);
        player->isFanOn = true;
        CGimmickFlyBox* box = AddBox({0, 0.7f, 0});
        for (int frame = 0; frame < 200; ++frame) Frame();  // 8 units of wind
        EXPECT_GT(box->position.z, 2.0f) << "it drifted up to the wall";
        EXPECT_LE(box->position.z, 3 - 0.71f + 1e-4f) << "and stopped a half diagonal before it";
    }
    manager->ResetForTests();
    {
        SCOPED_TRACE("ridden");
        FallingPlayer* player = AddPlayer({0, 3.2f, 0});
        AddRoom(&room);
        CGimmickFlyBox* box = AddBox({0, 2, 0});
        Frame();
        player->rotation.y = 180;  // facing away from the wall: the ride goes towards it
        player->isFanOn = true;
        for (int frame = 0; frame < 300; ++frame) Frame();
        EXPECT_GT(box->position.z, 2.0f);
        EXPECT_LE(box->position.z, 3 - 0.71f + 1e-4f);
        EXPECT_NEAR(player->position.z, box->position.z, 1e-3) << "the rider stays on it";
    }
}

TEST_F(FlyBoxTest, BobsUpByPoint45AndBackEvery120Updates) {
    AddPlayer({30, 0.7f, 30});  // far away, fan down
    CGimmickFlyBox* box = AddBox({0, 2, 0});
    float highest = -1, lowest = 1;
    for (int frame = 1; frame <= 240; ++frame) {
        Frame();
        highest = std::max(highest, box->position.y - 2);
        lowest = std::min(lowest, box->position.y - 2);
        if (frame == 60 || frame == 180) EXPECT_NEAR(box->position.y, 2.45f, 1e-4) << frame;
        if (frame == 120 || frame == 240) EXPECT_NEAR(box->position.y, 2.0f, 1e-4) << frame;
    }
    EXPECT_NEAR(highest, 0.45f, 1e-4);
    EXPECT_NEAR(lowest, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(box->rotorAngle, 240 * 20 % 360);  // 20 a frame, back to 0 at each full turn
    EXPECT_EQ(box->position.x, 0);
    EXPECT_EQ(box->position.z, 0);
}

TEST_F(FlyBoxTest, TheFanBlowsANearBoxAlongTheWindWithinItsCone) {
    struct Case {
        const char* name;
        D3DXVECTOR3 box;
        float yaw, armRoll;
        int fanOn;
        D3DXVECTOR3 move;  // of the box in x and z over one frame
    };
    const float s = 0.04f * std::sin(30 * kDegToRad), c = 0.04f * std::cos(30 * kDegToRad);
    const Case cases[] = {
        {"straight ahead, 5 away", {0, 0.7f, 5}, 0, 0, 1, {0, 0, 0.04f}},
        {"9.9 away: still in reach", {0, 0.7f, 9.9f}, 0, 0, 1, {0, 0, 0.04f}},
        {"10.5 away: out of reach", {0, 0.7f, 10.5f}, 0, 0, 1, {0, 0, 0}},
        {"fan down", {0, 0.7f, 5}, 0, 0, 0, {0, 0, 0}},
        {"behind the player", {0, 0.7f, -5}, 0, 0, 1, {0, 0, 0}},
        {"75 degrees off the wind: blown", {5 * std::sin(75 * kDegToRad), 0.7f, 5 * std::cos(75 * kDegToRad)},
         0, 0, 1, {0, 0, 0.04f}},
        {"80 degrees off the wind: not", {5 * std::sin(80 * kDegToRad), 0.7f, 5 * std::cos(80 * kDegToRad)},
         0, 0, 1, {0, 0, 0}},
        {"player turned 90 degrees", {5, 0.7f, 0}, 90, 0, 1, {0.04f, 0, 0}},
        {"fan rolled 30 degrees", {3, 0.7f, 5}, 0, 30, 1, {s, 0, c}},
    };
    for (const Case& k : cases) {
        manager->ResetForTests();
        FallingPlayer* player = AddPlayer({0, 0.7f, 0});
        AddRoom(&floor);
        player->isFanOn = k.fanOn;
        player->rotation.y = k.yaw;
        player->rightArmRoll = k.armRoll;
        CGimmickFlyBox* box = AddBox(k.box);
        Frame();
        EXPECT_NEAR(box->position.x - k.box.x, k.move.x, 1e-5) << k.name;
        EXPECT_NEAR(box->position.z - k.box.z, k.move.z, 1e-5) << k.name;
        EXPECT_EQ(box->rideSpeed, 0) << k.name;
    }
}

// The player stands on the box through the collision pass; blowing then drives both backward at a
// speed that grows by 0.001 a frame to 0.04 and stays there for every later ride.
TEST_F(FlyBoxTest, ARiddenBoxCarriesThePlayerAgainstTheWindFor600Frames) {
    FallingPlayer* player = AddPlayer({0.3f, 3.2f, -0.2f});
    AddRoom(&floor);
    CGimmickFlyBox* box = AddBox({0, 2, 0});
    Frame();  // lands: the box is ridden from the next frame on
    ASSERT_EQ(player->verticalSpeed, 0);
    player->isFanOn = true;
    for (int frame = 1; frame <= 600; ++frame) {
        const D3DXVECTOR3 before = box->position;
        Frame();
        const float speed = std::min(0.001f * static_cast<float>(frame), 0.04f);
        if (frame <= 45) EXPECT_NEAR(box->rideSpeed, speed, 1e-5) << frame;
        EXPECT_NEAR(box->position.z - before.z, -box->rideSpeed, 1e-5) << frame;
        // The player stays where it stood on the box, 0.7 above its top, and never falls.
        EXPECT_NEAR(player->position.x - box->position.x, 0.3f, 1e-4) << frame;
        EXPECT_NEAR(player->position.z - box->position.z, -0.2f, 1e-3) << frame;
        EXPECT_NEAR(player->position.y - (box->position.y + 0.5f), 0.7f, 1e-4) << frame;
        ASSERT_EQ(player->verticalSpeed, 0) << frame;
    }
    EXPECT_FLOAT_EQ(box->rideSpeed, 0.04f);
    EXPECT_LT(box->position.z, -20.0f);  // 0.04 a frame for most of the ride
    // The fan lowered and raised again: the next ride starts at full speed.
    player->isFanOn = false;
    Frame();
    player->isFanOn = true;
    const float z = box->position.z;
    Frame();
    EXPECT_NEAR(box->position.z - z, -0.04f, 1e-5);
}

TEST_F(FlyBoxTest, TheShadowShrinksWithTheDropAndSitsOnTheFloor) {
    struct Case {
        const char* name;
        D3DXVECTOR3 box;
        float drop, half, y;
    };
    const Case cases[] = {
        {"1.0 above the floor", {2, 1, 3}, 1.0f, (1.25f - 0.1f) * 0.7f, 0.016f},
        {"2.5 above: the largest size", {2, 2.5f, 3}, 2.5f, 0.7f, 0.016f},
        {"9 above: the smallest", {2, 9, 3}, 9.0f, 0.3f, 0.016f},
        {"over a hole: drawn above the box", {25, 4, 3}, -1.0f, 1.35f * 0.7f, 4 + 1 + 0.016f},
    };
    for (const Case& k : cases) {
        manager->ResetForTests();
        AddPlayer({-30, 0.7f, -30}, false);
        AddRoom(&floor);
        CGimmickFlyBox* box = AddBox(k.box);
        box->bobRising = 0;
        box->bobStep = 0;  // held still, to read the numbers
        ASSERT_EQ(manager->screenObjects.size(), 1u);
        auto* shadow = dynamic_cast<CEffectObjectShadow*>(manager->screenObjects[0]);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->kind, Kind::EffectObjectShadow);
        recorder.records.clear();
        Frame();
        manager->Draw(&context);
        EXPECT_NEAR(shadow->drop, k.drop, 1e-4) << k.name;
        const std::vector<const DrawRecord*> fans = Fans();
        ASSERT_EQ(fans.size(), 1u) << k.name;
        const std::vector<EffectVertex>& v = fans[0]->vertices;
        ASSERT_EQ(v.size(), 4u);
        // Aligned with the room's axes, centred under the box.
        ExpectNear({v[0].x, v[0].y, v[0].z}, {k.box.x - k.half, k.y, k.box.z + k.half}, k.name);
        ExpectNear({v[2].x, v[2].y, v[2].z}, {k.box.x + k.half, k.y, k.box.z - k.half}, k.name);
        EXPECT_EQ(v[0].color >> 24, 100u) << k.name;
    }
}

// The first room's boxes are made before any field manager exists: the shadow draws nothing and
// touches nothing until the room arrives, then finds it.
TEST_F(FlyBoxTest, AShadowWithoutARoomDrawsNothingUntilTheRoomArrives) {
    AddPlayer({-30, 0.7f, -30}, false);
    CGimmickFlyBox* box = AddBox({2, 1, 3});
    auto* shadow = dynamic_cast<CEffectObjectShadow*>(manager->screenObjects.at(0));
    ASSERT_NE(shadow, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    manager->Draw(&context);
    EXPECT_TRUE(Fans().empty());
    EXPECT_EQ(shadow->surface, nullptr);
    AddRoom(&floor);
    Frame();
    manager->Draw(&context);
    EXPECT_EQ(Fans().size(), 1u);
    EXPECT_NEAR(shadow->drop, box->position.y, 1e-4);
}

// Either side of the pair may go first; the sanitizers see any use of the one that went.
TEST_F(FlyBoxTest, TheBoxAndItsShadowLetGoOfEachOtherWhenEitherIsDeleted) {
    AddPlayer({-30, 0.7f, -30});
    AddRoom(&floor);
    CGimmickFlyBox* box = AddBox({2, 1, 3});
    CObjectBase* shadow = manager->screenObjects.at(0);
    Frame();
    box->dead = 1;
    Frame();  // the box goes in the world pass, its shadow in the same frame's screen pass
    EXPECT_FALSE(Listed(box, manager->objects));
    EXPECT_FALSE(Listed(shadow, manager->screenObjects));
    manager->Draw(&context);

    CGimmickFlyBox* second = AddBox({2, 1, 3});
    second->shadow->dead = 1;
    Frame();
    EXPECT_EQ(second->shadow, nullptr);
    EXPECT_TRUE(Listed(second, manager->objects));
    Frame();
    manager->ClearRoom();  // the box goes with no shadow left to tell
    EXPECT_TRUE(manager->screenObjects.empty());

    AddBox({2, 1, 3});
    manager->ClearRoom();  // both at once, world list first
    EXPECT_TRUE(manager->screenObjects.empty());
    AddBox({2, 1, 3});
    manager->ResetForTests();
}

TEST_F(FlyBoxTest, TheRoomRecordBuildsABoxWithItsShadow) {
    AddPlayer({0, 0.7f, 0});
    testing::internal::CaptureStderr();
    ReadFieldText(&directX, "flybox, pos(1,2,3) ang(0,30,0) scale(2,2,2)\n", "Field/Test.txt", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(manager->objects.size(), 3u);
    auto* box = dynamic_cast<CGimmickFlyBox*>(manager->objects[2]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, Kind::FlyBox);
    EXPECT_EQ(box->hitCheck, 1);
    EXPECT_EQ(box->bobRising, 1);
    EXPECT_EQ(box->position, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(box->rotation, D3DXVECTOR3(0, 30, 0));
    EXPECT_EQ(box->scale, D3DXVECTOR3(2, 2, 2));
    ASSERT_NE(box->hitMesh, nullptr);
    EXPECT_EQ(box->hitMesh->fileName, "xfile/Collision/FlyBox.x");
    ASSERT_EQ(manager->screenObjects.size(), 1u);
    EXPECT_EQ(box->shadow, manager->screenObjects[0]);
    EXPECT_EQ(box->shadow->target, box);
    EXPECT_EQ(box->shadow->textureName, "texture/Effect/BoxShadow.png");
}

}  // namespace
