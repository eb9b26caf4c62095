/*
 * Simulates and draws one ribbon of wind that spirals off the player's fan. Init fixes the
 * starting matrix and fills the trail with it, each Update pushes a new cross-section matrix in at
 * the front, and Draw joins neighbouring cross-sections into textured quads. Init has to come
 * first, since it sets the origin, trail and life the other two work from.
 */
#include "player/fan_wind.h"

#include <algorithm>

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_draw.h"
#include "platform/random.h"
#include "player/player.h"
#include "player/player_fan.h"
#include "resource/texture_manager.h"

namespace {

constexpr const char* kTextureFile = "texture/Effect/Wind.bmp";
constexpr int kStartLife = 100;
constexpr int kFadeStep = 2;

}  // namespace

CFanWindEffect::CFanWindEffect() {
    driftX = (40 + GameRand() % 10) / 100.0f;
    driftY = (50 + GameRand() % 50) / 100.0f;
    spin = float(GameRand() % 16);
}

void CFanWindEffect::Init(CDirectX* directX) {
    texture = CTextureManager::Instance()->GetTextureEx(directX, textureWidth, textureHeight, kTextureFile);
    if (playerFan && player) {
        D3DXMATRIX atPlayer;
        D3DXMatrixTranslation(&atPlayer, player->position.x, player->position.y, player->position.z);
        // Taken once, so the ribbon stays where it was released when the player moves on.
        origin = playerFan->bladeMatrix * atPlayer;
    }
    // Until Update has shifted in new matrices, the unused tail quads collapse to zero length at
    // the origin.
    std::fill(std::begin(trail), std::end(trail), origin);
    angle = float(GameRand() % std::max(angleRange, 1));
    life = kStartLife;
}

void CFanWindEffect::Update() {
    D3DXMatrixTranslation(&offsetMatrix, offset.x, offset.y, offset.z);
    D3DXMatrixRotationY(&spinMatrix, angle * kDegToRad);
    const int count = std::clamp(segmentCount, 1, kSegmentCount);
    // Runs from the tail down; going upwards would copy trail[0] into every slot.
    for (int k = count - 1; k >= 1; --k) trail[k] = trail[k - 1];
    // Row-vector order: the offset applies first and is then rotated about Y, so the growing
    // offset.x widens the spiral.
    trail[0] = offsetMatrix * spinMatrix * origin;
    offset.x += driftX;
    offset.y += driftY;
    angle += spin;
    if (angle >= 360.0f) angle = 0;
    ++age;
    // From full life the fade takes 50 updates: 100 / 2.
    if (age >= fadeDelay) life -= kFadeStep;
    if (life <= 0) dead = 1;
}

void CFanWindEffect::Draw(SceneContext* context) {
    if (!context || !context->directX || !context->directX->device) return;
    IRenderDevice* device = context->directX->device;
    // Additive, and seen from both sides: the ribbon twists as it spirals away.
    EffectDrawStyle style;
    style.additive = true;
    style.noCulling = true;
    BeginEffectDraw(device, EffectTexture(texture), style);
    const D3DCOLOR color = EffectColor(life);
    // At least 2, so the divisor count - 1 below is never zero.
    const int count = std::clamp(segmentCount, 2, kSegmentCount);
    const D3DXVECTOR3 left(-1, 0, 0), right(1, 0, 0);
    const D3DXMATRIX inWorld;  // the corners below are world points already
    for (int i = 0; i + 1 < count; ++i) {
        // Each quad joins cross-section i to i + 1; v runs from the newest to the oldest.
        const float v0 = float(i) / float(count - 1), v1 = float(i + 1) / float(count - 1);
        EffectCorner corners[4] = {{left, 0, v0}, {right, 1, v0}, {right, 1, v1}, {left, 0, v1}};
        for (int k = 0; k < 4; ++k) {
            D3DXVec3TransformCoord(&corners[k].position, &corners[k].position, &trail[k < 2 ? i : i + 1]);
        }
        DrawEffectQuad(device, corners, inWorld, color);
    }
    EndEffectDraw(device, style);
}
