#include "player/player_shadow.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_draw.h"
#include "player/player.h"
#include "resource/texture_manager.h"

namespace {

constexpr const char* kTextureFile = "texture/Effect/Shadow.png";
constexpr float kShrinkHeight = 10.0f;  // the square would vanish this far up, if not held at its minimum
constexpr float kLift = 0.016f;  // above the floor, so the two do not fight over depth
constexpr D3DCOLOR kColor = 0x96FFFFFF;  // white, alpha 150

}  // namespace

void CPlayerShadow::Init(CDirectX* directX) {
    texture = CTextureManager::Instance()->GetTextureEx(directX, textureWidth, textureHeight, kTextureFile);
    scale.x = scale.z = maxHalfSize;
    kind = Kind::PlayerShadow;
}

float CPlayerShadow::HalfSizeAt(float heightAboveGround) const {
    const float half = (1.0f - heightAboveGround / kShrinkHeight) * maxHalfSize;
    return half <= minHalfSize ? minHalfSize : half;
}

void CPlayerShadow::Draw(SceneContext* context) {
    if (!player || !context || !context->directX || !context->directX->device) return;
    IRenderDevice* device = context->directX->device;
    position = player->position;
    height = player->groundDistance;
    // The collision pass gives -1 when no floor is below: there is nothing to lie on.
    if (height < 0) return;
    scale.x = HalfSizeAt(height);
    position.y = player->position.y - height + kLift;
    scale.z = scale.x;

    // Lit off like every effect, but it leaves depth writes alone.
    EffectDrawStyle style;
    style.depthWrites = true;
    const float x = position.x, y = position.y, z = position.z;
    const EffectCorner corners[4] = {{D3DXVECTOR3(x - scale.x, y, z + scale.z), 0, 0},
                                     {D3DXVECTOR3(x + scale.x, y, z + scale.z), 1, 0},
                                     {D3DXVECTOR3(x + scale.x, y, z - scale.z), 1, 1},
                                     {D3DXVECTOR3(x - scale.x, y, z - scale.z), 0, 1}};
    DrawEffect(device, EffectTexture(texture), style, corners, D3DXMATRIX(), kColor);
}
