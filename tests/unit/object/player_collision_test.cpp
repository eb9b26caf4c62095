// The player's collision rays and the response, on meshes laid out by hand: a 10 x 10 floor quad,
// a wall quad (and the same wall wound the other way) in the plane z = 0, and a quad one unit up
// for scaled objects. Each case builds its room in the object manager with the player, a stand-in
// for the player's fan (without it nothing collides) and the candidates, then runs one frame of
// the collision pass as the manager does: CastRays, then ResolvePlayer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "object/object_manager.h"
#include "object/player_collision.h"
#include "object/scenery.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

namespace {

MeshVertex At(float x, float y, float z) { return {x, y, z, 0, 1, 0, 0, 0}; }

CMeshData MeshOf(std::vector<MeshVertex> vertices, std::vector<uint16_t> indices) {
    CMeshData mesh;
    mesh.loaded = true;
    mesh.vertices = std::move(vertices);
    mesh.indices = std::move(indices);
    mesh.faceMaterial.assign(mesh.FaceCount(), 0);
    return mesh;
}

// Horizontal, 10 x 10, centred on the origin, at height y.
CMeshData Floor(float y = 0) {
    return MeshOf({At(-5, y, -5), At(5, y, -5), At(5, y, 5), At(-5, y, 5)}, {0, 1, 2, 0, 2, 3});
}

// In the plane z = 0, 10 x 10, centred on the origin; `flipped` reverses the winding, so its normal
// points the other way.
CMeshData Wall(bool flipped = false) {
    std::vector<uint16_t> faces = {0, 1, 2, 0, 2, 3};
    if (flipped) faces = {0, 2, 1, 0, 3, 2};
    return MeshOf({At(-5, -5, 0), At(-5, 5, 0), At(5, 5, 0), At(5, -5, 0)}, faces);
}

// A closed box between two corners, every face wound to point out of it (the face normal being
// (q - p) x (r - p) of its corners p, q, r), as the generated solids are.
CMeshData ClosedBox(D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
    std::vector<MeshVertex> v;
    for (int i = 0; i < 8; ++i) v.push_back(At(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    auto at = [&v](uint16_t i) { return D3DXVECTOR3(v[i].x, v[i].y, v[i].z); };
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const D3DXVECTOR3 middle = (lo + hi) * 0.5f;
    std::vector<uint16_t> faces;
    for (const auto& q : quads) {
        const uint16_t tris[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
        for (const auto& t : tris) {
            const D3DXVECTOR3 a = at(t[1]) - at(t[0]), b = at(t[2]) - at(t[0]);
            D3DXVECTOR3 normal;
            D3DXVec3Cross(&normal, &a, &b);
            const D3DXVECTOR3 out = (at(t[0]) + at(t[1]) + at(t[2])) / 3.0f - middle;
            const bool outward = D3DXVec3Dot(&out, &normal) > 0;
            faces.insert(faces.end(), {t[0], outward ? t[1] : t[2], outward ? t[2] : t[1]});
        }
    }
    return MeshOf(std::move(v), std::move(faces));
}

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// S·R·T, as the scenery builds its matrices.
D3DXMATRIX Placed(D3DXVECTOR3 position, float yawDegrees = 0, float scale = 1) {
    return SceneryTransform({scale, scale, scale}, {0, yawDegrees, 0}, position);
}

class PlayerCollisionTest : public ::testing::Test {
protected:
    void SetUp() override { StartRoom(); }
    void TearDown() override { manager->ResetForTests(); }

    // An empty room with the player at `position` and, unless told otherwise, the fan stand-in.
    void StartRoom(D3DXVECTOR3 position = {0.3f, 0.7f, -1.1f}, bool withFan = true) {
        manager->ResetForTests();
        player = new CPlayer;
        player->position = position;
        manager->AddObject(player);
        if (withFan) {
            auto* fan = new CObjectBase;
            fan->kind = Kind::PlayerFan;
            manager->AddObject(fan);
        }
    }

    // A collision candidate placed by `world`; the candidate list is rebuilt on the next Frame.
    CObjectBase* AddSolid(CMeshData* mesh, const D3DXMATRIX& world = D3DXMATRIX()) {
        auto* object = new CObjectBase;
        object->kind = Kind::Object;
        object->hitCheck = 1;
        object->hitMesh = mesh;
        object->world = world;
        manager->AddObject(object);
        return object;
    }

    // The game scene's Init (fresh collision object, candidates, face normals), once per room.
    CPlayerCollision* Collision() {
        if (!manager->Collision()) manager->Init(nullptr);
        return manager->Collision();
    }

    // The collision part of the manager's update.
    void Frame() {
        Collision()->CastRays();
        Collision()->ResolvePlayer();
    }

    // The move one frame of collision gives the player.
    D3DXVECTOR3 FrameMove() {
        const D3DXVECTOR3 before = player->position;
        Frame();
        return player->position - before;
    }

    HitRay& Ray(int32_t id) { return *Collision()->FindRay(id); }

    CObjectManager* manager = CObjectManager::Instance();
    CPlayer* player = nullptr;
    CMeshData floorMesh = Floor(), wallMesh = Wall(), flippedWallMesh = Wall(true), raisedMesh = Floor(1);
};

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& expected, const std::string& name,
                float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, expected.x, tolerance) << name;
    EXPECT_NEAR(got.y, expected.y, tolerance) << name;
    EXPECT_NEAR(got.z, expected.z, tolerance) << name;
}

TEST_F(PlayerCollisionTest, TheDownRayStandsThePlayerNearerThanTheThresholdAndLetsItFallBeyond) {
    struct Case {
        const char* name;
        float height;  // of the player's centre above the floor
        bool stands;
        float endHeight;
    };
    const Case cases[] = {
        {"0.70: stands, no lift", 0.70f, true, 0.70f},
        {"0.71: pulled down by 0.01", 0.71f, true, 0.70f},
        {"0.50: lifted by 0.2", 0.50f, true, 0.70f},
        {"0.73: falls freely", 0.73f, false, 0.73f},
        {"3.00: falls freely", 3.0f, false, 3.0f},
    };
    for (const Case& c : cases) {
        StartRoom({1.3f, 2.0f + c.height, -2.1f});
        CObjectBase* floor = AddSolid(&floorMesh, Translation(0, 2, 0));
        player->isAirborne = true;
        player->isGliding = true;
        player->verticalSpeed = -0.05f;

        Frame();

        EXPECT_NEAR(player->position.y, 2.0f + c.endHeight, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(player->position.x, 1.3f) << c.name;
        EXPECT_FLOAT_EQ(player->position.z, -2.1f) << c.name;
        EXPECT_NEAR(player->groundDistance, c.height, 1e-5f) << c.name;
        EXPECT_EQ(player->isAirborne, c.stands ? 0 : 1) << c.name;
        EXPECT_EQ(player->isGliding, c.stands ? 0 : 1) << c.name;
        EXPECT_EQ(player->verticalSpeed, c.stands ? 0.0f : -0.05f) << c.name;
        EXPECT_EQ(floor->ridden, c.stands ? 1 : 0) << c.name;
    }
}

// The old response took the no-hit distance -1 for "nearer than 0.72" and lifted the player by 1.7
// in every frame it was over a hole.
TEST_F(PlayerCollisionTest, NothingBelowLeavesThePlayerFalling) {
    StartRoom({0, 5, 0});
    CObjectBase* beside = AddSolid(&floorMesh, Translation(30, 0, 0));
    player->isAirborne = true;
    player->verticalSpeed = -0.2f;

    const D3DXVECTOR3 move = FrameMove();

    ExpectNear(move, {0, 0, 0}, "no lift");
    EXPECT_EQ(player->groundDistance, -1.0f);
    EXPECT_EQ(player->isAirborne, 1);
    EXPECT_EQ(player->verticalSpeed, -0.2f);
    EXPECT_EQ(beside->ridden, 0);
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, nullptr);
}

TEST_F(PlayerCollisionTest, WallsAheadAndCeilingsPushThePlayerBackToReach) {
    struct Case {
        const char* name;
        float yaw;
        CMeshData* mesh;
        D3DXMATRIX world;
        D3DXVECTOR3 push;
    };
    // The player is at (0, 5, 0) with nothing below, facing +z at yaw 0 and +x at yaw 90.
    const Case cases[] = {
        {"wall 0.4 ahead: 0.6 back", 0, &wallMesh, Translation(0, 5, 0.4f), {0, 0, -0.6f}},
        {"the same wall wound the other way", 0, &flippedWallMesh, Translation(0, 5, 0.4f), {0, 0, -0.6f}},
        {"wall 0.4 ahead of a player turned 90", 90, &wallMesh, Placed({0.4f, 5, 0}, 90), {-0.6f, 0, 0}},
        {"wall 0.999 ahead: a hair", 0, &wallMesh, Translation(0, 5, 0.999f), {0, 0, -0.001f}},
        {"wall 1.0 ahead: no push", 0, &wallMesh, Translation(0, 5, 1.0f), {0, 0, 0}},
        {"wall 1.5 ahead: no push", 0, &wallMesh, Translation(0, 5, 1.5f), {0, 0, 0}},
        {"wall 0.4 behind: not seen", 180, &wallMesh, Translation(0, 5, 0.4f), {0, 0, 0}},
        {"ceiling 0.4 above: 0.6 down", 0, &floorMesh, Translation(0, 5.4f, 0), {0, -0.6f, 0}},
        {"ceiling 1.2 above: no push", 0, &floorMesh, Translation(0, 6.2f, 0), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        StartRoom({0, 5, 0});
        player->rotation.y = c.yaw;
        AddSolid(c.mesh, c.world);
        ExpectNear(FrameMove(), c.push, c.name);
    }
}

// The ray keeps the normal as the mesh has it, before the object's turn is undone.
TEST_F(PlayerCollisionTest, TheForwardRayKeepsTheObjectSpaceNormalOfItsFace) {
    StartRoom({0, 5, 0});
    player->rotation.y = 90;
    AddSolid(&wallMesh, Placed({0.4f, 5, 0}, 90));
    Frame();
    const HitRay& forward = Ray(CPlayerCollision::kRayForward);
    ASSERT_NE(forward.hitObject, nullptr);
    EXPECT_NEAR(forward.distance, 0.4f, 1e-5f);
    const float z = wallMesh.faceNormals[forward.faceIndex].z;
    EXPECT_NEAR(std::fabs(z), 1.0f, 1e-6f);
    ExpectNear(forward.faceNormal, {0, 0, z}, "object space, not turned by the object's yaw");
}

TEST_F(PlayerCollisionTest, ScaledAndTurnedObjectsReportWorldDistances) {
    struct Case {
        const char* name;
        D3DXMATRIX world;  // of a quad 1 above its own origin
        float expected;    // from the player at (0.2, 3, 0.1) down to the placed quad
    };
    const Case cases[] = {
        {"scaled by 2: surface at 2", Placed({0, 0, 0}, 0, 2), 1.0f},
        {"scaled by 0.5: surface at 0.5", Placed({0, 0, 0}, 0, 0.5f), 2.5f},
        {"scaled by 2, turned and moved: surface at 2.4", Placed({0.5f, 0.4f, -0.3f}, 37, 2), 0.6f},
    };
    for (const Case& c : cases) {
        StartRoom({0.2f, 3, 0.1f});
        AddSolid(&raisedMesh, c.world);
        Collision()->CastRays();
        EXPECT_NEAR(Ray(CPlayerCollision::kRayDown).distance, c.expected, 1e-5f) << c.name;
    }
    // Sideways too: a wall pushed 1 ahead in its own space and scaled by 1.5 is 1.5 ahead.
    StartRoom({0, 5, 0});
    AddSolid(&wallMesh, Translation(0, 0, 1) * Placed({0, 5, 0}, 0, 1.5f));
    Collision()->CastRays();
    EXPECT_NEAR(Ray(CPlayerCollision::kRayForward).distance, 1.5f, 1e-5f);
}

TEST_F(PlayerCollisionTest, OnEqualDistancesTheEarlierCandidateKeepsTheHit) {
    StartRoom({0.3f, 0.7f, -1.1f});
    CObjectBase* first = AddSolid(&floorMesh);
    CObjectBase* second = AddSolid(&floorMesh);
    Frame();
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, first);
    EXPECT_EQ(first->ridden, 1);
    EXPECT_EQ(second->ridden, 0);

    // A later candidate that is nearer does take it.
    StartRoom({0.3f, 0.7f, -1.1f});
    AddSolid(&floorMesh);
    CObjectBase* nearer = AddSolid(&floorMesh, Translation(0, 0.2f, 0));
    Frame();
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, nearer);
    EXPECT_NEAR(player->groundDistance, 0.5f, 1e-6f);
}

TEST_F(PlayerCollisionTest, OnlyTheObjectUnderAStandingPlayerIsRidden) {
    StartRoom({0, 0.7f, 0});
    CObjectBase* wall = AddSolid(&wallMesh, Translation(0, 0, 0.5f));
    CObjectBase* ceiling = AddSolid(&floorMesh, Translation(0, 1.5f, 0));
    CObjectBase* board = AddSolid(&floorMesh);
    Frame();
    EXPECT_EQ(board->ridden, 1);
    EXPECT_EQ(wall->ridden, 0);
    EXPECT_EQ(ceiling->ridden, 0);
    EXPECT_EQ(Ray(CPlayerCollision::kRayForward).hitObject, wall);
    EXPECT_EQ(Ray(CPlayerCollision::kRayUp).hitObject, ceiling);
}

TEST_F(PlayerCollisionTest, AFlattenedDustPileStopsBeingTestedInTheSameFrame) {
    StartRoom({0, 1.2f, 0});
    CObjectBase* room = AddSolid(&floorMesh);
    // The pile's collision quad lies 0.5 up: its top is 0.7 under the player.
    CMeshData pileMesh = Floor(0.5f);
    auto* pile = new CObjectDust;
    pile->kind = Kind::ObjectDust;
    pile->hitMesh = &pileMesh;
    pile->hitCheck = 1;
    pile->height = 1.0f;
    manager->AddObject(pile);
    pile->Update();
    Frame();
    ASSERT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, pile);
    EXPECT_EQ(pile->ridden, 1);

