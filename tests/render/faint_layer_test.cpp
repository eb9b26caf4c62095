// Faint layers (SetFaintLayer) on the GL device: drawn at half size and composited in the fast
// mode, they must give the picture the full-size drawing gives, without a dark edge round a nearer
// object; in the full mode they are drawn exactly as any other fans.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "gl_fixture.h"
#include "platform/render_gl.h"
#include "platform/render_state.h"

namespace {

// In frame pixels, x right and y down, as ReadFrame gives them.
struct Box {
    int x0, y0, x1, y1;  // right and bottom exclusive
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The nearer objects the stack lies behind: a wide block with edges on odd and even pixels, a bar
// one pixel wide (a wire) and two narrow bars with a one-pixel gap between them (spokes).
const Box kBlock{257, 121, 384, 360};
const Box kWire{450, 100, 451, 380};
const Box kBarLeft{515, 150, 518, 330}, kBarRight{519, 150, 522, 330};
const Box kOccluders[] = {kBlock, kWire, kBarLeft, kBarRight};
const int kGapX = 518;  // the pixel column between the two bars

constexpr int kLayers = 40;
constexpr uint32_t kLayerAlpha = 30;

class FaintLayerTest : public GlDeviceTest {
protected:
    void TearDown() override { SetEffectsOverride(std::nullopt); }

    // A square given in frame pixels, at clip depth z, with the device's current state.
    void DrawBox(const Box& b, float z, D3DCOLOR color) {
        auto cx = [](int x) { return x * 2.0f / kScreenWidth - 1.0f; };
        auto cy = [](int y) { return 1.0f - y * 2.0f / kScreenHeight; };
        DrawSquare(cx(b.x0), cy(b.y1), cx(b.x1), cy(b.y0), z, color);
    }

    // A light wall far away, the occluders near, and between them a stack of dark see-through
    // layers drawn as the depth marks are (ordinary blend, depth test, no depth writes), marked
    // faint or not. `destBlend` lets a test give the layers another blend, `small` keeps the stack
    // to a corner of the frame.
    Image DrawScene(bool faint, uint32_t destBlend = D3DBLEND_INVSRCALPHA, bool small = false) {
        device->BeginScene();
        device->Clear(0xFF000000, 1.0f);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        DrawBox({0, 0, kScreenWidth, kScreenHeight}, 0.9f, D3DCOLOR_ARGB(255, 210, 190, 160));
        for (const Box& b : kOccluders) DrawBox(b, 0.3f, D3DCOLOR_ARGB(255, 240, 240, 235));

        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, destBlend);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        device->SetFaintLayer(faint);
        for (int i = 0; i < kLayers; ++i) {
            // From just behind the occluders to just in front of the wall, each a little apart.
            const float z = 0.32f + 0.56f * float(i) / kLayers;
            const int inset = i * 2;
            const Box stack = small ? Box{20, 20, 250, 180} : Box{60 + inset, 40 + inset, 600 - inset, 440 - inset};
            DrawBox(stack, z,
                    D3DCOLOR_ARGB(kLayerAlpha, 20 + i, 30, 60 + i));
        }
        device->SetFaintLayer(false);
        return Frame();
    }

