/*
 * Draws a glowing ribbon that trails behind a point swinging around and away from an origin. The
 * constructor picks the motion, Init fixes the origin and fills the trail, Update pushes a new
 * cross-section onto the front, and Draw joins neighbouring cross-sections with quads. playerFan
 * and player must be set before Init for the ribbon to start at the player.
 */
#include "effect/fan_wind.h"

#include <algorithm>

#include "app/directx.h"
#include "app/scene.h"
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
    // Per update the offset grows by 0.40 to 0.49 in x and 0.50 to 0.99 in y, while the angle
    // turns by 0 to 15 whole degrees.
    driftX = (40 + GameRand() % 10) / 100.0f;
    driftY = (50 + GameRand() % 50) / 100.0f;
    spin = float(GameRand() % 16);
}

void CFanWindEffect::Init(CDirectX* directX) {
    texture = CTextureManager::Instance()->GetTextureEx(directX, textureWidth, textureHeight, kTextureFile);
    if (playerFan && player) {
        D3DXMATRIX atPlayer;
        D3DXMatrixTranslation(&atPlayer, player->position.x, player->position.y, player->position.z);
        // The result is stored, so the ribbon stays where it was started and does not follow the
        // player afterwards.
        origin = playerFan->bladeMatrix * atPlayer;
    }
    // With equal cross-sections the quads start with no area; the ribbon lengthens as updates
    // replace the copies.
    std::fill(std::begin(trail), std::end(trail), origin);
    // The lower limit of 1 keeps a zero range from becoming a division by zero.
    angle = float(GameRand() % std::max(angleRange, 1));
    life = kStartLife;
}

void CFanWindEffect::Update() {
    D3DXMatrixTranslation(&offsetMatrix, offset.x, offset.y, offset.z);
    D3DXMatrixRotationY(&spinMatrix, angle * kDegToRad);
    const int count = std::clamp(segmentCount, 1, kSegmentCount);
    // Runs from the tail forward; the other direction would copy trail[0] into every later entry.
    for (int k = count - 1; k >= 1; --k) trail[k] = trail[k - 1];
    // The offset is applied before the turn, so its growing x becomes a widening radius around the
    // origin's y axis.
    trail[0] = offsetMatrix * spinMatrix * origin;
    offset.x += driftX;
    offset.y += driftY;
    angle += spin;
    if (angle >= 360.0f) angle = 0;
    ++age;
    // Once the delay is over, life falls from 100 by 2 per update and runs out on the 50th fading
    // update.
    if (age >= fadeDelay) life -= kFadeStep;
    if (life <= 0) dead = 1;
}

void CFanWindEffect::Draw(SceneContext* context) {
    if (!context || !context->directX || !context->directX->device) return;
    IRenderDevice* device = context->directX->device;
    const D3DCOLOR color = D3DCOLOR_ARGB(uint32_t(std::clamp(life, 0, 255)), 255, 255, 255);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetTexture(0, texture ? texture->texture : 0);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTransform(D3DTS_WORLD, D3DXMATRIX());
    // One quad needs two cross-sections, and the lower limit also keeps the divisor count - 1
    // above zero.
    const int count = std::clamp(segmentCount, 2, kSegmentCount);
    const D3DXVECTOR3 left(-1, 0, 0), right(1, 0, 0);
    for (int i = 0; i + 1 < count; ++i) {
        // Each quad joins cross-section i to i + 1; v runs from the newest to the oldest.
        D3DXVECTOR3 p[4];
        D3DXVec3TransformCoord(&p[0], &left, &trail[i]);
        D3DXVec3TransformCoord(&p[1], &right, &trail[i]);
        D3DXVec3TransformCoord(&p[2], &right, &trail[i + 1]);
        D3DXVec3TransformCoord(&p[3], &left, &trail[i + 1]);
        // With five cross-sections the first quad takes v from 0 to 0.25 and the last from 0.75 to
        // 1.
        const float v0 = float(i) / float(count - 1), v1 = float(i + 1) / float(count - 1);
        const EffectVertex quad[4] = {{p[0].x, p[0].y, p[0].z, color, 0, v0},
                                      {p[1].x, p[1].y, p[1].z, color, 1, v0},
                                      {p[2].x, p[2].y, p[2].z, color, 1, v1},
                                      {p[3].x, p[3].y, p[3].z, color, 0, v1}};
        device->DrawTriangleFan(quad, 4);
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}
