#include "screen/black_overlays.h"

#include "draw/directx.h"
#include "resource/texture_manager.h"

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

// The screen is 640 x 480 and sprites blend by their alpha: a tint whose alpha (its low 8 bits,
// as the sprite's colour takes it) is 0 leaves every pixel as it was, and so does a bar wholly off
// the screen, as the letter-box bars are while they wait above and below it. Drawing them would
// only cost the rasteriser a full-screen blend or a clipped quad.
constexpr float kScreenWidth = 640.0f, kScreenHeight = 480.0f;

bool OffScreen(float centreX, float centreY, float width, float height) {
    return centreX + width * 0.5f <= 0.0f || centreX - width * 0.5f >= kScreenWidth ||
           centreY + height * 0.5f <= 0.0f || centreY - height * 0.5f >= kScreenHeight;
}

bool CoversScreen(float centreX, float centreY, float width, float height) {
    return centreX - width * 0.5f <= 0.0f && centreX + width * 0.5f >= kScreenWidth &&
           centreY - height * 0.5f <= 0.0f && centreY + height * 0.5f >= kScreenHeight;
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
    if (!sprite || OffScreen(posX, posY, sprite->scaleX, sprite->scaleY)) return;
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

bool CBlackScreen::HidesTheFrame() const {
    return sprite && (alpha & 0xFF) == 255 && sprite->texture && sprite->texture->texture != 0 &&
           sprite->texture->opaque && sprite->rotation == 0 &&
           CoversScreen(sprite->posX, sprite->posY, sprite->scaleX, sprite->scaleY);
}

void CBlackScreen::Draw(SceneContext*) {
    if (!sprite || (alpha & 0xFF) == 0) return;
    SetColour(sprite.get(), alpha, red, green, blue);
    sprite->Draw();
}