    pile->ridden = 0;
    pile->height = 0.5f;  // blown down to half height: it no longer stops the player
    pile->Update();
    ASSERT_EQ(pile->hitCheck, 0);
    Frame();
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, room);
    EXPECT_NEAR(player->groundDistance, 1.2f, 1e-6f);
    EXPECT_EQ(pile->ridden, 0);
    EXPECT_EQ(Collision()->hitList.size(), 2u) << "still listed, only skipped";
}

// Something lower than the reach above a standing player does not push it into its floor. The old
// response did: under a bench top it sank and was lifted again every other frame, and at the edge
// of a step it had slipped into (the step's top just above its centre) it sank a little more each
// frame until it fell through the room's floor. Just after a jump under a bench top (the centre
// 0.2 up, the top 0.5 above it) the push went 0.3 below standing height for a frame. In the air a
// low ceiling still pushes down, as far as standing height above the floor below.
TEST_F(PlayerCollisionTest, AStandingPlayerIsNotPushedIntoItsFloorByWhatIsAboveIt) {
    struct Case {
        const char* name;
        float playerY, ceilingY;
        float y;  // after the first frame
    };
    const Case cases[] = {
        {"under a bench top 0.7 above the centre", 0.7f, 1.4f, 0.7f},
        {"landing just under the top of a step it slipped into", 0.5f, 0.55f, 0.7f},
        {"just jumped under a bench top 0.5 above the centre", 0.9f, 1.4f, 0.7f},
        {"in the air, a ceiling 0.4 above pushes down", 3.0f, 3.4f, 2.4f},
    };
    for (const Case& c : cases) {
        StartRoom({0.3f, c.playerY, -1.1f});
        AddSolid(&floorMesh);
        AddSolid(&floorMesh, Translation(0, c.ceilingY, 0));
        Frame();
        EXPECT_NEAR(player->position.y, c.y, 1e-5f) << c.name;
        if (c.playerY > 1) continue;
        // Standing on, it never sinks below the floor (at the step it climbs onto the step's top).
        for (int frame = 0; frame < 3; ++frame) {
            Frame();
            EXPECT_GE(player->position.y, 0.7f - 1e-5f) << c.name << ", frame " << frame;
        }
    }
}

