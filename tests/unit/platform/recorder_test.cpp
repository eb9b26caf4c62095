/*
 * Drives a recording render device through state changes, draws and resource calls, then reads
 * back what it kept. Setters change a current state, an accepted draw stores a copy of that state
 * with its own arguments, and the frame calls move the draw counters along. Resource ids link
 * creation, drawing and release, and an id of 0 means that creation was refused. GoogleTest builds
 * a new fixture for each test, so no records, ids or counters carry over between them.
 */
#include "platform/render_recorder.h"

#include <gtest/gtest.h>

namespace {

// Direct3D multiplies row vectors, so the offset sits in the fourth row. The tests read m[3][2] to
// recognise a matrix by its z offset.
D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;  // identity by default
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Fills every byte with 0xFF, opaque white at four bytes a pixel, so 2 x 2 gives 16 bytes. A zero
// width or height gives an empty buffer, which the refusal test relies on.
Image SolidImage(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    // The cast comes first so that the whole product is computed as size_t and not as int.
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 0xFF);
    return image;
}

const EffectVertex kFan[3] = {{0, 0, 0, 0xFFFF0000, 0, 0}, {1, 0, 0, 0xFF00FF00, 1, 0}, {0, 1, 0, 0xFF0000FF, 0, 1}};

class RecorderTest : public ::testing::Test {
protected:
    // The subsets all cover the same single face (first face 0, count 1), so two subsets allow two
    // valid draws from one triangle. Their numbers run from 0 to subsets - 1.
    MeshBufferId MakeTriangleMesh(uint32_t subsets) {
        std::vector<MeshVertex> vertices(3);
        std::vector<MeshSubset> list;
        for (uint32_t i = 0; i < subsets; ++i) list.push_back({i, 0, 1});
        return device.CreateMeshBuffer(vertices, {0, 1, 2}, list);
    }
    CRenderDeviceRecorder device;
};

TEST_F(RecorderTest, StartsWithTheDirect3DDefaults) {
    const std::pair<D3DRENDERSTATETYPE, uint32_t> defaults[] = {
        {D3DRS_ZENABLE, 1}, {D3DRS_ZWRITEENABLE, 1}, {D3DRS_ALPHABLENDENABLE, 0},   {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_LIGHTING, 1},
    };
    // Streaming the state puts its number into the failure message, since one check serves the
    // whole table.
    for (const auto& [state, value] : defaults) EXPECT_EQ(device.GetRenderState(state), value) << state;
    EXPECT_FALSE(device.LightEnabled(0));
}

