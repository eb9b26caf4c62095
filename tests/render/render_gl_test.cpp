#include <cmath>

#include "gl_fixture.h"
#include "platform/d3dx_math.h"

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
const Rgb kBlack{0, 0, 0};

// The centre pixel of each quadrant of the clip-space square (-0.5..0.5) used below.
constexpr int kCentreX = kScreenWidth / 2, kCentreY = kScreenHeight / 2;

class GlFrameTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!device) return;
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->Clear(0xFF000000, 1.0f);
    }
};

TEST_F(GlFrameTest, ClearFillsTheWholeFrame) {
    device->Clear(0xFF336699, 1.0f);
    Image frame = Frame();
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}}) {
        EXPECT_TRUE(Near(PixelAt(frame, x, y), {0x33, 0x66, 0x99}, 0)) << x << "," << y;
    }
}

// Rows come back top first: a square in the upper half of clip space is in the upper rows.
TEST_F(GlFrameTest, FrameRowsComeBackTopFirst) {
    DrawSquare(-1, 0.5f, 1, 1, 0.5f, kRed);
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, kCentreX, 10), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, kCentreX, 470), kBlack));
}

TEST_F(GlFrameTest, DepthTestAndDepthWrites) {
    struct Case {
        const char* what;
        uint32_t zEnable, zWrite;
        Rgb expected;  // a near red square drawn first, then a far green one over it
    } const cases[] = {
        {"depth on: the far square stays hidden", 1, 1, {255, 0, 0}},
        {"depth off: drawing order wins", 0, 1, {0, 255, 0}},
        {"near square writes no depth", 1, 0, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        device->Clear(0xFF000000, 1.0f);
        device->SetRenderState(D3DRS_ZENABLE, c.zEnable);
        device->SetRenderState(D3DRS_ZWRITEENABLE, c.zWrite);
        DrawSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.3f, kRed);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        DrawSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.7f, kGreen);
        Image frame = Frame();
        EXPECT_TRUE(Near(PixelAt(frame, kCentreX, kCentreY), c.expected)) << c.what;
    }
}

// A clear resets depth even while depth writes are off (GL's clear would obey the write mask).
TEST_F(GlFrameTest, ClearResetsDepthWhileWritesAreOff) {
    DrawSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.1f, kRed);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->Clear(0xFF000000, 1.0f);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    DrawSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.7f, kGreen);
    EXPECT_TRUE(Near(PixelAt(Frame(), kCentreX, kCentreY), {0, 255, 0}));
}

TEST_F(GlFrameTest, CullModesDropTheMatchingWinding) {
    // Left triangle clockwise on screen, right one counter-clockwise.
    const EffectVertex clockwise[3] = {{-0.9f, -0.5f, 0.5f, kRed, 0, 0}, {-0.5f, 0.5f, 0.5f, kRed, 0, 0},
                                       {-0.1f, -0.5f, 0.5f, kRed, 0, 0}};
    const EffectVertex counter[3] = {{0.1f, -0.5f, 0.5f, kGreen, 0, 0}, {0.9f, -0.5f, 0.5f, kGreen, 0, 0},
                                     {0.5f, 0.5f, 0.5f, kGreen, 0, 0}};
    struct Case {
        D3DCULL mode;
        bool clockwiseShown, counterShown;
    } const cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        device->Clear(0xFF000000, 1.0f);
        device->SetRenderState(D3DRS_CULLMODE, c.mode);
        device->DrawTriangleFan(clockwise, 3);
        device->DrawTriangleFan(counter, 3);
        Image frame = Frame();
        EXPECT_EQ(!Near(PixelAt(frame, 160, 260), kBlack), c.clockwiseShown) << "cull mode " << c.mode;
        EXPECT_EQ(!Near(PixelAt(frame, 480, 260), kBlack), c.counterShown) << "cull mode " << c.mode;
    }
}

TEST_F(GlFrameTest, AlphaBlendingUsesTheBlendFactors) {
    struct Case {
        const char* what;
        uint32_t enable, src, dest;
        Rgb expected;  // half-transparent red over blue
    } const cases[] = {
        {"blend off", 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, {255, 0, 0}},
        {"source alpha over", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, {128, 0, 127}},
        {"additive", 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, {128, 0, 255}},
        {"keep the destination", 1, D3DBLEND_ZERO, D3DBLEND_ONE, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        device->Clear(0xFF0000FF, 1.0f);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        DrawSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, D3DCOLOR_ARGB(128, 255, 0, 0));
        EXPECT_TRUE(Near(PixelAt(Frame(), kCentreX, kCentreY), c.expected)) << c.what;
    }
}

// Texture times vertex colour; texels land unflipped (v = 0 at the top).
TEST_F(GlFrameTest, TextureIsModulatedByTheColourAndNotFlipped) {
    Image texture;
    texture.width = texture.height = 2;
    texture.rgba = {255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                    0, 0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
    TextureId id = device->CreateTexture(texture);
    ASSERT_NE(id, 0u);
    device->SetTexture(0, id);
    DrawSquare(-1, -1, 1, 1, 0.5f, D3DCOLOR_ARGB(255, 255, 128, 255));
    Image frame = Frame();
    // Quarter points are texel centres, where linear filtering gives the texel itself.
    EXPECT_TRUE(Near(PixelAt(frame, 160, 120), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 480, 120), {0, 128, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 160, 360), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(frame, 480, 360), {255, 128, 255}));
    int w = 0, h = 0;
    EXPECT_TRUE(device->GetTextureSize(id, &w, &h));
    EXPECT_EQ(w, 2);
    device->ReleaseTexture(id);
    EXPECT_FALSE(device->GetTextureSize(id, &w, &h));
}