// Dropping onto the edge of a box at a slant, the forward ray does not see the box, and the centre
// can go through the box's top in one frame's drop. The player lands on that top. The old response
// pushed it down by the up ray, to the box's bottom or under the room's floor, where it fell for
// ever. A surface the centre was already under before the drop is a ceiling as before.
TEST_F(PlayerCollisionTest, AFallingPlayerWhoseCentreWentThroughATopLandsOnIt) {
    struct Case {
        const char* name;
        float topY;       // the box's top; the player's centre is at 0.95 after its drop
        float fell;       // this frame's drop
        float y;          // after the frame
        bool landed;
    };
    const Case cases[] = {
        {"went 0.05 through while dropping 0.2", 1.0f, 0.2f, 1.7f, true},
        {"went just through while dropping 0.2", 1.149f, 0.2f, 1.849f, true},
        {"under it before the drop: a ceiling", 1.2f, 0.2f, 0.2f, false},
        {"rising into it: a ceiling", 1.0f, -0.2f, 0.0f, false},
    };
    for (const Case& c : cases) {
        StartRoom({0.3f, 0.95f, -1.1f});
        player->verticalSpeed = -c.fell;
        player->isAirborne = true;
        CObjectBase* floor = AddSolid(&floorMesh, Translation(0, -2, 0));
        CObjectBase* box = AddSolid(&floorMesh, Translation(0, c.topY, 0));
        Frame();
        EXPECT_NEAR(player->position.y, c.y, 1e-4f) << c.name;
        EXPECT_EQ(player->isAirborne, c.landed ? 0 : 1) << c.name;
        EXPECT_EQ(box->ridden, c.landed ? 1 : 0) << c.name;
        EXPECT_EQ(floor->ridden, 0) << c.name;
        if (c.landed) {
            EXPECT_EQ(player->verticalSpeed, 0.0f) << c.name;
            EXPECT_NEAR(player->groundDistance, 0.7f, 1e-6f) << c.name;
        }
    }
}

