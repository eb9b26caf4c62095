// The GL device's warm-up draws the combinations of states the game draws with, so that the
// driver compiles nothing during a frame. Whatever draw the scenes make must be one of them: the
// whole game's replay (the title, every room with its scripted scenes and room changes, the
// closing picture and the way back) is played through the scene manager on the recording device,
// and every draw's combination is looked up in the warm-up's list. A new blend, a picture of a
// new shape or a new kind of draw fails here until the list has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "headless_game.h"
#include "object/object_manager.h"
#include "platform/input_script.h"
#include "platform/render_gl_warmup.h"
#include "platform/render_recorder.h"

namespace {

namespace fs = std::filesystem;

std::string Describe(const WarmUpDraw& draw) {
    static const char* const kKinds[] = {"effect", "mesh", "screen"};
    static const char* const kTextures[] = {"white", "power of two", "odd width", "odd height", "odd both"};
    std::ostringstream out;
    out << kKinds[int(draw.kind)] << ", texture " << kTextures[int(draw.texture)];
    if (draw.kind != WarmUpDraw::Kind::Screen) {
        out << ", depth test " << draw.depthTest << ", depth write " << draw.depthWrite << ", blend " << draw.blend;
        if (draw.blend) out << " (" << draw.srcBlend << ", " << draw.destBlend << ")";
    }
    return out.str();
}

bool Listed(const WarmUpDraw& draw) {
    for (const WarmUpDraw& listed : WarmUpDraws())
        if (listed == draw) return true;
    return false;
}

TEST(WarmUpCoverageTest, EveryDrawOfTheWholeGameIsWarmedUp) {
    if (!fs::exists(fs::path(SM_DATA_DIR) / "xfile/Field/Labo.x")) GTEST_SKIP() << "no generated data in " << SM_DATA_DIR;
    const std::string replay = std::string(SM_SOURCE_DIR) + "/tests/replays/whole_game.txt";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(LoadInputScript(replay, &events, &error)) << error;
    uint64_t frames = 0;
    for (const InputEvent& e : events) frames = std::max(frames, e.frame);
    ASSERT_GT(frames, 1000u);

    CInputScript input(events);
    CObjectManager::Instance()->ResetForTests();
    CSoundManager::ResetForTests();

    std::vector<WarmUpDraw> seen;
    std::vector<std::string> missing;
    size_t draws = 0;
    {
        HeadlessGame game(SM_DATA_DIR, &input, HeadlessGame::kTitle, 3);
        ASSERT_EQ(game.problem, nullptr) << game.problem;
        SceneManager& manager = game.manager;
        auto* recorder = dynamic_cast<CRenderDeviceRecorder*>(manager.context.directX->device);
        ASSERT_NE(recorder, nullptr);
        auto size = [recorder](TextureId texture, int* w, int* h) {
            *w = *h = 0;
            if (texture) recorder->GetTextureSize(texture, w, h);
        };
        for (uint64_t frame = 1; frame <= frames; ++frame) {
            input.BeginFrame(frame);
            manager.RunFrame();
            for (const DrawRecord& record : recorder->records) {
                int w = 0, h = 0;
                WarmUpDraw::Kind kind = WarmUpDraw::Kind::Screen;
                switch (record.kind) {
                    case DrawRecord::Kind::Fan: kind = WarmUpDraw::Kind::Effect; size(record.state.texture, &w, &h); break;
                    case DrawRecord::Kind::MeshSubset: kind = WarmUpDraw::Kind::Mesh; size(record.state.texture, &w, &h); break;
                    case DrawRecord::Kind::Sprite: size(record.spriteTexture, &w, &h); break;
                    case DrawRecord::Kind::Text: break;
                }
                ++draws;
                const WarmUpDraw draw = WarmUpDrawOf(kind, record.state.renderStates, w, h);
                bool known = false;
                for (const WarmUpDraw& s : seen) known = known || s == draw;
                if (known) continue;
                seen.push_back(draw);
                if (!Listed(draw)) missing.push_back("frame " + std::to_string(frame) + ": " + Describe(draw));
            }
            recorder->ClearRecords();
        }
    }

    // Every kind of draw came by, so the list was really looked at.
    EXPECT_GT(draws, frames);
    for (WarmUpDraw::Kind kind : {WarmUpDraw::Kind::Effect, WarmUpDraw::Kind::Mesh, WarmUpDraw::Kind::Screen}) {
        bool any = false;
        for (const WarmUpDraw& s : seen) any = any || s.kind == kind;
        EXPECT_TRUE(any) << Describe(WarmUpDraw{kind}) << ": none drawn";
    }
    for (const std::string& line : missing) ADD_FAILURE() << "not warmed up: " << line;
}

}  // namespace
