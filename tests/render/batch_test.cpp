// The GL device's batching of triangle fans: a scene of fifty wind ribbons among other effects and
// a mesh comes out pixel for pixel the same whether the device may gather the fans or has to draw
// each on its own, and in a handful of draw calls instead of hundreds; added effects in several
// pictures are gathered by picture, since the order they are added in cannot show. Gathered fans keep the state
// they were made with even when the state or the texture changes before they are drawn.
#include <memory>
#include <vector>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "gl_fixture.h"
#include "platform/d3dx_math.h"
#include "platform/random.h"
#include "platform/render_forwarding.h"
#include "player/fan_wind.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "resource/texture_manager.h"

namespace {

const Rgb kBackground{20, 20, 40};

// Hands every call to the GL device, but ends the device's batch after every fan (any other
// draw does; one of a mesh that does not exist draws nothing), so each fan is a draw of its own.
class UnbatchedDevice : public CForwardingDevice {
public:
    using CForwardingDevice::CForwardingDevice;
    void DrawTriangleFan(const EffectVertex* v, uint32_t n) override {
        target_->DrawTriangleFan(v, n);
        target_->DrawMeshSubset(0, 0);
    }
};

// A soft streak: bright along the middle, fading to the top and bottom, see-through at the edges.
Image StreakImage() {
    Image image;
    image.width = image.height = 32;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int across = 255 - std::abs(2 * x - 31) * 8;
            image.rgba.insert(image.rgba.end(), {uint8_t(120 + y * 4), 200, 255, uint8_t(std::max(across, 0))});
        }
    }
    return image;
}

class BatchTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (!device) return;
        streak_.texture = device->CreateTexture(StreakImage());
        puff_.texture = device->CreateTexture(SolidImage(4, 4, 250, 120, 40, 160));
        square_ = MakeSquare();
        MakeRibbons();
    }

    MeshBufferId MakeSquare() {
        const std::vector<MeshVertex> vertices = {{-3, 3, 2, 0, 0, -1, 0, 0}, {3, 3, 2, 0, 0, -1, 1, 0},
                                                  {3, -3, 2, 0, 0, -1, 1, 1}, {-3, -3, 2, 0, 0, -1, 0, 1}};
        return device->CreateMeshBuffer(vertices, {0, 1, 2, 0, 2, 3}, {{0, 0, 2}});
    }

    void TearDown() override { CTextureManager::Instance()->Reset(); }

    // Fifty ribbons from blades spread over the view, each at its own age. They are made without
    // a device (the cache says so once) and given the streak picture by hand.
    void MakeRibbons() {
        CTextureManager::Instance()->Reset();
        testing::internal::CaptureStderr();
        GameSrand(7);
        player_.position = D3DXVECTOR3(0, 0, 0);
        for (int i = 0; i < 50; ++i) {
            D3DXMATRIX scale, tip, at;
            D3DXMatrixScaling(&scale, 0.3f, 0.3f, 0.3f);
            D3DXMatrixRotationX(&tip, float(-60 + (i * 37) % 120) * kDegToRad);
            D3DXMatrixTranslation(&at, -2.5f + (i % 10) * 0.55f, -1.2f + (i / 10) * 0.5f, 0);
            fan_.bladeMatrix = scale * tip * at;
            auto wind = std::make_unique<CFanWindEffect>();
            wind->player = &player_;
            wind->playerFan = &fan_;
            wind->Init(nullptr);
            wind->texture = &streak_;
            for (int k = 0; k < 1 + i % 40; ++k) wind->Update();
            ribbons_.push_back(std::move(wind));
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find("texture/Effect/Wind.bmp"), std::string::npos);
    }

    // The camera and the fixed states the game's device wrapper sets up.
    void SetView(IRenderDevice* d) {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0.5f, -6), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 45 * kDegToRad, 4.0f / 3.0f, 0.1f, 100);
        d->SetTransform(D3DTS_VIEW, view);
        d->SetTransform(D3DTS_PROJECTION, projection);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // A wall, a few alpha-blended puffs, the ribbons, and two culled quads of either winding.
    void DrawScene(IRenderDevice* d) {
        d->BeginScene();
        d->Clear(D3DCOLOR_ARGB(255, kBackground.r, kBackground.g, kBackground.b), 1.0f);
        SetView(d);
        D3DMATERIAL9 wall;
        wall.Emissive = {0.2f, 0.3f, 0.2f, 1};
        wall.Diffuse = {0, 0, 0, 1};
        d->SetMaterial(wall);
        d->SetRenderState(D3DRS_LIGHTING, 1);
        d->SetTexture(0, 0);
        d->SetTransform(D3DTS_WORLD, D3DXMATRIX());
        d->DrawMeshSubset(square_, 0);

        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        d->SetTexture(0, puff_.texture);
        for (int i = 0; i < 6; ++i) {
            const float x = -2 + i * 0.8f, y = 1.0f - (i % 2) * 0.4f, s = 0.6f;
            const D3DCOLOR c = 0xC0FFFFFF;
            const EffectVertex quad[4] = {{x - s, y + s, 0.5f, c, 0, 0}, {x + s, y + s, 0.5f, c, 1, 0},
                                          {x + s, y - s, 0.5f, c, 1, 1}, {x - s, y - s, 0.5f, c, 0, 1}};
            d->DrawTriangleFan(quad, 4);
        }
        d->SetRenderState(D3DRS_ZWRITEENABLE, 1);

        CDirectX directX;
        directX.device = d;
        SceneContext context;
        context.directX = &directX;
        for (auto& wind : ribbons_) wind->Draw(&context);

        // Added puffs in two pictures taken in turn, overlapping one another and the ribbons: in
        // any order they add up to the same picture, so each picture is one batch beside theirs.
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        for (int i = 0; i < 12; ++i) {
            d->SetTexture(0, i % 2 ? puff_.texture : streak_.texture);
            const float x = -2.2f + i * 0.4f, y = -0.6f + (i % 3) * 0.3f, s = 0.5f;
            const D3DCOLOR c = 0x90FFFFFF;
            const EffectVertex quad[4] = {{x - s, y + s, 0.4f, c, 0, 0}, {x + s, y + s, 0.4f, c, 1, 0},
                                          {x + s, y - s, 0.4f, c, 1, 1}, {x - s, y - s, 0.4f, c, 0, 1}};
            d->DrawTriangleFan(quad, 4);
        }
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ZWRITEENABLE, 1);

        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetTexture(0, 0);
        // Left of the middle wound clockwise on screen, right of it the other way round: culled.
        for (float side : {-1.0f, 1.0f}) {
            const float x = side, y = -1.6f, h = 0.3f * side;
            const D3DCOLOR c = 0xFFFF00FF;
            const EffectVertex quad[4] = {{x - 0.4f, y - h, 0, c, 0, 0}, {x + 0.4f, y - h, 0, c, 1, 0},
                                          {x + 0.4f, y + h, 0, c, 1, 1}, {x - 0.4f, y + h, 0, c, 0, 1}};
            d->DrawTriangleFan(quad, 4);
        }
        d->SetRenderState(D3DRS_LIGHTING, 1);
        d->EndScene();
        EXPECT_TRUE(d->Present());
    }

    Image Read() {
        Image image;
        EXPECT_TRUE(device->ReadFrame(&image));
        return image;
    }

    CTextureData streak_, puff_;
    MeshBufferId square_ = 0;
    CPlayer player_;
    CPlayerFan fan_;
    std::vector<std::unique_ptr<CFanWindEffect>> ribbons_;
};

