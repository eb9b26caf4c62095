// The fan's wind ribbon: its random start in the fixed order, its life of 50 updates, how the
// trail unrolls and spirals, what one draw sends to the device; and the devices' counting of
// batched fans, down to a whole blowing frame with 50 ribbons alive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/render_recorder.h"
#include "player/anime_controller.h"
#include "player/fan_wind.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "player/player_shadow.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"
#include "unit/player/fan_fixture.h"

namespace {

// Places a point of a cross-section's local x axis in the space `m` maps to. The tests below use x
// = -1 and 1 for the two edges of the ribbon and 0 for its middle.
D3DXVECTOR3 At(const D3DXMATRIX& m, float x) {
    const D3DXVECTOR3 local(x, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &local, &m);
    return out;
}

// The length of the cross product of the two edges that leave corner 0, which is the area of the
// parallelogram they span. It is 0 as soon as corners 0 and 3 coincide, so a quad whose two
// cross-sections lie on top of each other measures as empty. For a skewed quad it is not the exact
// area; the caller just compares it with a small threshold.
float Area(const EffectVertex* q) {
    const D3DXVECTOR3 a(q[1].x - q[0].x, q[1].y - q[0].y, q[1].z - q[0].z);
    const D3DXVECTOR3 b(q[3].x - q[0].x, q[3].y - q[0].y, q[3].z - q[0].z);
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &b);
    return D3DXVec3Length(&c);
}

// Indexed by part number: entry i is loaded into `partMeshes[i]`, so the order here has to follow
// the part constants.
const char* const kPlayerParts[PART_COUNT] = {
    "xfile/player/Head.x",     "xfile/player/Body.x",      "xfile/player/LeftArm.x",
    "xfile/player/RightArm.x", "xfile/player/LeftHand.x",  "xfile/player/RightHand.x",
    "xfile/player/Waist.x",    "xfile/player/LeftShoes.x", "xfile/player/RightShoes.x",
};

class FanWindTest : public FanFixture {
protected:
    FanWindTest() : FanFixture("fan_wind", 180) {}
    void SetUp() override {
        FanFixture::SetUp();
        player_.position = D3DXVECTOR3(1, 2, 3);
        // A pure rotation with no translation, so a ribbon made from it starts exactly at the
        // player's position, (1, 2, 3).
        D3DXMatrixRotationX(&fan_.bladeMatrix, 30 * kDegToRad);  // the blade's axis tipped forward
        // A fixed seed makes the ribbons' random starts the same on each run; a test that needs
        // particular draws seeds again.
        GameSrand(2024);
    }

    // The two pointers are set before Init because Init works out the starting matrix from the
    // fan's blade and the player's position. The ribbon belongs to the caller and is not added to
    // the object manager, so it ages just when a test calls Update. Each call takes four numbers
    // from the generator.
    std::unique_ptr<CFanWindEffect> MakeWind() {
        auto wind = std::make_unique<CFanWindEffect>();
        wind->player = &player_;
        wind->playerFan = &fan_;
        wind->Init(&directX_);
        return wind;
    }
};

// Seed 99 gives the draws 28592, 6333, 22436, 25320, then 11529.
TEST_F(FanWindTest, DrawsItsRandomStartInOrderWithinItsRanges) {
    // The order of the draws is part of what is checked. With the first two swapped, driftX would
    // be (40 + 6333 % 10) / 100 = 0.43 and driftY (50 + 28592 % 50) / 100 = 0.92, and both
    // expectations would fail.
    GameSrand(99);
    std::unique_ptr<CFanWindEffect> wind = MakeWind();
    EXPECT_FLOAT_EQ(wind->driftX, 0.42f);  // (40 + 28592 % 10) / 100
    EXPECT_FLOAT_EQ(wind->driftY, 0.83f);  // (50 + 6333 % 50) / 100
    EXPECT_FLOAT_EQ(wind->spin, 4.0f);  // 22436 % 16
    EXPECT_FLOAT_EQ(wind->angle, 120.0f);  // 25320 % 360
    EXPECT_EQ(GameRand(), 11529) << "four draws, no more";

    // The bounds are the extremes of the remainders: 40 + 0..9 and 50 + 0..49 hundredths, 0..15
    // for the spin and 0..359 for the angle.
    for (int i = 0; i < 300; ++i) {
        wind = MakeWind();
        EXPECT_GE(wind->driftX, 0.40f);
        EXPECT_LE(wind->driftX, 0.49f);
        EXPECT_GE(wind->driftY, 0.50f);
        EXPECT_LE(wind->driftY, 0.99f);
        EXPECT_GE(wind->spin, 0.0f);
        EXPECT_LE(wind->spin, 15.0f);
        EXPECT_GE(wind->angle, 0.0f);
        EXPECT_LE(wind->angle, 359.0f);
    }
    // Looks at the last ribbon of the loop, which has not been updated, so its opacity is still
    // the full 100.
    EXPECT_EQ(wind->life, 100);
    ASSERT_NE(wind->texture, nullptr);
    EXPECT_NE(wind->texture->texture, 0u);
}

