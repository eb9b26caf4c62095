// The letter-box bars and the fade tint as the recorder sees them, alone and in the object
// manager's screen list across a room change.
#include <gtest/gtest.h>

#include "resource/texture_manager.h"
#include "screen/black_overlays.h"
#include "unit/effect/effect_fixture.h"

namespace {

class BlackOverlayTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        WritePicture("texture/White.bmp", 1, 1);
    }

    const DrawRecord& OnlySprite() const {
        EXPECT_EQ(recorder.records.size(), 1u);
        return recorder.records.back();
    }
};

TEST_F(BlackOverlayTest, AnUnplacedBarIsAnOpaqueBlack640By40PatchCentredOnTheCorner) {
    CBlackBar bar;
    bar.Init(&directX);
    bar.Draw(&context);
    const DrawRecord& r = OnlySprite();
    EXPECT_EQ(r.kind, DrawRecord::Kind::Sprite);
    EXPECT_EQ(r.color, 0xFF000000u);
    EXPECT_EQ(r.source.left, 1);
    EXPECT_EQ(r.source.top, 1);
    EXPECT_EQ(r.source.right, 2);
    EXPECT_EQ(r.source.bottom, 2);
    EXPECT_EQ(r.transform.m[0][0], 640.0f);
    EXPECT_EQ(r.transform.m[1][1], 40.0f);
    EXPECT_EQ(r.transform.m[3][0], 0.0f);  // so only a 320 x 20 corner shows
    EXPECT_EQ(r.transform.m[3][1], 0.0f);
}

TEST_F(BlackOverlayTest, ABarFollowsItsPositionButKeepsTheColourItWasMadeWith) {
    CBlackBar bar;
    bar.Init(&directX);
    bar.alpha = 10;
    bar.red = 200;
    bar.posX = 320;
    bar.posY = 460;
    bar.Draw(&context);
    const DrawRecord& r = OnlySprite();
    EXPECT_EQ(r.color, 0xFF000000u);
    EXPECT_EQ(r.transform.m[3][0], 320.0f);
    EXPECT_EQ(r.transform.m[3][1], 460.0f);
}

TEST_F(BlackOverlayTest, TheScreenCoversTheWholePictureAndTakesItsAlphaAtEveryDraw) {
    CBlackScreen screen;
    screen.Init(&directX);
    const int alphas[] = {1, 5, 128, 255};
    for (int alpha : alphas) {
        screen.alpha = alpha;
        screen.Draw(&context);
    }
    ASSERT_EQ(recorder.records.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const DrawRecord& r = recorder.records[i];
        EXPECT_EQ(r.color, static_cast<uint32_t>(alphas[i]) << 24) << i;
        EXPECT_EQ(r.transform.m[0][0], 640.0f);
        EXPECT_EQ(r.transform.m[1][1], 480.0f);
        EXPECT_EQ(r.transform.m[3][0], 320.0f);
        EXPECT_EQ(r.transform.m[3][1], 240.0f);
    }
}

// What cannot change a pixel is not drawn: the tint at alpha 0 (the low 8 bits, as the sprite's
// colour takes them) and a 640 x 40 bar wholly above, below or beside the 640 x 480 screen, as
// the bars wait at y -20 and 500. A bar with one row on the screen is drawn.
TEST_F(BlackOverlayTest, WhatCannotShowIsNotDrawn) {
    struct Case {
        const char* what;
        bool screen;
        int alpha;
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        {"tint at alpha 0", true, 0, 0, 0, false},
        {"tint at alpha 256", true, 256, 0, 0, false},
        {"tint at alpha 1", true, 1, 0, 0, true},
        {"upper bar waiting", false, 255, 320, -20, false},
        {"lower bar waiting", false, 255, 320, 500, false},
        {"bar one row onto the top", false, 255, 320, -19, true},
        {"bar one row onto the bottom", false, 255, 320, 499, true},
        {"bar left of the screen", false, 255, -320, 240, false},
        {"bar right of the screen", false, 255, 960, 240, false},
        {"bar in place", false, 255, 320, 20, true},
    };
    for (const Case& c : cases) {
        recorder.ClearRecords();
        if (c.screen) {
            CBlackScreen screen;
            screen.Init(&directX);
            screen.alpha = c.alpha;
            screen.Draw(&context);
        } else {
            CBlackBar bar;
            bar.Init(&directX);
            bar.posX = c.x;
            bar.posY = c.y;
            bar.Draw(&context);
        }
        EXPECT_EQ(recorder.records.size(), c.drawn ? 1u : 0u) << c.what;
    }
}

// At the end of a fade the black screen hides everything drawn before it in the frame: the world
// and the screen objects ahead of it in the list are then not drawn, those after it still are.
TEST_F(BlackOverlayTest, AnOpaqueBlackScreenHidesWhatIsDrawnBeforeIt) {
    struct Case {
        const char* what;
        int alpha;
        uint8_t textureAlpha;
        float width;
        size_t drawn;  // of the world bar, the bar ahead of the screen, the screen, the bar after it
    };
    const Case cases[] = {
        {"opaque over the whole screen", 255, 255, 640, 2},
        {"alpha 254", 254, 255, 640, 4},
        {"a see-through texture", 255, 200, 640, 4},
        {"narrower than the screen", 255, 255, 600, 4},
    };
    CObjectManager* objects = CObjectManager::Instance();
    for (const Case& c : cases) {
        CTextureManager::Instance()->Reset();
        WritePicture("texture/White.bmp", 1, 1, c.textureAlpha);
        auto bar = [&] {
            auto* b = new CBlackBar;
            b->Init(&directX);
            b->posX = 320;
            b->posY = 240;
            return b;
        };
        objects->AddObject(bar());
        objects->AddScreenObject(bar());
        auto* screen = new CBlackScreen;
        screen->width = c.width;
        screen->Init(&directX);
        screen->alpha = c.alpha;
        objects->AddScreenObject(screen);
        objects->AddScreenObject(bar());
        recorder.ClearRecords();
        objects->Draw(&context);
        EXPECT_EQ(recorder.records.size(), c.drawn) << c.what;
        objects->Release();
    }
}

TEST_F(BlackOverlayTest, OverlaysSurviveARoomChangeAndGoWithTheRelease) {
    CObjectManager* objects = CObjectManager::Instance();
    const int kinds[] = {Kind::UpperBar, Kind::LowerBar};
    for (int kind : kinds) {
        auto* bar = new CBlackBar;
        bar->Init(&directX);
        bar->kind = kind;
        objects->AddScreenObject(bar);
    }
    auto* screen = new CBlackScreen;
    screen->Init(&directX);
    screen->kind = Kind::BlackScreen;
    screen->alpha = 40;  // half-way through a fade, so it shows
    objects->AddScreenObject(screen);
    objects->ClearRoom();
    ASSERT_EQ(objects->screenObjects.size(), 3u);
    objects->Draw(&context);
    EXPECT_EQ(recorder.records.size(), 3u);
    objects->Release();  // the sanitizers see the sprites go with their overlays
    EXPECT_TRUE(objects->screenObjects.empty());
}

}  // namespace
