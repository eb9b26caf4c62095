// The menu's boxes and text drawn on the screen, through CScreenText.
#pragma once

#include <string>

#include "menu/menu.h"
#include "screen/screen_text.h"

// Forwards each IMenuPainter call straight to one CScreenText, with positions, sizes and colours
// unconverted, and keeps no drawing state of its own.
class CScreenMenuPainter : public IMenuPainter {
public:
    explicit CScreenMenuPainter(CScreenText* text) : text_(text) {}
    void Box(const MenuRect& r, D3DCOLOR color) override { text_->Box(r.x, r.y, r.w, r.h, color); }
    void Text(float x, float y, const std::string& utf8, D3DCOLOR color, float pixelHeight) override {
        text_->Text(x, y, utf8, color, pixelHeight);
    }
    float TextWidth(const std::string& utf8, float pixelHeight) override { return text_->TextWidth(utf8, pixelHeight); }

private:
    // Borrowed: the painter doesn't delete it and uses it without a null check, so it must outlive
    // the painter's last call.
    CScreenText* text_;
};
