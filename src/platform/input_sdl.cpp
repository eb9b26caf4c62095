/*
 * Turns SDL events into the key, cursor and gamepad state that the game polls. HandleEvent is the
 * way in: keys and buttons pass through KeyEvent or ButtonEvent, which choose the codes, then
 * PhysicalChange, which counts holders through Press and Release until GetKeyState reads the
 * result. Mouse motion moves one cursor in frame pixels, by relative steps while the mouse is
 * taken and by window position otherwise. Hiding, pausing, focus and minimising all meet in
 * UpdateMouse, which decides whether the mouse is taken. Losing focus, minimising and new bindings
 * clear everything held.
 */
#include "platform/input_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/render_device.h"
#include "platform/render_gl.h"

namespace {

// Windows codes for the keys that have one; letters and digits are computed.
struct KeyName {
    SDL_Keycode sdl;
    int vk;
};
// Several SDL keys may share one code: Return and keypad Enter both give 0x0D, and the holder
// counts keep that code down until both are up.
const KeyName kKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},      {SDLK_RETURN, 0x0D},   {SDLK_KP_ENTER, 0x0D},
    {SDLK_PAUSE, 0x13},     {SDLK_CAPSLOCK, 0x14}, {SDLK_ESCAPE, 0x1B},   {SDLK_SPACE, 0x20},
    {SDLK_PAGEUP, 0x21},    {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},      {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},
    {SDLK_INSERT, 0x2D},    {SDLK_DELETE, 0x2E},   {SDLK_KP_0, 0x60},     {SDLK_KP_1, 0x61},
    {SDLK_KP_2, 0x62},      {SDLK_KP_3, 0x63},     {SDLK_KP_4, 0x64},     {SDLK_KP_5, 0x65},
    {SDLK_KP_6, 0x66},      {SDLK_KP_7, 0x67},     {SDLK_KP_8, 0x68},     {SDLK_KP_9, 0x69},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F}, {SDLK_F1, 0x70},       {SDLK_F2, 0x71},       {SDLK_F3, 0x72},
    {SDLK_F4, 0x73},        {SDLK_F5, 0x74},       {SDLK_F6, 0x75},       {SDLK_F7, 0x76},
    {SDLK_F8, 0x77},        {SDLK_F9, 0x78},       {SDLK_F10, 0x79},      {SDLK_F11, 0x7A},
    {SDLK_F12, 0x7B},       {SDLK_LSHIFT, 0xA0},   {SDLK_RSHIFT, 0xA1},   {SDLK_LCTRL, 0xA2},
    {SDLK_RCTRL, 0xA3},     {SDLK_LALT, 0xA4},     {SDLK_RALT, 0xA5},
};

// Windows also reports the left and right modifier keys under one shared code.
struct SidedKey {
    int left, right, either;
};
const SidedKey kSidedKeys[] = {{0xA0, 0xA1, VK_SHIFT}, {0xA2, 0xA3, 0x11}, {0xA4, 0xA5, 0x12}};

// The two numberings differ: SDL's middle button is 2 and its right button 3, while the codes here
// are 0x04 and 0x02. A button without a code gives 0, which the callers take as none.
int ButtonKey(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return VK_LBUTTON;
        case SDL_BUTTON_RIGHT: return 0x02;
        case SDL_BUTTON_MIDDLE: return 0x04;
        case SDL_BUTTON_X1: return 0x05;
        case SDL_BUTTON_X2: return 0x06;
        default: return 0;
    }
}

constexpr int kCursorLimit = 1 << 20;  // our cursor has no screen edge; keep it far from overflow

}  // namespace

int CInputSDL::VirtualKey(int32_t sdlKey) {
    // SDL's codes for letters are the lower-case ASCII values, so the offset from SDLK_a lands on
    // the upper-case code: SDLK_w is 22 past SDLK_a and gives 'A' + 22 = 0x57.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return 'A' + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return '0' + (sdlKey - SDLK_0);
    for (const KeyName& key : kKeys) {
        if (key.sdl == sdlKey) return key.vk;
    }
    return 0;
}

// Nothing depends on the frame number here, since the state changes as events arrive.
void CInputSDL::BeginFrame(uint64_t) {}

// The top bit tells that the code is down now, the low bit that it went down since the last query.
// A tap that began and ended between two queries reads 0x0001 once and then 0; a key kept down
// reads 0x8001 and then 0x8000. Asking uses up the low bit, so two callers polling the same code
// in one frame do not both see the press.
int16_t CInputSDL::GetKeyState(int vk) {
    if (vk <= 0 || vk >= int(held_.size())) return 0;
    int16_t state = held_[vk] ? int16_t(0x8000) : int16_t(0);
    if (pressed_[vk]) state |= 0x0001;
    pressed_[vk] = false;
    return state;
}

