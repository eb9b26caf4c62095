// The pictures of the title screen and the closing picture of the game. Each is an object of
// the object manager and draws itself through a CSprite:
//   CTitleBack      the full-screen background            (title scene, world list)
//   CCharaBase      one wobbling letter of the title word  (title scene, world list)
//   CPleaseClick    the pulsing "please click" prompt      (title scene, screen list)
//   CTobeContinued  the closing picture, fading in         (game-end event, screen list)
// Their creators own them until they hand them to the object manager, which deletes them.
#pragma once

#include <memory>
#include <string>

#include "object/object_base.h"
#include "resource/sprite.h"

class CDirectX;

class CTitleBack : public CObjectBase {
public:
    ~CTitleBack() override;
    void Init(CDirectX* directX);
    void Update() override;
    void Draw(SceneContext* context) override;

    CSprite sprite;
};

class CCharaBase : public CObjectBase {
public:
    ~CCharaBase() override;
    void Update() override;
    void Draw(SceneContext* context) override;
    virtual void Init(CDirectX* directX, std::string letterText);

    std::unique_ptr<CSprite> sprite;
    std::string letter;
    float posX = 0, posY = 0;  // centre of the letter's shadow; the letter sits 5 pixels up and left
    // The letter's tilt in degrees about the screen's z axis. It hides the base's 3D rotation,
    // which a picture on the screen has no use for.
    float rotation = 0;
    float scaleX = 0, scaleY = 0;
    int frameCounter = 0;
};

class CPleaseClick : public CEffectBase {
public:
    ~CPleaseClick() override;
    void Init(CDirectX* directX);
    void Update() override;
    void Draw(SceneContext* context) override;

    std::unique_ptr<CSprite> sprite;
    int alpha = 0, red = 0, green = 0, blue = 0;
    int direction = 0;
    int width = 256, height = 64;
    int maxAlpha = 180, minAlpha = 100, alphaStep = 2;
};

class CTobeContinued : public CObjectBase {
public:
    ~CTobeContinued() override;
    void Init(CDirectX* directX);
    // The fade-in happens in Draw, so it runs even when nobody updates the picture.
    void Draw(SceneContext* context) override;

    std::unique_ptr<CSprite> sprite;
    int width = 256, height = 32;
    int alpha = 0, red = 0, green = 0, blue = 0;
};