// Walking into a wall turned by each of these yaws, head on and at a slant: the push works along the
// wall's own normal, so the player ends 1.0 in front of it, keeps what it walked along the wall,
// and never gets nearer. Turning the normal by the inverse of `world` alone (as the old code did)
// turns it by -yaw and shoves the player sideways, through the wall or out of the room.
TEST_F(PlayerCollisionTest, ThePlayerWalkingIntoARotatedWallStopsAlongTheWallsOwnNormal) {
    constexpr float kStep = 0.12f;  // full walking speed
    constexpr int kFrames = 40;
    const D3DXVECTOR3 centre(2, 5, 3);
    for (float wallYaw : {0.0f, 20.0f, 45.0f, 90.0f, 137.5f}) {
        for (float slant : {0.0f, 30.0f, -40.0f}) {
            SCOPED_TRACE("wall turned " + std::to_string(wallYaw) + ", walking " + std::to_string(slant) +
                         " off its normal");
            const float r = wallYaw * 0.017453292f;
            const D3DXVECTOR3 normal(std::sin(r), 0, std::cos(r));    // (0, 0, 1) turned by the yaw
            const D3DXVECTOR3 along(std::cos(r), 0, -std::sin(r));    // in the wall, level
            const D3DXVECTOR3 start = centre - 3.0f * normal;
            StartRoom(start);
            player->rotation.y = wallYaw + slant;
            AddSolid(&wallMesh, Placed(centre, wallYaw));
            const D3DXVECTOR3 step = kStep * TurnedByYaw({0, 0, 1}, player->rotation.y);
            // How far the player's centre is in front of the wall, along its normal.
            auto gapToWall = [&] {
                const D3DXVECTOR3 offset = player->position - centre;
                return -D3DXVec3Dot(&offset, &normal);
            };
            for (int i = 0; i < kFrames; ++i) {
                player->position += step;
                Frame();
                ASSERT_GE(gapToWall(), 1.0f - 1e-3f) << "frame " << i;
            }
            const D3DXVECTOR3 moved = player->position - start;
            EXPECT_NEAR(gapToWall(), 1.0f, 1e-3f);
            EXPECT_NEAR(D3DXVec3Dot(&moved, &along), kFrames * D3DXVec3Dot(&step, &along), 1e-3f);
            EXPECT_NEAR(player->position.y, start.y, 1e-5f);
        }
    }
}

