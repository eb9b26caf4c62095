// The live input with bindings: a physical key (its scancode), with what the layout prints on it
// (its SDL key code), drives the game's codes by its place, not by its letter.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/bindings.h"
#include "platform/input_sdl.h"

namespace {

SDL_Event Key(SDL_Scancode place, SDL_Keycode printed, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = printed;
    return e;
}

SDL_Event Button(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}

std::set<int> HeldCodes(CInputSDL& input) {
    std::set<int> held;
    for (int vk = 1; vk < 256; ++vk)
        if (input.GetKeyState(vk) & 0x8000) held.insert(vk);
    return held;
}

std::string Show(const std::set<int>& codes) {
    std::string out;
    for (int c : codes) out += (out.empty() ? "" : " ") + std::to_string(c);
    return "{" + out + "}";
}

// Walk forward on the Up arrow, jump on Return, the fan on the right button, the camera on
// Right Ctrl, pause on A (walk left then takes P).
Bindings Changed() {
    Bindings b;
    b.Set(Action::WalkForward, PhysicalKey::Key(SDL_SCANCODE_UP));
    b.Set(Action::Jump, PhysicalKey::Key(SDL_SCANCODE_RETURN));
    b.Set(Action::Fan, PhysicalKey::Mouse(SDL_BUTTON_RIGHT));
    b.Set(Action::Camera, PhysicalKey::Key(SDL_SCANCODE_RCTRL));
    b.Set(Action::Pause, PhysicalKey::Key(SDL_SCANCODE_A));
    return b;
}

enum class Binding { None, Default, Changed };

TEST(InputBindings, PhysicalKeysDriveTheActionsCodes) {
    constexpr SDL_Keycode kAGrave = 0xE0;  // what the 0 key prints unshifted on a French keyboard
    struct Case {
        const char* what;
        Binding binding;
        SDL_Scancode place;
        SDL_Keycode printed;
        uint8_t button;  // not 0: a mouse button instead of a key
        std::set<int> codes;
    } const cases[] = {
        // Default bindings on three layouts.
        {"QWERTY W", Binding::Default, SDL_SCANCODE_W, SDLK_w, 0, {'W'}},
        {"AZERTY: Z printed where W is walks forward", Binding::Default, SDL_SCANCODE_W, SDLK_z, 0, {'W', 'Z'}},
        {"AZERTY: the key printed W does not", Binding::Default, SDL_SCANCODE_Z, SDLK_w, 0, {}},
        {"AZERTY: Q printed where A is walks left", Binding::Default, SDL_SCANCODE_A, SDLK_q, 0, {'A'}},
        {"AZERTY: A printed where Q is turns left", Binding::Default, SDL_SCANCODE_Q, SDLK_a, 0, {'Q'}},
        {"AZERTY: the 0 key fades to the title", Binding::Default, SDL_SCANCODE_0, kAGrave, 0, {'0'}},
        {"Dvorak: the comma where W is walks forward", Binding::Default, SDL_SCANCODE_W, SDLK_COMMA, 0, {'W'}},
        {"Dvorak: O where S is walks back", Binding::Default, SDL_SCANCODE_S, SDLK_o, 0, {'S', 'O'}},
        {"Dvorak: E where D is walks right, not turns", Binding::Default, SDL_SCANCODE_D, SDLK_e, 0, {'D'}},
        {"Dvorak: the full stop where E is turns right", Binding::Default, SDL_SCANCODE_E, SDLK_PERIOD, 0, {'E'}},
        {"Dvorak: L where P is pauses", Binding::Default, SDL_SCANCODE_P, SDLK_l, 0, {'P', 'L'}},
        {"Dvorak: P where R is does not pause", Binding::Default, SDL_SCANCODE_R, SDLK_p, 0, {}},
        {"Space jumps", Binding::Default, SDL_SCANCODE_SPACE, SDLK_SPACE, 0, {VK_SPACE}},
        {"Left Shift: the camera, and its own code", Binding::Default, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0,
         {VK_SHIFT, 0xA0}},
        {"Right Shift does what Left Shift does", Binding::Default, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0,
         {VK_SHIFT, 0xA1}},
        {"Escape stays Escape", Binding::Default, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, {VK_ESCAPE}},
        {"F12 stays F12", Binding::Default, SDL_SCANCODE_F12, SDLK_F12, 0, {VK_F12}},
        {"an unbound arrow keeps its code", Binding::Default, SDL_SCANCODE_UP, SDLK_UP, 0, {0x26}},
        {"the left button raises the fan", Binding::Default, SDL_SCANCODE_UNKNOWN, 0, SDL_BUTTON_LEFT, {VK_LBUTTON}},
        {"the right button keeps its code", Binding::Default, SDL_SCANCODE_UNKNOWN, 0, SDL_BUTTON_RIGHT, {0x02}},
        // Changed bindings.
        {"Up walks forward and is still Up", Binding::Changed, SDL_SCANCODE_UP, SDLK_UP, 0, {'W', 0x26}},
        {"W walks no more", Binding::Changed, SDL_SCANCODE_W, SDLK_w, 0, {}},
        {"Return jumps and is still Return", Binding::Changed, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, {VK_SPACE, 0x0D}},
        {"Space jumps no more", Binding::Changed, SDL_SCANCODE_SPACE, SDLK_SPACE, 0, {}},
        {"A pauses", Binding::Changed, SDL_SCANCODE_A, SDLK_a, 0, {'P'}},
        {"P walks left (swapped)", Binding::Changed, SDL_SCANCODE_P, SDLK_p, 0, {'A'}},
        {"the right button raises the fan", Binding::Changed, SDL_SCANCODE_UNKNOWN, 0, SDL_BUTTON_RIGHT,
         {VK_LBUTTON, 0x02}},
        {"the left button, bound to nothing, still clicks", Binding::Changed, SDL_SCANCODE_UNKNOWN, 0,
         SDL_BUTTON_LEFT, {VK_LBUTTON}},
        {"Right Ctrl puts the camera behind", Binding::Changed, SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0,
         {VK_SHIFT, 0xA3, 0x11}},
        {"Left Ctrl too", Binding::Changed, SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0, {VK_SHIFT, 0xA2, 0x11}},
        {"Left Shift is only itself", Binding::Changed, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, {0xA0}},
        // Without bindings every key reads by what is printed on it.
        {"unbound: the key printed W walks", Binding::None, SDL_SCANCODE_Z, SDLK_w, 0, {'W'}},
        {"unbound: Shift", Binding::None, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, {VK_SHIFT, 0xA0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInputSDL input;
        if (c.binding == Binding::Default) input.SetBindings(Bindings().ForInput());
        if (c.binding == Binding::Changed) input.SetBindings(Changed().ForInput());
        if (c.button) input.HandleEvent(Button(c.button, true));
        else input.HandleEvent(Key(c.place, c.printed, true));
        // Each code read as pressed once, and let go with the key.
        for (int vk : c.codes) EXPECT_EQ(uint16_t(input.GetKeyState(vk)), 0x8001) << vk;
        const std::set<int> held = HeldCodes(input);
        EXPECT_EQ(held, c.codes) << Show(held) << " not " << Show(c.codes);
        if (c.button) input.HandleEvent(Button(c.button, false));
        else input.HandleEvent(Key(c.place, c.printed, false));
        EXPECT_EQ(Show(HeldCodes(input)), "{}");
    }
}

// With the fan on another button, the left button clicks where the pointer is shown (the title,
// the pause menu) and does nothing in play, where the game hides the pointer.
TEST(InputBindings, TheLeftButtonClicksOnlyWhereThereIsAPointer) {
    CInputSDL input;
    input.SetBindings(Changed().ForInput());
    const auto click = [&input] {
        input.HandleEvent(Button(SDL_BUTTON_LEFT, true));
        const std::set<int> held = HeldCodes(input);
        input.HandleEvent(Button(SDL_BUTTON_LEFT, false));
        return Show(held);
    };
    EXPECT_EQ(click(), Show({VK_LBUTTON})) << "on the title";
    input.ShowCursor(false);
    EXPECT_EQ(click(), "{}") << "in play";
    input.ReleaseMouse(true);
    EXPECT_EQ(click(), Show({VK_LBUTTON})) << "in the pause menu";
    input.ReleaseMouse(false);
    EXPECT_EQ(click(), "{}") << "in play again";
    // Bound to the fan, as by default, it raises the fan in play.
    input.SetBindings(Bindings().ForInput());
    EXPECT_EQ(click(), Show({VK_LBUTTON})) << "the default fan";
}

// A code two keys hold stays held until both are let go; a key-up lets go what its key-down
// drove, even when the layout changed in between; a key let go after the focus was lost (its
// codes already let go) takes nothing from a key pressed since.
TEST(InputBindings, KeysLetGoWhatTheyHeld) {
    CInputSDL input;
    input.SetBindings(Bindings().ForInput());
    input.HandleEvent(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true));
    input.HandleEvent(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true));
    input.HandleEvent(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false));
    EXPECT_TRUE(input.GetKeyState(VK_SHIFT) & 0x8000);
    input.HandleEvent(Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false));
    EXPECT_FALSE(input.GetKeyState(VK_SHIFT) & 0x8000);

    // Down as Z printed, up as W printed (the layout switched while it was held).
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_z, true));
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_w, false));
    EXPECT_EQ(Show(HeldCodes(input)), "{}");

    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_w, true));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(focus);
    EXPECT_EQ(Show(HeldCodes(input)), "{}");
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    input.HandleEvent(focus);
    input.HandleEvent(Key(SDL_SCANCODE_UP, SDLK_UP, true));
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_w, false));  // went down before the focus was lost
    EXPECT_EQ(Show(HeldCodes(input)), "{38}");
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_w, true));
    EXPECT_EQ(Show(HeldCodes(input)), "{38 87}");

    // New bindings let go of what the old ones held.
    input.SetBindings(Changed().ForInput());
    EXPECT_EQ(Show(HeldCodes(input)), "{}");
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_w, false));
    input.HandleEvent(Key(SDL_SCANCODE_UP, SDLK_UP, true));
    EXPECT_EQ(Show(HeldCodes(input)), "{38 87}");
}

