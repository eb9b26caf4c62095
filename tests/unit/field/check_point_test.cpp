// The check point: its depth marks, arming, the strict touch radius, firing once per arming with
// its line on standard output, and the "point," record that makes it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effect/effect_depth.h"
#include "field/check_point.h"
#include "field/field_parser.h"
#include "player/player.h"
#include "unit/effect/effect_fixture.h"

namespace {

// A check point fires when it is armed and the player is closer than its touch radius; firing
// prints a line, sets flg1 and disarms it. The tests place a player and a point, call Update by
// hand and read the printed line and the two flags. Init is where the point looks up the player
// and lays its depth marks, so the player has to be in the object manager, and the point's
// position and rotation set, before it runs. The last tests check the marks, and that a "point,"
// record in a room file leads to the same result.
class CheckPointTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        player_ = new CPlayer;
        CObjectManager::Instance()->AddObject(player_);
    }

    // Position and rotation are set before Init because the marks are laid out from them; set
    // afterwards, they would move the point and leave its marks behind. The marks end up in the
    // manager's screenObjects, the point itself in its objects.
    CFieldChangeCheckPoint* MakePoint(const D3DXVECTOR3& at, float yaw) {
        CFieldChangeCheckPoint* point = new CFieldChangeCheckPoint;
        point->position = at;
        point->rotation = {0, yaw, 0};
        point->Init(&directX);
        CObjectManager::Instance()->AddObject(point);
        return point;
    }

    // Updates the check point once with the player at `offset` from it; returns what it printed.
    std::string UpdateWithPlayerAt(CFieldChangeCheckPoint* point, const D3DXVECTOR3& offset) {
        // The offset is relative, so a touch case holds wherever the point stands. Only the point
        // is updated, not the whole manager, so nothing else moves the player between this line
        // and the check.
        player_->position = point->position + offset;
        testing::internal::CaptureStdout();
        point->Update();
        return testing::internal::GetCapturedStdout();
    }

    // The manager deletes the player, not this fixture. Tests that reset the manager or let the
    // player die must not use this pointer afterwards.
    CPlayer* player_ = nullptr;
};

const std::string kFired = "部屋の切り替えイベント発生\n";

// Init arms nothing: active stays 0 until someone sets it, so a player who starts a room on top of
// a point does not set it off.
TEST_F(CheckPointTest, InitFindsThePlayerAndWaitsUnarmed) {
    CFieldChangeCheckPoint* point = MakePoint({0, 0, 0}, 0);
    EXPECT_EQ(point->kind, Kind::CheckPoint);
    EXPECT_EQ(point->active, 0);
    EXPECT_EQ(point->player.Get(), player_);
    EXPECT_EQ(point->device, &directX);
    ASSERT_NE(point->mesh, nullptr);
    EXPECT_EQ(point->mesh->fileName, "xfile/Field/CheckPoint.x");
    EXPECT_EQ(point->touchRadius, 2.0f);
    point->Draw(&context);
    EXPECT_TRUE(recorder.records.empty());  // the mesh is never drawn
}

struct TouchCase {
    const char* what;
    D3DXVECTOR3 offset;
    bool fires;
};

// The distance is measured in all three axes. The diagonal offset gives 1.44 + 1.0 + 1.21 = 3.65,
// below the squared radius of 4, so it fires although its parts add up to 3.3. The offset along y
// would have distance 0 and fire if height were ignored.
const TouchCase kTouches[] = {
    {"exactly on the radius", {2.0f, 0, 0}, false},
    {"on the radius along y", {0, -2.0f, 0}, false},
    {"just inside", {1.99f, 0, 0}, true},
    {"just inside, diagonally", {1.2f, 1.0f, -1.1f}, true},
    {"at its centre", {0, 0, 0}, true},
    {"far away", {30, 0, 0}, false},
};

TEST_F(CheckPointTest, AnArmedPointFiresOnceWhenThePlayerComesStrictlyInside) {
    for (const TouchCase& c : kTouches) {
        SCOPED_TRACE(c.what);
        // Whole coordinates keep the boundary exact: the player stands at x = 5 + 2 = 7 and the
        // difference is 2 again without rounding, so the case really tests "less than" against
        // "not more than".
        CFieldChangeCheckPoint* point = MakePoint({5, 1, -3}, 30);
        point->active = true;
        const std::string said = UpdateWithPlayerAt(point, c.offset);
        EXPECT_EQ(said, c.fires ? kFired : "");
        EXPECT_EQ(point->flg1, c.fires ? 1 : 0);
        EXPECT_EQ(point->active, c.fires ? 0 : 1);
        // Staying inside does not fire again: the point disarmed itself.
        EXPECT_EQ(UpdateWithPlayerAt(point, c.offset), "");
    }
}

// The player stands at the very centre, so only the missing arming can hold the point back, over
// several frames and not just the first.
TEST_F(CheckPointTest, AnUnarmedPointNeverFires) {
    CFieldChangeCheckPoint* point = MakePoint({0, 0, 0}, 0);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(UpdateWithPlayerAt(point, {0, 0, 0}), "");
    EXPECT_EQ(point->flg1, 0);
}

// The test leaves flg1 as the first firing set it and only arms the point again, so firing depends
// on active alone.
TEST_F(CheckPointTest, ArmingAgainLetsItFireAgain) {
    CFieldChangeCheckPoint* point = MakePoint({0, 0, 0}, 0);
    point->active = true;
    EXPECT_EQ(UpdateWithPlayerAt(point, {1, 0, 0}), kFired);
    EXPECT_EQ(UpdateWithPlayerAt(point, {1, 0, 0}), "");
    point->active = true;
    EXPECT_EQ(UpdateWithPlayerAt(point, {1, 0, 0}), kFired);
}

