// The player camera frame by frame: where a fresh camera starts, how walking and standing move
// it out and in, mouse steering with its divisor and pitch limits, the swing, the turn after a
// sideways walk, Q, E and Shift, the floor at y -10, walls between the player and the eye, and
// obstacles too close to the player to stand the eye in front of.
// Input comes from a small stand-in for the keyboard and mouse; walls are square panes built in
// memory and handed to the object manager as view meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "object/object_manager.h"
#include "object/player_collision.h"
#include "platform/input.h"
#include "platform/ray_mesh.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/player_camera.h"
#include "resource/mesh_manager.h"

namespace {

const D3DXVECTOR3 kPlayerAt(4, 2, -7);
constexpr int kKeyQ = 0x51, kKeyE = 0x45;

class HeldKeysInput : public IInput {
public:
    void BeginFrame(uint64_t) override {}
    int16_t GetKeyState(int vk) override { return held.count(vk) ? static_cast<int16_t>(0x8000) : 0; }
    void GetCursorPos(int* x, int* y) override {
        *x = cursorX;
        *y = cursorY;
    }
    void SetCursorPos(int x, int y) override {
        cursorX = x;
        cursorY = y;
    }
    void ShowCursor(bool) override {}

    std::set<int> held;
    int cursorX = 320, cursorY = 240;
};

// A square in its own plane z = 0, 100 units a side, centred on its origin.
CMeshData Pane() {
    constexpr float h = 50;
    CMeshData mesh;
    mesh.loaded = true;
    for (auto [x, y] : {std::pair{-h, -h}, {h, -h}, {h, h}, {-h, h}}) {
        mesh.vertices.push_back(MeshVertex{x, y, 0, 0, 0, -1, 0, 0});
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

D3DXMATRIX Translation(const D3DXVECTOR3& at) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, at.x, at.y, at.z);
    return m;
}

class PlayerCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        CObjectManager::Instance()->ResetForTests();
        PlatformServices services;
        services.input = &input_;
        InstallPlatform(services);
        player_ = new CPlayer;
        player_->position = kPlayerAt;
        CObjectManager::Instance()->AddObject(player_);
        camera_.Attach(CObjectManager::Instance());
    }
    void TearDown() override {
        CObjectManager::Instance()->ResetForTests();
        InstallPlatform(PlatformServices{});
    }

    // What the game scene does around the camera in one frame: the player hands over its walk,
    // the camera updates, the cursor goes back to the centre.
    void Frame(int moving = 0, int forward = 0) {
        camera_.playerMoving = moving;
        camera_.playerForward = forward;
        camera_.Update();
        input_.SetCursorPos(320, 240);
    }

    // A wall-sized pane placed by `world`, as a world object of that kind.
    CObjectBase* AddPane(const D3DXMATRIX& world, int kind = Kind::Object) {
        auto* object = new CObjectBase;
        object->kind = kind;
        object->world = world;
        object->viewMesh = &meshes_.emplace_back(Pane());
        CObjectManager::Instance()->AddObject(object);
        return object;
    }
    // A pane square across the line of sight, `behind` units behind the player (the camera
    // looking along +Z with pitch 0 has its eye straight behind, towards -Z).
    CObjectBase* AddWallBehind(float behind, int kind = Kind::Object) {
        return AddPane(Translation(kPlayerAt - D3DXVECTOR3(0, 0, behind)), kind);
    }
    // A camera placed from scratch behind the player, level, at its nearest orbit.
    void LevelBehind() {
        camera_.pitch = 0;
        Frame();
        ASSERT_FLOAT_EQ(camera_.distance, 5.0f);
    }

    HeldKeysInput input_;
    std::deque<CMeshData> meshes_;  // the panes' view meshes, borrowed by their objects
    CPlayer* player_ = nullptr;  // owned by the object manager
    CPlayerCamera camera_;
};

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// --- where the camera starts --------------------------------------------------------------------

