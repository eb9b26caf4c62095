// The gate through the real object manager: closed until notified, then 21 frames of trembling,
// 130 frames rising 5.2 units, 20 frames of settling and rest, its world matrix following; its
// opening sound loaded once per gate and played once through, never stopped by itself or by
// another gate; and the room record that builds it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/sound_manager.h"
#include "content/shared_data.h"
#include "field/field_population.h"
#include "gimmick/gimmick_gate.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "unit/audio/wave_bytes.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class GateTest : public GimmickFixture {
protected:
    void SetUp() override {
        GimmickFixture::SetUp();
        CSoundManager::ResetForTests();
        CSoundManager::Instance()->Init(&sound);
        std::ofstream(DataFile(FindGameSound(SoundId::Gate)->fileName), std::ios::binary)
            << wavebytes::MonoWave(16000);  // two seconds
    }
    void TearDown() override {
        GimmickFixture::TearDown();
        CSoundManager::ResetForTests();
    }
    std::vector<std::string> MeshNames() const override { return {"xfile/Object/Gate.x"}; }

    CGimmickGate* AddGate(const D3DXVECTOR3& at) {
        CGimmickGate* gate = new CGimmickGate;
        gate->Init(&directX);
        gate->position = at;
        gate->scale = D3DXVECTOR3(1, 1, 1);
        manager->AddObject(gate);
        return gate;
    }

    // The device voices of id 12 now playing, and how often each was started.
    std::vector<int> GatePlays() const {
        std::vector<int> plays;
        for (const SoundVoice& v : CSoundManager::Instance()->Voices()) {
            if (v.sound->id != SoundId::Gate) continue;
            const CSoundDeviceNull::Voice* voice = sound.FindVoice(v.sound->voice);
            EXPECT_NE(voice, nullptr);
            if (voice && sound.IsPlaying(v.sound->voice)) plays.push_back(voice->loop ? -voice->plays : voice->plays);
        }
        return plays;
    }

    std::unique_ptr<IClock> clock = CreateVirtualClock();
    mutable CSoundDeviceNull sound{clock.get()};
};

bool Still(const D3DXVECTOR3& shake) { return shake.x == 0 && shake.y == 0 && shake.z == 0; }

bool Within(const D3DXVECTOR3& shake, float amount) {
    const float most = 0.9f * amount + 1e-6f;
    return std::fabs(shake.x) <= most && std::fabs(shake.y) <= most && std::fabs(shake.z) <= most;
}

TEST_F(GateTest, TremblesRisesSettlesAndStaysOpen) {
    AddPlayer({0, 0.7f, -10});
    CGimmickGate* gate = AddGate({0, 1, 20});
    for (int frame = 0; frame < 50; ++frame) Frame();  // never notified: never moves
    EXPECT_EQ(gate->position, D3DXVECTOR3(0, 1, 20));
    EXPECT_TRUE(Still(gate->shake));
    EXPECT_EQ(gate->timer, 0);

    gate->Receive(nullptr, "");
    int trembling = 0, rising = 0, settling = 0, shaken = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        const float y = gate->position.y;
        const int wasRising = gate->isRising;
        Frame();
        if (!wasRising) {
            ++trembling;
            EXPECT_TRUE(Within(gate->shake, 0.04f)) << frame;
            if (!Still(gate->shake)) ++shaken;
            EXPECT_EQ(gate->position.y, y) << frame;
        } else if (gate->position.y > y) {
            ++rising;
            EXPECT_NEAR(gate->position.y - y, 0.04f, 1e-5) << frame;
            EXPECT_TRUE(Still(gate->shake)) << frame;
        } else if (!Still(gate->shake)) {
            ++settling;
            EXPECT_TRUE(Within(gate->shake, 0.05f)) << frame;
        }
        // What collides and blocks the view is where the gate is seen, tremble included.
        EXPECT_EQ(gate->world.m[3][1], gate->position.y + gate->shake.y) << frame;
        EXPECT_EQ(gate->world.m[3][0], gate->shake.x) << frame;
        if (frame == 100) gate->Receive(nullptr, "again");  // changes nothing
    }
    EXPECT_EQ(trembling, 21);
    EXPECT_EQ(rising, 130);
    EXPECT_EQ(settling, 20);
    EXPECT_GT(shaken, 15);  // a tremble only rests when all three tenths draw 0
    EXPECT_NEAR(gate->position.y, 1 + 5.2f, 1e-3);
    EXPECT_EQ(gate->settleCount, 20);
    EXPECT_TRUE(Still(gate->shake));
}

