#include "app/pause.h"

#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "menu/screen_painter.h"
#include "platform/input.h"
#include "platform/input_sdl.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resource/sprite.h"
#include "screen/held_picture.h"
#include "screen/notices.h"
#include "screen/screen_text.h"

namespace {
constexpr int kPauseKey = 0x50;  // P
constexpr int kVeilAlpha = 150;

}  // namespace

CPauseScreen::CPauseScreen() = default;
CPauseScreen::~CPauseScreen() = default;

void CPauseScreen::SetMenus(MenuHost host) {
    liveInput_ = host.liveInput;
    host.resume = [this] { leave_ = true; };
    host.toTitle = [this] {
        leave_ = true;
        toTitle_ = true;
    };
    host.quit = [this] { quit_ = true; };
    host.captureKey = [this](Action) {
        if (liveInput_) liveInput_->CaptureNextKey(true);
        else menus_->awaiting.reset();  // an input file plays: no key can be caught
    };
    host.languageChanged = [this] { menus_->Rebuild(); };
    menus_ = std::make_unique<CGameMenus>(std::move(host), &menu_);
    menu_.onClose = [this] { leave_ = true; };
}

bool CPauseScreen::Update(IInput* input, CDirectX* directX) {
    bool focused = input->Focused();
    bool lostFocus = lastFocused_ && !focused;
    bool gotFocus = !lastFocused_ && focused;
    lastFocused_ = focused;
    bool toggle = (input->GetKeyState(kPauseKey) & 1) | (input->GetKeyState(VK_GAMEPAD_MENU) & 1);
    if (!paused_) {
        if (lostFocus || (toggle && focused)) Enter(input, directX, lostFocus);
    } else if (gotFocus) {
        if (!menus_ || (byFocus_ && !menuWorked_)) Leave(input);
    } else if (focused && menus_) {
        if (menus_->awaiting) {
            TakeCapturedKey();
        } else if (toggle) {
            Leave(input);
        } else {
            const MenuInput in = reader_.Read(input);
            if (menu_.Handle(in)) {
                menuWorked_ = true;
                redraw_ = true;
            }
            // The click or A that plays on does nothing in the game: no fan, no jump.
            if (leave_) {
                if (in.click) input->IgnoreUntilReleased(VK_LBUTTON);
                if (in.accept) {
                    input->IgnoreUntilReleased(VK_GAMEPAD_A);
                    input->IgnoreUntilReleased(VK_SPACE);
                }
            }
        }
        if (leave_) Leave(input);
    } else if (focused) {
        bool click = input->GetKeyState(VK_LBUTTON) & 1;
        bool a = input->GetKeyState(VK_GAMEPAD_A) & 1;
        if (toggle || click || a) Leave(input);
        if (click) input->IgnoreUntilReleased(VK_LBUTTON);
        if (a) {
            input->IgnoreUntilReleased(VK_GAMEPAD_A);
            input->IgnoreUntilReleased(VK_SPACE);
        }
    }
    if (paused_) Hold(directX);
    return paused_;
}

void CPauseScreen::TakeCapturedKey() {
    if (!liveInput_) {
        menus_->awaiting.reset();
        return;
    }
    if (std::optional<PhysicalKey> key = liveInput_->CapturedKey()) {
        liveInput_->CaptureNextKey(false);
        menus_->Bind(*menus_->awaiting, *key);
        redraw_ = true;
        menuWorked_ = true;
    }
}

void CPauseScreen::Enter(IInput* input, CDirectX* directX, bool byFocus) {
    paused_ = true;
    byFocus_ = byFocus;
    menuWorked_ = false;
    leave_ = false;
    CSoundManager::Instance()->PauseAll(true);
    input->ReleaseMouse(true);
    // A click or A already waiting must not end the pause it began in.
    input->GetKeyState(VK_LBUTTON);
    input->GetKeyState(VK_GAMEPAD_A);
    lastFrameTime_ = pausedAt_ = timeGetTime();
    // Pointing at the menu must not turn the camera once play goes on: the pointer goes back.
    input->GetCursorPos(&cursorX_, &cursorY_);
    if (menus_) {
        menu_.Open(menus_->PausePage(inGame_));
        reader_.Begin(input);
    }
    if (!directX || !directX->device) return;

    IRenderDevice* device = directX->device;
    veil_ = MakeScreenVeil(directX);
    veil_->alpha = kVeilAlpha;
    veil_->red = veil_->green = veil_->blue = 0;
    if (menus_) {
        held_ = std::make_unique<CHeldPicture>();
        held_->Take(device);
        if (!text_) text_ = std::make_unique<CScreenText>(directX);
        DrawMenu(directX);
        redraw_ = true;
        return;
    }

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

void CPauseScreen::DrawMenu(CDirectX* directX) {
    IRenderDevice* device = directX->device;
    device->BeginScene();
    if (held_) held_->Draw();
    if (veil_) veil_->Draw();
    CScreenMenuPainter painter(text_.get());
    menu_.Draw(&painter);
    directX->DrawOverlay();
    device->EndScene();
}

void CPauseScreen::Leave(IInput* input) {
    paused_ = false;
    leave_ = false;
    if (liveInput_ && menus_ && menus_->awaiting) liveInput_->CaptureNextKey(false);
    if (menus_) menus_->awaiting.reset();
    menu_.Close();
    if (menus_) input->SetCursorPos(cursorX_, cursorY_);
    LeaveOutTime(timeGetTime() - pausedAt_);
    CSoundManager::Instance()->PauseAll(false);
    input->ReleaseMouse(false);
    if (veil_) veil_->Release();
    if (word_) word_->Release();
    veil_.reset();
    word_.reset();
    held_.reset();
}

void CPauseScreen::Hold(CDirectX* directX) {
    // In a window the held picture stays on screen by itself: it is shown again only when the
    // window lost it (uncovered, resized, full screen or back) or something new is drawn over it.
    // Without a window the device is shown every pass, as every frame is.
    IWindow* window = Platform().window;
    bool show = (window ? window->TakeRedraw() : true) || redraw_;
    // The notices fade while they stand: the menu is drawn again until the last is gone.
    if (menus_ && !CNotices::Instance().Shown().empty()) show = true;
    redraw_ = false;
    if (show && directX && directX->device) {
        if (menus_ && menu_.IsOpen()) DrawMenu(directX);
        if (!directX->device->Present()) directX->device->Reset();
    }
    PaceFrame(&lastFrameTime_);
}

void CPauseScreen::ReleaseDeviceObjects() {
    held_.reset();
    text_.reset();
    if (veil_) veil_->Release();
    if (word_) word_->Release();
}