// A face the forward ray meets pushes only if its surface lies within the reach along its own
// normal. The old push divided the reach by the cosine between the ray and the face, as if every
// face were an endless plane, so the facets of a wheel's rim, met by the forward ray several units
// off and nearly edge-on, pushed the player along their downward normals into the floor and under
// it for good. A face ahead that leans over the player does not push it down while it stands, and
// in the air no lower than standing height above the floor; a slope ahead lifts only a player on
// the ground.
TEST_F(PlayerCollisionTest, AFaceAheadPushesOnlyWhereItsSurfaceIsWithinReach) {
    // A facet 1 x 1 in the plane z = 0, its normal -z, as the wall quad's.
    CMeshData facet = MeshOf({At(-0.5f, -0.5f, 0), At(-0.5f, 0.5f, 0), At(0.5f, 0.5f, 0), At(0.5f, -0.5f, 0)},
                             {0, 1, 2, 0, 2, 3});
    struct Case {
        const char* name;
        float height;        // of the centre above the floor at 0, facing +z
        float faceDistance;  // along the forward ray
        float tilt;          // of the face's normal from pointing back along the ray, down
        float y;             // the centre's height after the frame
        float back;          // how far the push moved it back along -z
    };
    const Case cases[] = {
        {"facet 3 ahead, nearly edge-on, its normal down", 1.2f, 3.0f, 85, 1.2f, 0},
        {"facet 1.2 ahead, slanting down at 60 degrees", 1.2f, 1.2f, 60, 1.2f, 0},
        // 0.25 from the centre along its normal: pushed 0.75 out, 0.65 of it down.
        {"leaning face 0.5 ahead, in the air", 1.5f, 0.5f, 60, 1.5f - 0.65f, 0.375f},
        {"leaning face 0.5 ahead, just above standing height", 0.9f, 0.5f, 60, 0.7f, 0.375f},
        {"leaning face 0.5 ahead of a standing player", 0.7f, 0.5f, 60, 0.7f, 0.375f},
        {"upright face 0.4 ahead", 0.7f, 0.4f, 0, 0.7f, 0.6f},
        // A slope 0.35 off along its normal, which points 45 degrees up: pushed 0.65 out. Walking,
        // the player goes up it; in the air it is only pushed back (a gliding player once climbed
        // a boiler's dome so).
        {"slope 0.5 ahead of a standing player: walked up", 0.7f, 0.5f, -45, 0.7f + 0.457f, 0.457f},
        {"slope 0.5 ahead, in the air: pushed back, not lifted", 1.5f, 0.5f, -45, 1.5f, 0.457f},
    };
    for (const Case& c : cases) {
        StartRoom({0, c.height, 0});
        player->isAirborne = c.height > 0.72f ? 1 : 0;
        AddSolid(&floorMesh);
        D3DXMATRIX tip;
        D3DXMatrixRotationX(&tip, -c.tilt * 0.017453292f);
        AddSolid(&facet, tip * Translation(0, c.height, c.faceDistance));
        const D3DXVECTOR3 move = FrameMove();
        EXPECT_NEAR(Ray(CPlayerCollision::kRayForward).distance, c.faceDistance, 1e-4f) << c.name;
        EXPECT_NEAR(player->position.y, c.y, 1e-3f) << c.name;
        EXPECT_NEAR(-move.z, c.back, 1e-3f) << c.name;
    }
}

// A face ahead that is slanted pushes the player along its own normal, mostly sideways; a wall of
// the room beside the player cuts that push short instead of letting it carry the player through
// (a floating crate beside a pit's wall once pushed the player out of the room).
TEST_F(PlayerCollisionTest, ASidewaysPushStopsShortOfTheRoomsWalls) {
    const D3DXVECTOR3 start(0.3f, 0.7f, -1.1f);
    const D3DXVECTOR3 slantedAt = start + D3DXVECTOR3(0, 0, 0.5f);  // its normal 60 degrees off the ray
    const float roomWallX = start.x - 0.4f;
    for (bool withRoom : {false, true}) {
        SCOPED_TRACE(withRoom ? "a room wall 0.4 to the side" : "no room");
        StartRoom(start);
        AddSolid(&wallMesh, Placed(slantedAt, 60));
        if (withRoom) {
            CObjectBase* room = AddSolid(&flippedWallMesh, Placed({roomWallX, 0.7f, 0}, 90));
            room->kind = Kind::FieldManager;
        }
        const D3DXVECTOR3 move = FrameMove();
        if (!withRoom) {
            EXPECT_LT(move.x, -0.6f) << "the push carries the player 0.65 sideways";
        } else {
            EXPECT_LT(move.x, 0.0f) << "still pushed away from the face";
            EXPECT_GE(player->position.x, roomWallX + 0.25f) << "but not through the room's wall";
        }
    }
}

