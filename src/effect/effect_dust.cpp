/*
 * Gives a puff its random look and motion once, ages it in Update and turns it to the camera in
 * Draw. Update rebuilds worldMatrix as scale and translation, and Draw multiplies its rotations
 * into that same matrix, so a Draw counts on an Update having come before it. Position and yaw
 * must be set before Init, which adds its scatter to them.
 */
#include "effect/effect_dust.h"

#include "draw/camera.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_draw.h"
#include "platform/random.h"
#include "resource/texture_manager.h"

namespace {

const EffectCorner kCorners[4] = {
    {{-1, 1, 0}, 0, 0}, {{1, 1, 0}, 1, 0}, {{1, -1, 0}, 1, 1}, {{-1, -1, 0}, 0, 1}};

constexpr float kShrink = 0.05f;
constexpr float kDriftSpeed = 0.2f;
constexpr int kFadeStep = 5;

// -1 for an even draw, +1 for an odd one.
int RandomSign() { return GameRand() % 2 == 0 ? -1 : 1; }

// sign x r mod m, the sign drawn first; the remainder keeps the sign (-(m-1) .. m-1).
int SignedRandom(int m) {
    const int sign = RandomSign();
    // With sign -1, a draw of 247 and m = 100 this gives -247 % 100 = -47.
    return (sign * GameRand()) % m;
}

}  // namespace

// The draws are made one statement at a time: their order is part of what a replay depends on.
void CEffectDust::Init(CDirectX* device) {
    const int k = GameRand() % kTextureCount;
    texture = CTextureManager::Instance()->GetTextureEx(
        device, static_cast<uint32_t>(textureWidth), static_cast<uint32_t>(textureHeight), kTextureNames[k]);
    // From 100 to 255; at 5 per update the puff lasts 20 to 51 updates unless its creator changes
    // these values.
    alpha = GameRand() % 156 + 100;
    spinDirection = static_cast<float>(RandomSign());
    // Dividing by a double keeps the fraction: 60 / 80.0 is 0.75, where integer division would
    // give 0.
    size = static_cast<float>(GameRand() % 100 / 80.0);
    yaw += static_cast<float>(SignedRandom(40));
    D3DXVECTOR3 offset;
    offset.x = static_cast<float>(SignedRandom(100) / 70.0);
    offset.y = static_cast<float>(SignedRandom(100) / 100.0);
    offset.z = static_cast<float>(SignedRandom(100) / 100.0);
    // yaw already holds its scatter here, so the offset is turned by the same heading that Update
    // drifts along.
    position += TurnedByYaw(offset, yaw);
    shrink = kShrink;
    driftSpeed = kDriftSpeed;
    fadeStep = kFadeStep;
    riseSpeed = static_cast<float>(GameRand() % 100 / 1000.0);
    kind = Kind::EffectDust;
}

void CEffectDust::Update() {
    size -= shrink;
    alpha -= fadeStep;
    if (alpha <= 0) dead = 1;
    position += TurnedByYaw(D3DXVECTOR3(0, riseSpeed, driftSpeed), yaw);
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, size, size, size);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    worldMatrix = s * t;
}

void CEffectDust::Draw(SceneContext* context) {
    // The spin advances with draws, not updates, and does so even when the call returns early
    // below.
    rotation.z += kSpinPerDraw;
    const CCameraBase* camera = context ? context->camera : nullptr;
    D3DXMATRIX spin, pitch, heading;
    D3DXMatrixRotationZ(&spin, rotation.z * spinDirection * kDegToRad);
    D3DXMatrixRotationX(&pitch, (camera ? camera->pitch : 0.0f) * kDegToRad);
    D3DXMatrixRotationY(&heading, (camera ? camera->yaw : 0.0f) * kDegToRad);
    // Row vectors meet the leftmost matrix first: spin in the quad's own plane, then pitch and
    // heading to match the camera, then size and place.
    worldMatrix = spin * pitch * heading * worldMatrix;
    if (!context || !context->directX) return;
    EffectDrawStyle style;
    style.additive = additive;
    DrawEffect(context->directX->device, EffectTexture(texture), style, kCorners, worldMatrix,
               EffectColor(alpha));
}

CObjectBase* MakeDustPuff(CDirectX* device, const D3DXVECTOR3& position, float blowYaw) {
    CEffectDust* puff = new CEffectDust;
    puff->position = position;
    puff->yaw = blowYaw;
    puff->Init(device);
    return puff;
}
