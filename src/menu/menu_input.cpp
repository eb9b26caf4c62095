#include "menu/menu_input.h"

#include <initializer_list>

#include "platform/input.h"

namespace {

constexpr int kBackspace = 0x08, kEnter = 0x0D;
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
// The walking actions' codes: whatever keys they are bound to, and the pad's stick and d-pad.
constexpr int kWalkForward = 'W', kWalkLeft = 'A', kWalkBack = 'S', kWalkRight = 'D';

// Any of the keys pressed since the last query (each one's latch is read, so none stays behind).
bool Pressed(IInput* input, std::initializer_list<int> keys) {
    bool any = false;
    for (int vk : keys) any = (input->GetKeyState(vk) & 1) != 0 || any;
    return any;
}

constexpr std::initializer_list<int> kAllKeys = {kBackspace, kEnter, kLeft, kUp, kRight, kDown, kWalkForward,
                                                  kWalkLeft, kWalkBack, kWalkRight, VK_SPACE, VK_LBUTTON,
                                                  VK_GAMEPAD_A, VK_GAMEPAD_B};

}  // namespace

void CMenuInputReader::Begin(IInput* input) {
    Pressed(input, kAllKeys);
    input->GetCursorPos(&lastX_, &lastY_);
}

MenuInput CMenuInputReader::Read(IInput* input) {
    MenuInput in;
    in.up = Pressed(input, {kUp, kWalkForward});
    in.down = Pressed(input, {kDown, kWalkBack});
    in.left = Pressed(input, {kLeft, kWalkLeft});
    in.right = Pressed(input, {kRight, kWalkRight});
    in.accept = Pressed(input, {kEnter, VK_SPACE, VK_GAMEPAD_A});
    in.back = Pressed(input, {kBackspace, VK_GAMEPAD_B});
    const bool click = Pressed(input, {VK_LBUTTON});
    in.click = click && !in.back;
    int x = 0, y = 0;
    input->GetCursorPos(&x, &y);
    in.pointerX = x;
    in.pointerY = y;
    in.pointerMoved = x != lastX_ || y != lastY_;
    lastX_ = x;
    lastY_ = y;
    return in;
}