void CInputSDL::GetCursorPos(int* x, int* y) {
    *x = cursorX_;
    *y = cursorY_;
}

void CInputSDL::SetCursorPos(int x, int y) {
    cursorX_ = std::clamp(x, -kCursorLimit, kCursorLimit);
    cursorY_ = std::clamp(y, -kCursorLimit, kCursorLimit);
    // In relative mode there is no visible pointer to move, and without the focus a warp would
    // pull the pointer away from another window. With a scale of 2 and no offsets, frame position
    // (320, 240) warps to (640, 480) in the window.
    if (relative_ || !window_ || !focused_) return;
    // The visible pointer follows; the motion event the warp causes lands on the same spot.
    Letterbox box = FitFrame(windowWidth_, windowHeight_);
    SDL_WarpMouseInWindow(window_, int(box.offsetX + cursorX_ * box.scale), int(box.offsetY + cursorY_ * box.scale));
}

void CInputSDL::ShowCursor(bool show) {
    hidden_ = !show;
    UpdateMouse();
}

void CInputSDL::ReleaseMouse(bool release) {
    released_ = release;
    UpdateMouse();
}

// Must run after any change to hidden_, released_, focused_ or minimised_. The pointer's
// visibility follows only the game's wish and the pause, while taking the mouse also needs a
// focused window that is not minimised.
void CInputSDL::UpdateMouse() {
    bool take = hidden_ && !released_ && focused_ && !minimised_;
    if (window_) SDL_ShowCursor(hidden_ && !released_ ? SDL_DISABLE : SDL_ENABLE);
    TakeMouse(take);
}

void CInputSDL::EnablePads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "SilverMoth: no gamepads (%s); the keyboard and the mouse still play\n", SDL_GetError());
}

// The lower bound keeps the factor positive, so the mouse can neither stop dead nor run backwards.
void CInputSDL::SetMouseSensitivity(float factor) { sensitivity_ = std::clamp(factor, 0.1f, 10.0f); }

// Does nothing while a pad is already in use, so a second one waits until ClosePad looks for a
// successor.
void CInputSDL::OpenPad(int deviceIndex) {
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    controller_ = pad;
    // SDL names a device by index when it is added but by instance id in its removal, button and
    // axis events, so the id is kept to match those.
    padInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    pad_ = GamepadState();
    pad_.connected = true;
}

// Removing a pad other than the one in use changes nothing. Resetting pad_ before the search lets
// go of held buttons and sticks even if no other pad is found.
void CInputSDL::ClosePad(int instanceId) {
    if (!controller_ || instanceId != padInstance_) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    controller_ = nullptr;
    padInstance_ = -1;
    pad_ = GamepadState();
    // Another pad still plugged in takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OpenPad(i);
}

void CInputSDL::AttachWindow(SDL_Window* window) {
    window_ = window;
    // Reads the size at once, because a size event may not come until the window is next resized
    // and the letterbox needs it before then.
    if (window_) SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
}

void CInputSDL::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

void CInputSDL::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats are dropped because a key still held could otherwise be caught by
            // CaptureNextKey, or be pressed again after ReleaseAllKeys let it go.
            if (!event.key.repeat) KeyEvent(event.key.keysym.scancode, event.key.keysym.sym, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The cursor moves before the button changes, so a click counts at the place where it
            // happened.
            if (!relative_) MoveAbsolute(event.button.x, event.button.y);
            ButtonEvent(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (relative_) MoveRelative(event.motion.xrel, event.motion.yrel);
            else MoveAbsolute(event.motion.x, event.motion.y);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(event.window.data1, event.window.data2);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusChange(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FocusChange(true);
            // Minimising is tracked apart from the focus, so it lets go of keys and mouse even
            // when focus changes are ignored.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                minimised_ = true;
                ReleaseAllKeys();
                UpdateMouse();
            }
            if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                minimised_ = false;
                UpdateMouse();
            }
            break;
        case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (event.cbutton.which != padInstance_) break;
            int b = -1;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: b = GamepadState::A; break;
                case SDL_CONTROLLER_BUTTON_B: b = GamepadState::B; break;
                case SDL_CONTROLLER_BUTTON_X: b = GamepadState::X; break;
                case SDL_CONTROLLER_BUTTON_Y: b = GamepadState::Y; break;
                case SDL_CONTROLLER_BUTTON_BACK: b = GamepadState::Back; break;
                case SDL_CONTROLLER_BUTTON_START: b = GamepadState::Start; break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: b = GamepadState::LeftShoulder; break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: b = GamepadState::RightShoulder; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: b = GamepadState::DpadUp; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = GamepadState::DpadDown; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = GamepadState::DpadLeft; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = GamepadState::DpadRight; break;
                default: break;
            }
            // Buttons outside the list keep b at -1 and are dropped.
            if (b >= 0) pad_.buttons[b] = event.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (event.caxis.which != padInstance_) break;
            int a = -1;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: a = GamepadState::LeftX; break;
                case SDL_CONTROLLER_AXIS_LEFTY: a = GamepadState::LeftY; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: a = GamepadState::RightX; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: a = GamepadState::RightY; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: a = GamepadState::LeftTrigger; break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: a = GamepadState::RightTrigger; break;
                default: break;
            }
            // The raw SDL value is stored with no dead zone applied.
            if (a >= 0) pad_.axes[a] = event.caxis.value;
            break;
        }
        default: break;
    }
}