TEST_F(PlayerCameraTest, FirstUpdateStartsBehindThePlayerAtTheNearestOrbitEvenWhenWalking) {
    struct Case {
        int moving;
        float distance;
    } cases[] = {
        {0, 5.0f},   // standing: raised to minDistance at once
        {1, 5.05f},  // walking: grows from minDistance, never from the player's centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("moving " + std::to_string(c.moving));
        player_->rotation.y = 40;
        camera_.Reset();
        camera_.Attach(CObjectManager::Instance());
        EXPECT_EQ(camera_.target, player_);
        EXPECT_FLOAT_EQ(camera_.yaw, 40.0f);
        EXPECT_FLOAT_EQ(camera_.pitch, 30.0f);
        EXPECT_EQ(camera_.distance, 0.0f);

        Frame(c.moving, 1);
        EXPECT_NEAR(camera_.distance, c.distance, 1e-5f);
        const float yaw = 40 * kDegToRad, pitch = 30 * kDegToRad;
        const D3DXVECTOR3 behind(-std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                 -std::cos(yaw) * std::cos(pitch));
        ExpectNear(camera_.eye, kPlayerAt + behind * c.distance);
        ExpectNear(camera_.at, kPlayerAt + D3DXVECTOR3(0, 1.5f, 0), 0);
        ExpectNear(camera_.up, D3DXVECTOR3(0, 1, 0), 0);
        EXPECT_FLOAT_EQ(camera_.yaw, 40.0f);  // walking straight on: no turn
    }
}

TEST_F(PlayerCameraTest, WalkingDriftsOutToSixStandingComesBackToFive) {
    Frame();
    for (int i = 1; i <= 30; ++i) {
        Frame(1, 1);
        if (i < 20) ASSERT_NEAR(camera_.distance, 5.0f + 0.05f * i, 1e-4f) << "walking frame " << i;
    }
    EXPECT_EQ(camera_.distance, 6.0f);
    Frame();
    EXPECT_NEAR(camera_.distance, 6.0f - 0.008f, 1e-6f);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(camera_.distance, 5.0f);
}

// --- mouse ------------------------------------------------------------------------------------

TEST_F(PlayerCameraTest, MouseTurnsByItsOffsetOverFifteenWithinThePitchLimits) {
    struct Case {
        int dx, dy;
        float startPitch;
        int fanOn;
        float yaw, pitch;
    } cases[] = {
        {15, 0, 30, 0, 1, 30},
        {-30, 30, 30, 0, -2, 32},
        {7, 0, 30, 0, 7.0f / 15, 30},    // less than the divisor still turns
        {0, 15 * 40, 30, 0, 0, 60},      // pitch stops at 60 ...
        {0, -15 * 40, 30, 0, 0, 0},      // ... and at 0
        {0, -15, 0, 0, 0, 0},
        {180, 180, 30, 1, 0, 30},        // the fan is up: the mouse aims it, not the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mouse " + std::to_string(c.dx) + "," + std::to_string(c.dy) + " fan " +
                     std::to_string(c.fanOn));
        camera_.yaw = 0;
        camera_.pitch = c.startPitch;
        player_->isFanOn = c.fanOn;
        input_.SetCursorPos(320 + c.dx, 240 + c.dy);
        Frame();
        EXPECT_NEAR(camera_.yaw, c.yaw, 1e-5f);
        EXPECT_NEAR(camera_.pitch, c.pitch, 1e-5f);
    }
}