// Waiting for a new key, the next key or button pressed is caught and never reaches the game.
TEST(InputBindings, TheNextKeyCanBeCaught) {
    CInputSDL input;
    input.SetBindings(Bindings().ForInput());
    EXPECT_EQ(input.CapturedKey(), std::nullopt);
    input.CaptureNextKey(true);
    EXPECT_EQ(input.CapturedKey(), std::nullopt);
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_z, true));
    EXPECT_EQ(Show(HeldCodes(input)), "{}");
    EXPECT_EQ(input.CapturedKey(), PhysicalKey::Key(SDL_SCANCODE_W));
    EXPECT_EQ(input.CapturedKey(), std::nullopt);  // once
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_z, false));
    input.HandleEvent(Key(SDL_SCANCODE_W, SDLK_z, true));  // no longer waiting: it walks
    EXPECT_EQ(Show(HeldCodes(input)), "{87 90}");

    input.CaptureNextKey(true);
    input.HandleEvent(Button(SDL_BUTTON_X1, true));
    EXPECT_EQ(input.CapturedKey(), PhysicalKey::Mouse(SDL_BUTTON_X1));
    input.CaptureNextKey(true);
    input.CaptureNextKey(false);  // given up: keys play again
    input.HandleEvent(Button(SDL_BUTTON_LEFT, true));
    EXPECT_EQ(input.CapturedKey(), std::nullopt);
    EXPECT_TRUE(input.GetKeyState(VK_LBUTTON) & 0x8000);
}

}  // namespace
