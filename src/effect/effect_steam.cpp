/*
 * Moves a puff along a direction taken from its source's rotation and draws it as a camera-facing
 * quad. Init copies the source's position and rotation, so later movement of the source does not
 * affect a puff already made. Update keeps only the translation in worldMatrix; Draw combines
 * size, spin and camera angles in a local matrix, so drawing leaves the puff unchanged.
 */
#include "effect/effect_steam.h"

#include "draw/camera.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_draw.h"
#include "effect/effect_dust.h"
#include "platform/random.h"
#include "resource/texture_manager.h"

namespace {

const EffectCorner kCorners[4] = {
    {{-1, 1, 0}, 0, 0}, {{1, 1, 0}, 1, 0}, {{1, -1, 0}, 1, 1}, {{-1, -1, 0}, 0, 1}};

constexpr float kScatter = 5.0f;  // degrees of pitch and roll at most
constexpr float kStartSize = 0.1f;
constexpr float kGrowth = 0.015f;
constexpr float kSpinStep = 5.0f;
constexpr int kShade = 200;

// Gives 0 to 4.95 degrees and is never negative, so the scatter only adds to the source's angles.
float Scatter() { return static_cast<float>(GameRand() % 100) / 100.0f * kScatter; }

}  // namespace

// The draws are made one statement at a time: their order is part of what a replay depends on.
void CEffectSteam::Init(CDirectX* device, const CObjectBase& source) {
    kind = Kind::EffectSteam;
    const int k = GameRand() % CEffectDust::kTextureCount;
    texture = CTextureManager::Instance()->GetTextureEx(device, static_cast<uint32_t>(textureWidth),
                                                        static_cast<uint32_t>(textureHeight),
                                                        CEffectDust::kTextureNames[k]);
    position = source.position;
    rotation.x = source.rotation.x + Scatter();
    rotation.y = source.rotation.y;
    scale.x = scale.y = kStartSize;
    // At 5 less per update this reaches 0 on update 40, by which time the puff has moved 4.8 units
    // and its half size has grown from 0.1 to 0.7.
    alpha = 200;
    rotation.z = source.rotation.z + Scatter();
    // Maps an even draw to -1 and an odd one to +1.
    spinDirection = static_cast<float>(GameRand() % 2 * 2 - 1);
    speed = 0.12f;
    spinAngle = static_cast<float>(GameRand() % 360) * 0.1f;
}

void CEffectSteam::Update() {
    D3DXMATRIX turn;
    D3DXMatrixRotationYawPitchRoll(&turn, rotation.y * kDegToRad, rotation.x * kDegToRad, rotation.z * kDegToRad);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 d;
    // The direction is the turned up axis: with no rotation the puff goes straight up, and with a
    // pitch of 90 degrees alone it goes along +z. Rotation keeps the length at 1, so speed is the
    // distance covered per update.
    D3DXVec3TransformNormal(&d, &up, &turn);
    position += d * speed;
    D3DXMatrixTranslation(&worldMatrix, position.x, position.y, position.z);
    spinAngle += kSpinStep;
    if (spinAngle >= 360.0f) spinAngle = 0;
    alpha -= fadeStep;
    if (alpha <= 0) dead = 1;
    scale.x += kGrowth;
    scale.y += kGrowth;
}

void CEffectSteam::Draw(SceneContext* context) {
    const CCameraBase* camera = context ? context->camera : nullptr;
    D3DXMATRIX s, spin, pitch, heading;
    D3DXMatrixScaling(&s, scale.x, scale.y, 1);
    D3DXMatrixRotationZ(&spin, spinAngle * spinDirection * kDegToRad);
    D3DXMatrixRotationX(&pitch, (camera ? camera->pitch : 0.0f) * kDegToRad);
    D3DXMatrixRotationY(&heading, (camera ? camera->yaw : 0.0f) * kDegToRad);
    const D3DXMATRIX m = s * spin * pitch * heading * worldMatrix;
    if (!context || !context->directX) return;
    EffectDrawStyle style;
    style.additive = true;
    DrawEffect(context->directX->device, EffectTexture(texture), style, kCorners, m, EffectColor(alpha, kShade));
}