TEST_F(FanWindTest, StartsAtTheBladeAndFixesItThere) {
    std::unique_ptr<CFanWindEffect> wind = MakeWind();
    D3DXMATRIX expected = fan_.bladeMatrix;
    // Row 3 of the matrix holds the translation, so adding the player's position there moves the
    // blade without turning it. The sums are exact in floating point, which lets the matrices be
    // compared with EXPECT_EQ.
    expected.m[3][0] += 1;
    expected.m[3][1] += 2;
    expected.m[3][2] += 3;
    EXPECT_EQ(wind->origin, expected);
    // All cross-sections start in one place, so a new ribbon has no length until it is updated.
    for (const D3DXMATRIX& section : wind->trail) EXPECT_EQ(section, expected);

    // Neither the player moving on nor the fan going away changes a live ribbon.
    player_.position = D3DXVECTOR3(50, 50, 50);
    D3DXMatrixIdentity(&fan_.bladeMatrix);
    wind->Update();
    EXPECT_EQ(wind->origin, expected);
}

// Opacity falls by 2 an update once `age` reaches `fadeDelay`; at 0 the ribbon is dead.
TEST_F(FanWindTest, FadesOutAndDiesAfterItsLife) {
    struct LifeCase {
        int fadeDelay, updatesToDie;
    };
    // `age` goes up before it is compared, which is why a delay of 1 costs nothing: the first
    // update already fades, and 100 / 2 = 50 updates are needed as with 0. With a delay of 10,
    // updates 1 to 9 leave the opacity alone and the 10th is the first to fade, giving 9 + 50 =
    // 59.
    for (const LifeCase& c : {LifeCase{0, 50}, LifeCase{1, 50}, LifeCase{10, 59}}) {
        SCOPED_TRACE(c.fadeDelay);
        std::unique_ptr<CFanWindEffect> wind = MakeWind();
        wind->fadeDelay = c.fadeDelay;
        for (int update = 1; update < c.updatesToDie; ++update) {
            wind->Update();
            ASSERT_EQ(wind->dead, 0) << update;
        }
        // One step short of the end: the next update takes the opacity from 2 to 0 and marks the
        // ribbon dead in that same update, not one later.
        EXPECT_EQ(wind->life, 2);
        wind->Update();
        EXPECT_EQ(wind->dead, 1);
        EXPECT_EQ(wind->age, c.updatesToDie);
    }
}

TEST_F(FanWindTest, UnrollsOneCrossSectionAnUpdate) {
    std::unique_ptr<CFanWindEffect> wind = MakeWind();
    wind->angle = 90;
    for (int updates = 1; updates <= 10; ++updates) {
        SCOPED_TRACE(updates);
        wind->Update();
        // Records pile up from draw to draw, so without this the second pass would find 18 instead
        // of 9.
        renderDevice_.ClearRecords();
        wind->Draw(&context_);
        ASSERT_EQ(renderDevice_.records.size(), 9u);
        for (int quad = 0; quad < 9; ++quad) {
            // Nine quads are sent from the start, the folded ones with no area. After 3 updates
            // quads 0 to 2 are open and 3 to 8 still empty; after 9 all are open, and the 10th
            // pass checks that they stay so.
            const bool unrolled = quad < updates;
            EXPECT_EQ(Area(renderDevice_.records[quad].vertices.data()) > 1e-4f, unrolled) << quad;
        }
    }
}