// The game's perspective and look-at matrices put points where a left-handed, y-up camera would.
TEST_F(GlFrameTest, D3DXCameraMatricesPlacePointsOnScreen) {
    D3DXMATRIX view, projection, world;
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 45 * kDegToRad, 640.0f / 480.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, view);
    device->SetTransform(D3DTS_PROJECTION, projection);
    // A small red square 1 to the right (+x) and 1 up (+y), nearer than a big green one behind it.
    D3DXMatrixTranslation(&world, 1, 1, 0);
    device->SetTransform(D3DTS_WORLD, world);
    DrawSquare(-0.2f, -0.2f, 0.2f, 0.2f, 0, kRed);
    D3DXMatrixTranslation(&world, 0, 0, 5);
    device->SetTransform(D3DTS_WORLD, world);
    DrawSquare(-3, -3, 3, 3, 0, kGreen);
    Image frame = Frame();
    // At distance 5 the view is 5 tan(22.5 deg) = 2.07 high from the centre and 4/3 of that wide.
    const double halfHeight = 5 * std::tan(22.5 * kDegToRad), halfWidth = halfHeight * 4 / 3;
    const int x = int(std::lround(kCentreX * (1 + 1 / halfWidth)));
    const int y = int(std::lround(kCentreY * (1 - 1 / halfHeight)));
    EXPECT_TRUE(Near(PixelAt(frame, x, y), {255, 0, 0})) << x << "," << y;
    EXPECT_TRUE(Near(PixelAt(frame, kCentreX, kCentreY), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 5, 5), kBlack));
}

}  // namespace

namespace {

// ReadFrame gives the picture last presented, whatever has been drawn since: a new frame that is
// cleared and drawn, or a veil drawn over the presented picture without a clear (the pause screen),
// which then shows the picture under it.
TEST_F(GlFrameTest, ReadFrameKeepsThePresentedPictureWhileTheNextIsDrawn) {
    constexpr D3DCOLOR kBlue = 0xFF0000FF;
    DrawSquare(-1, -1, 1, 1, 0.5f, kRed);
    const Image red = Frame();
    EXPECT_TRUE(Near(PixelAt(red, kCentreX, kCentreY), {255, 0, 0}, 0));

    device->BeginScene();
    device->Clear(0xFF000000, 1.0f);
    DrawSquare(-1, -1, 1, 1, 0.5f, kGreen);
    Image read;
    ASSERT_TRUE(device->ReadFrame(&read));
    EXPECT_TRUE(Near(PixelAt(read, kCentreX, kCentreY), {255, 0, 0}, 0)) << "the green frame is not presented yet";
    device->EndScene();
    ASSERT_TRUE(device->Present());

    // Over the green picture without a clear: half a blue veil on its left, by a sprite.
    const TextureId white = device->CreateTexture(SolidImage(1, 1, 255, 255, 255));
    D3DXMATRIX stretch;
    D3DXMatrixScaling(&stretch, kScreenWidth / 2.0f, float(kScreenHeight), 1.0f);
    device->BeginScene();
    device->DrawSprite(white, {0, 0, 1, 1}, {}, stretch, (kBlue & 0x00FFFFFF) | 0x80000000);
    ASSERT_TRUE(device->ReadFrame(&read));
    EXPECT_TRUE(Near(PixelAt(read, 100, kCentreY), {0, 255, 0}, 0)) << "the veil is not presented yet";
    const Image veiled = Frame();
    EXPECT_TRUE(Near(PixelAt(veiled, 100, kCentreY), {0, 127, 128}, 1));
    EXPECT_TRUE(Near(PixelAt(veiled, 500, kCentreY), {0, 255, 0}, 0)) << "the picture under the veil was kept";
    device->ReleaseTexture(white);
}

// Full screen stretches the window, not the frame: pictures still come back 640 x 480.
TEST(GlFullScreen, FrameStaysAtItsOwnSize) {
    std::string error;
    std::unique_ptr<IWindow> window = CreateWindowSDL(nullptr, &error);
    if (!window) GTEST_SKIP() << "no display to draw on: " << error;
    std::unique_ptr<IRenderDevice> device = window->CreateDevice(true);
    ASSERT_NE(device, nullptr);
    device->BeginScene();
    device->Clear(0xFF204060, 1.0f);
    device->EndScene();
    Image frame;
    EXPECT_FALSE(device->ReadFrame(&frame));  // nothing presented yet
    ASSERT_TRUE(device->Present());
    ASSERT_TRUE(device->ReadFrame(&frame));
    EXPECT_EQ(frame.width, kScreenWidth);
    EXPECT_EQ(frame.height, kScreenHeight);
    EXPECT_TRUE(Near(PixelAt(frame, 639, 479), {0x20, 0x40, 0x60}, 0));
}

}  // namespace
