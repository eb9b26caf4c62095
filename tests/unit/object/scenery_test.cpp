// Scenery objects: the meshes and flags their Init sets, the transforms they draw and collide
// with, and the dust pile's life: blown only when the player faces it from near enough with the fan
// blowing, two puffs a blown frame, soft after the 51st blown frame, gone in the 91st, and slowing a
// player who walked over it this frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "platform/render_recorder.h"
#include "resource/mesh_manager.h"
#include "unit/field/mesh_dir.h"

namespace {

// The player as a dust pile sees it. Its update works like the real one: isMoving is cleared
// before the piles update, and only the walked-this-frame answer says that it walked.
class DustPlayer : public CObjectBase, public IDustTarget {
public:
    DustPlayer() { kind = Kind::Player; }
    void Update() override {
        // Latched here so that piles updated later in the pass see this frame's answer; a pile
        // updated before the player would read the previous frame's value.
        walkedThisFrame = walking;
        isMoving = false;
    }
    bool IsFanBlowing() const override { return fanBlowing; }
    // Kept apart from rotation on purpose: a test can turn the body one way and give rotation
    // another value, and so tell which of the two a pile reads.
    D3DXVECTOR3 BodyFacing() const override { return facing; }
    bool IsAirborne() const override { return airborne; }
    bool IsGliding() const override { return gliding; }
    bool WalkedThisFrame() const override { return walkedThisFrame; }
    // Counted rather than flagged, so a test also notices a pile that slows the player twice in
    // one pass.
    void SetSlowed() override { ++slowedCalls; }

    bool fanBlowing = false;
    // Facing +z by default, so a player placed at negative z looks at a pile at the origin without
    // further setup.
    D3DXVECTOR3 facing{0, 0, 1};
    bool airborne = false, gliding = false, walking = false;
    bool walkedThisFrame = false;
    bool isMoving = false;
    int slowedCalls = 0;
};

// Stands in the world list for a CEffectDust: counts its updates and goes after the first.
struct Puff : CObjectBase {
    // Static because Make has no instance to work on, and because the tallies must outlive the
    // puffs. They carry over from test to test unless SetUp clears them.
    static inline int made = 0, updated = 0;
    static inline std::vector<D3DXVECTOR3> positions;
    static inline std::vector<float> yaws;
    void Update() override {
        // Together with dead, this keeps updated equal to made. If puffs lingered, two passes of
        // two puffs would give 2 + 4 = 6 updates against 4 made.
        ++updated;
        dead = 1;
    }
    // Matches the signature of CObjectDust::puffFactory. It records the arguments and hands back a
    // heap object without putting it in the world list; that is left to the caller.
    static CObjectBase* Make(CDirectX*, const D3DXVECTOR3& at, float blowYaw) {
        ++made;
        positions.push_back(at);
        yaws.push_back(blowYaw);
        Puff* puff = new Puff;
        puff->kind = Kind::EffectDust;
        puff->position = at;
        return puff;
    }
};

class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The object manager and the mesh manager are singletons, so whatever an earlier test left
        // in them has to go before this one starts.
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        directX_.device = &device_;
        context_.directX = &directX_;
        Puff::made = Puff::updated = 0;
        Puff::positions.clear();
        Puff::yaws.clear();
        CObjectDust::puffFactory = &Puff::Make;
    }
    void TearDown() override {
        // The factory is static as well; left set, it would go on making puffs for tests outside
        // this fixture.
        CObjectDust::puffFactory = nullptr;
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        // The recorder is a member of the fixture, not a heap object, so the pointer is dropped
        // before directX_ is destroyed and nothing can reach the recorder through it.
        directX_.device = nullptr;
    }

    // A player in the world list first, then a pile at the origin.
    std::pair<DustPlayer*, CObjectDust*> PlayerAndPile() {
        // The order of the two AddObject calls matters: the player has to update first so that
        // WalkedThisFrame is fresh when the pile asks. Both objects are handed to the manager, so
        // tests do not delete them.
        DustPlayer* player = new DustPlayer;
        CObjectManager::Instance()->AddObject(player);
        CObjectDust* pile = new CObjectDust;
        pile->Init(&directX_);
        CObjectManager::Instance()->AddObject(pile);
        return {player, pile};
    }

    // Compares addresses without following the pointer, so it can be asked about an object the
    // manager has already deleted.
    bool Listed(const CObjectBase* object) const {
        const std::vector<CObjectBase*>& list = CObjectManager::Instance()->objects;
        return std::find(list.begin(), list.end(), object) != list.end();
    }

    // The pointers refer to entries inside device_.records, so use them before anything else is
    // drawn.
    std::vector<const DrawRecord*> MeshDraws() const {
        std::vector<const DrawRecord*> draws;
        for (const DrawRecord& r : device_.records) {
            if (r.kind == DrawRecord::Kind::MeshSubset) draws.push_back(&r);
        }
        return draws;
    }

    TempMeshDir meshes_{"scenery", {"xfile/Object/Cage.x", "xfile/Collision/Cage.x", "xfile/Object/Dust.x",
                                    "xfile/Collision/Dust.x", "xfile/Object/Desk.x"}};
    CRenderDeviceRecorder device_;
    CDirectX directX_;
    SceneContext context_;
};

