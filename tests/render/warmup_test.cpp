// The GL device's warm-up (each state combination drawn once off screen, the copy into the
// window made once) leaves no trace: the GL state the device and the driver keep is as it was,
// the frame being drawn and the one on show are the same pixels as without it, and the ids the
// device hands out next are the ones it would have handed out.
#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "gl_fixture.h"
#include "platform/render_gl.h"
#include "platform/render_gl_warmup.h"

namespace {

// The GL state, read independently of the warm-up's own bookkeeping.
struct Snapshot {
    std::vector<GLint> ints;
    std::vector<GLfloat> floats;

    static Snapshot Take() {
        Snapshot s;
        for (GLenum name : {GL_DRAW_FRAMEBUFFER_BINDING, GL_READ_FRAMEBUFFER_BINDING, GL_RENDERBUFFER_BINDING,
                            GL_CURRENT_PROGRAM, GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_ACTIVE_TEXTURE,
                            GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT, GL_DEPTH_FUNC, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,
                            GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA, GL_FRONT_FACE, GL_CULL_FACE_MODE}) {
            GLint v = -1;
            glGetIntegerv(name, &v);
            s.ints.push_back(v);
        }
        for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST})
            s.ints.push_back(glIsEnabled(cap));
        GLboolean depthMask = 0;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        s.ints.push_back(depthMask);
        std::array<GLboolean, 4> colorMask{};
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask.data());
        s.ints.insert(s.ints.end(), colorMask.begin(), colorMask.end());
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_VIEWPORT, box.data());
        s.ints.insert(s.ints.end(), box.begin(), box.end());
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        s.ints.insert(s.ints.end(), box.begin(), box.end());
        // Every unit's texture and sampler (the faint layers' pass uses units 1 to 3).
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        for (GLenum unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            GLint texture = -1, sampler = -1;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
            glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
            s.ints.push_back(texture);
            s.ints.push_back(sampler);
        }
        glActiveTexture(GLenum(active));
        // The values a vertex layout without normals or colours draws with.
        for (GLuint attribute : {1u, 2u}) {
            std::array<GLfloat, 4> value{};
            glGetVertexAttribfv(attribute, GL_CURRENT_VERTEX_ATTRIB, value.data());
            s.floats.insert(s.floats.end(), value.begin(), value.end());
        }
        std::array<GLfloat, 4> clear{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
        s.floats.insert(s.floats.end(), clear.begin(), clear.end());
        return s;
    }
    bool operator==(const Snapshot& other) const = default;
};

class WarmUpTest : public GlDeviceTest {
protected:
    CRenderDeviceGL* Gl() { return dynamic_cast<CRenderDeviceGL*>(device.get()); }

    // A frame with something of every kind the warm-up draws: a textured mesh, fans opaque,
    // blended and faint, a sprite and text; `middle` runs halfway through it.
    template <class Middle>
    Image DrawFrame(Middle&& middle) {
        device->BeginScene();
        device->Clear(0xFF203040, 1.0f);
        device->SetRenderState(D3DRS_ZENABLE, 1);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device->SetTexture(0, picture);
        device->DrawMeshSubset(mesh, 0);
        device->SetTexture(0, 0);
        DrawSquare(-0.6f, -0.6f, 0.2f, 0.2f, 0.4f, 0xFFC08020);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        device->SetFaintLayer(true);
        for (int i = 0; i < 4; ++i) DrawSquare(-0.9f + 0.1f * i, -0.2f, 0.5f, 0.7f, 0.3f, 0x50FFFFFF);
        device->SetFaintLayer(false);
        middle();
        DrawSquare(0.0f, -0.9f, 0.9f, 0.1f, 0.2f, 0x8020C040);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        DrawSquare(-0.3f, 0.3f, 0.6f, 0.8f, 0.1f, 0x60404040);
        device->DrawSprite(picture, RECT{0, 0, 4, 4}, D3DXVECTOR3(0, 0, 0), Translation(500, 40), 0xC0FFFFFF);
        device->DrawText(20, 440, "warm", 0xFFFFFF00);
        return Frame();
    }

    static D3DXMATRIX Translation(float x, float y) {
        D3DXMATRIX m;
        m.m[3][0] = x;
        m.m[3][1] = y;
        return m;
    }

    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!device) return;
        device->EndScene();
        Image image = SolidImage(4, 4, 200, 60, 90);
        image.rgba[0] = 20;  // one texel apart, so sampling shows
        picture = device->CreateTexture(image);
        const std::vector<MeshVertex> vertices = {
            {-1, -1, 0.6f, 0, 0, -1, 0, 0}, {1, -1, 0.6f, 0, 0, -1, 1, 0}, {-1, 1, 0.6f, 0, 0, -1, 0, 1}};
        mesh = device->CreateMeshBuffer(vertices, {0, 1, 2}, {MeshSubset{0, 0, 1}});
        ASSERT_NE(picture, 0u);
        ASSERT_NE(mesh, 0u);
    }

    TextureId picture = 0;
    MeshBufferId mesh = 0;
};

