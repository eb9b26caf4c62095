// The drawing recipe every effect shares: the states in force at the draw and after it, the
// vertices it hands the device and the colour of an effect's opacity.
#include <gtest/gtest.h>

#include "effect/effect_draw.h"
#include "unit/effect/effect_fixture.h"

namespace {

// Leaves the recorder in states that differ from what a draw sets, so both the change at the draw
// and the return after it can be seen.
class EffectDrawTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // The states CDirectX leaves for the scene.
        recorder.SetRenderState(D3DRS_LIGHTING, 1);
        recorder.SetRenderState(D3DRS_ZWRITEENABLE, 1);
        recorder.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        recorder.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        // A world matrix other than identity, so the identity found at the draw must have been set
        // by DrawEffect itself.
        D3DXMATRIX moved;
        D3DXMatrixTranslation(&moved, 9, 9, 9);
        recorder.SetTransform(D3DTS_WORLD, moved);
    }
};

// Position, then u and v, from the upper left corner round to the lower left; v grows downwards
// while y grows upwards.
const EffectCorner kSquare[4] = {
    {{-1, 1, 0}, 0, 0}, {{1, 1, 0}, 1, 0}, {{1, -1, 0}, 1, 1}, {{-1, -1, 0}, 0, 1}};

struct StyleCase {
    const char* what;
    EffectDrawStyle style;
    uint32_t depthWritesAtDraw, destBlendAtDraw, cullAtDraw;
};

// The style flags are, in order, additive blending, depth writes and both faces. The last row sets
// two at once to show that they act independently.
const StyleCase kStyles[] = {
    {"plain", {}, 0, D3DBLEND_INVSRCALPHA, D3DCULL_CCW},
    {"additive", {true, false, false}, 0, D3DBLEND_ONE, D3DCULL_CCW},
    {"writes depth", {false, true, false}, 1, D3DBLEND_INVSRCALPHA, D3DCULL_CCW},
    {"both faces", {true, false, true}, 0, D3DBLEND_ONE, D3DCULL_NONE},
};

TEST_F(EffectDrawTest, StatesAtTheDrawAndAfterIt) {
    // Only the records are cleared between rows, so each row starts from the states the previous
    // draw left; the checks after the draw keep that start the same.
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.what);
        recorder.ClearRecords();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        DrawEffect(&recorder, 7, c.style, kSquare, identity, EffectColor(200));
        ASSERT_EQ(recorder.records.size(), 1u);
        const DrawState& at = recorder.records[0].state;
        EXPECT_EQ(recorder.records[0].kind, DrawRecord::Kind::Fan);
        EXPECT_EQ(at.fvf, uint32_t(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
        EXPECT_EQ(at.texture, 7u);
        EXPECT_EQ(at.RenderState(D3DRS_LIGHTING), 0u);
        EXPECT_EQ(at.RenderState(D3DRS_ZWRITEENABLE), c.depthWritesAtDraw);
        EXPECT_EQ(at.RenderState(D3DRS_DESTBLEND), c.destBlendAtDraw);
        EXPECT_EQ(at.RenderState(D3DRS_CULLMODE), c.cullAtDraw);
        EXPECT_EQ(at.world, identity);

        const DrawState& after = recorder.CurrentState();
        EXPECT_EQ(after.RenderState(D3DRS_LIGHTING), 1u);
        EXPECT_EQ(after.RenderState(D3DRS_ZWRITEENABLE), 1u);
        EXPECT_EQ(after.RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(after.RenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
    }
}

TEST_F(EffectDrawTest, CornersAreMovedIntoTheWorldBeforeTheDraw) {
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, 2, 3, 1);
    D3DXMatrixTranslation(&t, 10, 0, -5);
    // Row vectors make s * t scale first and move second: (-1, 1, 0) becomes (-2, 3, 0), then (8,
    // 3, -5). The other order would give x = 18.
    DrawEffect(&recorder, 0, {}, kSquare, s * t, EffectColor(40));
    ASSERT_EQ(recorder.records.size(), 1u);
    const std::vector<EffectVertex>& v = recorder.records[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    const float want[4][5] = {{8, 3, -5, 0, 0}, {12, 3, -5, 1, 0}, {12, -3, -5, 1, 1}, {8, -3, -5, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear({v[i].x, v[i].y, v[i].z}, {want[i][0], want[i][1], want[i][2]});
        EXPECT_EQ(v[i].u, want[i][3]);
        EXPECT_EQ(v[i].v, want[i][4]);
        EXPECT_EQ(v[i].color, 0x28FFFFFFu);
    }
}

// Without the clamp, -5 would leave 0xFB in the top byte, almost opaque, and 300 (0x12C) would
// wrap to 0x2C. The shade fills red, green and blue alike: 200 gives C8C8C8.
TEST(EffectColorTest, OpacityInTheTopByteClampedToAByte) {
    struct Case { int alpha, shade; D3DCOLOR want; };
    const Case cases[] = {
        {30, 255, 0x1EFFFFFF}, {255, 255, 0xFFFFFFFF}, {100, 200, 0x64C8C8C8},
        {-5, 255, 0x00FFFFFF},  // a fading puff past zero stays invisible
        {300, 255, 0xFFFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(EffectColor(c.alpha, c.shade), c.want) << c.alpha << " " << c.shade;
}

}  // namespace
