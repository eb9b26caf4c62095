// CEffectDepth: one faint depth mark. A check point lays 40 of them in a line behind itself so
// the player can judge how far away it hovers; each is a 12 x 12 square standing upright in the
// check point's facing plane, drawn at opacity 30 whatever its texture.
//
// Made, initialised, placed and added to the screen list by CFieldChangeCheckPoint::Init; owned
// by the object manager and removed by the next room change. It has no update.
#pragma once

#include "object/object_base.h"

class CDirectX;
struct CTextureData;

class CEffectDepth : public CEffectBase {
public:
    static constexpr const char* kTextureName = "texture/Effect/Depth.bmp";
    static constexpr int kAlpha = 30;
    static constexpr float kHalfSize = 6.0f;

    // Opacity, size and texture (at textureWidth x textureHeight, which the creator sets first).
    void Init(CDirectX* device);
    void Draw(SceneContext* context) override;

    CTextureData* texture = nullptr;
    int alpha = 0;
    int textureWidth = 0, textureHeight = 0;
};