// Resetting the manager takes the player away, which is why Update is called here directly and not
// through the helper that moves him. The stranger shares the player's kind number, so a search by
// kind alone would pick it up; the handle must stay empty instead.
TEST_F(CheckPointTest, WithoutAPlayerItWaitsHarmlessly) {
    CObjectManager::Instance()->ResetForTests();
    CObjectBase* stranger = new CObjectBase;  // kind 0 but no CPlayer
    CObjectManager::Instance()->AddObject(stranger);
    CFieldChangeCheckPoint* point = MakePoint({0, 0, 0}, 0);
    point->active = true;
    EXPECT_EQ(point->player.Get(), nullptr);
    testing::internal::CaptureStdout();
    point->Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Still armed, so the point did not use up its one firing while there was nobody to touch it.
    EXPECT_EQ(point->active, 1);
}

// The player deleted first (a room change clears the world list in order): the armed check point
// forgets it and waits instead of reading freed memory on its next update.
TEST_F(CheckPointTest, ForgetsAPlayerDeletedBeforeIt) {
    CFieldChangeCheckPoint* point = MakePoint({0, 0, 0}, 0);
    point->active = true;
    // The point may be updated in the same pass that deletes the player. At 50 units he is far
    // outside the radius of 2, so it cannot fire and disarm itself before the checks below.
    player_->position = D3DXVECTOR3(50, 0, 0);
    player_->dead = 1;
    CObjectManager::Instance()->Update();  // deletes the player
    EXPECT_EQ(point->player.Get(), nullptr);
    testing::internal::CaptureStdout();
    point->Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(point->active, 1);
}

// The marks trail along the point's local -Z, one every 0.1 from its centre out to 3.9.
TEST_F(CheckPointTest, FortyDepthMarksTrailBehindIt) {
    struct Case {
        float yaw;
        D3DXVECTOR3 back;
    };
    // Each yaw is paired with the unit vector pointing backwards. At 90 the point faces +x and the
    // marks run along -x: mark 10 of the point at (2, 1.2, 8) belongs at (1, 1.2, 8).
    const Case cases[] = {{0, {0, 0, -1}}, {90, {-1, 0, 0}}, {180, {0, 0, 1}}, {-90, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        const D3DXVECTOR3 at(2, 1.2f, 8);
        MakePoint(at, c.yaw);
        const std::vector<CObjectBase*>& screen = CObjectManager::Instance()->screenObjects;
        // The count has to be exact before the loop ties each index to a distance: marks 0 to 39
        // stand at 0 to 3.9.
        ASSERT_EQ(screen.size(), 40u);
        for (size_t i = 0; i < screen.size(); ++i) {
            const CEffectDepth* mark = dynamic_cast<const CEffectDepth*>(screen[i]);
            ASSERT_NE(mark, nullptr);
            const float distance = static_cast<float>(i) / 10;
            ExpectNear(mark->position, at + c.back * distance, "mark " + std::to_string(i));
            EXPECT_EQ(mark->rotation, D3DXVECTOR3(0, c.yaw, 0));
            EXPECT_EQ(mark->alpha, 30);
            EXPECT_EQ(mark->textureWidth, 128);
            EXPECT_EQ(mark->textureHeight, 128);
            ASSERT_NE(mark->texture, nullptr);
            EXPECT_NE(mark->texture->texture, 0u);
        }
        ExpectNear(dynamic_cast<const CEffectDepth*>(screen.back())->position, at + c.back * 3.9f);
        // Without clearing, the next yaw would find 80 marks, the first 40 of them from the turn
        // before. The reference stays valid because it names the manager's own list, which is
        // emptied and not replaced.
        CObjectManager::Instance()->ClearRoom();
        EXPECT_TRUE(CObjectManager::Instance()->screenObjects.empty());
    }
}

// The creator is plugged in for "point," before the text is read, since the reader goes through it
// to build the object. An empty stderr shows that every attribute of the record was accepted.
TEST_F(CheckPointTest, APointRecordMakesAPlacedCheckPointAfterItsMarks) {
    SetFieldCreator("point,", &CreateCheckPoint);
    testing::internal::CaptureStderr();
    ReadFieldText(&directX,
                  "point, pos(5,0,12) ang(0,90,0) scale(1,2,1) nextloom(3) event(Event/Labo_00.txt)\n",
                  "Field/Test.txt", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<CObjectBase*>& world = CObjectManager::Instance()->objects;
    // The player from SetUp comes first and the new point second; the marks are kept in the other
    // list and do not count here.
    ASSERT_EQ(world.size(), 2u);
    const CFieldChangeCheckPoint* point = dynamic_cast<const CFieldChangeCheckPoint*>(world[1]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->position, D3DXVECTOR3(5, 0, 12));
    EXPECT_EQ(point->rotation, D3DXVECTOR3(0, 90, 0));
    EXPECT_EQ(point->scale, D3DXVECTOR3(1, 2, 1));
    EXPECT_EQ(point->nextLoom, 3);
    EXPECT_EQ(point->eventName, "Event/Labo_00.txt");
    EXPECT_EQ(point->active, 0);
    EXPECT_EQ(point->player.Get(), player_);
    // Init ran with the record's values: the marks trail along -X from (5, 0, 12).
    const std::vector<CObjectBase*>& screen = CObjectManager::Instance()->screenObjects;
    ASSERT_EQ(screen.size(), 40u);
    // Mark 10 lies 1 unit behind the point, at x = 5 - 1 = 4. Had Init run before the record's
    // values were set, the marks would start from somewhere else and run in another direction.
    ExpectNear(screen[10]->position, {4, 0, 12});
}

}  // namespace