TEST_F(SceneryTest, TransformIsScaleThenRotationThenTranslation) {
    // The numbers tell the orders apart: rotating before scaling would leave the x scale without
    // effect on (0, 0, -1), and the point would end at z = 2 instead of 1.
    const D3DXMATRIX m = SceneryTransform({2, 1, 1}, {0, 90, 0}, {1, 2, 3});
    const D3DXVECTOR3 in(1, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m);
    // Scaled to (2, 0, 0), yawed 90 degrees to (0, 0, -2), moved by (1, 2, 3).
    EXPECT_NEAR(out.x, 1, 1e-5);
    EXPECT_NEAR(out.y, 2, 1e-5);
    EXPECT_NEAR(out.z, 1, 1e-5);
}

TEST_F(SceneryTest, ObjectDrawsItsMeshWhereItStands) {
    CObject object;
    object.Init(&directX_, "xfile/Object/Desk.x");
    EXPECT_EQ(object.kind, Kind::Object);
    EXPECT_EQ(object.hitCheck, 1);
    EXPECT_EQ(object.scale, D3DXVECTOR3(1, 1, 1));
    ASSERT_NE(object.mesh, nullptr);
    EXPECT_EQ(object.mesh->fileName, "xfile/Object/Desk.x");
    EXPECT_EQ(object.viewMesh, object.mesh);
    EXPECT_EQ(object.hitMesh, nullptr);  // blocks the camera, never the player

    object.position = {1, 2, 3};
    object.rotation = {10, 20, 30};
    object.scale = {2, 2, 2};
    // The placement is set after Init, so the matrices can match it only if Update rebuilds them.
    // Three different values for position and rotation expose swapped axes.
    object.Update();
    const D3DXMATRIX expected = SceneryTransform({2, 2, 2}, {10, 20, 30}, {1, 2, 3});
    EXPECT_EQ(object.drawMatrix, expected);
    EXPECT_EQ(object.world, expected);

    object.Draw(&context_);
    const std::vector<const DrawRecord*> draws = MeshDraws();
    // Without this check an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(draws.empty());
    for (const DrawRecord* d : draws) EXPECT_EQ(d->state.world, expected);
}

TEST_F(SceneryTest, ObjectWithoutMeshDrawsNothing) {
    // Init is left out on purpose, so the mesh is missing; both Update and Draw have to cope with
    // that.
    CObject object;
    object.Update();
    object.Draw(&context_);
    EXPECT_TRUE(device_.records.empty());
}

TEST_F(SceneryTest, CageTakesBothMeshesAndDrawsWithItsCollisionMatrix) {
    CObjectCage cage;
    cage.Init(&directX_);
    EXPECT_EQ(cage.kind, Kind::Object);
    EXPECT_EQ(cage.hitCheck, 1);
    ASSERT_NE(cage.mesh, nullptr);
    ASSERT_NE(cage.hitMesh, nullptr);
    EXPECT_EQ(cage.mesh->fileName, "xfile/Object/Cage.x");
    EXPECT_EQ(cage.hitMesh->fileName, "xfile/Collision/Cage.x");
    EXPECT_EQ(cage.viewMesh, cage.mesh);
    // A zero scale collapses the whole mesh into one point, so a cage has to be given a scale
    // before its Update builds the matrix.
    EXPECT_EQ(cage.scale, D3DXVECTOR3(0, 0, 0));  // the creator gives it its scale

    cage.position = {4, 0, 4};
    cage.rotation = {0, 45, 0};
    cage.scale = {1, 2, 1};
    cage.Update();
    const D3DXMATRIX expected = SceneryTransform({1, 2, 1}, {0, 45, 0}, {4, 0, 4});
    EXPECT_EQ(cage.world, expected);
    cage.Draw(&context_);
    const std::vector<const DrawRecord*> draws = MeshDraws();
    ASSERT_FALSE(draws.empty());
    for (const DrawRecord* d : draws) EXPECT_EQ(d->state.world, expected);
}

