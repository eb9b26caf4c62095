// CEffectDust (kind 19): one puff of dust, a camera-facing textured quad that spins, shrinks,
// rises, drifts along `yaw` and fades until its opacity runs out, when it marks itself dead.
// Init draws its look and motion from the game's random generator, always 13 numbers in a fixed
// order, so a recorded run replays the same puffs.
//
// Made by blown dust piles (through MakeDustPuff, the pile's puff factory), by the walking player
// and by the up stage: construct, optionally set `position` and `yaw` (Init scatters them), Init,
// optionally overwrite what Init chose, then AddObject. Owned by the object manager; a room change
// removes every puff.
#pragma once

#include "object/object_base.h"

class CDirectX;
struct CTextureData;

class CEffectDust : public CEffectBase {
public:
    static constexpr int kTextureCount = 5;
    static constexpr const char* kTextureNames[kTextureCount] = {
        "texture/Effect/Dust_00.png", "texture/Effect/Dust_01.png", "texture/Effect/Dust_02.png",
        "texture/Effect/Dust_03.png", "texture/Effect/Dust_04.png"};
    static constexpr int kRandomDraws = 13;
    static constexpr float kSpinPerDraw = 5.0f;  // degrees the quad turns at every draw

    // Picks texture, opacity, spin, size and rise speed, scatters `yaw` and `position`; kind 19.
    virtual void Init(CDirectX* device);
    // Shrinks, fades (dead at opacity 0), rises and drifts, and rebuilds worldMatrix.
    void Update() override;
    // Turns the quad to face the context's camera and draws it.
    void Draw(SceneContext* context) override;

    CTextureData* texture = nullptr;
    int alpha = 0;
    int fadeStep = 0;
    int textureWidth = 256, textureHeight = 256;
    float yaw = 0;  // degrees
    D3DXMATRIX worldMatrix;
    float spinDirection = 0;  // +1 or -1
    float size = 0;  // half width; not clamped, so a shrinking puff turns inside out
    float shrink = 0;
    float riseSpeed = 0;
    float driftSpeed = 0;
    bool additive = false;  // drawn as a glow that only brightens
};

// A dust pile's puff: placed at `position`, blown along `blowYaw`, initialised with `device`.
CObjectBase* MakeDustPuff(CDirectX* device, const D3DXVECTOR3& position, float blowYaw);