// Builds two lookups: from scancode or button to action code, and the set of codes that printed
// keys may no longer drive. If two bindings name the same physical key, the later one wins; one
// action code may have several keys.
void CInputSDL::SetBindings(const std::vector<KeyBinding>& bindings) {
    // Drives keep the codes they pressed, so they are emptied before the tables change. The later
    // key-up of a key still held then finds its drive already up and is ignored.
    ReleaseAllKeys();
    keyAction_.fill(0);
    buttonAction_.fill(0);
    actionCode_.fill(false);
    for (const KeyBinding& b : bindings) {
        if (b.vk <= 0 || b.vk >= int(actionCode_.size())) continue;
        // Marked even when the binding names no usable key, so an action left unbound is not
        // driven by the key with its letter.
        actionCode_[size_t(b.vk)] = true;
        if (b.key.kind == PhysicalKey::Kind::Key && b.key.code > 0 && b.key.code < Scancode::kCount)
            keyAction_[size_t(b.key.code)] = b.vk;
        if (b.key.kind == PhysicalKey::Kind::Mouse && b.key.code > 0 && b.key.code < int(buttonAction_.size()))
            buttonAction_[size_t(b.key.code)] = b.vk;
    }
    // One side's modifier bound: the other side, bound to nothing, does the same.
    const std::array<int, 2> kSides[] = {{Scancode::LeftShift, Scancode::RightShift},
                                         {Scancode::LeftCtrl, Scancode::RightCtrl},
                                         {Scancode::LeftAlt, Scancode::RightAlt}};
    // With left Shift bound to an action and right Shift free, both entries end up with the same
    // code. If both are bound, or neither, they stay as they are.
    for (const auto& [left, right] : kSides) {
        if (keyAction_[size_t(left)] && !keyAction_[size_t(right)]) keyAction_[size_t(right)] = keyAction_[size_t(left)];
        else if (keyAction_[size_t(right)] && !keyAction_[size_t(left)]) keyAction_[size_t(left)] = keyAction_[size_t(right)];
    }
}

void CInputSDL::CaptureNextKey(bool on) {
    // Clearing the last catch keeps a key from an earlier wait from answering this one. Catching a
    // key switches capturing_ off by itself.
    capturing_ = on;
    captured_.reset();
}

std::optional<PhysicalKey> CInputSDL::CapturedKey() {
    std::optional<PhysicalKey> key = captured_;
    captured_.reset();
    return key;
}

void CInputSDL::KeyEvent(int scancode, int32_t sdlKey, bool down) {
    if (scancode < 0 || scancode >= Scancode::kCount) return;
    // The caught press returns before its drive is marked down, so the matching key-up is ignored
    // too. A key of scancode 0 is not caught, since SetBindings accepts only codes above 0.
    if (down && capturing_ && scancode != 0) {
        capturing_ = false;
        captured_ = PhysicalKey::Key(scancode);
        return;
    }
    // Up to three codes go down together: the bound action, the printed key and the shared
    // modifier. A free left Shift gives {0, 0xA0, VK_SHIFT}; a key printed W and bound to 0x57
    // gives {0x57, 0, 0}, because 0x57 is then an action code and its printed use is struck out.
    std::array<int, 3> vks{keyAction_[size_t(scancode)], 0, 0};
    // The printed key's own code, unless that code belongs to an action (then only its binding
    // drives it); a side's modifier also drives the code both sides share.
    int printed = VirtualKey(sdlKey);
    if (printed > 0 && printed < int(actionCode_.size()) && actionCode_[size_t(printed)]) printed = 0;
    if (printed != vks[0]) vks[1] = printed;
    for (const SidedKey& sided : kSidedKeys) {
        if (printed && (printed == sided.left || printed == sided.right) && !actionCode_[size_t(sided.either)] &&
            sided.either != vks[0])
            vks[2] = sided.either;
    }
    // A key with no place SDL knows is told apart by its printed code.
    PhysicalChange(scancode ? &keyDrives_[size_t(scancode)] : &unplacedDrives_[sdlKey], vks, down);
}