// Inverted, the mouse's vertical motion turns the pitch the other way; the sideways turn and the
// pitch limits stay as they are.
TEST_F(PlayerCameraTest, InvertedTheMouseTurnsThePitchTheOtherWay) {
    struct Case {
        int dx, dy;
        float startPitch;
        float yaw, pitch;
    } const cases[] = {
        {0, 30, 30, 0, 28},
        {15, -30, 30, 1, 32},
        {0, -15 * 40, 30, 0, 60},
        {0, 15 * 40, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mouse " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        CPlayerCamera::invertPitch = true;
        camera_.yaw = 0;
        camera_.pitch = c.startPitch;
        input_.SetCursorPos(320 + c.dx, 240 + c.dy);
        Frame();
        CPlayerCamera::invertPitch = false;
        EXPECT_NEAR(camera_.yaw, c.yaw, 1e-5f);
        EXPECT_NEAR(camera_.pitch, c.pitch, 1e-5f);
    }
}

TEST_F(PlayerCameraTest, ASwingOfFiftyOnBothAxesStopsTheFollowForThatFrame) {
    struct Case {
        int dx, dy;
        float distance;
    } cases[] = {
        {750, 750, 5.5f - 0.008f},    // swinging: as if standing still
        {-750, -750, 5.5f - 0.008f},
        {750, 735, 5.55f},            // one axis short of 50: still follows
        {0, 0, 5.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mouse " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        camera_.distance = 5.5f;
        camera_.yaw = 0;
        const float mouseYaw = c.dx / 15.0f;
        player_->rotation.y = mouseYaw + 15;  // a sideways walk that would turn the camera by -2
        input_.SetCursorPos(320 + c.dx, 240 + c.dy);
        Frame(1, 0);
        EXPECT_NEAR(camera_.distance, c.distance, 1e-5f);
        const bool swung = c.distance < 5.5f;
        EXPECT_NEAR(camera_.yaw, mouseYaw + (swung ? 0.0f : -2.0f), 1e-4f);
    }
}

// --- following the player's heading -------------------------------------------------------------

TEST_F(PlayerCameraTest, OnlyASidewaysWalkTurnsTheCameraByAtMostTwoDegrees) {
    struct Case {
        float playerYaw, cameraYaw;
        int moving, forward;
        float yaw;
    } cases[] = {
        {15, 0, 1, 0, -2},      // heading on the +yaw side: the camera turns the other way
        {345, 0, 1, 0, 2},
        {1, 0, 1, 0, -1},       // nearer than 2 degrees: the whole angle
        {0.05f, 0, 1, 0, 0},    // below a tenth of a degree: left alone
        {375, 380, 1, 0, 382},  // headings compare as directions, whatever the turns counted
        {15, 0, 1, 1, 0},       // walking ahead or back never turns it
        {15, 0, 0, 0, 0},       // nor does standing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.playerYaw) + " camera " + std::to_string(c.cameraYaw));
        player_->rotation.y = c.playerYaw;
        camera_.yaw = c.cameraYaw;
        Frame(c.moving, c.forward);
        EXPECT_NEAR(camera_.yaw, c.yaw, 1e-3f);
    }
}

// --- keys ---------------------------------------------------------------------------------------

TEST_F(PlayerCameraTest, QAndETurnShiftSnapsBehindThePlayerAlsoWithTheFanUp) {
    struct Case {
        std::set<int> keys;
        int fanOn, moving;
        float yaw, distance;
    } cases[] = {
        {{kKeyQ}, 0, 0, 8, 5.5f - 0.008f},
        {{kKeyE}, 0, 0, 12, 5.5f - 0.008f},
        {{kKeyQ, kKeyE}, 0, 0, 10, 5.5f - 0.008f},
        {{kKeyQ}, 1, 0, 8, 5.5f - 0.008f},            // the fan takes the mouse, not the keys
        {{VK_SHIFT}, 0, 0, 70, 5},
        {{VK_SHIFT}, 0, 1, 70, 5},                    // even while walking
        {{VK_SHIFT, kKeyE}, 1, 0, 70, 5},             // Shift wins over E
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("keys " + std::to_string(c.keys.size()) + " first " + std::to_string(*c.keys.begin()) +
                     " fan " + std::to_string(c.fanOn) + " moving " + std::to_string(c.moving));
        camera_.yaw = 10;
        camera_.distance = 5.5f;
        player_->rotation.y = 70;
        player_->isFanOn = c.fanOn;
        input_.held = c.keys;
        input_.SetCursorPos(320 + 45, 240);  // moves the camera only while the fan is down
        Frame(c.moving, 1);
        const float mouse = c.fanOn || c.keys.count(VK_SHIFT) ? 0.0f : 3.0f;
        EXPECT_NEAR(camera_.yaw, c.yaw + mouse, 1e-4f);
        EXPECT_NEAR(camera_.distance, c.distance, 1e-5f);
    }
}

// --- the floor ----------------------------------------------------------------------------------

TEST_F(PlayerCameraTest, TheEyeNeverGoesBelowMinusTen) {
    struct Case {
        float playerY, pitch;
        bool wall;
        float eyeY, distance;
    } cases[] = {
        {-9, 0, false, -9, 5},
        {-12, 0, false, -10, 5},
        {-20, 30, false, -10, 5},
        // A wall 3 behind: the raised eye tilts the line of sight, which meets the wall farther out.
        {-12, 0, true, -10, 3 * std::sqrt(29.0f) / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player y " + std::to_string(c.playerY));
        CObjectManager::Instance()->ResetForTests();
        meshes_.clear();
        player_ = new CPlayer;
        player_->position = D3DXVECTOR3(kPlayerAt.x, c.playerY, kPlayerAt.z);
        CObjectManager::Instance()->AddObject(player_);
        if (c.wall) AddPane(Translation(player_->position - D3DXVECTOR3(0, 0, 3)));
        camera_.Reset();
        camera_.Attach(CObjectManager::Instance());
        camera_.pitch = c.pitch;
        Frame();
        EXPECT_NEAR(camera_.distance, c.distance, 1e-4f);
        const float pitch = c.pitch * kDegToRad;
        EXPECT_FLOAT_EQ(camera_.eye.y, c.eyeY);
        EXPECT_NEAR(camera_.eye.z, kPlayerAt.z - c.distance * std::cos(pitch), 1e-4f);
        EXPECT_NEAR(camera_.eye.x, kPlayerAt.x, 1e-4f);
    }
}

// --- walls between the player and the eye ------------------------------------------------------

TEST_F(PlayerCameraTest, ANearWallPullsTheEyeInAFartherOneDoesNot) {
    LevelBehind();
    struct Case {
        const char* what;
        std::vector<float> walls;
        int kind;
        float distance;
    } cases[] = {
        {"a wall 3 behind", {3}, Kind::Object, 3},
        {"a wall 5.5 behind, within the drift", {5.5f}, Kind::Object, 5},
        {"the farther wall first", {4, 3}, Kind::Object, 3},
        {"the nearer wall first", {3, 4}, Kind::Object, 3},
        {"the player's fan", {2}, Kind::PlayerFan, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CObjectBase*> added;
        for (float behind : c.walls) added.push_back(AddWallBehind(behind, c.kind));
        camera_.distance = 5;
        Frame();
        EXPECT_NEAR(camera_.distance, c.distance, 1e-5f);
        ExpectNear(camera_.eye, kPlayerAt - D3DXVECTOR3(0, 0, c.distance));
        for (CObjectBase* object : added) object->viewMesh = nullptr;  // out of sight for the next case
    }
}

TEST_F(PlayerCameraTest, DistancesAreInWorldUnitsForScaledAndTurnedWalls) {
    LevelBehind();
    D3DXMATRIX doubled, halfTurn, move;
    D3DXMatrixScaling(&doubled, 2, 2, 2);
    D3DXMatrixRotationY(&halfTurn, 180 * kDegToRad);
    struct Case {
        const char* what;
        D3DXMATRIX world;
    } cases[] = {
        // Both put the pane's plane 3 units behind the player.
        {"scaled by 2", doubled * Translation(kPlayerAt - D3DXVECTOR3(0, 0, 3))},
        {"turned round", halfTurn * Translation(kPlayerAt - D3DXVECTOR3(0, 0, 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CObjectBase* pane = AddPane(c.world);
        camera_.distance = 5;
        Frame();
        EXPECT_NEAR(camera_.distance, 3.0f, 1e-4f);
        pane->viewMesh = nullptr;
    }
}

TEST_F(PlayerCameraTest, AHitAtThePlayersCentreDoesNotMaskTheWallBehind) {
    LevelBehind();
    // A pane through the player's centre, listed before the wall: the line of sight starts on it.
    CObjectBase* through = AddPane(Translation(kPlayerAt));
    const RayHit onIt = IntersectMesh(*through->viewMesh, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, -1));
    ASSERT_TRUE(onIt.hit);
    ASSERT_EQ(onIt.distance, 0.0f);
    AddWallBehind(3);
    Frame();
    EXPECT_NEAR(camera_.distance, 3.0f, 1e-5f);
}

// A bench leg right behind the player used to pull the eye into the player's back, where the near
// plane cut the character away and the point 1.5 above it turned the view to the ceiling.
TEST_F(PlayerCameraTest, ObstaclesHuggingThePlayerLeaveTheEyeAtOneAndAHalfStillFramingIt) {
    D3DXMATRIX post;  // 0.4 wide, reaching 0.7 above and below the player's centre: a bench leg
    D3DXMatrixScaling(&post, 0.004f, 0.014f, 1);
    struct Case {
        const char* what;
        float behind;
        bool wall;
        float distance;
    } cases[] = {
        {"a bench leg 0.4 behind (met 0.46 out)", 0.4f, false, 1.5f},
        {"a wall 1 behind (met 1.15 out)", 1, true, 1.5f},
        {"a wall 2 behind", 2, true, 2 / std::cos(30 * kDegToRad)},
        {"a leg 1.5 behind, under the line of sight", 1.5f, false, 5},
    };
    // From the usual orbit at pitch 30: the eye 2.5 up and 4.33 back, the point 1.5 up.
    const D3DXVECTOR3 usualLook = D3DXVECTOR3(0, -1, 5 * std::cos(30 * kDegToRad)) / std::sqrt(19.75f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const D3DXMATRIX place = Translation(kPlayerAt - D3DXVECTOR3(0, 0, c.behind));
        CObjectBase* obstacle = AddPane(c.wall ? place : post * place);
        camera_.distance = 5;
        Frame();
        EXPECT_NEAR(camera_.distance, c.distance, 1e-4f);
        ExpectNear(camera_.eye, kPlayerAt + D3DXVECTOR3(0, 0.5f, -std::cos(30 * kDegToRad)) * c.distance);
        ExpectNear(camera_.at, kPlayerAt + D3DXVECTOR3(0, 1.5f * c.distance / 5, 0));
        D3DXVECTOR3 look = camera_.at - camera_.eye;
        D3DXVec3Normalize(&look, &look);
        ExpectNear(look, usualLook);
        obstacle->viewMesh = nullptr;
    }
}

TEST_F(PlayerCameraTest, OnceTheWallIsGoneStandingSnapsBackAndWalkingCreepsOut) {
    LevelBehind();
    CObjectBase* wall = AddWallBehind(3);
    Frame();
    ASSERT_NEAR(camera_.distance, 3.0f, 1e-5f);
    Frame(1, 1);  // still there: walking cannot get past it
    EXPECT_NEAR(camera_.distance, 3.0f, 1e-5f);
    wall->viewMesh = nullptr;
    Frame(1, 1);
    EXPECT_NEAR(camera_.distance, 3.05f, 1e-5f);
    Frame();
    EXPECT_EQ(camera_.distance, 5.0f);
}

}  // namespace