TEST_F(BatchTest, BatchedFansGiveTheSamePictureInFarFewerDrawCalls) {
    DrawScene(device.get());
    const uint32_t batchedCalls = device->DrawCallsThisFrame();
    const Image batched = Read();
    UnbatchedDevice unbatched(device.get());
    DrawScene(&unbatched);
    const uint32_t separateCalls = device->DrawCallsThisFrame();
    const Image separate = Read();

    ASSERT_EQ(batched.rgba.size(), separate.rgba.size());
    int differing = 0, windy = 0, magentaLeft = 0, magentaRight = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb a = PixelAt(batched, x, y), b = PixelAt(separate, x, y);
            differing += !Close(a, b, 0);
            windy += a.b > 120 && a.b > a.r;  // only the ribbons add that much blue
            if (Close(a, {255, 0, 255}, 0)) ++(x < kScreenWidth / 2 ? magentaLeft : magentaRight);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(windy, 2000) << "the ribbons show";
    EXPECT_GT(magentaLeft, 500) << "the square facing the camera is drawn";
    EXPECT_EQ(magentaRight, 0) << "the one facing away is culled";
    // One wall, one call for the puffs, one for all 450 ribbon quads and one for each picture of
    // the added puffs beside it, one for the two squares.
    EXPECT_EQ(batchedCalls, 6u);
    EXPECT_EQ(separateCalls, 1u + 6 + 50 * 9 + 12 + 2);
    MaybeSave(batched, "batch_batched");
    MaybeSave(separate, "batch_separate");
}

// A fan waiting to be drawn keeps its own transform and texture, though both change before it
// is drawn, and its texture is not lost when that texture is released.
TEST_F(BatchTest, GatheredFansKeepTheStateTheyWereMadeWith) {
    const TextureId green = device->CreateTexture(SolidImage(2, 2, 0, 255, 0));
    device->Clear(0xFF000000, 1.0f);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, green);
    D3DXMATRIX left;
    D3DXMatrixTranslation(&left, -0.5f, 0, 0);
    device->SetTransform(D3DTS_WORLD, left);
    DrawSquare(-0.2f, -0.2f, 0.2f, 0.2f, 0.5f, 0xFFFFFFFF);
    device->SetTransform(D3DTS_WORLD, D3DXMATRIX());
    device->ReleaseTexture(green);
    device->SetTexture(0, 0);
    DrawSquare(0.4f, -0.2f, 0.8f, 0.2f, 0.5f, 0xFFFF0000);
    const Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 160, 240), {0, 255, 0}));  // clip x -0.5: green, moved left
    EXPECT_TRUE(Near(PixelAt(frame, 320, 240), {0, 0, 0}));    // nothing at the untransformed place
    EXPECT_TRUE(Near(PixelAt(frame, 512, 240), {255, 0, 0}));  // clip x 0.6: the second, unmoved
}

}  // namespace