// Without spin every cross-section lies along the same line, turned the same way.
TEST_F(FanWindTest, WithoutSpinStreamsStraight) {
    std::unique_ptr<CFanWindEffect> wind = MakeWind();
    // Set after Init, which would otherwise leave a random value here.
    wind->spin = 0;
    wind->angle = 40;
    for (int i = 0; i < 9; ++i) wind->Update();
    const D3DXVECTOR3 head = At(wind->trail[0], 0), tail = At(wind->trail[8], 0);
    D3DXVECTOR3 path = head - tail;
    D3DXVec3Normalize(&path, &path);
    // The vector from one edge to the other. Comparing it component by component catches a change
    // of width as well as a turn.
    D3DXVECTOR3 across0 = At(wind->trail[0], 1) - At(wind->trail[0], -1);
    for (int k = 1; k < 9; ++k) {
        D3DXVECTOR3 toHead = head - At(wind->trail[k], 0), crossed;
        // `path` has length 1, so the length of this cross product is the distance of section k's
        // middle from the line through head and tail.
        D3DXVec3Cross(&crossed, &toHead, &path);
        EXPECT_NEAR(D3DXVec3Length(&crossed), 0.0f, 1e-4f) << k;
        D3DXVECTOR3 across = At(wind->trail[k], 1) - At(wind->trail[k], -1);
        EXPECT_NEAR((across - across0).x, 0.0f, 1e-5f) << k;
        EXPECT_NEAR((across - across0).y, 0.0f, 1e-5f) << k;
        EXPECT_NEAR((across - across0).z, 0.0f, 1e-5f) << k;
    }
    // With spin the sections turn: the newest one is no longer parallel to the oldest.
    std::unique_ptr<CFanWindEffect> spun = MakeWind();
    // Not left to chance: the random spin may be 0, and then the sections would stay parallel and
    // the check below would fail.
    spun->spin = 10;
    for (int i = 0; i < 9; ++i) spun->Update();
    const D3DXVECTOR3 a = At(spun->trail[0], 1) - At(spun->trail[0], -1);
    const D3DXVECTOR3 b = At(spun->trail[8], 1) - At(spun->trail[8], -1);
    const D3DXVECTOR3 turned = a - b;
    EXPECT_GT(D3DXVec3Length(&turned), 0.1f);
}

