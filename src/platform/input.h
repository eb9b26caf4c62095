// IInput: keyboard and mouse as the game polls them. Keys are Windows virtual-key codes
// (0x57 is W, 0x01 the left mouse button, 0x10 Shift, 0x1B Escape).
//
// GetKeyState follows the asynchronous-key-state contract: bit 0x8000 = held now, bit 0x0001 =
// pressed since the previous query of that key. The cursor is in client pixels; while the
// cursor is hidden the mouse moves it relatively, so the game can read its offset from the
// centre and put it back every frame.
//
// Besides keys and the mouse an input reports the gamepad's raw state (Pad) and whether the
// window has the player's attention (Focused: it has the focus and is not minimised).
// CInputGamepad turns the pad into keys and mouse motion for the game.
//
// Implementations: CInputSDL (fed by the window's events), CInputScript (plays an input
// file), CInputRecorder (wraps another input and writes what it saw to a file) and
// CInputGamepad (wraps another input and adds the pad's keys).
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
// Windows' codes for the gamepad's buttons: the game reads them like keys.
constexpr int VK_GAMEPAD_A = 0xC3;
constexpr int VK_GAMEPAD_B = 0xC4;
constexpr int VK_GAMEPAD_X = 0xC5;
constexpr int VK_GAMEPAD_Y = 0xC6;
constexpr int VK_GAMEPAD_RIGHT_SHOULDER = 0xC7;
constexpr int VK_GAMEPAD_LEFT_SHOULDER = 0xC8;
constexpr int VK_GAMEPAD_LEFT_TRIGGER = 0xC9;
constexpr int VK_GAMEPAD_RIGHT_TRIGGER = 0xCA;
constexpr int VK_GAMEPAD_DPAD_UP = 0xCB;
constexpr int VK_GAMEPAD_DPAD_DOWN = 0xCC;
constexpr int VK_GAMEPAD_DPAD_LEFT = 0xCD;
constexpr int VK_GAMEPAD_DPAD_RIGHT = 0xCE;
constexpr int VK_GAMEPAD_MENU = 0xCF;  // Start
constexpr int VK_GAMEPAD_VIEW = 0xD0;  // Back

// One gamepad as SDL's game controller layout names it. Sticks -32768..32767 (y grows down),
// triggers 0..32767.
struct GamepadState {
    enum Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, kAxisCount };
    enum Button {
        A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, kButtonCount
    };
    bool connected = false;
    std::array<int, kAxisCount> axes{};
    std::array<bool, kButtonCount> buttons{};

    bool operator==(const GamepadState&) const = default;
    // The names input files use ("leftx", "a", "start"...); -1 for an unknown name.
    static int AxisByName(const std::string& name);
    static int ButtonByName(const std::string& name);
    static const char* AxisName(int axis);
    static const char* ButtonName(int button);
};

class IInput {
public:
    virtual ~IInput() = default;
    // Called once per frame, before the scene's Update; `frame` counts from 1.
    virtual void BeginFrame(uint64_t frame) = 0;
    virtual int16_t GetKeyState(int vk) = 0;
    virtual void GetCursorPos(int* x, int* y) = 0;
    virtual void SetCursorPos(int x, int y) = 0;
    virtual void ShowCursor(bool show) = 0;

    // The gamepad as it stands this frame (not connected when there is none).
    virtual const GamepadState& Pad() const {
        static const GamepadState kNone;
        return kNone;
    }
    // The window has the focus and is not minimised.
    virtual bool Focused() const { return true; }
    // While the game is paused the mouse is let go and the pointer shown, whatever ShowCursor said.
    virtual void ReleaseMouse(bool) {}
    // The mouse is taken (pointer hidden, motion relative) right now.
    virtual bool MouseTaken() const { return false; }
    // The key reads as up until it has been let go (the click that ended a pause is not the game's).
    virtual void IgnoreUntilReleased(int) {}
};
