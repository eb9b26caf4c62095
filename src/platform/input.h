// IInput: keyboard and mouse as the game polls them. Keys are Windows virtual-key codes
// (0x57 is W, 0x01 the left mouse button, 0x10 Shift, 0x1B Escape).
//
// GetKeyState follows the asynchronous-key-state contract: bit 0x8000 = held now, bit 0x0001 =
// pressed since the previous query of that key. The cursor is in client pixels; while the
// cursor is hidden the mouse moves it relatively, so the game can read its offset from the
// centre and put it back every frame.
//
// Implementations: CInputSDL (fed by the window's events), CInputScript (plays an input
// file), and CInputRecorder (wraps another input and writes what it saw to a file).
#pragma once

#include <cstdint>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;

class IInput {
public:
    virtual ~IInput() = default;
    // Called once per frame, before the scene's Update; `frame` counts from 1.
    virtual void BeginFrame(uint64_t frame) = 0;
    virtual int16_t GetKeyState(int vk) = 0;
    virtual void GetCursorPos(int* x, int* y) = 0;
    virtual void SetCursorPos(int x, int y) = 0;
    virtual void ShowCursor(bool show) = 0;
};
