// The steam tank, its jets and their puffs through the real object manager: the jets placed from
// the tank's yaw and standing before it, 40 puffs per jet in steady state, a puff's 40-update
// life, the hiss started once, switching by notification, stand-alone jets, and tank and jets
// deleted in either order.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/sound_manager.h"
#include "content/shared_data.h"
#include "effect/effect_steam.h"
#include "field/field_population.h"
#include "gimmick/gimmick_steam.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "unit/audio/wave_bytes.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class SteamTest : public GimmickFixture {
protected:
    void SetUp() override {
        GimmickFixture::SetUp();
        CSoundManager::ResetForTests();
        CSoundManager::Instance()->Init(&sound);
        std::ofstream(DataFile(FindGameSound(SoundId::Steam)->fileName), std::ios::binary)
            << wavebytes::MonoWave(8000);
    }
    void TearDown() override {
        GimmickFixture::TearDown();
        CSoundManager::ResetForTests();
    }
    std::vector<std::string> MeshNames() const override {
        return {"xfile/Object/Tank.x", "xfile/Collision/Tank.x"};
    }

    CGimmickSteamTank* Read(const std::string& line) {
        testing::internal::CaptureStderr();
        ReadFieldText(&directX, line, "Field/Test.txt", nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return dynamic_cast<CGimmickSteamTank*>(manager->objects.back());
    }

    int Puffs() const {
        int n = 0;
        for (CObjectBase* o : manager->screenObjects) n += o->kind == Kind::EffectSteam;
        return n;
    }
    int HissPlays() const {
        int plays = 0;
        for (const SoundVoice& v : CSoundManager::Instance()->Voices()) {
            const CSoundDeviceNull::Voice* voice = sound.FindVoice(v.sound->voice);
            if (v.sound->id == SoundId::Steam && voice && voice->loop) plays += voice->plays;
        }
        return plays;
    }

    std::unique_ptr<IClock> clock = CreateVirtualClock();
    CSoundDeviceNull sound{clock.get()};
};

TEST_F(SteamTest, TheJetsSitOnTopTurnedWithTheTanksYawAndStandBeforeIt) {
    CGimmickSteamTank* tank = Read("tank, pos(1,0,2) ang(10,90,5) scale(7,7,7) ondrive(boil) flg1(TRUE)\n");
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(manager->objects.size(), 3u);
    EXPECT_EQ(manager->objects[0], tank->jetA);
    EXPECT_EQ(manager->objects[1], tank->jetB);
    EXPECT_EQ(tank->kind, Kind::SteamTank);
    EXPECT_EQ(tank->scale, D3DXVECTOR3(2, 2, 2));  // the line's scale does not apply
    EXPECT_EQ(tank->ondriveName, "boil");
    EXPECT_EQ(tank->hitCheck, 1);
    ASSERT_NE(tank->hitMesh, nullptr);
    EXPECT_EQ(tank->hitMesh->fileName, "xfile/Collision/Tank.x");
    // (-0.95, 5.2, -0.8) and (0.95, 5.2, -0.8) turned a quarter turn about y.
    ExpectNear(tank->jetA->position, {1 - 0.8f, 5.2f, 2 + 0.95f}, "jet A");
    ExpectNear(tank->jetB->position, {1 - 0.8f, 5.2f, 2 - 0.95f}, "jet B");
    EXPECT_EQ(tank->jetA->rotation, D3DXVECTOR3(-10, 90, 30));
    EXPECT_EQ(tank->jetB->rotation, D3DXVECTOR3(-10, 90, -20));
    EXPECT_EQ(tank->jetA->kind, Kind::Steam);
    EXPECT_EQ(tank->jetA->flg1, 1);
    EXPECT_EQ(tank->jetA->hitCheck, 0);
    Frame();
    // Drawn and colliding with its yaw alone: its x axis points along -z, scaled by 2.
    EXPECT_NEAR(tank->world.m[0][2], -2.0f, 1e-5);
    EXPECT_NEAR(tank->world.m[1][1], 2.0f, 1e-5);
}

