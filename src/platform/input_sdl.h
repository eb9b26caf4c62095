// CInputSDL: the live keyboard and mouse. The window's PumpEvents hands it every SDL event;
// the game polls it through IInput with Windows virtual-key codes. Key-down events are latched
// so a tap shorter than a frame still reads as "pressed since the last query" once.
//
// The cursor is kept in 640 x 480 frame pixels (the letterbox the frame is shown in is undone).
// While the game hides the cursor, the mouse is taken in relative mode and its motion moves our
// own cursor, so "offset from (320, 240) after SetCursorPos(320, 240)" means the same on X11
// and Wayland; the mouse is let go while the window has no focus. Where relative mode does
// not exist (the offscreen driver) absolute motion is used instead.
//
// The first game controller SDL opens is the pad (hot-plug: one plugged in later is opened, the
// one in use pulled out lets go of everything it held). Mouse motion in relative mode is scaled
// by the mouse sensitivity of the settings.
//
// Keys by place: SetBindings gives the physical keys (scancodes) and mouse buttons that drive the
// game's action codes, so the action follows the key's place on the keyboard, not the letter
// printed on it. An action's code then comes only from its binding: on a French keyboard the key
// printed W (where Z is on an English one) does not walk. Every other key still reads as the
// code of what is printed on it (Escape, the arrows, Return, F-keys...), bound or not, so a menu
// can still read Return and the arrows. A binding to one side's Shift, Ctrl or Alt holds for the
// other side too, unless that one is bound itself. The left mouse button, bound to nothing,
// still clicks (VK_LBUTTON) whatever the fan is bound to: it is the pointer's button. Until
// SetBindings is called every key reads by its printed letter.
//
// Made by main(), attached to the window by CreateWindowSDL. No SDL header here, so main.cpp
// can hold one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/input.h"
#include "platform/key_names.h"

union SDL_Event;
struct SDL_Window;

// One action's code and the physical key or mouse button that drives it.
struct KeyBinding {
    int vk = 0;
    PhysicalKey key;
};

class CInputSDL : public IInput {
public:
    void BeginFrame(uint64_t frame) override;
    int16_t GetKeyState(int vk) override;
    void GetCursorPos(int* x, int* y) override;
    void SetCursorPos(int x, int y) override;
    void ShowCursor(bool show) override;
    const GamepadState& Pad() const override { return pad_; }
    bool Focused() const override { return focused_ && !minimised_; }
    // Off: the window system's focus changes are ignored (the window counts as focused).
    void SetFollowsFocus(bool follows) { followsFocus_ = follows; }
    void ReleaseMouse(bool release) override;
    bool MouseTaken() const override { return relative_; }

    // Starts SDL's game controllers, so pads plugged in now or later arrive as events. Only the
    // live game asks (replays and tests have no use for the threads it starts). Without it, or
    // when it fails, the game plays on with the keyboard and the mouse.
    static void EnablePads();
    // Relative mouse motion is multiplied by this (0.1..10; 1 as it comes).
    void SetMouseSensitivity(float factor);

    // The bindings from now on (replacing any before). Keys held at the change are let go.
    void SetBindings(const std::vector<KeyBinding>& bindings);
    // On: the next key or mouse button pressed is kept for CapturedKey instead of reaching the
    // game (the options screen waiting for a new key).
    void CaptureNextKey(bool on);
    // The key caught since CaptureNextKey(true), once; nothing while still waiting.
    std::optional<PhysicalKey> CapturedKey();

    void HandleEvent(const SDL_Event& event);
    // The window the mouse belongs to (for relative mode and warping); may be null.
    void AttachWindow(SDL_Window* window);
    // The window's size in the units of mouse events, so the letterbox can be undone.
    void SetWindowSize(int width, int height);
    // True while the mouse is taken in relative mode.
    bool RelativeMode() const { return relative_; }
    bool CursorHidden() const { return hidden_; }

    // The virtual-key code of an SDL key code, or 0 for keys the game has no name for.
    static int VirtualKey(int32_t sdlKey);

private:
    // The codes one physical key or button drives while it is held (0: none).
    struct Drive {
        bool down = false;
        std::array<uint8_t, 3> vks{};
    };
    void PhysicalChange(Drive* drive, const std::array<int, 3>& vks, bool down);
    void KeyEvent(int scancode, int32_t sdlKey, bool down);
    void ButtonEvent(uint8_t sdlButton, bool down);
    void Press(int vk);
    void Release(int vk);
    void MoveAbsolute(int windowX, int windowY);
    void MoveRelative(int dx, int dy);
    void TakeMouse(bool take);
    void FocusChange(bool focused);
    void ReleaseAllKeys();
    void UpdateMouse();
    void OpenPad(int deviceIndex);
    void ClosePad(int instanceId);

    std::array<bool, 256> held_{};
    std::array<bool, 256> pressed_{};
    std::array<uint8_t, 256> holders_{};             // physical keys holding each code down
    std::array<Drive, Scancode::kCount> keyDrives_{};
    std::array<Drive, 8> buttonDrives_{};             // by SDL's button number
    std::map<int32_t, Drive> unplacedDrives_;         // keys of scancode 0, by their SDL key code
    std::array<int, Scancode::kCount> keyAction_{};   // the action code a scancode is bound to
    std::array<int, 8> buttonAction_{};
    std::array<bool, 256> actionCode_{};              // codes that only bindings drive
    bool capturing_ = false;
    std::optional<PhysicalKey> captured_;
    SDL_Window* window_ = nullptr;
    int windowWidth_ = 640, windowHeight_ = 480;
    int cursorX_ = 320, cursorY_ = 240;
    bool hidden_ = false;
    bool relative_ = false;
    bool focused_ = true;
    bool followsFocus_ = true;
    bool minimised_ = false;
    bool released_ = false;  // the game is paused: the mouse is the player's
    float sensitivity_ = 1.0f;
    float restX_ = 0, restY_ = 0;  // scaled motion not yet a whole pixel
    GamepadState pad_;
    void* controller_ = nullptr;  // SDL_GameController
    int padInstance_ = -1;
};
