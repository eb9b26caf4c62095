// CScreenText: plain boxes and drawn text on the 640 x 480 screen, for what the game shows over a
// frame (the menus, the notices). Boxes are the white texel of texture/White.bmp stretched and
// tinted; text goes through the font atlas (resource/font.h). Made for one CDirectX and used
// while that device is in its scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render_types.h"

class CDirectX;
class CSprite;

class CScreenText {
public:
    explicit CScreenText(CDirectX* directX);
    ~CScreenText();
    CScreenText(const CScreenText&) = delete;
    CScreenText& operator=(const CScreenText&) = delete;

    void Box(float x, float y, float w, float h, D3DCOLOR color);
    // (x, y): the line's top-left; pixelHeight: the line's height.
    void Text(float x, float y, std::string_view utf8, D3DCOLOR color, float pixelHeight);
    float TextWidth(std::string_view utf8, float pixelHeight) const;
    float LineHeight(float pixelHeight) const;

private:
    CDirectX* directX_;
    std::unique_ptr<CSprite> white_;
};
