// Drawing behind a black screen that hides the whole frame: the world's pictures are dropped, yet
// every object works out while drawing what it would in sight. The same frames are played twice
// through the real object manager and the game scene's draw, once under an opaque black screen and
// once under a see-through one; what the objects hold after each frame's draw (the dust's spin,
// the hand fan's pose and the wind ribbons that start from it, the fly box's place and its
// shadow's), across a room change, must not tell the two apart, nor must the trace's account of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_manager.h"
#include "app/trace.h"
#include "effect/effect_dust.h"
#include "effect/effect_shadow.h"
#include "gimmick/gimmick_flybox.h"
#include "platform/random.h"
#include "player/fan_wind.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

struct Sample {
    std::string what;
    std::vector<float> values;
};
using FrameState = std::vector<Sample>;

struct Drawn {
    size_t meshes = 0, sprites = 0;
    std::string traced;  // the trace's account of what the draw worked out
};

std::string TracedDrawState(uint64_t frame) {
    const SceneManager scenes;
    const std::string json = CTraceWriter::FrameJson(frame, scenes);
    const size_t at = json.find("\"drawn\":");
    return at == std::string::npos ? std::string() : json.substr(at, json.find('}', at) + 1 - at);
}

void Add(FrameState* state, const std::string& what, const D3DXMATRIX& m) {
    std::vector<float> values;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) values.push_back(m.m[r][c]);
    state->push_back({what, values});
}

void Add(FrameState* state, const std::string& what, const D3DXVECTOR3& v, float extra) {
    state->push_back({what, {v.x, v.y, v.z, extra}});
}

const std::vector<float>& Find(const FrameState& state, const std::string& what) {
    for (const Sample& sample : state)
        if (sample.what == what) return sample.values;
    static const std::vector<float> none;
    return none;
}

class CoveredDrawTest : public GimmickFixture {
protected:
    void SetUp() override {
        GimmickFixture::SetUp();
        WritePicture("texture/White.bmp", 1, 1, 255);  // the black screen's picture: opaque
        WritePicture("texture/Effect/Wind.bmp", 8, 8);
    }

    std::vector<std::string> MeshNames() const override {
        return {CGimmickFlyBox::kMeshName, CGimmickFlyBox::kRotorMeshName, CGimmickFlyBox::kHitMeshName,
                "xfile/Item/Fan.x", "xfile/Item/Motor.x"};
    }

    CEffectDust* AddDust(const D3DXVECTOR3& at) {
        auto* dust = new CEffectDust;
        dust->position = at;
        dust->Init(&directX);
        dust->fadeStep = 1;  // lives through the whole run
        manager->AddObject(dust);
        return dust;
    }

    // What the objects worked out in the frame's draw.
    FrameState Read() const {
        FrameState state;
        for (CObjectBase* object : manager->objects) {
            if (auto* dust = dynamic_cast<CEffectDust*>(object)) {
                state.push_back({"dust spin", {dust->rotation.z}});
                Add(&state, "dust matrix", dust->worldMatrix);
            } else if (auto* fan = dynamic_cast<CPlayerFan*>(object)) {
                Add(&state, "fan housing", fan->fanMatrix);
                Add(&state, "fan blade", fan->bladeMatrix);
            } else if (auto* box = dynamic_cast<CGimmickFlyBox*>(object)) {
                Add(&state, "box", box->drawMatrix);
            }
        }
        for (CObjectBase* object : manager->screenObjects) {
            if (auto* wind = dynamic_cast<CFanWindEffect*>(object)) {
                Add(&state, "wind ribbon origin", wind->origin);
            } else if (auto* shadow = dynamic_cast<CEffectObjectShadow*>(object)) {
                Add(&state, "box shadow", shadow->position, shadow->scale.x);
            }
        }
        return state;
    }

