// The closing picture on its own, outside any scene: its fade-in lives in Draw, so it must run
// even when nobody updates the object.
#include <gtest/gtest.h>

#include <vector>

#include "draw/directx.h"
#include "platform/render_recorder.h"
#include "resource/texture_manager.h"
#include "screen/title_objects.h"
#include "unit/screen/title_data.h"

namespace {

// Draws a CTobeContinued fifteen times into a recorder device and reads its position, source size
// and alpha back from the recorded sprites; set-up and tear-down both reset the texture manager,
// because that singleton outlives the fixture.
class TobeContinuedTest : public testing::Test {
protected:
    void SetUp() override {
        CTextureManager::Instance()->Reset();
        directX.device = &recorder;
    }
    void TearDown() override {
        CTextureManager::Instance()->Reset();
        directX.device = nullptr;
    }

    titledata::TitleData data;
    CRenderDeviceRecorder recorder;
    CDirectX directX;
};

TEST_F(TobeContinuedTest, FadesInByTwentyADrawWithoutUpdatesAndStaysOpaque) {
    CTobeContinued picture;
    picture.red = picture.green = picture.blue = 255;
    picture.alpha = 0;
    picture.Init(&directX);

    std::vector<int> alphas;
    for (int i = 0; i < 15; ++i) picture.Draw(nullptr);
    ASSERT_EQ(recorder.records.size(), 15u);
    for (const DrawRecord& r : recorder.records) {
        EXPECT_EQ(r.color & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(r.transform.m[3][0], 450.0f);
        EXPECT_EQ(r.transform.m[3][1], 420.0f);
        EXPECT_EQ(r.source.right, 256);
        EXPECT_EQ(r.source.bottom, 32);
        alphas.push_back(static_cast<int>(r.color >> 24));
    }
    // The first draw already shows 20 although alpha was set to 0, so the step is taken before the
    // sprite is sent. Twelve steps reach 240; a thirteenth would make 260 and is held at 255.
    EXPECT_EQ(alphas, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255, 255, 255}));
}

}  // namespace
