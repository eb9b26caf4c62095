#include "app/pause.h"

#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resource/sprite.h"

namespace {
constexpr int kPauseKey = 0x50;  // P
constexpr int kVeilAlpha = 150;
}  // namespace

CPauseScreen::CPauseScreen() = default;
CPauseScreen::~CPauseScreen() = default;

bool CPauseScreen::Update(IInput* input, CDirectX* directX) {
    bool focused = input->Focused();
    bool lostFocus = lastFocused_ && !focused;
    bool gotFocus = !lastFocused_ && focused;
    lastFocused_ = focused;
    bool toggle = (input->GetKeyState(kPauseKey) & 1) | (input->GetKeyState(VK_GAMEPAD_MENU) & 1);
    if (!paused_) {
        if (lostFocus || (toggle && focused)) Enter(input, directX);
    } else if (gotFocus) {
        Leave(input);
    } else if (focused) {
        bool click = input->GetKeyState(VK_LBUTTON) & 1;
        bool a = input->GetKeyState(VK_GAMEPAD_A) & 1;
        if (toggle || click || a) Leave(input);
        // The click or A that plays on does nothing in the game: no fan, no jump.
        if (click) input->IgnoreUntilReleased(VK_LBUTTON);
        if (a) {
            input->IgnoreUntilReleased(VK_GAMEPAD_A);
            input->IgnoreUntilReleased(VK_SPACE);
        }
    }
    if (paused_) Hold(directX);
    return paused_;
}

void CPauseScreen::Enter(IInput* input, CDirectX* directX) {
    paused_ = true;
    CSoundManager::Instance()->PauseAll(true);
    input->ReleaseMouse(true);
    // A click or A already waiting must not end the pause it began in.
    input->GetKeyState(VK_LBUTTON);
    input->GetKeyState(VK_GAMEPAD_A);
    lastFrameTime_ = pausedAt_ = timeGetTime();
    if (!directX || !directX->device) return;

    IRenderDevice* device = directX->device;
    veil_ = MakeScreenVeil(directX);
    veil_->alpha = kVeilAlpha;
    veil_->red = veil_->green = veil_->blue = 0;

    word_ = std::make_unique<CSprite>();
    word_->Create(device);
    word_->posX = 320.0f;
    word_->posY = 240.0f;
    word_->srcWidth = 512;
    word_->srcHeight = 128;
    word_->LoadTexture(directX, "texture/Screen/Paused.png");
    word_->scaleX = word_->scaleY = 1.0f;

    // The last picture is still in the frame: the veil and the word go over it once.
    device->BeginScene();
    veil_->Draw();
    word_->Draw();
    device->EndScene();
    redraw_ = true;  // and are shown on this pass
}

void CPauseScreen::Leave(IInput* input) {
    paused_ = false;
    LeaveOutTime(timeGetTime() - pausedAt_);
    CSoundManager::Instance()->PauseAll(false);
    input->ReleaseMouse(false);
    if (veil_) veil_->Release();
    if (word_) word_->Release();
    veil_.reset();
    word_.reset();
}

void CPauseScreen::Hold(CDirectX* directX) {
    // In a window the held picture stays on screen by itself: it is shown again only when the
    // window lost it (uncovered, resized, full screen or back) or something new is drawn over it.
    // Without a window the device is shown every pass, as every frame is.
    IWindow* window = Platform().window;
    bool show = (window ? window->TakeRedraw() : true) || redraw_;
    redraw_ = false;
    if (show && directX && directX->device && !directX->device->Present()) directX->device->Reset();
    PaceFrame(&lastFrameTime_);
}
