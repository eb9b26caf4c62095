// CEffectObjectShadow (kind 20): the blob shadow under a floating object (the fly box). Each
// update it drops a ray straight down from its target onto the room's collision mesh; it draws a
// flat square on the floor there, smaller the higher the target floats, aligned with the room's
// axes whatever the target's yaw.
//
// Made by the object it shadows (construct, set textureName and target, Init, AddScreenObject);
// lives in the screen list until the room is cleared. The target and the shadow know each other:
// whichever goes first clears the other's pointer (see CGimmickFlyBox), so neither ever reaches a
// deleted object. The surface is looked up in the world list on every update (the field manager,
// kind 3) rather than kept from construction: the first room's boxes are made before there is a
// field manager to fall on, and the shadow finds it once it exists. Without one it draws nothing.
#pragma once

#include <string>

#include "object/object_base.h"

class CDirectX;
struct CTextureData;

class CEffectObjectShadow : public CEffectBase {
public:
    static constexpr float kLift = 0.016f;  // above the floor, against flicker
    static constexpr int kAlpha = 100;

    void Init(CDirectX* device);
    // drop = the distance from the target straight down to the surface's collision mesh, -1 on a miss.
    void Update() override;
    void Draw(SceneContext* context) override;

    CTextureData* texture = nullptr;
    CObjectBase* target = nullptr;  // borrowed; cleared by the target when it goes
    CObjectBase* surface = nullptr;  // borrowed; the field manager found by the last update
    float drop = 0;
    std::string textureName;
    int textureWidth = 128, textureHeight = 128;
    float maxHalfSize = 0.7f;
    float minHalfSize = 0.3f;
    float noHit = -1.0f;

private:
    void MeasureDrop(const CObjectBase& floor);
};
