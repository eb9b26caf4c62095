// The letter-box bars and the fade tint as the recorder sees them, alone and in the object
// manager's screen list across a room change.
#include <gtest/gtest.h>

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
    const int alphas[] = {0, 5, 128, 255};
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
    objects->AddScreenObject(screen);
    objects->ClearRoom();
    ASSERT_EQ(objects->screenObjects.size(), 3u);
    objects->Draw(&context);
    EXPECT_EQ(recorder.records.size(), 3u);
    objects->Release();  // the sanitizers see the sprites go with their overlays
    EXPECT_TRUE(objects->screenObjects.empty());
}

}  // namespace
