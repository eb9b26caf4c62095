// CSprite: the record behind every 2D picture on the 640 x 480 screen (title background and
// letters, the prompt, the closing picture, the letter-box bars, the fades). Its owner fills
// the fields and calls Draw once a frame. The texture comes from the texture cache's sized
// loader, so set srcWidth and srcHeight before LoadTexture (0 takes the file's size).
//
// `sprite` is the device the record draws on, remembered by Create. Draw builds
// scaling x rotation about z x translation, so the centre of the source rectangle lands on
// (posX, posY) and scaling and rotation act about it.
#pragma once

#include <memory>
#include <string>

#include "platform/render_device.h"

class CDirectX;
struct CTextureData;

class CSprite {
public:
    // Remembers the device and sets the colour to opaque white.
    void Create(IRenderDevice* device);
    void LoadTexture(CDirectX* directX, std::string fileName);
    void Draw() const { Draw(sprite); }
    void Draw(IRenderDevice* device) const;
    void Release() { sprite = nullptr; }

    // What Draw hands the device.
    RECT SourceRect() const;
    D3DXVECTOR3 Center() const;
    D3DXMATRIX Transform() const;
    D3DCOLOR Color() const;

    IRenderDevice* sprite = nullptr;
    CTextureData* texture = nullptr;                      // the cache's entry, not owned
    int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;  // texture pixels
    float posX = 0, posY = 0;                             // screen pixels of the source rectangle's centre
    float rotation = 0;                                   // degrees about the screen's z axis
    float scaleX = 0, scaleY = 0;
    int alpha = 0, red = 0, green = 0, blue = 0;  // 0..255, multiply the texture
};

// The veil of the fades and the pause: texel (1, 1) of texture/White.bmp (clamped to its one
// pixel) stretched over the whole 640 x 480 screen, opaque white until its colour is set.
std::unique_ptr<CSprite> MakeScreenVeil(CDirectX* directX);
