// CFanWindEffect: one ribbon of the hand fan's gust. The player's fan makes one per blowing
// frame and hands it to the object manager's screen list; the ribbon starts at the blade, streams
// away along the blade's axis in a widening spiral, unrolling one cross-section a frame, and fades
// out (additively blended) over 50 updates, when it marks itself dead. Its placement is fixed at
// Init: it never follows the player or the fan afterwards, so it outlives both safely.
#pragma once

#include "object/object_base.h"
#include "platform/d3dx_math.h"

class CDirectX;
class CPlayer;
class CPlayerFan;
struct CTextureData;

class CFanWindEffect : public CEffectBase {
public:
    static constexpr int kSegmentCount = 10;

    // Draws driftX, driftY and spin from the game's random generator, in that order.
    CFanWindEffect();

    // Takes the texture and the blade's world placement; draws the start angle.
    void Init(CDirectX* directX);
    void Update() override;
    void Draw(SceneContext* context) override;

    CTextureData* texture = nullptr;
    int segmentCount = kSegmentCount;
    int life = 0;
    int age = 0;
    int fadeDelay = 0;
    D3DXVECTOR3 offset;  // how far the head has travelled, in the blade's frame
    float driftX = 0, driftY = 0;  // growth of offset.x and offset.y per update
    float angle = 0;  // degrees about the blade's axis
    float spin = 0;  // degrees per update
    int angleRange = 360;
    CPlayer* player = nullptr;
    CPlayerFan* playerFan = nullptr;
    D3DXMATRIX origin;  // the blade's world placement at Init
    D3DXMATRIX offsetMatrix;
    D3DXMATRIX spinMatrix;
    D3DXMATRIX trail[kSegmentCount];  // cross-sections, newest first
    int textureWidth = 128, textureHeight = 128;
};
