// The up stage through the real object manager and collision: its 480-phase cycle (still while it
// shakes, 3.0 up over phases 41-65, held, back at its base in phase 346, again every 480), the
// dust rings every fifth phase, the start phase (part-way up, on the way down, outside the cycle),
// a player carried up and down for 600 frames, and no player at all.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/effect_dust.h"
#include "field/field_population.h"
#include "gimmick/gimmick_upstage.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class UpStageTest : public GimmickFixture {
protected:
    std::vector<std::string> MeshNames() const override { return {"xfile/Object/UpStage.x"}; }

    // At the origin; its top, drawn three times the mesh size, is 1.5 up and 6 wide.
    CGimmickUpStage* AddStage(int startPhase = 0, int on = 1) {
        CGimmickUpStage* stage = new CGimmickUpStage;
        stage->phase = startPhase;
        stage->flg1 = on;
        stage->Init(&directX);
        stage->hitMesh = &stageTop;
        manager->AddObject(stage);
        return stage;
    }

    // Puffs made in the last frame: they have been updated once, from 150 to 140.
    int NewPuffs() const {
        int n = 0;
        for (CObjectBase* o : manager->objects) {
            if (auto* puff = dynamic_cast<CEffectDust*>(o)) n += puff->alpha == 140 && puff->additive;
        }
        return n;
    }

    CMeshData stageTop = FloorQuad(1.0f, 0.5f);
};

TEST_F(UpStageTest, ShakesClimbsHoldsSinksAndRepeatsEvery480Phases) {
    CGimmickUpStage* stage = AddStage();
    int puffs = 0, dustPhases = 0;
    for (int update = 1; update <= 960 + 66; ++update) {
        const int phase = stage->phase;
        Frame();
        const int made = NewPuffs();
        puffs += update <= 480 ? made : 0;
        dustPhases += update <= 480 && made > 0;
        if (made > 0) {
            EXPECT_EQ(made, 32) << phase;
            EXPECT_EQ(phase % 5, 0) << phase;
        }
        const float y = stage->position.y;
        if (phase <= 40) {
            EXPECT_EQ(y, 0) << phase;
            EXPECT_LE(std::fabs(stage->shake.x), 0.095f + 1e-6f);
            EXPECT_LE(std::fabs(stage->shake.z), 0.095f + 1e-6f);
            EXPECT_EQ(stage->world.m[3][0], 0);  // the shake is drawn only
        }
        if (phase >= 65 && phase <= 100) EXPECT_NEAR(y, 3.0f, 1e-4) << phase;
        if (phase == 345) EXPECT_GT(y, 0) << phase;
        if (phase >= 346) EXPECT_EQ(y, 0) << phase;
        if (update == 480) EXPECT_EQ(stage->phase, 0);
    }
    // Dust on 9 shaking, 5 climbing, 7 holding and 49 sinking phases (105-345) of each cycle.
    EXPECT_EQ(dustPhases, 70);
    EXPECT_EQ(puffs, 70 * 32);
    EXPECT_NEAR(stage->position.y, 3.0f, 1e-4);  // the third climb is done
    // The ring stays round the top position, 2.5 above the base, whatever the stage's height.
    for (CObjectBase* o : manager->objects) {
        if (auto* puff = dynamic_cast<CEffectDust*>(o)) {
            EXPECT_LE(std::fabs(puff->position.x), 1.6f + 1e-4f);
            EXPECT_GE(puff->position.y, 2.5f);
        }
    }
}

