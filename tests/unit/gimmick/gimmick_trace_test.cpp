// The trace's world list carries each gimmick's own state under its field names, and the effects
// the gimmicks make are counted by kind, not listed.
#include <gtest/gtest.h>

#include <string>

#include "app/scene_manager.h"
#include "app/trace.h"
#include "gimmick/gimmick_fan.h"
#include "gimmick/gimmick_flybox.h"
#include "gimmick/gimmick_gate.h"
#include "gimmick/gimmick_steam.h"
#include "gimmick/gimmick_upstage.h"
#include "gimmick/gimmick_wheel.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class GimmickTraceTest : public GimmickFixture {};

TEST_F(GimmickTraceTest, EachGimmickEntryCarriesItsOwnState) {
    // The case runs no frame: these values are set by hand and must reach the trace as they stand,
    // and an update would move them on first.
    auto* box = new CGimmickFlyBox;
    box->bobOffset = 0.0125f;
    box->rideSpeed = 0.04f;
    manager->AddObject(box);
    auto* gate = new CGimmickGate;
    gate->timer = 0.8f;
    gate->isRising = 1;
    manager->AddObject(gate);
    auto* wheel = new CGimmickWheel;
    wheel->rotation.z = 12.5f;
    manager->AddObject(wheel);
    auto* fan = new CGimmickFan;
    fan->spinSpeed = 6.5f;
    fan->blown = 1;
    fan->sent = false;
    manager->AddObject(fan);
    auto* stage = new CGimmickUpStage;
    stage->phase = 50;
    stage->speed = 0.09f;
    manager->AddObject(stage);
    auto* jet = new CGimmickSteam;
    jet->flg1 = 1;
    // Init is not called here, so the case gives the jet its kind itself; the entry expected below
    // is matched by that number.
    jet->kind = Kind::Steam;
    manager->AddObject(jet);
    jet->Update();  // one steam puff in the screen list

    const SceneManager scenes;
    const std::string json = CTraceWriter::FrameJson(7, scenes);
    // The closing brace in the gimmick strings pins the object's own fields as the last of its
    // entry. Flags come out as numbers, so sent = false is looked for as 0. The last string wants
    // a count of exactly one for kind 16 on the screen, the puff from the jet's single update.
    for (const char* field :
         {"\"bobOffset\":0.0125,\"rideSpeed\":0.04}", "\"timer\":0.8,\"isRising\":1}", "\"angle\":12.5}",
          "\"spinSpeed\":6.5,\"blown\":1,\"sent\":0}", "\"phase\":50,\"speed\":0.09}",
          "{\"kind\":15,\"position\":[0,0,0],\"rotation\":[0,0,0],\"flg1\":1}", "\"screen\":{\"16\":1}"}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    }
}

}  // namespace