TEST_F(WarmUpTest, LeavesTheStateThePicturesAndTheIdsAsTheyWere) {
    ASSERT_NE(Gl(), nullptr);
    // The fans waiting to be drawn are drawn first, as any other draw would.
    const Image plain = DrawFrame([this] { device->EndScene(); });
    MaybeSave(plain, "warmup_plain");

    // Halfway through a frame: the state, then what is drawn before and after it.
    Snapshot before, after;
    const Image warmed = DrawFrame([&] {
        device->EndScene();
        before = Snapshot::Take();
        Gl()->WarmUp();
        after = Snapshot::Take();
    });
    EXPECT_EQ(before.ints, after.ints);
    EXPECT_EQ(before.floats, after.floats);
    MaybeSave(warmed, "warmup_warmed");
    EXPECT_TRUE(warmed.rgba == plain.rgba) << "the warm-up changed the frame being drawn";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Between frames: the picture on show stays, and a frame drawn over it without a clear (the
    // pause's veil) starts from it.
    Gl()->WarmUp();
    Image shown;
    ASSERT_TRUE(device->ReadFrame(&shown));
    MaybeSave(shown, "warmup_shown");
    EXPECT_TRUE(shown.rgba == plain.rgba) << "the warm-up changed the picture on show";
    device->BeginScene();
    DrawSquare(-0.1f, -0.1f, 0.1f, 0.1f, 0.0f, 0xFF00FF00);
    const Image over = Frame();
    size_t changed = 0;
    for (size_t i = 0; i < over.rgba.size(); ++i) changed += over.rgba[i] != plain.rgba[i];
    EXPECT_GT(changed, 0u);
    const Rgb corner = PixelAt(over, 630, 10), plainCorner = PixelAt(plain, 630, 10);
    EXPECT_TRUE(Near(corner, plainCorner, 0)) << "the frame drawn over the picture lost it";

    // The next texture and mesh get the ids they would have got without the warm-up.
    const TextureId nextTexture = device->CreateTexture(SolidImage(2, 2, 1, 2, 3));
    const MeshBufferId nextMesh =
        device->CreateMeshBuffer({{0, 0, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1, 0, 0}},
                                 {0, 1, 2}, {MeshSubset{0, 0, 1}});
    EXPECT_EQ(nextTexture, picture + 1);
    EXPECT_EQ(nextMesh, mesh + 1);
}

// The classes of pictures, as the sampling code tells them apart, and the combination of a draw.
TEST(WarmUpDrawsTest, TellDrawsApartAsTheDriverDoes) {
    struct Case {
        int width, height;
        WarmUpTexture expected;
    } const cases[] = {
        {0, 0, WarmUpTexture::White},      {1, 1, WarmUpTexture::PowerOfTwo}, {2048, 1024, WarmUpTexture::PowerOfTwo},
        {1536, 2048, WarmUpTexture::OddWidth}, {256, 96, WarmUpTexture::OddHeight}, {640, 480, WarmUpTexture::OddBoth},
        {3, 3, WarmUpTexture::OddBoth},    {-4, 4, WarmUpTexture::White},
    };
    for (const Case& c : cases) EXPECT_EQ(WarmUpTextureOf(c.width, c.height), c.expected) << c.width << " x " << c.height;

    RenderStates states;
    states.Set(D3DRS_ZENABLE, 1);
    states.Set(D3DRS_ZWRITEENABLE, 0);
    states.Set(D3DRS_ALPHABLENDENABLE, 0);
    states.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.Set(D3DRS_CULLMODE, D3DCULL_CW);
    // Blend factors left over from an earlier blended draw, and the cull mode, make no new code.
    RenderStates other = states;
    other.Set(D3DRS_SRCBLEND, D3DBLEND_ONE);
    other.Set(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(WarmUpDrawOf(WarmUpDraw::Kind::Mesh, states, 4, 4), WarmUpDrawOf(WarmUpDraw::Kind::Mesh, other, 4, 4));
    // The screen's draws have fixed states.
    EXPECT_EQ(WarmUpDrawOf(WarmUpDraw::Kind::Screen, states, 0, 0), WarmUpDrawOf(WarmUpDraw::Kind::Screen, other, 0, 0));
    // Depth writes, the kind and the texture's class do.
    other = states;
    other.Set(D3DRS_ZWRITEENABLE, 1);
    EXPECT_FALSE(WarmUpDrawOf(WarmUpDraw::Kind::Mesh, states, 4, 4) == WarmUpDrawOf(WarmUpDraw::Kind::Mesh, other, 4, 4));
    EXPECT_FALSE(WarmUpDrawOf(WarmUpDraw::Kind::Mesh, states, 4, 4) == WarmUpDrawOf(WarmUpDraw::Kind::Effect, states, 4, 4));
    EXPECT_FALSE(WarmUpDrawOf(WarmUpDraw::Kind::Mesh, states, 4, 4) == WarmUpDrawOf(WarmUpDraw::Kind::Mesh, states, 6, 4));
}

}  // namespace