TEST_F(UpStageTest, TheStartPhasePlacesTheStageWhereTheCycleHasIt) {
    struct Case {
        const char* name;
        int phase;
        float y;  // before the first update
        float afterOne;  // after one update with the stage on
    };
    const Case cases[] = {
        {"0: at the base", 0, 0, 0},
        {"50: part-way up, climbing on", 50, 0.36f, 0.36f + 0.09f},
        {"80: at the top", 80, 3.0f, 3.0f},
        {"200: on its way down", 200, 3.0f - 0.4851f, 3.0f - 0.4851f - 0.0099f},
        {"400: back at the base", 400, 0, 0},
    };
    for (const Case& c : cases) {
        manager->ResetForTests();
        CGimmickUpStage* stage = AddStage(c.phase);
        EXPECT_NEAR(stage->position.y, c.y, 1e-4) << c.name;
        EXPECT_EQ(stage->basePosition, D3DXVECTOR3(0, 0, 0)) << c.name;
        EXPECT_EQ(stage->topPosition, D3DXVECTOR3(0, 2.5f, 0)) << c.name;
        Frame();
        EXPECT_NEAR(stage->position.y, c.afterOne, 1e-4) << c.name;
        EXPECT_EQ(stage->phase, c.phase + 1) << c.name;
    }
}

// The player stands on the stage through the collision pass and goes up and down with it.
TEST_F(UpStageTest, APlayerStandingOnItIsCarriedFor600Frames) {
    FallingPlayer* player = AddPlayer({0.8f, 1.5f + 0.7f, -0.4f});
    CGimmickUpStage* stage = AddStage();
    float highest = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        Frame();
        highest = std::max(highest, player->position.y);
        ASSERT_EQ(player->verticalSpeed, 0) << frame;
        ASSERT_NEAR(player->position.y - (stage->position.y + 1.5f), 0.7f, 1e-3) << frame;
        ASSERT_EQ(player->position.x, 0.8f) << frame;
        ASSERT_EQ(player->position.z, -0.4f) << frame;
    }
    EXPECT_NEAR(highest, 3.0f + 2.2f, 1e-3);
}

TEST_F(UpStageTest, OffItStaysStillAndWithoutAPlayerItCarriesNobody) {
    CGimmickUpStage* stage = AddStage(0, 0);
    for (int frame = 0; frame < 60; ++frame) Frame();
    EXPECT_EQ(stage->phase, 0);
    EXPECT_EQ(stage->position.y, 0);
    EXPECT_EQ(NewPuffs(), 0);
    stage->Receive(nullptr, "");
    for (int frame = 0; frame < 66; ++frame) {
        stage->ridden = 1;  // as if stood on, with nobody in the world
        Frame();
    }
    EXPECT_NEAR(stage->position.y, 3.0f, 1e-4);
}

TEST_F(UpStageTest, TheRoomRecordBringsAStartOutsideTheCycleIntoIt) {
    struct Case {
        const char* line;
        int phase;
        const char* said;
    };
    const Case cases[] = {
        {"upstage, pos(1,2,3) frame(50) flg1(TRUE) ondrive(lift)\n", 50, ""},
        {"upstage, pos(1,2,3) frame(1000) flg1(TRUE) ondrive(lift)\n", 40,
         "Field/Test.txt:1: \"upstage,\" record: frame(1000) is outside the cycle of 480 frames; the stage "
         "starts at frame 40\n"},
        {"upstage, pos(1,2,3) frame(-10) ondrive(lift)\n", 470,
         "Field/Test.txt:1: \"upstage,\" record: frame(-10) is outside the cycle of 480 frames; the stage "
         "starts at frame 470\n"},
    };
    for (const Case& c : cases) {
        manager->ResetForTests();
        testing::internal::CaptureStderr();
        ReadFieldText(&directX, c.line, "Field/Test.txt", nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        ASSERT_EQ(manager->objects.size(), 1u);
        auto* stage = dynamic_cast<CGimmickUpStage*>(manager->objects[0]);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->phase, c.phase);
        EXPECT_EQ(stage->kind, Kind::UpStage);
        EXPECT_EQ(stage->hitCheck, 1);
        EXPECT_EQ(stage->basePosition, D3DXVECTOR3(1, 2, 3));
        EXPECT_EQ(stage->ondriveName, "lift");
        EXPECT_EQ(stage->flg1, c.phase == 470 ? 0 : 1);
    }
}

}  // namespace
