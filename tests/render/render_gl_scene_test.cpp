/*
 * Draws lit meshes, sprites and debug text through the render device and checks the pixels read
 * back from the 640 x 480 frame. One fixture sets up a directional light over a black frame, the
 * other uploads a two-coloured picture for the sprite tests. A pixel test sets states, draws,
 * takes the picture with Frame() and compares chosen points, or the box of covered pixels, with
 * fixed values. Table cases share one device, so the loop sets again whatever an earlier case may
 * have changed. The draw call test reads the device's counter instead of pixels.
 */
#include <cmath>

#include "gl_fixture.h"
#include "platform/d3dx_math.h"

namespace {

const Rgb kBlack{0, 0, 0};

// A mesh of squares side by side in clip space (identity transforms), each two triangles wound
// clockwise on screen and one subset; every vertex gets `normal`.
std::vector<MeshVertex> SquareVertices(float x0, float x1, const D3DXVECTOR3& n) {
    // Corners run top left, top right, bottom right, bottom left, with v = 0 on the top edge so
    // that a texture stands upright.
    return {{x0, 0.5f, 0.5f, n.x, n.y, n.z, 0, 0},
            {x1, 0.5f, 0.5f, n.x, n.y, n.z, 1, 0},
            {x1, -0.5f, 0.5f, n.x, n.y, n.z, 1, 1},
            {x0, -0.5f, 0.5f, n.x, n.y, n.z, 0, 1}};
}

// Square i becomes subset i: two triangles starting at triangle 2i. The caller owns the returned
// buffer.
MeshBufferId MakeSquares(IRenderDevice* device, int count, const D3DXVECTOR3& normal) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<MeshSubset> subsets;
    const float width = 1.6f / count;
    for (int i = 0; i < count; ++i) {
        // The squares share x -0.8..0.8, and each stops 0.05 short of its slot, a gap of 16
        // pixels. A single square spans -0.8..0.75 and so still covers the centre pixel.
        auto square = SquareVertices(-0.8f + i * width, -0.8f + (i + 1) * width - 0.05f, normal);
        const uint16_t base = uint16_t(vertices.size());
        vertices.insert(vertices.end(), square.begin(), square.end());
        // The six indices count from the square's own first vertex. They are 16 bits wide, so one
        // mesh can address at most 65536 vertices.
        for (uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(base + k));
        subsets.push_back({uint32_t(i), uint32_t(i * 2), 2});
    }
    return device->CreateMeshBuffer(vertices, indices, subsets);
}

class GlSceneTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        // A return from the base SetUp does not end this one, so without a device it must stop
        // here itself.
        if (!device) return;
        // The scene's light: directional, travelling along (1, -10, 1), white.
        D3DLIGHT9 light;
        light.Diffuse = {1, 1, 1, 0};
        // The length is about 10.1, not 1. The expected colours hold only if the direction is
        // normalised before N.L is taken.
        light.Direction = D3DXVECTOR3(1, -10, 1);
        device->SetLight(0, light);
        device->LightEnable(0, true);
        device->Clear(0xFF000000, 1.0f);
    }

    D3DMATERIAL9 Material(D3DCOLORVALUE diffuse, D3DCOLORVALUE emissive = {}) {
        D3DMATERIAL9 m;
        m.Diffuse = diffuse;
        m.Emissive = emissive;
        return m;
    }
};