// The player as a dust pile sees it: blowing, facing +z, never walking.
class BlowingPlayer : public CObjectBase, public IDustTarget {
public:
    BlowingPlayer() { kind = Kind::Player; }
    bool IsFanBlowing() const override { return true; }
    D3DXVECTOR3 BodyFacing() const override { return {0, 0, 1}; }
    bool IsAirborne() const override { return false; }
    bool IsGliding() const override { return false; }
    bool WalkedThisFrame() const override { return false; }
    void SetSlowed() override {}
};

// A pile blown flat dies in the manager's sweep, between the updates and the rays of one frame.
// The candidates and the rays that met it must let it go there: the old code kept it in the list
// and read the freed pile in the same frame's CastRays.
TEST_F(PlayerCollisionTest, ADustPileBlownAwayLeavesTheCandidatesAndTheRaysWhenItIsDeleted) {
    manager->ResetForTests();
    auto* blower = new BlowingPlayer;
    blower->position = {0, 0.7f, 0};
    manager->AddObject(blower);
    auto* fan = new CObjectBase;
    fan->kind = Kind::PlayerFan;
    manager->AddObject(fan);
    AddSolid(&floorMesh);
    auto* pile = new CObjectDust;
    pile->kind = Kind::ObjectDust;
    pile->hitMesh = &wallMesh;  // its collision quad stands across the player's way, 3 ahead
    pile->hitCheck = 1;
    pile->height = 1.0f;
    pile->position = {0, 0.7f, 3};
    manager->AddObject(pile);
    Collision();
    ASSERT_EQ(Collision()->hitList.size(), 2u);

    int frames = 0;
    bool gone = false;
    while (!gone && frames < 200) {
        manager->Update();
        ++frames;
        gone = std::find(manager->objects.begin(), manager->objects.end(), pile) == manager->objects.end();
        if (frames == 1) EXPECT_EQ(Ray(CPlayerCollision::kRayForward).hitObject, pile);
    }
    ASSERT_TRUE(gone);
    EXPECT_EQ(frames, 91);
    EXPECT_EQ(Collision()->hitList.size(), 1u);
    for (const HitRay& ray : Collision()->rays) EXPECT_NE(ray.hitObject, pile) << ray.id;
    for (int i = 0; i < 600; ++i) manager->Update();
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, Collision()->hitList[0]);
}

// A candidate flattened to nothing has no inverse. The old code went on with whatever the
// inverse left behind and could find a floor where there is none.
TEST_F(PlayerCollisionTest, ACandidateWhoseWorldCannotBeInvertedIsSkipped) {
    StartRoom({0.3f, 1.0f, -1.1f});
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    // Taken as it stands, its quad one unit up would be met at once, at distance 0.
    CObjectBase* squashed = AddSolid(&raisedMesh, flat);
    CObjectBase* floor = AddSolid(&floorMesh);
    Frame();
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, floor);
    EXPECT_NEAR(player->groundDistance, 1.0f, 1e-6f);
    EXPECT_EQ(squashed->ridden, 0);

    // Nor does a ray that names it push.
    HitRay ray;
    ray.id = CPlayerCollision::kRayForward;
    ray.direction = {0, 0, 1};
    ray.hitObject = squashed;
    ray.distance = 0.4f;
    ExpectNear(Collision()->PushOut(1.0f, &ray, *player), {0, 0, 0}, "singular world");
}

TEST_F(PlayerCollisionTest, ADegenerateFaceHasAZeroNormalAndPushesNothing) {
    StartRoom({0, 0.7f, 0});
    // Face 0 has its three corners on a line; face 1 is half of a wall at z = 0.
    CMeshData mesh =
        MeshOf({At(-1, 0, 0), At(0, 0, 0), At(1, 0, 0), At(-5, -5, 0), At(-5, 5, 0), At(5, 5, 0)},
               {0, 1, 2, 3, 4, 5});
    CObjectBase* wall = AddSolid(&mesh, Translation(0, 0.7f, 0.4f));
    Collision();  // makes the face normals
    ASSERT_EQ(mesh.faceNormals.size(), 2u);
    struct Case {
        const char* name;
        uint32_t face;
        D3DXVECTOR3 push;
    };
    for (const Case& c : {Case{"degenerate face", 0, {0, 0, 0}}, Case{"wall face", 1, {0, 0, -0.6f}}}) {
        HitRay ray;
        ray.id = CPlayerCollision::kRayForward;
        ray.direction = {0, 0, 1};
        ray.hitObject = wall;
        ray.distance = 0.4f;
        ray.faceIndex = c.face;
        const D3DXVECTOR3 push = Collision()->PushOut(1.0f, &ray, *player);
        EXPECT_TRUE(std::isfinite(push.x) && std::isfinite(push.y) && std::isfinite(push.z)) << c.name;
        ExpectNear(push, c.push, c.name);
        ExpectNear(ray.faceNormal, mesh.faceNormals[c.face], c.name);
    }
}