// Two gates opened five frames apart: each plays its own voice once, not looped, and neither stops;
// nothing piles up however long they stay open.
TEST_F(GateTest, EachGateSoundsOnceThroughAndNeverStopsAnother) {
    AddPlayer({0, 0.7f, -10});
    CGimmickGate* first = AddGate({-5, 0, 20});
    CGimmickGate* second = AddGate({5, 0, 20});
    first->Receive(nullptr, "");
    for (int frame = 1; frame <= 21; ++frame) Frame();
    EXPECT_EQ(first->isRising, 1);
    EXPECT_EQ(GatePlays(), std::vector<int>{1});
    second->Receive(nullptr, "");
    for (int frame = 1; frame <= 21; ++frame) Frame();
    EXPECT_EQ(GatePlays(), (std::vector<int>{1, 1}));
    const std::vector<SoundVoice>& voices = CSoundManager::Instance()->Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].attachedObject, first);
    EXPECT_EQ(voices[1].attachedObject, second);
    EXPECT_EQ(voices[1].sound->position, D3DXVECTOR3(5, 0, 20));
    for (int frame = 1; frame <= 300; ++frame) Frame();
    EXPECT_EQ(GatePlays(), (std::vector<int>{1, 1}));
    EXPECT_EQ(CSoundManager::Instance()->Voices().size(), 2u);
    EXPECT_EQ(first->openingSounds, 1);
    EXPECT_EQ(second->openingSounds, 1);
    clock->Sleep(2100);  // once through: both have ended, and nothing starts them again
    for (int frame = 1; frame <= 10; ++frame) Frame();
    EXPECT_TRUE(GatePlays().empty());
    // A gate deleted while its sound plays leaves the voice without an owner.
    first->dead = 1;
    Frame();
    EXPECT_EQ(CSoundManager::Instance()->Voices()[0].attachedObject, nullptr);
}

TEST_F(GateTest, TheRoomRecordBuildsAGateThatASenderOpens) {
    testing::internal::CaptureStderr();
    ReadFieldText(&directX, "gate, pos(0,0,20.5) ang(0,90,0) scale(1,2,1) ondrive(LaboDoor)\n", "Field/Test.txt",
                  nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(manager->objects.size(), 1u);
    auto* gate = dynamic_cast<CGimmickGate*>(manager->objects[0]);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->kind, Kind::Gate);
    EXPECT_EQ(gate->hitCheck, 1);
    EXPECT_EQ(gate->flg1, 0);
    EXPECT_EQ(gate->ondriveName, "LaboDoor");
    EXPECT_EQ(gate->position, D3DXVECTOR3(0, 0, 20.5f));
    EXPECT_EQ(gate->rotation, D3DXVECTOR3(0, 90, 0));
    EXPECT_EQ(gate->scale, D3DXVECTOR3(1, 2, 1));
    ASSERT_NE(gate->gateMesh, nullptr);
    EXPECT_EQ(gate->hitMesh, gate->gateMesh);
    EXPECT_EQ(gate->viewMesh, gate->gateMesh);

    CObjectBase sender;
    sender.driveName = "LaboDoor";
    sender.SendToDriven();
    EXPECT_EQ(gate->flg1, 1);
}

}  // namespace
