// CInputGamepad: the gamepad as the game reads it. It wraps another input (live, scripted or
// recording) and adds, from that input's Pad(), keys and mouse motion the game already knows,
// so the control rules stay as they are:
//   left stick (past the dead zone, eight ways) and the d-pad: W, A, S, D
//   right stick: mouse motion, as the mouse turns the camera
//   A: Space (jump);  B or the right trigger: the left mouse button (fan, glide)
//   Back: the 0 key (fade out to the title);  every button also as its VK_GAMEPAD_* code
// A key the pad holds reads as held; the pad pressing it reads as "pressed since the last query"
// once. Made by main() around the input every other part reads.
#pragma once

#include <array>

#include "platform/input.h"

class CInputGamepad : public IInput {
public:
    static constexpr int kStickDeadZone = 8000;   // of 32767
    static constexpr int kTriggerPressed = 8000;  // of 32767
    static constexpr float kTurnPixels = 24.0f;   // cursor pixels a frame at full right stick

    explicit CInputGamepad(IInput* inner) : inner_(inner) {}

    void BeginFrame(uint64_t frame) override;
    int16_t GetKeyState(int vk) override;
    void GetCursorPos(int* x, int* y) override;
    void SetCursorPos(int x, int y) override;
    void ShowCursor(bool show) override { inner_->ShowCursor(show); }
    const GamepadState& Pad() const override { return inner_->Pad(); }
    bool Focused() const override { return inner_->Focused(); }
    void ReleaseMouse(bool release) override { inner_->ReleaseMouse(release); }
    bool MouseTaken() const override { return inner_->MouseTaken(); }
    void IgnoreUntilReleased(int vk) override;

    // The keys a pad in this state holds (index: virtual-key code).
    static std::array<bool, 256> KeysHeld(const GamepadState& pad);

private:
    IInput* inner_;
    std::array<bool, 256> held_{};
    std::array<bool, 256> pressed_{};
    std::array<bool, 256> ignored_{};
    float turnX_ = 0, turnY_ = 0;  // stick motion not yet a whole pixel
    int offsetX_ = 0, offsetY_ = 0;  // stick motion since the game last placed the cursor
};