TEST_F(PlayerCollisionTest, WithoutThePlayersFanNothingCollides) {
    StartRoom({0.3f, 0.71f, -1.1f}, false);
    player->groundDistance = 9;
    CObjectBase* floor = AddSolid(&floorMesh);
    const D3DXVECTOR3 move = FrameMove();
    ExpectNear(move, {0, 0, 0}, "title scene");
    EXPECT_EQ(player->groundDistance, 9.0f);
    EXPECT_EQ(floor->ridden, 0);
    EXPECT_EQ(Ray(CPlayerCollision::kRayDown).hitObject, nullptr);
}

TEST_F(PlayerCollisionTest, TheRaysAreForwardUpDownAndStartEveryFrameEmpty) {
    const std::vector<HitRay>& rays = Collision()->rays;
    ASSERT_EQ(rays.size(), 3u);
    const int32_t ids[] = {CPlayerCollision::kRayForward, CPlayerCollision::kRayUp,
                           CPlayerCollision::kRayDown};
    const D3DXVECTOR3 directions[] = {{0, 0, 1}, {0, 1, 0}, {0, -1, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rays[i].id, ids[i]);
        EXPECT_EQ(rays[i].direction, directions[i]);
    }

    StartRoom({0, 0.7f, 0});
    CObjectBase* floor = AddSolid(&floorMesh);
    AddSolid(&wallMesh, Translation(0, 0, 0.5f));
    Frame();
    ASSERT_NE(Ray(CPlayerCollision::kRayDown).hitObject, nullptr);
    ASSERT_NE(Ray(CPlayerCollision::kRayForward).hitObject, nullptr);
    // Everything moves away: the next frame's rays hold nothing of the last one.
    for (CObjectBase* object : Collision()->hitList) object->world = Translation(100, 0, 0);
    floor->ridden = 0;
    Frame();
    for (const HitRay& ray : Collision()->rays) {
        EXPECT_EQ(ray.hitObject, nullptr) << ray.id;
        EXPECT_EQ(ray.distance, -1.0f) << ray.id;
        EXPECT_EQ(ray.faceIndex, 0u) << ray.id;
        EXPECT_EQ(ray.faceNormal, D3DXVECTOR3(0, 0, 0)) << ray.id;
    }
    EXPECT_EQ(floor->ridden, 0);
}

// A push carries the centre back over a bench's edge, where the bench top lies less than standing
// height under it: it stands on the top at once. The down ray had looked beside the bench, and the
// character sank into the top for a frame (seen on the laboratory's benches and on dust piles).
TEST_F(PlayerCollisionTest, APushOverALedgeStandsThePlayerOnItAtOnce) {
    CMeshData bench = ClosedBox({-1, 1.4f, -2}, {1, 1.6f, 0});
    StartRoom({0, 2.1f, 0.05f});
    player->isAirborne = true;
    player->verticalSpeed = -0.05f;
    AddSolid(&floorMesh);
    CObjectBase* top = AddSolid(&bench);
    AddSolid(&wallMesh, Translation(0, 2.1f, 0.4f));
    Frame();
    EXPECT_NEAR(player->position.z, -0.6f, 1e-4f) << "pushed back 0.65, over the bench";
    EXPECT_NEAR(player->position.y, 2.3f, 1e-4f);
    EXPECT_EQ(player->isAirborne, 0);
    EXPECT_EQ(top->ridden, 1);
}

// Whatever lets the centre end a frame inside a closed solid, or under the floor, the character
// goes back to where it last stood clear: from there no ray of its own would find the way out (a
// gliding jump once left it inside a floating crate, bobbing with it, for good). Under a bench
// top it is not inside anything and stays where it is.
TEST_F(PlayerCollisionTest, ACentreInsideASolidGoesBackToWhereItLastStoodClear) {
    CMeshData crate = ClosedBox({2, 0, -1}, {4, 1.5f, 1});
    CMeshData slab = ClosedBox({-5, -1, -5}, {5, 0, 5});
    CMeshData bench = ClosedBox({-1, 1.2f, -1}, {1, 1.4f, 1});
    // A floor that is one face wound to point up, as the room's floors are.
    CMeshData floorFacingUp =
        MeshOf({At(-5, 0, -5), At(5, 0, -5), At(5, 0, 5), At(-5, 0, 5)}, {0, 2, 1, 0, 3, 2});
    struct Case {
        const char* name;
        CMeshData* floor;  // what the character stands on
        D3DXVECTOR3 to;    // where something carries it after it stood at (0, 0.7, 0) and (0.5, 0.7, 0)
        bool putBack;
    };
    const Case cases[] = {
        {"inside a crate", &slab, {3, 0.5f, 0}, true},
        {"inside the floor's slab", &slab, {1, -0.5f, 0}, true},
        {"under a floor with nothing below", &floorFacingUp, {1, -0.5f, 0}, true},
        {"under a bench top", &slab, {0, 0.7f, 0}, false},
    };
    for (const Case& c : cases) {
        StartRoom({0, 0.7f, 0});
        AddSolid(c.floor);
        AddSolid(&crate);
        AddSolid(&bench);
        Frame();
        player->position = {0.5f, 0.7f, 0};
        Frame();
        player->position = c.to;
        player->isAirborne = true;
        player->verticalSpeed = -0.2f;
        Frame();
        if (c.putBack) {
            ExpectNear(player->position, {0.5f, 0.7f, 0}, c.name);
            EXPECT_EQ(player->isAirborne, 0) << c.name;
            EXPECT_EQ(player->verticalSpeed, 0.0f) << c.name;
            EXPECT_EQ(Collision()->restores, 1u) << c.name;
        } else {
            ExpectNear(player->position, c.to, c.name);
            EXPECT_EQ(Collision()->restores, 0u) << c.name;
        }
    }
}

