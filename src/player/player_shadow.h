// CPlayerShadow: the soft square on the ground under the player (kind 2). The player makes and
// owns it (CPlayer::CreateShadow: construct, Init, set `player`); it is in no object list and
// the game scene draws it once a frame after both lists. It does not turn with the player and
// shrinks as the player rises, from the player's `groundDistance`, which the collision pass
// writes each frame: the shadow casts no ray of its own. When that pass found no floor at all
// (a distance of -1) the shadow is not drawn, rather than hang above the player's head.
#pragma once

#include "object/object_base.h"

class CDirectX;
class CPlayer;
struct CTextureData;

class CPlayerShadow : public CEffectBase {
public:
    void Init(CDirectX* directX);
    void Draw(SceneContext* context) override;

    // The half side of the square for a height above the ground, before it is drawn.
    float HalfSizeAt(float heightAboveGround) const;

    CTextureData* texture = nullptr;
    int textureWidth = 128, textureHeight = 128;
    float maxHalfSize = 0.7f;
    float minHalfSize = 0.3f;
    CPlayer* player = nullptr;
    float height = 0;  // the player's height above the ground at the last draw
};