TEST_F(GlSceneTest, DirectionalLightAndEmissive) {
    // The light's direction reversed and divided by its length, sqrt(1 + 100 + 1), which makes N.L
    // exactly 1. The material then shows in full: 0.8 x 255 = 204.
    const D3DXVECTOR3 towardLight(-1 / std::sqrt(102.0f), 10 / std::sqrt(102.0f), -1 / std::sqrt(102.0f));
    D3DXMATRIX halfTurn;  // about the view axis: the square stays where it is, its normal flips
    D3DXMatrixRotationZ(&halfTurn, 180 * kDegToRad);
    struct Case {
        const char* what;
        D3DXVECTOR3 normal;
        D3DCOLORVALUE emissive;
        bool lighting, lightOn, turned;
        Rgb expected;  // material diffuse (0.8, 0.6, 0.4)
    } const cases[] = {
        {"facing the light", towardLight, {}, true, true, false, {204, 153, 102}},
        {"facing up, N.L = 0.99", {0, 1, 0}, {}, true, true, false, {202, 151, 101}},
        {"facing away is dark", -towardLight, {}, true, true, false, kBlack},
        {"facing away, emissive", -towardLight, {0.25f, 0.5f, 0.25f, 1}, true, true, false, {64, 128, 64}},
        {"emissive adds to the light", towardLight, {0.1f, 0.1f, 0.1f, 1}, true, true, false, {230, 179, 128}},
        {"normal turned down by the world", {0, 1, 0}, {}, true, true, true, kBlack},
        {"normal turned up by the world", {0, -1, 0}, {}, true, true, true, {202, 151, 101}},
        {"light 0 switched off", towardLight, {}, true, false, false, kBlack},
        {"lighting off shows the material", -towardLight, {}, false, true, false, {204, 153, 102}},
    };
    // Facing up, N.L is 10 / sqrt(102) = 0.990, so red is 204 x 0.990 = 202. Emissive is added
    // afterwards: 204 + 0.1 x 255 = 229.5, about 230. For a square facing away N.L counts as 0,
    // not as a negative number, or it would eat into the emissive part.
    for (const Case& c : cases) {
        device->Clear(0xFF000000, 1.0f);
        device->SetRenderState(D3DRS_LIGHTING, c.lighting);
        device->LightEnable(0, c.lightOn);
        // The identity has to be set too, or the half turn would carry over into the cases after
        // it. Turning about z keeps the winding, so the turned square is not culled.
        device->SetTransform(D3DTS_WORLD, c.turned ? halfTurn : D3DXMATRIX());
        device->SetMaterial(Material({0.8f, 0.6f, 0.4f, 1}, c.emissive));
        MeshBufferId mesh = MakeSquares(device.get(), 1, c.normal);
        ASSERT_NE(mesh, 0u);
        device->DrawMeshSubset(mesh, 0);
        Image frame = Frame();
        EXPECT_TRUE(Near(PixelAt(frame, 320, 240), c.expected)) << c.what;
        device->ReleaseMeshBuffer(mesh);
    }
}

TEST_F(GlSceneTest, MeshSubsetDrawsOnlyItsFaces) {
    MeshBufferId mesh = MakeSquares(device.get(), 3, {0, 1, 0});
    ASSERT_NE(mesh, 0u);
    // With lighting off the white material shows as it is, whatever the normals, and stands out
    // from the black background.
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetMaterial(Material({1, 1, 1, 1}));
    device->DrawMeshSubset(mesh, 1);
    device->DrawMeshSubset(mesh, 7);  // no such subset: nothing
    Image frame = Frame();
    // Had either call drawn an outer square, the box would reach beyond the middle one. Its height
    // comes from y -0.5..0.5, which is rows 120 to 360.
    RECT box = CoveredArea(frame, kBlack);
    // The middle of three squares across x -0.8..0.8: about x -0.27..0.22 in clip space.
    EXPECT_NEAR(box.left, 320 - 85, 3);
    EXPECT_NEAR(box.right, 320 + 69, 3);
    EXPECT_NEAR(box.top, 120, 2);
    EXPECT_NEAR(box.bottom, 360, 2);
}

TEST_F(GlSceneTest, MeshTextureTimesMaterialDiffuse) {
    TextureId texture = device->CreateTexture(SolidImage(4, 4, 255, 128, 255));
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetMaterial(Material({0.5f, 0.5f, 1, 1}));
    MeshBufferId mesh = MakeSquares(device.get(), 1, {0, 1, 0});
    device->DrawMeshSubset(mesh, 0);
    // Channel by channel: 255 x 0.5 = 128, 128 x 0.5 = 64, 255 x 1 = 255.
    EXPECT_TRUE(Near(PixelAt(Frame(), 320, 240), {128, 64, 255}));
}

