/*
 * Measures how far a target is above the room's mesh once per update and turns that into the size
 * and height of a flat quad. Update stores drop and surface and Draw reads both, so the quad
 * follows the target's current position but uses the last measured distance.
 */
#include "effect/effect_shadow.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "effect/effect_draw.h"
#include "object/object_manager.h"
#include "object/player_collision.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

void CEffectObjectShadow::Init(CDirectX* device) {
    texture = CTextureManager::Instance()->GetTextureEx(device, static_cast<uint32_t>(textureWidth),
                                                        static_cast<uint32_t>(textureHeight), textureName);
    kind = Kind::EffectObjectShadow;
}

void CEffectObjectShadow::Update() {
    // Resetting first makes each measurement start fresh; otherwise the closest-hit test in
    // MeasureDrop would keep an older, smaller drop once the target rose.
    drop = noHit;
    surface = CObjectManager::Instance()->GetRoom();
    if (target && surface && surface->hitMesh) MeasureDrop(*surface);
}

// The ray goes into the surface's own space; its direction is carried there too, so the distance
// comes back in world units whatever scale the room is drawn with.
void CEffectObjectShadow::MeasureDrop(const CObjectBase& floor) {
    const RayHit hit = IntersectPlaced(floor, target->position, D3DXVECTOR3(0, -1, 0));
    // A negative drop means nothing has been hit yet, so the first hit is taken whatever its
    // distance.
    if (hit.hit && (drop < 0 || hit.distance <= drop)) drop = hit.distance;
}

void CEffectObjectShadow::Draw(SceneContext* context) {
    if (!target || !surface) return;
    position = target->position;
    // With the default sizes a drop of 0 gives 0.875 and a drop of 5 gives 0.525; from about 8.2
    // on, the lower limit of 0.3 holds.
    scale.x = (1.25f - drop / 10.0f) * maxHalfSize;
    if (scale.x <= minHalfSize) scale.x = minHalfSize;
    scale.z = scale.x;
    position.y = target->position.y - drop + kLift;
    if (!context || !context->directX) return;
    const float x = scale.x, z = scale.z;
    const EffectCorner corners[4] = {{position + D3DXVECTOR3(-x, 0, z), 0, 0},
                                     {position + D3DXVECTOR3(x, 0, z), 1, 0},
                                     {position + D3DXVECTOR3(x, 0, -z), 1, 1},
                                     {position + D3DXVECTOR3(-x, 0, -z), 0, 1}};
    EffectDrawStyle style;
    style.depthWrites = true;
    DrawEffect(context->directX->device, EffectTexture(texture), style, corners, D3DXMATRIX(), EffectColor(kAlpha));
}
