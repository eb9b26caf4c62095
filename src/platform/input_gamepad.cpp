/*
 * Turns the raw pad state of a wrapped input into virtual keys and cursor motion laid over that
 * input's own answers. BeginFrame lets the wrapped input move on first, then compares the keys the
 * pad holds now with those of the frame before, and gathers right stick motion into an offset.
 * GetKeyState and GetCursorPos merge the result into what the wrapped input reports, so both
 * sources work at once.
 */
#include "platform/input_gamepad.h"

#include <cmath>
#include <cstring>

namespace {

const char* const kAxisNames[GamepadState::kAxisCount] = {"leftx",  "lefty",       "rightx",
                                                          "righty", "lefttrigger", "righttrigger"};
const char* const kButtonNames[GamepadState::kButtonCount] = {
    "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
// Indexed by GamepadState::Button, so the order must follow that enum: Back comes before Start
// there, hence VIEW before MENU although its code is the higher one.
const int kButtonKeys[GamepadState::kButtonCount] = {
    VK_GAMEPAD_A,         VK_GAMEPAD_B,          VK_GAMEPAD_X,         VK_GAMEPAD_Y,
    VK_GAMEPAD_VIEW,      VK_GAMEPAD_MENU,       VK_GAMEPAD_LEFT_SHOULDER, VK_GAMEPAD_RIGHT_SHOULDER,
    VK_GAMEPAD_DPAD_UP,   VK_GAMEPAD_DPAD_DOWN,  VK_GAMEPAD_DPAD_LEFT, VK_GAMEPAD_DPAD_RIGHT};

constexpr int kQuitKey = 0x30;  // the 0 key: fade out to the title

// A stick's value past the dead zone, scaled to -1..1.
float PastDeadZone(int value) {
    float v = float(value);
    float dz = float(CInputGamepad::kStickDeadZone);
    if (std::fabs(v) <= dz) return 0;
    // Counts from the edge of the dead zone, so motion starts at 0 instead of jumping: 8000 gives
    // 0, 20383 about 0.5, 32767 gives 1. At -32768 the quotient is just above 1, which the fmin
    // below cuts off.
    float out = (std::fabs(v) - dz) / (32767.0f - dz);
    return std::copysign(std::fmin(out, 1.0f), v);
}

}  // namespace

int GamepadState::AxisByName(const std::string& name) {
    for (int i = 0; i < kAxisCount; ++i)
        if (name == kAxisNames[i]) return i;
    return -1;
}

int GamepadState::ButtonByName(const std::string& name) {
    for (int i = 0; i < kButtonCount; ++i)
        if (name == kButtonNames[i]) return i;
    return -1;
}

const char* GamepadState::AxisName(int axis) { return axis >= 0 && axis < kAxisCount ? kAxisNames[axis] : "?"; }
const char* GamepadState::ButtonName(int button) {
    return button >= 0 && button < kButtonCount ? kButtonNames[button] : "?";
}

std::array<bool, 256> CInputGamepad::KeysHeld(const GamepadState& pad) {
    std::array<bool, 256> keys{};
    // An unplugged pad holds nothing, so BeginFrame sees its keys go up.
    if (!pad.connected) return keys;
    for (int b = 0; b < GamepadState::kButtonCount; ++b) keys[kButtonKeys[b]] = pad.buttons[b];
    bool rightTrigger = pad.axes[GamepadState::RightTrigger] >= kTriggerPressed;
    keys[VK_GAMEPAD_RIGHT_TRIGGER] = rightTrigger;
    keys[VK_GAMEPAD_LEFT_TRIGGER] = pad.axes[GamepadState::LeftTrigger] >= kTriggerPressed;

    // The left stick outside its round dead zone points one of eight ways; each way holds the
    // one or two walking keys the keyboard would.
    float x = float(pad.axes[GamepadState::LeftX]), y = float(pad.axes[GamepadState::LeftY]);
    float length = std::sqrt(x * x + y * y);
    bool up = false, down = false, left = false, right = false;
    // Being past the dead zone also keeps the divisions by length away from zero.
    if (length > float(kStickDeadZone)) {
        // Example: x 20000, y -10000 has length 22361; up is 0.447 and right 0.894, so W and D are
        // held. With y -5000 up is only 0.243, leaving D alone.
        constexpr float kSin22 = 0.38268343f;  // the ways' borders are 22.5 degrees off the axes
        up = -y / length > kSin22;
        down = y / length > kSin22;
        left = -x / length > kSin22;
        right = x / length > kSin22;
    }
    keys['W'] = up || pad.buttons[GamepadState::DpadUp];
    keys['S'] = down || pad.buttons[GamepadState::DpadDown];
    keys['A'] = left || pad.buttons[GamepadState::DpadLeft];
    keys['D'] = right || pad.buttons[GamepadState::DpadRight];
    keys[VK_SPACE] = pad.buttons[GamepadState::A];
    keys[VK_LBUTTON] = pad.buttons[GamepadState::B] || rightTrigger;
    keys[kQuitKey] = pad.buttons[GamepadState::Back];
    return keys;
}

void CInputGamepad::BeginFrame(uint64_t frame) {
    inner_->BeginFrame(frame);
    const GamepadState& pad = inner_->Pad();
    std::array<bool, 256> now = KeysHeld(pad);
    // Only a change from up to down counts as a press. It stays noted until GetKeyState asks, even
    // if the button is let go before that.
    for (size_t vk = 0; vk < now.size(); ++vk)
        if (now[vk] && !held_[vk]) pressed_[vk] = true;
    held_ = now;
    if (!pad.connected) return;
    turnX_ += PastDeadZone(pad.axes[GamepadState::RightX]) * kTurnPixels;
    turnY_ += PastDeadZone(pad.axes[GamepadState::RightY]) * kTurnPixels;
    // The cast cuts toward zero and the fraction is carried over, so a slight tilt still turns:
    // 2.4 pixels move 2 and leave 0.4, -2.4 move -2 and leave -0.4.
    int wholeX = int(turnX_), wholeY = int(turnY_);
    offsetX_ += wholeX;
    offsetY_ += wholeY;
    turnX_ -= float(wholeX);
    turnY_ -= float(wholeY);
}

int16_t CInputGamepad::GetKeyState(int vk) {
    int16_t state = inner_->GetKeyState(vk);
    if (vk <= 0 || vk >= int(held_.size())) return state;
    if (held_[vk]) state = int16_t(state | 0x8000);
    if (pressed_[vk]) state = int16_t(state | 0x0001);
    pressed_[vk] = false;
    // A query that finds the key up lifts the mark; until then neither the pad nor the wrapped
    // input gets this key through.
    if (ignored_[vk]) {
        if (state & 0x8000) return 0;
        ignored_[vk] = false;
    }
    return state;
}

void CInputGamepad::IgnoreUntilReleased(int vk) {
    if (vk > 0 && vk < int(ignored_.size())) ignored_[vk] = true;
}

void CInputGamepad::GetCursorPos(int* x, int* y) {
    inner_->GetCursorPos(x, y);
    *x += offsetX_;
    *y += offsetY_;
}

void CInputGamepad::SetCursorPos(int x, int y) {
    inner_->SetCursorPos(x, y);
    // The wrapped input now holds the position asked for; an offset kept here would be added to it
    // again.
    offsetX_ = offsetY_ = 0;
}