TEST_F(SceneryTest, DustPileInitTakesItsMeshesButNoLineOfSightMesh) {
    CObjectDust pile;
    // Before Init the pile has no height yet, while the blow range is already set by construction.
    EXPECT_EQ(pile.height, 0.0f);
    EXPECT_EQ(pile.blowRange, 10.0f);
    pile.Init(&directX_);
    EXPECT_EQ(pile.kind, Kind::ObjectDust);
    EXPECT_EQ(pile.hitCheck, 1);
    EXPECT_EQ(pile.height, 1.0f);
    EXPECT_EQ(pile.device, &directX_);
    ASSERT_NE(pile.mesh, nullptr);
    ASSERT_NE(pile.hitMesh, nullptr);
    EXPECT_EQ(pile.mesh->fileName, "xfile/Object/Dust.x");
    EXPECT_EQ(pile.hitMesh->fileName, "xfile/Collision/Dust.x");
    EXPECT_EQ(pile.viewMesh, nullptr);
}

struct BlowCase {
    const char* what;
    D3DXVECTOR3 playerAt;
    float facingDeg;  // yaw of the player's body; 0 faces +z, the pile is at the origin
    bool fanBlowing;
    int blown;
};

TEST_F(SceneryTest, APileIsBlownOnlyFromNearEnoughFacingItWithTheFanBlowing) {
    // The cases bracket two limits: the range excludes its end (9.9 is blown, 10 is not), and the
    // facing tolerance lies between 20 and 30 degrees. In the last case, -90 degrees gives a
    // facing of (-1, 0, 0), which points from (5, 0, 0) at the origin.
    const BlowCase cases[] = {
        {"9.9 away, facing it squarely", {0, 0, -9.9f}, 0, true, 1},
        {"exactly 10 away", {0, 0, -10}, 0, true, 0},
        {"close, fan lowered", {0, 0, -3}, 0, false, 0},
        {"facing 30 degrees away", {0, 0, -3}, 30, true, 0},
        {"facing 20 degrees away", {0, 0, -3}, 20, true, 1},
        {"back turned", {0, 0, -3}, 180, true, 0},
        {"from the side, facing it", {5, 0, 0}, -90, true, 1},
    };
    for (const BlowCase& c : cases) {
        DustPlayer player;
        player.position = c.playerAt;
        // 123 matches none of the facing angles, so the check on blowYaw shows that it is copied
        // from the player's rotation, while the aim is judged by BodyFacing.
        player.rotation = {0, 123, 0};
        player.fanBlowing = c.fanBlowing;
        player.facing = {std::sin(c.facingDeg * kDegToRad), 0, std::cos(c.facingDeg * kDegToRad)};
        // A new pile for each case, so a blowYaw of 0 means that this call left it untouched.
        CObjectDust pile;
        pile.Init(&directX_);
        EXPECT_EQ(pile.IsBlown(&player), c.blown) << c.what;
        EXPECT_EQ(pile.blowYaw, c.blown ? 123.0f : 0.0f) << c.what;
    }
}

TEST_F(SceneryTest, APileIsNotBlownWithoutAPlayerThatCanBlow) {
    CObjectDust pile;
    pile.Init(&directX_);
    // A plain object base does not implement IDustTarget, so it must be turned down just like a
    // null pointer.
    CObjectBase notAPlayer;
    EXPECT_EQ(pile.IsBlown(nullptr), 0);
    EXPECT_EQ(pile.IsBlown(&notAPlayer), 0);
}