TEST_F(SteamTest, ATankMakes40PuffsPerJetInSteadyStateAndHissesOnce) {
    CGimmickSteamTank* tank = Read("tank, pos(0,0,0) ang(0,0,0) ondrive(boil) flg1(TRUE)\n");
    Frame();
    EXPECT_EQ(Puffs(), 2);
    EXPECT_EQ(HissPlays(), 1);
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
        if (frame >= 40) ASSERT_EQ(Puffs(), 80) << frame;
    }
    tank->Receive(nullptr, "");
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(HissPlays(), 1);
    EXPECT_EQ(CSoundManager::Instance()->Voices().size(), 1u);
    manager->Draw(&context);
    const std::vector<const DrawRecord*> fans = Fans();
    ASSERT_EQ(fans.size(), 80u);
    EXPECT_EQ(fans[0]->vertices[0].color & 0xFFFFFFu, 0xC8C8C8u);  // grey 200
    EXPECT_EQ(fans[0]->state.RenderState(D3DRS_DESTBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
}

TEST_F(SteamTest, APuffRisesAlongItsJetGrowsAndGoesAfter40Updates) {
    CObjectBase jet;
    jet.position = D3DXVECTOR3(1, 2, 3);
    for (int n = 0; n < 20; ++n) {
        CEffectSteam puff;
        puff.Init(&directX, jet);
        EXPECT_EQ(puff.alpha, 200);
        EXPECT_GE(puff.rotation.x, 0);
        EXPECT_LT(puff.rotation.x, 5.0f);
        EXPECT_LT(puff.spinAngle, 36.0f);
        for (int update = 1; update <= 40; ++update) {
            EXPECT_EQ(puff.dead, 0) << update;
            puff.Update();
        }
        EXPECT_EQ(puff.dead, 1);
        EXPECT_NEAR(puff.scale.x, 0.7f, 1e-4);
        // 4.8 along a direction at most 4.95 degrees from straight up in pitch and in roll.
        const float rise = puff.position.y - 2;
        EXPECT_LE(rise, 4.8f + 1e-4f);
        EXPECT_GT(rise, 4.8f * std::cos(4.95f * kDegToRad) * std::cos(4.95f * kDegToRad) - 1e-3f);
    }
}

TEST_F(SteamTest, ANotifiedTankTurnsItsJetsOnAtItsNextUpdateAndAStandAloneJetByItself) {
    CGimmickSteamTank* tank = Read("tank, pos(0,0,0) ang(0,0,0) ondrive(boil)\n");
    testing::internal::CaptureStderr();
    ReadFieldText(&directX, "steam, pos(5,1,0) ang(0,0,0) ondrive(boil)\n", "Field/Test.txt", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(Puffs(), 0);
    EXPECT_EQ(HissPlays(), 0);
    CObjectBase fan;
    fan.driveName = "boil";
    fan.SendToDriven();
    Frame();  // the jets updated before the tank switched them on; the stand-alone jet puffs
    EXPECT_EQ(tank->jetA->flg1, 1);
    EXPECT_EQ(Puffs(), 1);
    EXPECT_EQ(HissPlays(), 1);
    Frame();
    EXPECT_EQ(Puffs(), 1 + 3);
}

// The sanitizers see any use of the one that went.
TEST_F(SteamTest, ATankAndItsJetsLetGoOfEachOtherWhenEitherIsDeleted) {
    CGimmickSteamTank* tank = Read("tank, pos(0,0,0) ang(0,0,0) ondrive(boil) flg1(TRUE)\n");
    Frame();
    CGimmickSteam* jetB = tank->jetB;
    tank->jetA->dead = 1;
    Frame();
    EXPECT_EQ(tank->jetA, nullptr);
    tank->dead = 1;
    Frame();
    EXPECT_EQ(jetB->tank, nullptr);
    EXPECT_FALSE(Listed(tank, manager->objects));
    Frame();  // the jet left alone keeps steaming
    EXPECT_EQ(jetB->flg1, 1);
    EXPECT_GT(Puffs(), 0);
    manager->ClearRoom();
    EXPECT_TRUE(manager->objects.empty());
    EXPECT_TRUE(manager->screenObjects.empty());
}

}  // namespace
