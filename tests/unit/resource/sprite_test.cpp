// The sprite record: what Draw hands the device. The corners of the source rectangle, taken
// about its centre through the recorded transform, show where the picture lands on screen.
#include "resource/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "resource_fixture.h"

namespace {

// The tests draw a sprite into the recorder and work out from the record where the picture would
// land on screen, so position, scale, rotation and mirroring are checked by their effect and not
// by matrix entries. A sprite is created on the device, given its source size, loaded and then
// drawn; the helpers turn the one record that results into a screen box. Further cases cover the
// packing of the colour and the states in which Draw submits nothing.
struct Box {
    float left, top, right, bottom;
};

// The screen box covered by a recorded sprite draw.
Box ScreenBox(const DrawRecord& draw) {
    const float width = static_cast<float>(draw.source.right - draw.source.left);
    const float height = static_cast<float>(draw.source.bottom - draw.source.top);
    // The box starts inside out, with left and top huge and right and bottom hugely negative, so
    // the first corner replaces all four sides.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (float x : {0.0f, width}) {
        for (float y : {0.0f, height}) {
            // The centre is subtracted before the transform, so scaling and turning happen about
            // it. For a 256 x 64 source with centre (128, 32) the corners run from (-128, -32) to
            // (128, 32).
            const D3DXVECTOR3 corner(x - draw.center.x, y - draw.center.y, -draw.center.z);
            D3DXVECTOR3 out;
            D3DXVec3TransformCoord(&out, &corner, &draw.transform);
            box = {std::min(box.left, out.x), std::min(box.top, out.y), std::max(box.right, out.x),
                   std::max(box.bottom, out.y)};
        }
    }
    return box;
}

// The tolerance takes up the rounding of the sine and cosine in turned sprites.
void ExpectBox(const Box& box, float left, float top, float right, float bottom) {
    EXPECT_NEAR(box.left, left, 1e-3f);
    EXPECT_NEAR(box.top, top, 1e-3f);
    EXPECT_NEAR(box.right, right, 1e-3f);
    EXPECT_NEAR(box.bottom, bottom, 1e-3f);
}

class SpriteTest : public ResourceTest {
protected:
    // A sprite with a loaded srcWidth x srcHeight texture, unscaled and unturned.
    CSprite MakeSprite(int srcWidth, int srcHeight) {
        // The source size must be set before LoadTexture, which asks for a texture of that size:
        // the picture file is 4 x 4, yet the texture becomes srcWidth x srcHeight.
        CSprite sprite;
        sprite.Create(&recorder);
        sprite.srcWidth = srcWidth;
        sprite.srcHeight = srcHeight;
        sprite.scaleX = sprite.scaleY = 1;
        sprite.LoadTexture(&directX, WritePicture("Picture.png", 4, 4));
        return sprite;
    }

    // The reference points into the recorder's list, so it holds only until the records are
    // cleared or another draw is added.
    const DrawRecord& DrawOnce(const CSprite& sprite) {
        recorder.ClearRecords();
        sprite.Draw();
        EXPECT_EQ(recorder.records.size(), 1u);
        return recorder.records.back();
    }
};

TEST_F(SpriteTest, LoadTextureUsesTheSourceSize) {
    const CSprite sprite = MakeSprite(256, 64);
    ASSERT_NE(sprite.texture, nullptr);
    EXPECT_EQ(sprite.texture->width, 256);
    EXPECT_EQ(sprite.texture->height, 64);
}