TEST_F(FanWindTest, DrawsNineAdditiveQuadsOfOneOpacityAndRestoresTheStates) {
    std::unique_ptr<CFanWindEffect> wind = MakeWind();
    // More than the 9 updates that open all the quads, and well short of the 50 that end the
    // ribbon.
    for (int i = 0; i < 12; ++i) wind->Update();
    // Starts with lighting on, so that the checks can tell switching it off for the ribbon from
    // putting it back afterwards.
    renderDevice_.SetRenderState(D3DRS_LIGHTING, 1);
    wind->Draw(&context_);

    ASSERT_EQ(renderDevice_.records.size(), 9u);
    for (int quad = 0; quad < 9; ++quad) {
        SCOPED_TRACE(quad);
        const DrawRecord& record = renderDevice_.records[quad];
        ASSERT_EQ(record.vertices.size(), 4u);
        // Each quad takes one ninth of the texture's height, quad 4 for example from 4/9 to 5/9,
        // so the image is stretched once over the whole ribbon.
        const float v0 = quad / 9.0f, v1 = (quad + 1) / 9.0f;
        const float uv[4][2] = {{0, v0}, {1, v0}, {1, v1}, {0, v1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(record.vertices[i].color, D3DCOLOR_ARGB(wind->life, 255, 255, 255));
            EXPECT_FLOAT_EQ(record.vertices[i].u, uv[i][0]);
            EXPECT_FLOAT_EQ(record.vertices[i].v, uv[i][1]);
        }
        // Opposite corners: the first on section `quad`, the third on section `quad + 1`.
        // Neighbouring quads share a section, which leaves no gap between them.
        const D3DXVECTOR3 p0 = At(wind->trail[quad], -1), p2 = At(wind->trail[quad + 1], 1);
        EXPECT_FLOAT_EQ(record.vertices[0].x, p0.x);
        EXPECT_FLOAT_EQ(record.vertices[2].z, p2.z);
        const DrawState& state = record.state;
        EXPECT_EQ(state.RenderState(D3DRS_DESTBLEND), uint32_t{D3DBLEND_ONE});
        EXPECT_EQ(state.RenderState(D3DRS_LIGHTING), 0u);
        EXPECT_EQ(state.RenderState(D3DRS_ZWRITEENABLE), 0u);
        EXPECT_EQ(state.RenderState(D3DRS_CULLMODE), uint32_t{D3DCULL_NONE});
        // The corners are already world coordinates, taken straight from the trail, so any other
        // world matrix would move the ribbon a second time.
        EXPECT_EQ(state.world, D3DXMATRIX());
        EXPECT_EQ(state.texture, wind->texture->texture);
        EXPECT_EQ(state.fvf, uint32_t{D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1});
    }
    // Device states last until they are set again, so whatever the ribbon left changed would
    // affect the next object drawn.
    EXPECT_EQ(renderDevice_.GetRenderState(D3DRS_DESTBLEND), uint32_t{D3DBLEND_INVSRCALPHA});
    EXPECT_EQ(renderDevice_.GetRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(renderDevice_.GetRenderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(renderDevice_.GetRenderState(D3DRS_CULLMODE), uint32_t{D3DCULL_CCW});
    EXPECT_EQ(renderDevice_.DrawCallsThisFrame(), 1u) << "the nine quads go in one draw call";
}

// Two fans with something between them: how many draw calls the device makes of it.
TEST(FanBatching, ConsecutiveFansShareADrawCallWhileTheirStateIsTheSame) {
    struct BatchCase {
        const char* name;
        std::function<void(CRenderDeviceRecorder&, TextureId other, MeshBufferId mesh)> between;
        uint32_t drawCalls;
    };
    // How to read the counts: 1 means that both fans went out together, 2 that the step between
    // them split the batch without drawing anything, 3 that the step was a draw call of its own.
    // The refused mesh gives 2: it is not counted, yet it still ends the batch.
    const BatchCase cases[] = {
        {"nothing", [](auto&, auto, auto) {}, 1},
        {"a state set to what it is", [](auto& d, auto, auto) { d.SetRenderState(D3DRS_LIGHTING, 0); }, 1},
        {"a state changed and changed back",
         [](auto& d, auto, auto) {
             // The state is back at its old value when the second fan arrives, so what counts is
             // the state at each draw, not the changes in between. Consecutive ribbons depend on
             // this, since each one restores the states after drawing and the next sets them
             // again.
             d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         },
         1},
        {"another texture", [](auto& d, auto other, auto) { d.SetTexture(0, other); }, 2},
        {"another blend",
         [](auto& d, auto, auto) { d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA); }, 2},
        {"another world transform",
         [](auto& d, auto, auto) {
             D3DXMATRIX m;
             D3DXMatrixTranslation(&m, 0, 1, 0);
             d.SetTransform(D3DTS_WORLD, m);
         },
         2},
        {"a mesh drawn", [](auto& d, auto, auto mesh) { d.DrawMeshSubset(mesh, 0); }, 3},
        {"a mesh draw that is refused", [](auto& d, auto, auto mesh) { d.DrawMeshSubset(mesh + 9, 0); }, 2},
        {"a sprite",
         [](auto& d, auto other, auto) { d.DrawSprite(other, {0, 0, 1, 1}, {}, {}, 0xFFFFFFFF); }, 3},
        {"a line of text", [](auto& d, auto, auto) { d.DrawText(0, 0, "x", 0xFFFFFFFF); }, 3},
        {"a clear", [](auto& d, auto, auto) { d.Clear(0, 1); }, 2},
        {"presenting", [](auto& d, auto, auto) { d.Present(); }, 2},
        {"reading the frame", [](auto& d, auto, auto) { Image image; d.ReadFrame(&image); }, 2},
        {"a texture released", [](auto& d, auto other, auto) { d.ReleaseTexture(other); }, 2},
    };
    const EffectVertex quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {1, 0, 0, 0xFFFFFFFF, 1, 0},
                                  {1, 1, 0, 0xFFFFFFFF, 1, 1}, {0, 1, 0, 0xFFFFFFFF, 0, 1}};
    Image pixel;
    pixel.width = pixel.height = 1;
    pixel.rgba = {255, 255, 255, 255};
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, so counts, records and states do not carry over.
        CRenderDeviceRecorder device;
        const TextureId texture = device.CreateTexture(pixel), other = device.CreateTexture(pixel);
        const MeshBufferId mesh =
            device.CreateMeshBuffer({{0, 0, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0},
                                     {0, 1, 0, 0, 0, 1, 0, 0}},
                                    {0, 1, 2}, {{0, 0, 1}});
        // The cases build on these two values: lighting 0 is what "a state set to what it is"
        // repeats, and the additive blend is what "changed and changed back" returns to.
        device.SetRenderState(D3DRS_LIGHTING, 0);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device.BeginScene();
        device.SetTexture(0, texture);
        device.DrawTriangleFan(quad, 4);
        c.between(device, other, mesh);
        device.DrawTriangleFan(quad, 4);
        EXPECT_EQ(device.DrawCallsThisFrame(), c.drawCalls);
        ASSERT_GE(device.records.size(), 2u);
        // Draw calls are numbered from 0. When the fans are merged, both records carry 0; with a
        // mesh in between, the last fan carries 2.
        EXPECT_EQ(device.records.front().drawCall, 0u);
        EXPECT_EQ(device.records.back().drawCall, c.drawCalls - 1) << "every fan is still recorded";
    }
}

