#include "screen/black_overlays.h"

#include "app/directx.h"

namespace {

constexpr char kWhiteTexture[] = "texture/White.bmp";

// The white texture's pixel (1, 1), stretched by the sprite's scale: the texture cache already
// holds the file as a 1 x 1 picture, so the source rectangle stays within its one pixel.
std::unique_ptr<CSprite> MakeWhiteSprite(CDirectX* directX, float width, float height) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Create(directX ? directX->device : nullptr);
    sprite->scaleX = width;
    sprite->scaleY = height;
    return sprite;
}

void UseWhitePixel(CSprite* sprite, CDirectX* directX) {
    sprite->LoadTexture(directX, kWhiteTexture);
    sprite->srcX = 1;
    sprite->srcY = 1;
    sprite->srcWidth = 1;
    sprite->srcHeight = 1;
}

void SetColour(CSprite* sprite, int alpha, int red, int green, int blue) {
    sprite->alpha = alpha;
    sprite->red = red;
    sprite->green = green;
    sprite->blue = blue;
}

}  // namespace

CBlackBar::~CBlackBar() {
    if (sprite) sprite->Release();
}

void CBlackBar::Init(CDirectX* directX) {
    sprite = MakeWhiteSprite(directX, width, height);
    SetColour(sprite.get(), 255, red, green, blue);
    UseWhitePixel(sprite.get(), directX);
}

void CBlackBar::Draw(SceneContext*) {
    if (!sprite) return;
    sprite->posX = posX;
    sprite->posY = posY;
    sprite->Draw();
}

CBlackScreen::~CBlackScreen() {
    if (sprite) sprite->Release();
}

void CBlackScreen::Init(CDirectX* directX) {
    sprite = MakeWhiteSprite(directX, width, height);
    SetColour(sprite.get(), alpha, red, green, blue);
    sprite->posX = width * 0.5f;
    sprite->posY = height * 0.5f;
    UseWhitePixel(sprite.get(), directX);
}

void CBlackScreen::Draw(SceneContext*) {
    if (!sprite) return;
    SetColour(sprite.get(), alpha, red, green, blue);
    sprite->Draw();
}