TEST_F(SceneryTest, ABlownPileSoftensAfter51FramesAndGoesInThe91st) {
    auto [player, pile] = PlayerAndPile();
    // About 5.05 from the pile at the start and about 5.17 once the pile has sunk by 0.63, so the
    // player stays well within the range of 10 for the whole run.
    player->position = {0, 0.7f, -5};
    player->rotation = {0, 77, 0};
    player->fanBlowing = true;
    CObjectManager* manager = CObjectManager::Instance();
    for (int frame = 1; frame <= 90; ++frame) {
        manager->Update();
        ASSERT_TRUE(Listed(pile)) << "frame " << frame;
        // The pile still blocks after 50 blown frames and stops blocking in the 51st, long before
        // it leaves the list.
        EXPECT_EQ(pile->hitCheck, frame <= 50 ? 1 : 0) << "frame " << frame;
        EXPECT_EQ(Puff::made, 2 * frame);
        EXPECT_EQ(Puff::updated, 2 * frame) << "puffs are updated in the pass that made them";
    }
    // Each blown frame lowers the pile by 0.007, so 90 frames make 0.63. This is read before the
    // last pass because the pile is gone after it.
    EXPECT_NEAR(pile->position.y, -90 * 0.007f, 1e-4);
    // The puffs start at the height the pile has after this frame's sinking, not before it.
    EXPECT_NEAR(Puff::positions.back().y, pile->position.y, 1e-6);
    EXPECT_EQ(Puff::yaws.back(), 77.0f);
    // The last pass still makes its two puffs, 2 * 91 = 182, before the pile goes. From here on
    // the pile pointer may be compared but not followed.
    manager->Update();
    EXPECT_FALSE(Listed(pile));
    EXPECT_EQ(Puff::made, 182);
}

TEST_F(SceneryTest, APileBlownWithoutAPuffMakerStillFlattens) {
    CObjectDust::puffFactory = nullptr;
    auto [player, pile] = PlayerAndPile();
    player->position = {0, 0.7f, -3};
    player->fanBlowing = true;
    CObjectManager::Instance()->Update();
    // One blown frame takes 0.01 off the height of 1. The list still holds just the player and the
    // pile, as no puffs could be made.
    EXPECT_NEAR(pile->height, 0.99f, 1e-6);
    EXPECT_EQ(CObjectManager::Instance()->objects.size(), 2u);
}

struct SlowCase {
    const char* what;
    float distance;
    float height;
    bool walking, airborne, gliding;
    int slowed;
};

TEST_F(SceneryTest, APileSlowsAPlayerWhoWalkedOverItThisFrame) {
    // Both limits include their end, unlike the blow range: a distance of 2.0 and a height of 0.2
    // still slow the player, 2.1 and 0.19 do not.
    const SlowCase cases[] = {
        {"walking, 1.9 away", 1.9f, 1.0f, true, false, false, 1},
        {"walking, exactly 2.0 away", 2.0f, 1.0f, true, false, false, 1},
        {"walking, 2.1 away", 2.1f, 1.0f, true, false, false, 0},
        {"standing still", 1.0f, 1.0f, false, false, false, 0},
        {"jumping over", 1.0f, 1.0f, true, true, false, 0},
        {"gliding over", 1.0f, 1.0f, true, false, true, 0},
        {"soft pile, height 0.2", 1.0f, 0.2f, true, false, false, 1},
        {"nearly gone, height 0.19", 1.0f, 0.19f, true, false, false, 0},
    };
    for (const SlowCase& c : cases) {
        // Clears the pair of the previous case, so that its player and pile take no part in this
        // pass.
        CObjectManager::Instance()->ResetForTests();
        auto [player, pile] = PlayerAndPile();
        player->position = {c.distance, 0, 0};
        player->walking = c.walking;
        player->airborne = c.airborne;
        player->gliding = c.gliding;
        // Has to follow Init, which sets the height to 1. The fan is off by default, so the pass
        // does not blow the pile any lower.
        pile->height = c.height;
        CObjectManager::Instance()->Update();
        EXPECT_EQ(player->slowedCalls, c.slowed) << c.what;
    }
}

TEST_F(SceneryTest, APileDrawsFlattenedButCollidesWiderAndUnflattened) {
    auto [player, pile] = PlayerAndPile();
    // Far outside both the blow range and the slowing distance, so the pass leaves the height and
    // position as set here.
    player->position = {50, 0, 0};
    pile->position = {1, 0, 2};
    pile->rotation = {0, 30, 0};
    pile->height = 0.6f;
    CObjectManager::Instance()->Update();
    // The height scales y in the drawn matrix alone. A mesh point 1 up and 1 out is drawn 0.6 up
    // and 1 out, but collides 1 up and 1.2 out.
    EXPECT_EQ(pile->drawMatrix, SceneryTransform({1, 0.6f, 1}, {0, 30, 0}, {1, 0, 2}));
    EXPECT_EQ(pile->world, SceneryTransform({1.2f, 1, 1.2f}, {0, 30, 0}, {1, 0, 2}));
    pile->Draw(&context_);
    const std::vector<const DrawRecord*> draws = MeshDraws();
    ASSERT_FALSE(draws.empty());
    for (const DrawRecord* d : draws) EXPECT_EQ(d->state.world, pile->drawMatrix);
}

}  // namespace