// A 256 x 64 picture, left half red and right half green, drawn as the game's sprites are:
// centre at the middle of the source, M = S * R * T.
class GlSpriteTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!device) return;
        Image image = SolidImage(256, 64, 255, 0, 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 128; x < 256; ++x) {
                image.rgba[(size_t(y) * 256 + x) * 4 + 0] = 0;
                image.rgba[(size_t(y) * 256 + x) * 4 + 1] = 255;
            }
        }
        texture = device->CreateTexture(image);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // valid texture.
        ASSERT_NE(texture, 0u);
        device->Clear(0xFF000000, 1.0f);
    }

    // Vectors multiply from the left, so the picture is scaled first, then turned, then moved. Its
    // centre (128, 32) lands on (320, 240) for any scale and angle, because both work about that
    // point.
    void Draw(float rotationDeg, float scaleX, float scaleY, D3DCOLOR color = 0xFFFFFFFF) {
        D3DXMATRIX s, r, t;
        D3DXMatrixScaling(&s, scaleX, scaleY, 0);
        D3DXMatrixRotationZ(&r, rotationDeg * kDegToRad);
        D3DXMatrixTranslation(&t, 320, 240, 0);
        device->DrawSprite(texture, {0, 0, 256, 64}, {128, 32, 0}, s * r * t, color);
    }

    TextureId texture = 0;
};

// Unturned, the picture covers 320 - 128 = 192 to 448 across and 240 - 32 = 208 to 272 down. At 90
// degrees the half sizes change places, and as y runs downwards the red left end goes to the top.
// Mirroring moves red to the right and reverses the winding, so culling must not drop such a
// sprite.
TEST_F(GlSpriteTest, PositionRotationAndScale) {
    struct Case {
        const char* what;
        float rotation, scaleX, scaleY;
        RECT covered;
        int redX, redY;  // a point inside the red half
    } const cases[] = {
        {"as it is", 0, 1, 1, {192, 208, 448, 272}, 250, 240},
        {"turned 90 degrees", 90, 1, 1, {288, 112, 352, 368}, 320, 180},
        {"squeezed and stretched", 0, 0.5f, 2, {256, 176, 384, 304}, 290, 240},
        {"mirrored", 0, -1, 1, {192, 208, 448, 272}, 390, 240},
    };
    for (const Case& c : cases) {
        device->Clear(0xFF000000, 1.0f);
        Draw(c.rotation, c.scaleX, c.scaleY);
        Image frame = Frame();
        if (c.rotation == 90) MaybeSave(frame, "sprite_turned");
        RECT box = CoveredArea(frame, kBlack);
        EXPECT_NEAR(box.left, c.covered.left, 1) << c.what;
        EXPECT_NEAR(box.top, c.covered.top, 1) << c.what;
        EXPECT_NEAR(box.right, c.covered.right, 1) << c.what;
        EXPECT_NEAR(box.bottom, c.covered.bottom, 1) << c.what;
        EXPECT_TRUE(Near(PixelAt(frame, c.redX, c.redY), {255, 0, 0})) << c.what;
    }
}

// At alpha 128 the white background keeps 127/255 of itself: green and blue become 127, while red
// stays 255 because both sides have it. At alpha 0 the background is untouched.
TEST_F(GlSpriteTest, ColourMultipliesAndAlphaBlends) {
    struct Case {
        D3DCOLOR color;
        Rgb red;  // what the red half becomes over the white background
    } const cases[] = {{0xFFFFFFFF, {255, 0, 0}}, {0xFF808080, {128, 0, 0}}, {0x80FFFFFF, {255, 127, 127}},
                       {0x00FFFFFF, {255, 255, 255}}, {0xFF000000, {0, 0, 0}}};
    for (const Case& c : cases) {
        device->Clear(0xFFFFFFFF, 1.0f);
        Draw(0, 1, 1, c.color);
        EXPECT_TRUE(Near(PixelAt(Frame(), 250, 240), c.red)) << std::hex << c.color;
    }
}

