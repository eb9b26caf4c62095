/*
 * Draws one flat, faint textured square, placed by its own position, rotation and scale without
 * turning to the camera. Init must come first, as it fetches the texture and sets the alpha and
 * size that Draw uses.
 */
#include "effect/effect_depth.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_draw.h"
#include "resource/texture_manager.h"

namespace {

// u grows as x falls, so the picture reads the right way round from the +Z side.
const EffectCorner kCorners[4] = {
    {{1, 1, 0}, 0, 0}, {{-1, 1, 0}, 1, 0}, {{-1, -1, 0}, 1, 1}, {{1, -1, 0}, 0, 1}};

}  // namespace

void CEffectDepth::Init(CDirectX* device) {
    alpha = kAlpha;
    // The corners lie at -1 and 1, so the square is twice kHalfSize wide.
    scale = D3DXVECTOR3(kHalfSize, kHalfSize, 1.0f);
    texture = CTextureManager::Instance()->GetTextureEx(device, static_cast<uint32_t>(textureWidth),
                                                        static_cast<uint32_t>(textureHeight), kTextureName);
}

void CEffectDepth::Draw(SceneContext* context) {
    if (!context || !context->directX) return;
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationYawPitchRoll(&r, rotation.y * kDegToRad, rotation.x * kDegToRad,
                                   rotation.z * kDegToRad);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    // The 40 marks stack over much of the screen: a faint layer, which a software rasteriser may
    // draw at half resolution.
    EffectDrawStyle style;
    style.faintLayer = true;
    DrawEffect(context->directX->device, EffectTexture(texture), style, kCorners, s * r * t, EffectColor(alpha));
}
