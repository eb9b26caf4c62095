#include "platform/render_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A state that draws opaquely (the default render states) or order-free; `tag` makes states
// differ the way two textures would.
DeviceState MakeState(bool orderFree, TextureId tag) {
    DeviceState state;
    if (orderFree) {
        state.renderStates.Set(D3DRS_ALPHABLENDENABLE, 1);
        state.renderStates.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        state.renderStates.Set(D3DRS_DESTBLEND, D3DBLEND_ONE);
        state.renderStates.Set(D3DRS_ZWRITEENABLE, 0);
    }
    state.texture = tag;
    return state;
}

// Upper-case letters are opaque states, lower-case ones order-free; each letter its own texture.
DeviceState StateNamed(char name) {
    const bool orderFree = name >= 'a' && name <= 'z';
    return MakeState(orderFree, TextureId(orderFree ? name - 'a' + 1 : name - 'A' + 100));
}

struct Played {
    std::vector<int> calls;  // the draw call each fan went into, numbered as batches open
    int flushes = 0;  // how often the open batches had to be drawn first
};

Played Play(const std::string& fans) {
    FanBatches<DeviceState, int> batches;
    Played played;
    int nextCall = 0;
    for (char name : fans) {
        if (name == '|') {  // something other than a fan: the open batches are drawn
            batches.Close();
            continue;
        }
        bool opened = false;
        auto& batch = batches.Place(StateNamed(name), &opened, [&] { ++played.flushes; });
        if (opened) batch.payload = nextCall++;
        played.calls.push_back(batch.payload);
    }
    return played;
}

TEST(FanBatchesTest, GathersFansByTheRule) {
    struct Case {
        const char* what;
        std::string fans;
        std::vector<int> calls;
        int flushes;
    };
    const Case cases[] = {
        {"fans in one state share a call", "AAA", {0, 0, 0}, 0},
        {"an opaque change keeps the order: no going back", "ABA", {0, 1, 2}, 2},
        {"order-free states sit side by side and are rejoined", "abab", {0, 1, 0, 1}, 0},
        {"an opaque fan does not sit beside order-free ones", "abA", {0, 1, 2}, 1},
        {"an order-free fan does not sit beside an opaque batch", "Aa", {0, 1}, 1},
        {"after an opaque fan the order-free ones start afresh", "aAa", {0, 1, 2}, 2},
        {"anything else closes the batches", "a|a", {0, 1}, 0},
        {"at most eight side by side", "abcdefghia", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
        {"eight side by side all rejoin", "abcdefgha", {0, 1, 2, 3, 4, 5, 6, 7, 0}, 0},
    };
    for (const Case& c : cases) {
        const Played played = Play(c.fans);
        EXPECT_EQ(played.calls, c.calls) << c.what;
        EXPECT_EQ(played.flushes, c.flushes) << c.what;
    }
}

TEST(FanBatchesTest, ClosedBatchesAreNotCounted) {
    FanBatches<DeviceState, int> batches;
    bool opened = false;
    batches.Place(StateNamed('a'), &opened, [] {});
    batches.Place(StateNamed('b'), &opened, [] {});
    EXPECT_EQ(batches.Count(), 2u);
    batches.Close();
    EXPECT_EQ(batches.Count(), 0u);
    EXPECT_EQ(batches.begin(), batches.end());
}

// Any difference a draw could show splits a batch; a light that is off still counts.
TEST(DeviceStateTest, EveryPartOfTheStateTellsStatesApart) {
    const DeviceState base;
    std::vector<std::pair<const char*, DeviceState>> changed;
    auto with = [&](const char* what, auto change) {
        DeviceState state;
        change(state);
        changed.emplace_back(what, state);
    };
    with("render state", [](DeviceState& s) { s.renderStates.Set(D3DRS_LIGHTING, 0); });
    with("world", [](DeviceState& s) { s.world = TranslationMatrix(1, 0, 0); });
    with("view", [](DeviceState& s) { s.view = TranslationMatrix(0, 1, 0); });
    with("projection", [](DeviceState& s) { s.projection = TranslationMatrix(0, 0, 1); });
    with("material", [](DeviceState& s) { s.material.Emissive.g = 0.5f; });
    with("texture", [](DeviceState& s) { s.texture = 3; });
    with("light on", [](DeviceState& s) { s.lightEnabled = true; });
    with("light", [](DeviceState& s) { s.light.Diffuse.r = 1; });
    for (const auto& [what, state] : changed) EXPECT_FALSE(state == base) << what;
    EXPECT_TRUE(DeviceState() == base);
}

TEST(DeviceStateTest, OnlyStageZeroAndLightZeroAreKept) {
    DeviceState state;
    D3DLIGHT9 light;
    light.Diffuse.r = 1;
    state.SetTexture(1, 7);
    state.SetLight(1, light);
    state.LightEnable(1, true);
    EXPECT_TRUE(state == DeviceState());
    state.SetTexture(0, 7);
    state.SetLight(0, light);
    state.LightEnable(0, true);
    EXPECT_EQ(state.texture, 7u);
    EXPECT_EQ(state.light.Diffuse.r, 1);
    EXPECT_TRUE(state.lightEnabled);
    state.TextureReleased(8);
    EXPECT_EQ(state.texture, 7u);
    state.TextureReleased(7);
    EXPECT_EQ(state.texture, 0u);
}

// A model point goes through the world transform first, then the view, then the projection;
// each transform is read back from the slot it was set in.
TEST(DeviceStateTest, TransformsCombineWorldThenViewThenProjection) {
    DeviceState state;
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    state.SetTransform(D3DTS_WORLD, TranslationMatrix(1, 0, 0));
    state.SetTransform(D3DTS_VIEW, scale);
    state.SetTransform(D3DTS_PROJECTION, TranslationMatrix(0, 0, 5));
    EXPECT_EQ(state.GetTransform(D3DTS_WORLD), TranslationMatrix(1, 0, 0));
    EXPECT_EQ(state.GetTransform(D3DTS_VIEW), scale);
    EXPECT_EQ(state.GetTransform(D3DTS_PROJECTION), TranslationMatrix(0, 0, 5));

    const D3DXMATRIX combined = state.WorldViewProjection();
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &origin, &combined);
    EXPECT_FLOAT_EQ(out.x, 2);  // moved by 1, then doubled
    EXPECT_FLOAT_EQ(out.y, 0);
    EXPECT_FLOAT_EQ(out.z, 5);  // the projection's shift is not doubled
}

}  // namespace