    Image DrawIn(EffectsMode mode, bool faint, uint32_t destBlend = D3DBLEND_INVSRCALPHA, bool small = false) {
        SetEffectsOverride(mode);
        return DrawScene(faint, destBlend, small);
    }
};

int Difference(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Whether (x, y) lies outside every occluder but within `reach` pixels of one.
bool BesideAnOccluder(int x, int y, int reach) {
    bool inside = false, near = false;
    for (const Box& b : kOccluders) {
        inside = inside || b.Holds(x, y);
        near = near || Box{b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach}.Holds(x, y);
    }
    return near && !inside;
}

TEST_F(FaintLayerTest, FullModeDrawsTheLayersAsAnyOtherFans) {
    // Full on any renderer, a fast mode that cannot hold the layers' blend and a stack over less
    // than a quarter of the frame (where the half-size passes would cost more than they save) all
    // draw the picture the unmarked fans give, byte for byte.
    struct Case {
        const char* what;
        EffectsMode mode;
        uint32_t destBlend;
        bool small;
    } const cases[] = {
        {"full mode", EffectsMode::Full, D3DBLEND_INVSRCALPHA, false},
        {"fast mode, added blending", EffectsMode::Fast, D3DBLEND_ONE, false},
        {"fast mode, a small stack", EffectsMode::Fast, D3DBLEND_INVSRCALPHA, true},
    };
    for (const Case& c : cases) {
        const Image plain = DrawIn(c.mode, false, c.destBlend, c.small);
        const Image marked = DrawIn(c.mode, true, c.destBlend, c.small);
        EXPECT_TRUE(plain.rgba == marked.rgba) << c.what;
    }
}

TEST_F(FaintLayerTest, FastModeGivesTheFullPictureWithoutAFringe) {
    const Image full = DrawIn(EffectsMode::Full, true);
    const Image fast = DrawIn(EffectsMode::Fast, true);
    MaybeSave(full, "faint_full");
    MaybeSave(fast, "faint_fast");
    ASSERT_FALSE(full.rgba == fast.rgba) << "the fast mode drew at full size: the half-size path never ran";

    // The stack darkens the wall as the forty layers do, worked out without rounding: the target
    // holds the stack more finely than the frame's eight bits, where each layer rounds (the full
    // drawing itself drifts a few levels from it)...
    double wall[3] = {210, 190, 160};
    const double a = kLayerAlpha / 255.0;
    for (int i = 0; i < kLayers; ++i) {
        const double layer[3] = {20.0 + i, 30.0, 60.0 + i};
        for (int c = 0; c < 3; ++c) wall[c] = layer[c] * a + wall[c] * (1 - a);
    }
    const Rgb exact{int(std::lround(wall[0])), int(std::lround(wall[1])), int(std::lround(wall[2]))};
    EXPECT_TRUE(Near(PixelAt(fast, 160, 240), exact, 2));
    EXPECT_TRUE(Near(PixelAt(full, 160, 240), exact, 8));

    // ...over the whole picture within two levels on average...
    double total = 0;
    for (size_t i = 0; i < full.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) total += std::abs(int(full.rgba[i + c]) - int(fast.rgba[i + c]));
    EXPECT_LT(total / (double(full.width) * full.height * 3), 2.0);

    // ...leaves every occluder as it is, the wire and the bars included...
    int occluderPixels = 0, occluderOff = 0;
    for (const Box& b : kOccluders)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++occluderPixels)
                if (Difference(PixelAt(full, x, y), PixelAt(fast, x, y)) > 0) ++occluderOff;
    EXPECT_EQ(occluderOff, 0) << "of " << occluderPixels << " occluder pixels";

    // ...and darkens the wall beside them, the one-pixel gap too, as the full drawing does.
    int beside = 0, worst = 0, worstX = -1, worstY = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (!BesideAnOccluder(x, y, 3)) continue;
            ++beside;
            const int d = Difference(PixelAt(full, x, y), PixelAt(fast, x, y));
            if (d > worst) worst = d, worstX = x, worstY = y;
        }
    }
    EXPECT_GT(beside, 1000);
    EXPECT_LE(worst, 24) << "at (" << worstX << ", " << worstY << "): " << PixelAt(full, worstX, worstY)
                         << " at full size, " << PixelAt(fast, worstX, worstY) << " at half";
    EXPECT_LE(Difference(PixelAt(full, kGapX, 240), PixelAt(fast, kGapX, 240)), 24)
        << PixelAt(full, kGapX, 240) << " against " << PixelAt(fast, kGapX, 240);
}

TEST_F(FaintLayerTest, AutoFollowsTheRenderer) {
    // Auto is fast on a software rasteriser (the tests' Xvfb), full on graphics hardware.
    const Image full = DrawIn(EffectsMode::Full, true);
    const Image fast = DrawIn(EffectsMode::Fast, true);
    const Image automatic = DrawIn(EffectsMode::Auto, true);
    const auto* gl = dynamic_cast<const CRenderDeviceGL*>(device.get());
    ASSERT_NE(gl, nullptr);
    const std::string name = gl->Describe();
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("swrast") != std::string::npos;
    EXPECT_TRUE(automatic.rgba == (software ? fast.rgba : full.rgba)) << name;
}

}  // namespace
