// The overlays of the scripted scenes, drawn from the screen list after the world:
//   CBlackBar     a 640 x 40 opaque black letter-box bar (kinds 13 upper, 14 lower)
//   CBlackScreen  a full-screen tint for fades (kind 12), transparent black when made
// They have no behaviour of their own: the bar and fade events write posX/posY and alpha, and
// the overlays draw what those fields say.
//
// The event manager makes them (two bars per game start, a black screen per scenario load) and
// hands them to the object manager, which owns them; a room change spares them.
#pragma once

#include <memory>

#include "object/object_base.h"
#include "resource/sprite.h"

class CDirectX;

class CBlackBar : public CEffectBase {
public:
    ~CBlackBar() override;
    // Makes the sprite: width x height, opaque in the colour fields' colour, from the white texture.
    void Init(CDirectX* directX);
    // Draws the bar centred on (posX, posY). The colour was fixed by Init.
    void Draw(SceneContext* context) override;

    std::unique_ptr<CSprite> sprite;
    float width = 640.0f;
    float height = 40.0f;
    int alpha = 0, red = 0, green = 0, blue = 0;  // read by Init only
    float posX = 0, posY = 0;
};

class CBlackScreen : public CEffectBase {
public:
    ~CBlackScreen() override;
    // Makes the sprite: width x height, centred on the screen, from the white texture.
    void Init(CDirectX* directX);
    // Draws the tint in the colour fields' current colour.
    void Draw(SceneContext* context) override;
    // Fully opaque over the whole screen: the end of a fade to black.
    bool HidesTheFrame() const override;

    std::unique_ptr<CSprite> sprite;
    float width = 640.0f;
    float height = 480.0f;
    int alpha = 0, red = 0, green = 0, blue = 0;
};