// Sprites ignore depth, but the device's own depth state is still in force after them.
TEST_F(GlSpriteTest, IgnoresDepthAndLeavesTheDeviceStates) {
    device->SetRenderState(D3DRS_LIGHTING, 0);
    // Switched off beforehand, so the last check shows that the sprite's own blending did not leak
    // into the device's state.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    DrawSquare(-1, -1, 1, 1, 0.2f, 0xFF0000FF);
    Draw(0, 1, 1);
    // Covers the whole frame, sprite included. The red pixel survives only if the blue square's
    // depth of 0.2 still stands under the sprite and the depth test works again.
    DrawSquare(-1, -1, 1, 1, 0.9f, 0xFFFFFFFF);  // behind the blue square: hidden
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 250, 240), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 20, 20), {0, 0, 255}));
    EXPECT_EQ(device->GetRenderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(device->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

// The fades stretch texel (1, 1) of a 1 x 1 picture over the frame: outside the picture, which
// must still give its one colour.
TEST_F(GlSpriteTest, FullScreenTintFromOneTexel) {
    TextureId white = device->CreateTexture(SolidImage(1, 1, 255, 255, 255));
    device->Clear(0xFFFFFFFF, 1.0f);
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, 640, 480, 0);
    D3DXMatrixTranslation(&t, 320, 240, 0);
    // The one-texel source scaled by 640 x 480 about its middle reaches from 0 to 640 and 0 to
    // 480. Black at alpha 128 leaves 255 x 127 / 255 = 127 of the white.
    device->DrawSprite(white, {1, 1, 2, 2}, {0.5f, 0.5f, 0}, s * t, D3DCOLOR_ARGB(128, 0, 0, 0));
    Image frame = Frame();
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}, {0, 479}}) {
        EXPECT_TRUE(Near(PixelAt(frame, x, y), {127, 127, 127})) << x << "," << y;
    }
}

TEST_F(GlSceneTest, DebugTextDrawsItsColourNearItsCorner) {
    device->DrawText(10, 30, "FrameCount: : 1.50\n", 0xFFFFFFFF);
    device->DrawText(10, 300, "0123 \xE3\x81\xAF\x01", 0xFFFF0000);  // bytes the font has no glyph for
    Image frame = Frame();
    int white = 0, red = 0;
    // Starts inside out, so the first white pixel sets all four sides. If no white is found, right
    // stays 0 and the checks below fail.
    RECT box{640, 480, 0, 0};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            Rgb p = PixelAt(frame, x, y);
            // Tolerance 0 counts only pixels of the full text colour, not blended edges.
            if (Close(p, {255, 255, 255}, 0)) {
                ++white;
                box = {std::min(box.left, int32_t(x)), std::min(box.top, int32_t(y)),
                       std::max(box.right, int32_t(x + 1)), std::max(box.bottom, int32_t(y + 1))};
            }
            if (Close(p, {255, 0, 0}, 0) && y >= 300) ++red;
        }
    }
    EXPECT_GT(white, 100);
    // The digits must still be drawn although the same string holds bytes without a glyph.
    EXPECT_GT(red, 20);
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 30);
    // The trailing newline must not put anything on a second row.
    EXPECT_LT(box.bottom, 30 + 24);  // one line, about the debug font's 16 pixels high
    EXPECT_GT(box.right, 150);  // eighteen characters
    MaybeSave(frame, "debug_text");
}

TEST_F(GlSceneTest, DrawCallsAreCountedPerFrame) {
    MeshBufferId mesh = MakeSquares(device.get(), 2, {0, 1, 0});
    TextureId texture = device->CreateTexture(SolidImage(2, 2, 9, 9, 9));
    device->DrawMeshSubset(mesh, 0);
    device->DrawMeshSubset(mesh, 1);
    DrawSquare(0, 0, 1, 1, 0.5f, 0xFFFFFFFF);
    device->DrawSprite(texture, {0, 0, 2, 2}, {}, D3DXMATRIX(), 0xFFFFFFFF);
    device->DrawText(0, 0, "x", 0xFFFFFFFF);
    device->DrawSprite(texture, {0, 0, 2, 2}, {}, D3DXMATRIX(), 0x00FFFFFF);  // invisible: not drawn
    // Two subsets, the square, the visible sprite and the text make five.
    EXPECT_EQ(device->DrawCallsThisFrame(), 5u);
    Frame();
    // The count is read again only after the next scene has begun, when it must have started over.
    device->BeginScene();
    EXPECT_EQ(device->DrawCallsThisFrame(), 0u);
}

}  // namespace