// Each record carries the state as it was at its own draw, not the state at the end.
TEST_F(RecorderTest, EachDrawSnapshotsTheStateInForce) {
    D3DMATERIAL9 red;
    red.Diffuse = {1, 0, 0, 1};
    TextureId texture = device.CreateTexture(SolidImage(2, 2));
    D3DLIGHT9 light;
    light.Direction = {1, -10, 1};

    // No BeginScene is called in this test, yet both draws are expected in the records.
    device.SetTransform(D3DTS_WORLD, Translation(1, 2, 3));
    device.SetMaterial(red);
    device.DrawTriangleFan(kFan, 3);

    // Nothing changed from here on may reach the first record. World z goes from 3 to 6, so a
    // record that shared the live state would show 6 for both draws.
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetTransform(D3DTS_WORLD, Translation(4, 5, 6));
    device.SetTransform(D3DTS_VIEW, Translation(0, 0, 5));
    device.SetTexture(0, texture);
    device.SetLight(0, light);
    device.LightEnable(0, true);
    device.DrawText(10, 20, "FrameCount: : 1.50", 0xFFFFFFFF);

    ASSERT_EQ(device.records.size(), 2u);
    const DrawState& first = device.records[0].state;
    EXPECT_EQ(first.world.m[3][2], 3.0f);
    // The view is first set after this draw, so the identity's 0 is expected and not the later 5.
    EXPECT_EQ(first.view.m[3][2], 0.0f);
    EXPECT_EQ(first.material.Diffuse.r, 1.0f);
    EXPECT_EQ(first.RenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(first.RenderState(D3DRS_CULLMODE), uint32_t{D3DCULL_CCW});
    EXPECT_EQ(first.texture, 0u);
    EXPECT_FALSE(first.lightEnabled);
    EXPECT_EQ(device.records[0].vertices[1].color, 0xFF00FF00u);

    const DrawRecord& second = device.records[1];
    EXPECT_EQ(second.kind, DrawRecord::Kind::Text);
    EXPECT_EQ(second.text, "FrameCount: : 1.50");
    EXPECT_EQ(second.x, 10);
    EXPECT_EQ(second.y, 20);
    EXPECT_EQ(second.state.world.m[3][2], 6.0f);
    EXPECT_EQ(second.state.view.m[3][2], 5.0f);
    EXPECT_EQ(second.state.RenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(second.state.RenderState(D3DRS_CULLMODE), uint32_t{D3DCULL_NONE});
    EXPECT_EQ(second.state.texture, texture);
    EXPECT_TRUE(second.state.lightEnabled);
    EXPECT_EQ(second.state.light.Direction.y, -10.0f);
}

TEST_F(RecorderTest, DrawCallsCountPerFrameAndResetAtBeginScene) {
    // Two subset draws and one sprite make three calls, although they use a single mesh and a
    // single texture.
    MeshBufferId mesh = MakeTriangleMesh(2);
    TextureId texture = device.CreateTexture(SolidImage(4, 4));

    device.BeginScene();
    device.DrawMeshSubset(mesh, 0);
    device.DrawMeshSubset(mesh, 1);
    device.DrawSprite(texture, {0, 0, 4, 4}, {2, 2, 0}, D3DXMATRIX(), 0xFFFFFFFF);
    EXPECT_EQ(device.DrawCallsThisFrame(), 3u);
    device.EndScene();
    EXPECT_TRUE(device.Present());
    EXPECT_EQ(device.LastFrameDrawCalls(), 3u);

    // BeginScene clears the running count, while the last-frame figure still reads 3 during the
    // second frame. After EndScene and Present it reads 1.
    device.BeginScene();
    EXPECT_EQ(device.DrawCallsThisFrame(), 0u);
    device.DrawTriangleFan(kFan, 3);
    EXPECT_EQ(device.DrawCallsThisFrame(), 1u);
    EXPECT_EQ(device.LastFrameDrawCalls(), 3u);
    device.EndScene();
    device.Present();
    EXPECT_EQ(device.LastFrameDrawCalls(), 1u);
    EXPECT_EQ(device.FramesPresented(), 2u);
    EXPECT_EQ(device.records.size(), 1u);  // records hold the frame that is being drawn only
}

// Draws that name something that is not there are dropped and neither recorded nor counted.
TEST_F(RecorderTest, DrawsOfMissingResourcesAreRejected) {
    // The mesh has subset 0 alone, so the draw of subset 1 below is one past the end.
    MeshBufferId mesh = MakeTriangleMesh(1);
    TextureId released = device.CreateTexture(SolidImage(1, 1));
    device.ReleaseTexture(released);
    device.BeginScene();
    device.DrawMeshSubset(mesh, 1);
    device.DrawMeshSubset(mesh + 100, 0);
    device.DrawSprite(released, {0, 0, 1, 1}, {}, D3DXMATRIX(), 0xFFFFFFFF);
    // A fan needs at least three vertices to hold a triangle, so two are refused even though the
    // array has more. This is the fourth rejected draw.
    device.DrawTriangleFan(kFan, 2);
    EXPECT_EQ(device.RejectedDraws(), 4u);
    EXPECT_EQ(device.DrawCallsThisFrame(), 0u);
    EXPECT_TRUE(device.records.empty());
}

TEST_F(RecorderTest, TexturesKeepTheirPictureUntilReleased) {
    Image image = SolidImage(3, 2);
    image.rgba[4] = 7;  // second pixel's red
    TextureId texture = device.CreateTexture(image);
    ASSERT_NE(texture, 0u);
    int w = 0, h = 0;
    ASSERT_TRUE(device.GetTextureSize(texture, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    ASSERT_NE(device.TextureImage(texture), nullptr);
    EXPECT_EQ(device.TextureImage(texture)->rgba[4], 7);

    // The texture is bound before its release to show that releasing also unbinds it. The current
    // state must go back to 0 and not keep an id whose picture is gone.
    device.SetTexture(0, texture);
    device.ReleaseTexture(texture);
    EXPECT_EQ(device.TextureImage(texture), nullptr);
    EXPECT_FALSE(device.GetTextureSize(texture, &w, &h));
    EXPECT_EQ(device.CurrentState().texture, 0u);
    EXPECT_EQ(device.LiveTextureCount(), 0u);
}

TEST_F(RecorderTest, RefusesEmptyOrShortPictures) {
    Image shortData = SolidImage(2, 2);
    // A 2 x 2 picture needs 16 bytes, and this leaves 15.
    shortData.rgba.pop_back();
    for (const Image& image : {Image{}, SolidImage(0, 4), shortData}) {
        EXPECT_EQ(device.CreateTexture(image), 0u) << image.width << "x" << image.height;
    }
}

TEST_F(RecorderTest, RefusesMeshBuffersThatReachOutside) {
    std::vector<MeshVertex> three(3);
    struct Case {
        const char* what;
        std::vector<uint16_t> indices;
        std::vector<MeshSubset> subsets;
        bool valid;
    };
    // Three vertices allow indices 0 to 2, and three indices make one face. In the overflow case
    // first face 1 plus count 0xFFFFFFFF wraps to 0 in 32 bits, so a plain check of the sum
    // against the face count would let it through.
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, {{0, 0, 1}}, true},
        {"index past the last vertex", {0, 1, 3}, {{0, 0, 1}}, false},
        {"partial triangle", {0, 1, 2, 0}, {{0, 0, 1}}, false},
        {"subset past the faces", {0, 1, 2}, {{0, 1, 1}}, false},
        {"subset count overflows", {0, 1, 2}, {{0, 1, 0xFFFFFFFF}}, false},
        {"no indices", {}, {}, false},
    };
    for (const Case& c : cases) {
        MeshBufferId id = device.CreateMeshBuffer(three, c.indices, c.subsets);
        EXPECT_EQ(id != 0, c.valid) << c.what;
        if (id) {
            ASSERT_NE(device.MeshBuffer(id), nullptr);
            EXPECT_EQ(device.MeshBuffer(id)->indices, c.indices);
        }
    }
}

}  // namespace