// The crate the character stood on may since have moved into the place it last stood: it goes
// back to the newest place that is still clear. A new room forgets the old room's places.
TEST_F(PlayerCollisionTest, APlaceASolidHasSinceFilledIsPassedOver) {
    CMeshData slab = ClosedBox({-5, -1, -5}, {5, 0, 5});
    CMeshData crate = ClosedBox({-0.5f, 0, -0.5f}, {0.5f, 1.5f, 0.5f});
    AddSolid(&slab);
    CObjectBase* moving = AddSolid(&crate, Translation(3, 0, 3));
    for (float x : {-2.0f, -1.0f, 0.0f}) {
        player->position = {x, 0.7f, 0};
        Frame();
    }
    moving->world = Translation(0, 0, 0);  // over the newest place, and the character inside it
    player->position = {0, 0.7f, 0};
    Frame();
    ExpectNear(player->position, {-1, 0.7f, 0}, "the place before");

    ASSERT_EQ(Collision()->restores, 1u);

    manager->RebuildHitList();
    moving->world = Translation(4, 0, 0);
    player->position = {4, 0.7f, 0};
    Frame();
    EXPECT_EQ(Collision()->restores, 1u) << "nowhere known to go back to in the new room";
    EXPECT_NEAR(player->position.x, 4, 1e-5f);
}

// Walking into a wall with a crate right behind: the push that would undo the step is blocked by
// the crate, and clipped short it would let the character walk into the wall a little every
// frame. The step is undone instead.
TEST_F(PlayerCollisionTest, AStepIntoAWallThatThePushCannotUndoIsUndone) {
    CMeshData crate = ClosedBox({-1, 0, -1.5f}, {1, 2, -0.2f});
    StartRoom({0, 0.7f, 0});
    AddSolid(&floorMesh);
    AddSolid(&wallMesh, Translation(0, 0.7f, 1.0f));
    AddSolid(&crate);
    Frame();
    for (int i = 0; i < 20; ++i) {
        player->position.z += 0.12f;
        Frame();
        ASSERT_LE(player->position.z, 1e-5f) << "frame " << i;
    }
}

// A top that came up through the centre in one frame (a crate bobbing or a lift rising under a
// character standing still) is landed on. Taken for a ceiling, it pushed the character down into
// the crate.
TEST_F(PlayerCollisionTest, ATopThatRoseThroughTheCentreIsLandedOn) {
    struct Case {
        const char* name;
        float top;   // of the box, the centre at 0.7
        float y;     // after the frame
    };
    const Case cases[] = {
        {"0.1 above the centre", 0.8f, 1.5f},
        {"just at the centre", 0.7f, 1.4f},
    };
    for (const Case& c : cases) {
        CMeshData box = ClosedBox({-1, 0.2f, -1}, {1, c.top, 1});
        StartRoom({0, 0.7f, 0});
        AddSolid(&floorMesh);
        CObjectBase* lift = AddSolid(&box);
        Frame();
        EXPECT_NEAR(player->position.y, c.y, 1e-4f) << c.name;
        EXPECT_EQ(lift->ridden, 1) << c.name;
        EXPECT_EQ(Collision()->restores, 0u) << c.name;
    }
}

// A mesh record's hierarchy answers for the record as it was built; a record refilled by hand
// says so, and the next query sees the new faces.
TEST(IntersectMesh, FollowsAMeshRecordThatIsRefilled) {
    const D3DXVECTOR3 from(0.5f, 5, 0.25f), down(0, -1, 0);
    CMeshData mesh = Floor(0);
    ASSERT_NEAR(IntersectMesh(mesh, from, down).distance, 5.0f, 1e-6f);

    for (MeshVertex& v : mesh.vertices) v.y = 2;
    mesh.InvalidateBvh();
    EXPECT_NEAR(IntersectMesh(mesh, from, down).distance, 3.0f, 1e-6f);

    mesh.vertices.insert(mesh.vertices.end(), {At(0, 4, 0), At(2, 4, 0), At(0, 4, 2)});
    const auto base = static_cast<uint16_t>(mesh.vertices.size() - 3);
    mesh.indices.insert(mesh.indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    mesh.InvalidateBvh();
    const RayHit grown = IntersectMesh(mesh, from, down);
    ASSERT_TRUE(grown.hit);
    EXPECT_EQ(grown.face, mesh.FaceCount() - 1);
    EXPECT_NEAR(grown.distance, 1.0f, 1e-6f);

    EXPECT_FALSE(IntersectMesh(CMeshData{}, from, down).hit);
}

}  // namespace