TEST_F(SpriteTest, TransformPlacesTheSourceCentreOnThePosition) {
    struct Case {
        const char* what;
        float rotation, scaleX, scaleY;
        Box expected;  // about a position of (300, 200)
    };
    // Half the source is 128 x 32, so the plain box is 300 ± 128 by 200 ± 32. Turning by 90
    // degrees swaps the halves. The last case fixes the order: scaling first gives 64 x 32, turned
    // to 32 x 64, whereas turning first would give 16 x 128.
    const Case cases[] = {
        {"plain", 0, 1, 1, {172, 168, 428, 232}},
        {"turned 90", 90, 1, 1, {268, 72, 332, 328}},
        {"scaled", 0, 0.5f, 2, {236, 136, 364, 264}},
        {"mirrored", 0, -1, 1, {172, 168, 428, 232}},
        {"scaled then turned", 90, 0.5f, 1, {268, 136, 332, 264}},
    };
    for (const Case& c : cases) {
        CSprite sprite = MakeSprite(256, 64);
        sprite.posX = 300;
        sprite.posY = 200;
        sprite.rotation = c.rotation;
        sprite.scaleX = c.scaleX;
        sprite.scaleY = c.scaleY;
        const DrawRecord& draw = DrawOnce(sprite);
        EXPECT_EQ(draw.spriteTexture, sprite.texture->texture);
        EXPECT_EQ(draw.center, D3DXVECTOR3(128, 32, 0));
        SCOPED_TRACE(c.what);
        ExpectBox(ScreenBox(draw), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

TEST_F(SpriteTest, MirroringSwapsTheSides) {
    CSprite sprite = MakeSprite(256, 64);
    sprite.posX = 300;
    sprite.posY = 200;
    sprite.scaleX = -1;
    const DrawRecord& draw = DrawOnce(sprite);
    // A mirrored box has the same outline as a plain one, so a single edge is followed instead: x
    // = -128 times -1 plus 300 lands at 428, on the right.
    const D3DXVECTOR3 leftEdge(-draw.center.x, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &leftEdge, &draw.transform);
    EXPECT_NEAR(out.x, 428, 1e-3f);
}

TEST_F(SpriteTest, FullScreenTintCoversTheScreen) {
    CSprite sprite;
    sprite.Create(&recorder);
    sprite.srcX = sprite.srcY = 1;
    sprite.srcWidth = sprite.srcHeight = 1;
    sprite.LoadTexture(&directX, Fixture("texture/Corners2x2.bmp"));
    // The source is one pixel, so the scale is the screen size itself. Its corners at ±0.5 spread
    // to half a screen on either side of the middle.
    sprite.scaleX = kScreenWidth;
    sprite.scaleY = kScreenHeight;
    sprite.posX = kScreenWidth * 0.5f;
    sprite.posY = kScreenHeight * 0.5f;
    const DrawRecord& draw = DrawOnce(sprite);
    EXPECT_EQ(draw.source.left, 1);
    EXPECT_EQ(draw.source.top, 1);
    // Right and bottom are exclusive: srcX 1 plus width 1 gives 2.
    EXPECT_EQ(draw.source.right, 2);
    EXPECT_EQ(draw.source.bottom, 2);
    ExpectBox(ScreenBox(draw), 0, 0, kScreenWidth, kScreenHeight);
}

TEST_F(SpriteTest, ColourKeepsTheLowEightBitsOfEachComponent) {
    struct Case {
        int alpha, red, green, blue;
        D3DCOLOR expected;
    };
    // The components are masked, not clamped. In the last case 263 is 0x107 and keeps 07, 0x1FF
    // and -1 both keep FF, and 0x100 keeps 00. The third case has alpha 0 and is still recorded,
    // so the sprite does not skip invisible draws.
    const Case cases[] = {
        {255, 255, 255, 255, 0xFFFFFFFFu},
        {128, 1, 2, 3, 0x80010203u},
        {0, 255, 0, 0, 0x00FF0000u},
        {256 + 7, 0x1FF, -1, 0x100, 0x07FFFF00u},
    };
    for (const Case& c : cases) {
        CSprite sprite = MakeSprite(4, 4);
        sprite.alpha = c.alpha;
        sprite.red = c.red;
        sprite.green = c.green;
        sprite.blue = c.blue;
        EXPECT_EQ(DrawOnce(sprite).color, c.expected) << std::hex << c.expected;
    }
}

TEST_F(SpriteTest, CreateStartsOpaqueWhiteAndNothingIsDrawnWithoutATexture) {
    CSprite sprite = MakeSprite(4, 4);
    // MakeSprite sets no colour, so this white comes from Create.
    EXPECT_EQ(DrawOnce(sprite).color, 0xFFFFFFFFu);

    testing::internal::CaptureStderr();
    sprite.LoadTexture(&directX, PathOf("Missing.png"));
    testing::internal::GetCapturedStderr();
    recorder.ClearRecords();
    sprite.Draw();
    EXPECT_TRUE(recorder.records.empty());
    // No rejected draw means the sprite itself held back, rather than passing texture 0 to the
    // device and having it refused.
    EXPECT_EQ(recorder.RejectedDraws(), 0u);

    // Once released, the sprite draws nothing even after a picture that exists is loaded into it.
    sprite.Release();
    sprite.LoadTexture(&directX, PathOf("Picture.png"));
    sprite.Draw();
    EXPECT_TRUE(recorder.records.empty());
}

}  // namespace
