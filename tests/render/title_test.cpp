// The title scene drawn by the GL device: each letter's pixels lie exactly where the letter
// table puts them, the shadows darken the background below and to the right, nothing else has
// the letter colour, and the last frame of the fade after a click is black.
#include <memory>

#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "gl_fixture.h"
#include "object/object_manager.h"
#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/services.h"
#include "resource/texture_manager.h"
#include "unit/screen/title_data.h"

namespace {

const Rgb kLetterColour{79, 57, 47};
const Rgb kBack{titledata::kBackColour.r, titledata::kBackColour.g, titledata::kBackColour.b};
// The grey 200 background under a black shadow of opacity 100: 200 x (255 - 100) / 255 = 121.6.
const Rgb kShadowed{122, 122, 122};

// Shadow centres; each letter's square is centred 5 pixels up and left of its shadow.
struct Place {
    int x, y;
} const kPlaces[] = {
    {175, 130}, {225, 130}, {275, 130}, {325, 130}, {385, 130},
    {450, 150}, {215, 260}, {280, 280}, {355, 260}, {425, 300},
};
constexpr int kHalf = titledata::kLetterBlock / 2;

bool InsideALetter(int x, int y) {
    for (const Place& p : kPlaces) {
        if (x >= p.x - 5 - kHalf && x < p.x - 5 + kHalf && y >= p.y - 5 - kHalf && y < p.y - 5 + kHalf) return true;
    }
    return false;
}

bool LooksLikeLetter(const Rgb& c) {
    return std::abs(c.r - kLetterColour.r) <= 6 && std::abs(c.g - kLetterColour.g) <= 6 &&
           std::abs(c.b - kLetterColour.b) <= 6;
}

class GlTitleTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!device) return;
        ResetManagers();
        directX.device = device.get();
        CSoundManager::Instance()->Init(nullptr);
    }

    void TearDown() override {
        if (started) scene.Release(&context);
        ResetManagers();
        InstallPlatform(PlatformServices{});
        directX.device = nullptr;
    }

    static void ResetManagers() {
        CObjectManager::Instance()->ResetForTests();
        CSoundManager::ResetForTests();
        CTextureManager::Instance()->Reset();
    }

    void Start(std::vector<InputEvent> events = {}) {
        input = std::make_unique<CInputScript>(std::move(events));
        PlatformServices services;
        services.input = input.get();
        services.clock = clock.get();
        InstallPlatform(services);
        scene.Init(&context);
        started = true;
    }

    // Runs frames up to `last` and reads back what the last one presented.
    Image RunTo(uint64_t last) {
        while (frame < last) {
            input->BeginFrame(++frame);
            EXPECT_EQ(scene.Update(&context), 0) << "frame " << frame;
        }
        Image image;
        EXPECT_TRUE(device->ReadFrame(&image));
        return image;
    }

    titledata::TitleData data{true};
    std::unique_ptr<IClock> clock = CreateVirtualClock(0);
    CDirectX directX;
    SceneContext context{&directX, nullptr, nullptr};
    std::unique_ptr<CInputScript> input;
    SceneTitle scene;
    bool started = false;
    uint64_t frame = 0;
};

TEST_F(GlTitleTest, LetterPixelsAreWhereTheTablePutsThem) {
    Start();
    Image image = RunTo(1);  // upright: the first wobble comes at the tenth frame
    MaybeSave(image, "title_letters");
    ASSERT_EQ(image.width, kScreenWidth);

    for (const Place& p : kPlaces) {
        SCOPED_TRACE(testing::Message() << "letter with its shadow at " << p.x << ", " << p.y);
        EXPECT_TRUE(Near(PixelAt(image, p.x - 5, p.y - 5), kLetterColour));
        EXPECT_TRUE(Near(PixelAt(image, p.x - 5 - kHalf, p.y - 5 - kHalf), kLetterColour));  // top-left pixel
        EXPECT_TRUE(Near(PixelAt(image, p.x + 4, p.y + 4), kLetterColour));  // bottom-right pixel
        EXPECT_TRUE(Near(PixelAt(image, p.x + 8, p.y + 8), kShadowed));  // shadow only
        EXPECT_TRUE(Near(PixelAt(image, p.x - 5 - kHalf - 2, p.y - 5), kBack));  // left of the letter
    }
    int stray = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (LooksLikeLetter(PixelAt(image, x, y)) && !InsideALetter(x, y)) ++stray;
    EXPECT_EQ(stray, 0) << "pixels of the letter colour outside the letters";
}

TEST_F(GlTitleTest, LastFrameOfTheFadeAfterAClickIsBlack) {
    InputEvent down;
    down.frame = 1;
    down.vk = VK_LBUTTON;
    down.down = true;
    Start({down});
    Image image = RunTo(50);  // the veil stands at 250; the next frame hands over without drawing
    MaybeSave(image, "title_faded");
    ASSERT_EQ(image.width, kScreenWidth);
    int brightest = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        brightest = std::max({brightest, int(image.rgba[i]), int(image.rgba[i + 1]), int(image.rgba[i + 2])});
    EXPECT_LE(brightest, 6);
}

}  // namespace