    // A room with a blowing, turning character, a dust puff and a fly box with its shadow, the two
    // letter-box bars and a black screen of that opacity over them; after four frames the room is
    // changed for one with another box, as a check point's scene does behind the black screen.
    // Gives the state after each frame and, per frame, the meshes and sprites that reached the device.
    std::vector<FrameState> Play(int screenAlpha, std::vector<Drawn>* drawn) {
        manager->ResetForTests();
        GameSrand(7);
        FallingPlayer* player = AddPlayer({0, 0.7f, -4}, false);
        player->falls = false;
        player->isFanOn = true;
        auto* fan = new CPlayerFan;
        fan->Init(&directX);
        fan->kind = Kind::PlayerFan;
        fan->player = player;
        player->fan = fan;
        manager->AddObject(fan);
        GameSrand(7);  // the fan seeds from the clock without --seed
        AddRoom(&floor);
        AddDust({0, 1, 0});
        AddBox({2, 1, 3});
        AddBars();
        CBlackScreen* screen = AddScreen();
        screen->alpha = screenAlpha;

        std::vector<FrameState> states;
        for (int frame = 0; frame < 10; ++frame) {
            if (frame == 4) {
                manager->ClearRoom();
                AddBox({-2, 2, 1});
                AddDust({1, 2, 0});
                manager->RebuildHitList();
            }
            player->rotation.y += 7;  // the hand, and the fan in it, swing round
            Frame();
            recorder.ClearRecords();
            CObjectManager::Instance()->Draw(&context);
            Drawn counts;
            for (const DrawRecord& r : recorder.records) {
                counts.meshes += r.kind == DrawRecord::Kind::MeshSubset;
                counts.sprites += r.kind == DrawRecord::Kind::Sprite;
            }
            counts.traced = TracedDrawState(static_cast<uint64_t>(frame));
            drawn->push_back(counts);
            states.push_back(Read());
        }
        return states;
    }

    CMeshData floor = FloorQuad(20.0f, 0.0f);
};

TEST_F(CoveredDrawTest, WhatObjectsWorkOutWhileDrawingGoesOnBehindTheBlackScreen) {
    std::vector<Drawn> coveredDrawn, openDrawn;
    const std::vector<FrameState> covered = Play(255, &coveredDrawn);
    const std::vector<FrameState> open = Play(254, &openDrawn);
    ASSERT_EQ(covered.size(), open.size());
    for (size_t frame = 0; frame < covered.size(); ++frame) {
        // Under the opaque screen the world and the bars reach the device no more (the screen's
        // own sprite does); under the other all of it does.
        EXPECT_EQ(coveredDrawn[frame].meshes, 0u) << "frame " << frame;
        EXPECT_EQ(coveredDrawn[frame].sprites, 1u) << "frame " << frame;
        EXPECT_GT(openDrawn[frame].meshes, 0u) << "frame " << frame;
        EXPECT_EQ(openDrawn[frame].sprites, 3u) << "frame " << frame;
        EXPECT_EQ(coveredDrawn[frame].traced, openDrawn[frame].traced) << "frame " << frame;
        ASSERT_EQ(covered[frame].size(), open[frame].size()) << "frame " << frame;
        for (size_t i = 0; i < covered[frame].size(); ++i) {
            EXPECT_EQ(covered[frame][i].what, open[frame][i].what);
            EXPECT_EQ(covered[frame][i].values, open[frame][i].values)
                << "frame " << frame << ": " << covered[frame][i].what;
        }
    }
    // The run exercises what it compares: the dust turns and the fan swings from frame to frame.
    for (const char* what : {"dust spin", "fan blade"}) {
        EXPECT_NE(Find(open.at(2), what), Find(open.at(3), what)) << what;
    }
    EXPECT_NE(openDrawn.at(2).traced, openDrawn.at(3).traced);
    EXPECT_NE(openDrawn.at(3).traced.find("\"windFrom\":["), std::string::npos) << openDrawn.at(3).traced;
}

}  // namespace