void CInputSDL::ButtonEvent(uint8_t sdlButton, bool down) {
    if (sdlButton >= buttonDrives_.size()) return;
    if (down && capturing_) {
        capturing_ = false;
        captured_ = PhysicalKey::Mouse(sdlButton);
        return;
    }
    const int bound = buttonAction_[sdlButton];
    int own = ButtonKey(sdlButton);
    // The left button bound to nothing is still the pointer's click where there is a pointer (the
    // title, the pause menu); in play, with the pointer hidden, it leaves the fan to its own key.
    const bool pointerShown = !hidden_ || released_;
    // The button's own code is dropped when it belongs to an action, except for an unbound left
    // button while the pointer is shown. With VK_LBUTTON as an action code bound elsewhere, a left
    // click in a menu still reads VK_LBUTTON, but in play it drives nothing.
    if (own && actionCode_[size_t(own)] && (sdlButton != SDL_BUTTON_LEFT || bound || !pointerShown)) own = 0;
    PhysicalChange(&buttonDrives_[sdlButton], {bound, own == bound ? 0 : own, 0}, down);
}

// The drive remembers the codes pressed on the way down so that the way up releases exactly those,
// keeping each Press paired with one Release.
void CInputSDL::PhysicalChange(Drive* drive, const std::array<int, 3>& vks, bool down) {
    if (down == drive->down) return;  // a key let go elsewhere, or pressed while we had no focus
    drive->down = down;
    if (down) {
        for (size_t i = 0; i < vks.size(); ++i) {
            // Codes outside 1 to 255 become 0, so they fit the byte and index the 256-entry
            // tables.
            drive->vks[i] = uint8_t(vks[i] > 0 && vks[i] < int(held_.size()) ? vks[i] : 0);
            if (drive->vks[i]) Press(drive->vks[i]);
        }
        return;
    }
    // Let go what it drove when it went down, whatever the layout or the bindings say now.
    for (uint8_t& vk : drive->vks) {
        if (vk) Release(vk);
        vk = 0;
    }
}

void CInputSDL::Press(int vk) {
    // Counts physical keys rather than events: with both Shift keys down VK_SHIFT has two holders,
    // and letting one go leaves it held.
    ++holders_[size_t(vk)];
    held_[size_t(vk)] = true;
    pressed_[size_t(vk)] = true;
}

void CInputSDL::Release(int vk) {
    // The count is unsigned, so going below 0 would wrap to 255 and leave the code stuck down.
    if (holders_[size_t(vk)] > 0) --holders_[size_t(vk)];
    held_[size_t(vk)] = holders_[size_t(vk)] > 0;
}

void CInputSDL::MoveAbsolute(int windowX, int windowY) {
    Letterbox box = FitFrame(windowWidth_, windowHeight_);
    // Floor, not truncation, keeps points left of or above the picture negative: with an offset of
    // 160 and a scale of 2, window x 159 gives -0.5 and so -1, not column 0.
    cursorX_ = int(std::floor((windowX - box.offsetX) / box.scale));
    cursorY_ = int(std::floor((windowY - box.offsetY) / box.scale));
}

void CInputSDL::MoveRelative(int dx, int dy) {
    // Fractions carry over so slow motion is not lost: at sensitivity 0.5 two steps of 1 move the
    // cursor by 0 and then by 1. The cast cuts toward zero, so motion left and right behaves
    // alike: -1.5 moves by -1 and keeps -0.5.
    restX_ += float(dx) * sensitivity_;
    restY_ += float(dy) * sensitivity_;
    int wholeX = int(restX_), wholeY = int(restY_);
    restX_ -= float(wholeX);
    restY_ -= float(wholeY);
    cursorX_ = std::clamp(cursorX_ + wholeX, -kCursorLimit, kCursorLimit);
    cursorY_ = std::clamp(cursorY_ + wholeY, -kCursorLimit, kCursorLimit);
}

void CInputSDL::TakeMouse(bool take) {
    if (!window_) {
        relative_ = false;
        return;
    }
    if (take == relative_) return;
    if (take) {
        // SDL returns 0 on success. On failure relative_ stays false, so motion events are read as
        // absolute positions and the next UpdateMouse tries again.
        relative_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
        return;
    }
    SDL_SetRelativeMouseMode(SDL_FALSE);
    relative_ = false;
}

void CInputSDL::FocusChange(bool focused) {
    if (!followsFocus_) return;
    focused_ = focused;
    if (!focused) ReleaseAllKeys();
    UpdateMouse();
}

// Held flags, holder counts and drives are cleared together, since they must agree: a drive left
// down would swallow the next press of its key. The pressed_ latches stay, so a tap made just
// before still answers one query.
void CInputSDL::ReleaseAllKeys() {
    // Key-ups that happen elsewhere never reach us; a key held across the switch must not stick.
    held_.fill(false);
    holders_.fill(0);
    for (Drive& d : keyDrives_) d = Drive();
    for (Drive& d : buttonDrives_) d = Drive();
    unplacedDrives_.clear();
}
