// The depth mark: what Init gives it and the square it draws.
#include <gtest/gtest.h>

#include "effect/effect_depth.h"
#include "unit/effect/effect_fixture.h"

namespace {

class EffectDepthTest : public EffectFixture {};

TEST_F(EffectDepthTest, InitAsksForTheTextureAtTheCreatorsSize) {
    CEffectDepth mark;
    mark.textureWidth = mark.textureHeight = 4;  // smaller than the 8 x 8 file: cut, not scaled
    mark.Init(&directX);
    EXPECT_EQ(mark.alpha, 30);
    EXPECT_EQ(mark.scale, D3DXVECTOR3(6, 6, 1));
    EXPECT_EQ(mark.kind, 0);
    ASSERT_NE(mark.texture, nullptr);
    EXPECT_EQ(mark.texture,
              CTextureManager::Instance()->GetTextureEx(&directX, 4, 4, "texture/Effect/Depth.bmp"));
    EXPECT_EQ(mark.texture->width, 4);
    EXPECT_NE(mark.texture->texture, 0u);
}

// A mark turned 90 degrees stands in the x = const plane; corner (1, 1, 0) of the unit square,
// scaled by 6 and turned, lands at (0, 6, -6) from its position.
TEST_F(EffectDepthTest, DrawsATwelveUnitSquareUprightInItsFacingPlane) {
    CEffectDepth mark;
    mark.textureWidth = mark.textureHeight = 128;
    mark.Init(&directX);
    mark.position = {1, 2, 3};
    mark.rotation = {0, 90, 0};
    mark.Draw(&context);
    const std::vector<const DrawRecord*> fans = Fans();
    ASSERT_EQ(fans.size(), 1u);
    const std::vector<EffectVertex>& v = fans[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    const D3DXVECTOR3 want[4] = {{1, 8, -3}, {1, 8, 9}, {1, -4, 9}, {1, -4, -3}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear({v[i].x, v[i].y, v[i].z}, want[i], "corner " + std::to_string(i));
        EXPECT_EQ(v[i].u, uv[i][0]);
        EXPECT_EQ(v[i].v, uv[i][1]);
        EXPECT_EQ(v[i].color >> 24, 30u);  // faint whatever the texture holds
        EXPECT_EQ(v[i].color & 0xFFFFFFu, 0xFFFFFFu);
    }
    EXPECT_EQ(fans[0]->state.texture, mark.texture->texture);
}

// The marks ask for the faint layer, with the blend and depth it may be drawn at half size in,
// and leave it off for whatever is drawn next; forty marks stay one draw call.
TEST_F(EffectDepthTest, MarksAreOneFaintBatchAndLeaveTheLayerOff) {
    std::vector<CEffectDepth> marks(40);
    for (size_t i = 0; i < marks.size(); ++i) {
        marks[i].textureWidth = marks[i].textureHeight = 128;
        marks[i].Init(&directX);
        marks[i].position = {0, 0, -0.1f * float(i)};
    }
    for (CEffectDepth& mark : marks) mark.Draw(&context);
    const std::vector<const DrawRecord*> fans = Fans();
    ASSERT_EQ(fans.size(), 40u);
    for (const DrawRecord* fan : fans) {
        EXPECT_TRUE(fan->state.faintLayer);
        EXPECT_EQ(fan->state.RenderState(D3DRS_ZWRITEENABLE), 0u);
        EXPECT_EQ(fan->state.RenderState(D3DRS_ZENABLE), 1u);
        EXPECT_EQ(fan->drawCall, fans[0]->drawCall);
    }
    EXPECT_FALSE(recorder.CurrentState().faintLayer);
}

}  // namespace
