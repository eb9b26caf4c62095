// CEffectSteam (kind 16): one puff of a steam jet, a camera-facing quad that rises along the
// jet's direction (scattered by up to 5 degrees of pitch and roll), grows, turns, fades and marks
// itself dead after 40 updates. It glows (drawn additively).
//
// Made by a steam jet once a frame while the jet is on: construct, Init with the jet, then
// AddScreenObject. Owned by the object manager; a room change removes every puff. Init draws five
// numbers from the game's random generator in a fixed order, so a recorded run replays the steam.
#pragma once

#include "object/object_base.h"

class CDirectX;
struct CTextureData;

class CEffectSteam : public CEffectBase {
public:
    static constexpr int kLifeUpdates = 40;

    // Look and direction from `source` (the jet): its position, its rotation scattered.
    void Init(CDirectX* device, const CObjectBase& source);
    void Update() override;
    void Draw(SceneContext* context) override;

    CTextureData* texture = nullptr;
    int alpha = 0;
    D3DXMATRIX worldMatrix;
    float spinDirection = 0;
    float speed = 0;
    float spinAngle = 0;
    int fadeStep = 5;
    int textureWidth = 256, textureHeight = 256;
};
