/*
 * Puts the title screen's pictures and the closing picture on the screen through sprites. Init
 * makes the sprite and loads its texture, Update moves the animation on, and Draw copies the
 * object's current values into the sprite before drawing it. Three of the classes hold the sprite
 * by pointer, which stays null until Init, so their Draw does nothing before then. The letters
 * take their tilt from the game's shared random numbers.
 */
#include "screen/title_objects.h"

#include "draw/directx.h"
#include "draw/scene_context.h"
#include "platform/random.h"

namespace {

constexpr char kLetterTexturePrefix[] = "texture/Tittle/Chara/Chara_";
constexpr int kLetterSide = 128;
constexpr int kWobbleFrames = 10;
constexpr float kShadowOffset = 5.0f;

IRenderDevice* DeviceOf(CDirectX* directX) { return directX ? directX->device : nullptr; }

std::unique_ptr<CSprite> MakeSprite(CDirectX* directX) {
    auto sprite = std::make_unique<CSprite>();
    sprite->Create(DeviceOf(directX));
    return sprite;
}

void SetColour(CSprite* sprite, int alpha, int red, int green, int blue) {
    sprite->alpha = alpha;
    sprite->red = red;
    sprite->green = green;
    sprite->blue = blue;
}

void SetSource(CSprite* sprite, int width, int height) {
    sprite->srcX = 0;
    sprite->srcY = 0;
    sprite->srcWidth = width;
    sprite->srcHeight = height;
}

}  // namespace

// --- CTitleBack ---------------------------------------------------------------------------------

CTitleBack::~CTitleBack() { sprite.Release(); }

void CTitleBack::Init(CDirectX* directX) {
    sprite.Create(DeviceOf(directX));
    // Set before the load, so the background is not loaded at the picture's own size as the prompt
    // is.
    SetSource(&sprite, kScreenWidth, kScreenHeight);
    sprite.LoadTexture(directX, "texture/Tittle/TittleBack.png");
}

void CTitleBack::Update() {
    // Init gives no position, so the first Update has to come before the first Draw for the
    // picture to be centred.
    sprite.posX = kScreenWidth * 0.5f;
    sprite.posY = kScreenHeight * 0.5f;
    sprite.rotation = 0;
    sprite.scaleX = 1.0f;
    sprite.scaleY = 1.0f;
}

void CTitleBack::Draw(SceneContext*) { sprite.Draw(); }

// --- CCharaBase ---------------------------------------------------------------------------------

CCharaBase::~CCharaBase() {
    if (sprite) sprite->Release();
}

void CCharaBase::Init(CDirectX* directX, std::string letterText) {
    sprite = MakeSprite(directX);
    SetSource(sprite.get(), kLetterSide, kLetterSide);
    letter = std::move(letterText);
    // Built from the member because letterText has just been moved from; the letter "A" gives
    // texture/Tittle/Chara/Chara_A.png.
    sprite->LoadTexture(directX, kLetterTexturePrefix + letter + ".png");
    scaleX = 1.0f;
    scaleY = 1.0f;
}

void CCharaBase::Update() {
    // Nine calls out of ten stop here without taking a random number; the tenth picks a new tilt,
    // which holds until the next pick.
    if (++frameCounter < kWobbleFrames) return;
    frameCounter = 0;
    // Two draws in this order, sign first: a recorded run replays only if every letter takes
    // its numbers from the shared generator exactly the same way.
    int sign = (GameRand() % 2 == 1) ? 1 : -1;
    int size = GameRand() % 10;
    // The tilt is a whole number from -9 to 9: a size of 7 with sign -1 gives -7, and a size of 0
    // stands upright whatever the sign.
    rotation = static_cast<float>(size * sign);
}

void CCharaBase::Draw(SceneContext*) {
    if (!sprite) return;
    sprite->rotation = rotation;
    sprite->scaleX = scaleX;
    sprite->scaleY = scaleY;

    // One sprite is drawn twice. The half-transparent black shadow goes first so that the opaque
    // brown letter covers it.
    sprite->posX = posX;
    sprite->posY = posY;
    SetColour(sprite.get(), 100, 0, 0, 0);
    sprite->Draw();

    sprite->posX = posX - kShadowOffset;
    sprite->posY = posY - kShadowOffset;
    SetColour(sprite.get(), 255, 79, 57, 47);
    sprite->Draw();
}

// --- CPleaseClick -------------------------------------------------------------------------------

CPleaseClick::~CPleaseClick() {
    if (sprite) sprite->Release();
}

void CPleaseClick::Init(CDirectX* directX) {
    sprite = MakeSprite(directX);
    sprite->scaleX = 1.0f;
    sprite->scaleY = 1.0f;
    red = green = blue = 255;
    SetColour(sprite.get(), minAlpha, red, green, blue);
    sprite->posX = 320.0f;
    sprite->posY = 400.0f;
    // The source size is still 0 here, so the picture is loaded at its own size.
    sprite->LoadTexture(directX, "texture/Tittle/PleaseClick.png");
    SetSource(sprite.get(), width, height);
    direction = 1;
}

void CPleaseClick::Update() {
    // The member alpha starts at 0, so the first Update lands below minAlpha and is lifted to 100.
    // From there it climbs by 2 to 180 in 40 updates and falls back in another 40. Clamping at
    // each end keeps alpha in range even if the step does not divide the span evenly.
    int next = alpha + alphaStep * direction;
    if (next >= maxAlpha) {
        alpha = maxAlpha;
        direction = -1;
    } else if (next <= minAlpha) {
        alpha = minAlpha;
        direction = 1;
    } else {
        alpha = next;
    }
}

void CPleaseClick::Draw(SceneContext*) {
    if (!sprite) return;
    SetColour(sprite.get(), alpha, red, green, blue);
    sprite->Draw();
}

// --- CTobeContinued -----------------------------------------------------------------------------

CTobeContinued::~CTobeContinued() {
    if (sprite) sprite->Release();
}

void CTobeContinued::Init(CDirectX* directX) {
    sprite = MakeSprite(directX);
    sprite->scaleX = 1.0f;
    sprite->scaleY = 1.0f;
    SetColour(sprite.get(), alpha, red, green, blue);
    sprite->posX = 450.0f;
    sprite->posY = 420.0f;
    // Loaded at the picture's own size: the source size is set only afterwards.
    sprite->LoadTexture(directX, "texture/Tittle/C_ToBeContinued.png");
    SetSource(sprite.get(), width, height);
}

void CTobeContinued::Draw(SceneContext*) {
    if (!sprite) return;
    // Goes up by 20 with each draw: the twelfth shows 240, and the thirteenth reaches 260 and is
    // held at 255, where it stays.
    alpha += 20;
    if (alpha > 254) alpha = 255;
    SetColour(sprite.get(), alpha, red, green, blue);
    sprite->Draw();
}
