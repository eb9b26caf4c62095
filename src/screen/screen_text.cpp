/*
 * Draws flat boxes and text onto the screen for menus and messages. One sprite, made in the
 * constructor, serves every box, so Box sets its place, size and colour afresh on each call. Text
 * and its measurements go to the shared font, which the constructor loads.
 */
#include "screen/screen_text.h"

#include "draw/directx.h"
#include "resource/font.h"
#include "resource/sprite.h"

CScreenText::CScreenText(CDirectX* directX) : directX_(directX), white_(MakeScreenVeil(directX)) {
    CFont::Instance()->Load(directX);
}

CScreenText::~CScreenText() {
    if (white_) white_->Release();
}

void CScreenText::Box(float x, float y, float w, float h, D3DCOLOR color) {
    if (!white_ || w <= 0 || h <= 0) return;
    // The sprite is placed by its centre: x 10 with w 100 gives posX 60.
    white_->posX = x + w / 2;
    white_->posY = y + h / 2;
    white_->scaleX = w;
    white_->scaleY = h;
    white_->alpha = int(color >> 24);
    white_->red = int((color >> 16) & 0xFF);
    white_->green = int((color >> 8) & 0xFF);
    white_->blue = int(color & 0xFF);
    white_->Draw();
}

void CScreenText::Text(float x, float y, std::string_view utf8, D3DCOLOR color, float pixelHeight) {
    CFont::Instance()->Draw(directX_, x, y, utf8, color, pixelHeight);
}

float CScreenText::TextWidth(std::string_view utf8, float pixelHeight) const {
    return CFont::Instance()->Width(utf8, pixelHeight);
}

float CScreenText::LineHeight(float pixelHeight) const { return CFont::Instance()->LineHeight(pixelHeight); }