// A frame as the game draws it while the fan blows: the player's nine parts, the fan, about fifty
// live ribbons of nine quads each, and the shadow.
TEST_F(FanWindTest, ABlowingFrameWithFiftyRibbonsTakesFewerThanSixtyDrawCalls) {
    // The mesh files have to exist before GetMesh asks for them below.
    for (const char* part : kPlayerParts) data_.Add(part);
    // The player and the fan are handed to the object manager further down and are not deleted
    // here. The shadow is a local variable, so it stays out of the manager and is drawn by hand.
    auto* player = new CPlayer;
    for (int part = 0; part < PART_COUNT; ++part) {
        player->partMeshes[part] = CMeshManager::Instance()->GetMesh(&directX_, kPlayerParts[part]);
    }
    player->motion = std::make_unique<CAnimeController>();
    player->motion->player = player;
    player->motion->CreateSets();
    player->lock = 1;  // the flags below stay as set: no input is read
    player->isFanOn = true;
    player->groundDistance = 0.7f;
    auto* fan = new CPlayerFan;
    fan->Init(&directX_);
    fan->kind = Kind::PlayerFan;
    fan->player = player;
    player->fan = fan;
    CObjectManager* objects = CObjectManager::Instance();
    objects->AddObject(player);
    objects->AddObject(fan);
    CPlayerShadow shadow;
    shadow.Init(&directX_);
    shadow.player = player;

    // A ribbon lasts 50 updates and one is added per blowing frame, so after 70 frames the number
    // alive has levelled off: old ribbons die as fast as new ones come.
    for (int frame = 0; frame < 70; ++frame) objects->Update();
    size_t ribbons = 0;
    for (CObjectBase* object : objects->screenObjects) {
        ribbons += dynamic_cast<CFanWindEffect*>(object) != nullptr;
    }
    EXPECT_GE(ribbons, 50u);

    renderDevice_.ClearRecords();
    renderDevice_.BeginScene();
    renderDevice_.Clear(0, 1);
    objects->Draw(&context_);
    shadow.Draw(&context_);
    renderDevice_.EndScene();
    renderDevice_.Present();
    size_t fans = 0;
    for (const DrawRecord& record : renderDevice_.records) fans += record.kind == DrawRecord::Kind::Fan;
    // Nine quads per ribbon plus the shadow's square: 50 ribbons give 451 fans.
    EXPECT_EQ(fans, ribbons * 9 + 1);
    EXPECT_LT(renderDevice_.LastFrameDrawCalls(), 60u);
    // 9 + 2 + 1 + 1 = 13, however many ribbons are alive. It holds while the ribbons are drawn one
    // after another; an object drawn among them would split the wind into more calls.
    EXPECT_EQ(renderDevice_.LastFrameDrawCalls(), PART_COUNT + 2 + 1 + 1u)
        << "the parts, the fan's two meshes, one call for all the wind, the shadow";
}

}  // namespace
