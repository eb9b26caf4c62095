// The live gamepad: SDL's game controllers as the window's pump hands them to CInputSDL, driven by
// SDL's virtual joysticks (a pad plugged in, its stick and buttons moved, pulled out again),
// then read as the game reads them, through CInputGamepad's keys. Replays never reach this code:
// it is switched off in scripted runs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input_gamepad.h"
#include "platform/input_sdl.h"
#include "platform/window.h"
#include "platform/window_sdl.h"

namespace {

using G = GamepadState;

class GamepadSDL : public ::testing::Test {
protected:
    void SetUp() override {
        // A window without the focus (Xvfb has no window manager to give it one) would have SDL
        // drop every stick and button change; the focus is not what is tested here.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        window_ = CreateWindowSDL(&input_, &error);
        if (!window_) GTEST_SKIP() << "no display: " << error;
        CInputSDL::EnablePads();
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << SDL_GetError();
        Pump();
        if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick is plugged into this machine: " << SDL_JoystickNameForIndex(0);
        ASSERT_FALSE(input_.Pad().connected);
    }
    void TearDown() override {
        // Closes the controllers and detaches the virtual pads, so the next test starts bare.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        window_.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Plugs in a pad with every button and axis of a game controller; returns its joystick,
    // opened for us (the game opens its own handle on the same device when it is told).
    SDL_Joystick* PlugIn(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return nullptr;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        if (!joystick) return nullptr;
        joysticks_.push_back(joystick);
        // A virtual axis starts at 0, which is a trigger pulled half way; a real pad's triggers
        // rest let go.
        Axis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        Axis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        return joystick;
    }
    void PullOut(SDL_Joystick* joystick) {
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) != id) continue;
            SDL_JoystickClose(joystick);
            std::erase(joysticks_, joystick);
            ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
            return;
        }
        FAIL() << "pad " << id << " is not plugged in";
    }
    void Axis(SDL_Joystick* joystick, SDL_GameControllerAxis axis, int value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value)), 0) << SDL_GetError();
    }
    void Button(SDL_Joystick* joystick, SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    }
    // One frame of the game: the window's pump, then the pad's keys as the game reads them.
    void Pump() {
        ASSERT_TRUE(window_->PumpEvents());
        game_.BeginFrame(++frame_);
    }
    bool Held(int vk) { return (game_.GetKeyState(vk) & 0x8000) != 0; }

    CInputSDL input_;
    CInputGamepad game_{&input_};
    std::unique_ptr<IWindow> window_;
    std::vector<SDL_Joystick*> joysticks_;
    uint64_t frame_ = 0;
};

TEST_F(GamepadSDL, APadPluggedInWhilePlayingIsOpenedAtRest) {
    SDL_Joystick* pad = PlugIn("pad one");
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(input_.Pad().connected) << "before the pump has seen it";
    Pump();
    GamepadState rest;
    rest.connected = true;
    EXPECT_EQ(input_.Pad(), rest);
    for (int vk : std::initializer_list<int>{'W', 'A', 'S', 'D', VK_SPACE, VK_LBUTTON, 0x30}) EXPECT_FALSE(Held(vk)) << vk;
}

// Each stick and trigger of the pad lands on its own axis, with its value (y grows downwards, a
// trigger let go is 0), and walks, turns or fans as the keys and the mouse would.
TEST_F(GamepadSDL, SticksAndTriggersReachTheirAxes) {
    SDL_Joystick* pad = PlugIn("pad one");
    ASSERT_NE(pad, nullptr);
    Pump();
    struct Case {
        const char* what;
        SDL_GameControllerAxis axis;
        int value;
        int padAxis;
        int padValue;
        int key;  // held while it is pushed; 0: none
    } const cases[] = {
        {"left stick forward", SDL_CONTROLLER_AXIS_LEFTY, -32768, G::LeftY, -32768, 'W'},
        {"left stick back", SDL_CONTROLLER_AXIS_LEFTY, 32767, G::LeftY, 32767, 'S'},
        {"left stick left", SDL_CONTROLLER_AXIS_LEFTX, -20000, G::LeftX, -20000, 'A'},
        {"left stick right", SDL_CONTROLLER_AXIS_LEFTX, 30000, G::LeftX, 30000, 'D'},
        {"left stick nudged", SDL_CONTROLLER_AXIS_LEFTY, -7000, G::LeftY, -7000, 0},
        {"right stick right", SDL_CONTROLLER_AXIS_RIGHTX, 32767, G::RightX, 32767, 0},
        {"right stick down", SDL_CONTROLLER_AXIS_RIGHTY, 16000, G::RightY, 16000, 0},
        {"right trigger pulled", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, G::RightTrigger, 32767, VK_LBUTTON},
        {"left trigger pulled", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, G::LeftTrigger, 32767, VK_GAMEPAD_LEFT_TRIGGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Axis(pad, c.axis, c.value);
        Pump();
        GamepadState want;
        want.connected = true;
        want.axes[c.padAxis] = c.padValue;
        EXPECT_EQ(input_.Pad().axes, want.axes);
        if (c.key) EXPECT_TRUE(Held(c.key));
        for (int vk : std::initializer_list<int>{'W', 'A', 'S', 'D', VK_LBUTTON})
            if (vk != c.key) EXPECT_FALSE(Held(vk)) << vk;
        bool trigger = c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        Axis(pad, c.axis, trigger ? -32768 : 0);
        Pump();
        EXPECT_EQ(input_.Pad().axes, GamepadState().axes) << "let go";
    }

    // The right stick turns the camera as mouse motion: 24 pixels a frame when fully pushed.
    game_.SetCursorPos(320, 240);
    Axis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    Pump();
    Pump();
    int x = 0, y = 0;
    game_.GetCursorPos(&x, &y);
    EXPECT_EQ(x, 320 + 2 * 24);
    EXPECT_EQ(y, 240);
}

// Each button the game knows lands on its own; the others change nothing.
TEST_F(GamepadSDL, ButtonsReachTheirOwnState) {
    SDL_Joystick* pad = PlugIn("pad one");
    ASSERT_NE(pad, nullptr);
    Pump();
    struct Case {
        SDL_GameControllerButton button;
        int padButton;  // -1: none of the game's
        int key;        // held while it is down
    } const cases[] = {
        {SDL_CONTROLLER_BUTTON_A, G::A, VK_SPACE},
        {SDL_CONTROLLER_BUTTON_B, G::B, VK_LBUTTON},
        {SDL_CONTROLLER_BUTTON_X, G::X, VK_GAMEPAD_X},
        {SDL_CONTROLLER_BUTTON_Y, G::Y, VK_GAMEPAD_Y},
        {SDL_CONTROLLER_BUTTON_BACK, G::Back, 0x30},
        {SDL_CONTROLLER_BUTTON_START, G::Start, VK_GAMEPAD_MENU},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, G::LeftShoulder, VK_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, G::RightShoulder, VK_GAMEPAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, G::DpadUp, 'W'},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, G::DpadDown, 'S'},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, G::DpadLeft, 'A'},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, G::DpadRight, 'D'},
        {SDL_CONTROLLER_BUTTON_GUIDE, -1, 0},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, 0},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        Button(pad, c.button, true);
        Pump();
        GamepadState want;
        want.connected = true;
        if (c.padButton >= 0) want.buttons[c.padButton] = true;
        EXPECT_EQ(input_.Pad(), want);
        if (c.key) EXPECT_TRUE(Held(c.key));
        Button(pad, c.button, false);
        Pump();
        EXPECT_EQ(input_.Pad().buttons, GamepadState().buttons) << "let go";
        if (c.key) EXPECT_FALSE(Held(c.key));
    }
}

// Pulled out while walking, jumping and fanning: everything it held is let go at once, and a
// pad plugged in again is taken.
TEST_F(GamepadSDL, PullingThePadOutLetsGoOfEverything) {
    SDL_Joystick* pad = PlugIn("pad one");
    ASSERT_NE(pad, nullptr);
    Pump();
    Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Button(pad, SDL_CONTROLLER_BUTTON_A, true);
    Pump();
    ASSERT_TRUE(Held('W') && Held(VK_SPACE) && Held(VK_LBUTTON));

    PullOut(pad);
    Pump();
    EXPECT_EQ(input_.Pad(), GamepadState());
    for (int vk : std::initializer_list<int>{'W', VK_SPACE, VK_LBUTTON, VK_GAMEPAD_A, VK_GAMEPAD_RIGHT_TRIGGER}) EXPECT_FALSE(Held(vk)) << vk;

    SDL_Joystick* again = PlugIn("pad one again");
    ASSERT_NE(again, nullptr);
    Pump();
    EXPECT_TRUE(input_.Pad().connected);
    Button(again, SDL_CONTROLLER_BUTTON_A, true);
    Pump();
    EXPECT_TRUE(input_.Pad().buttons[G::A]);
}

// Two pads: the first plugged in is the one played; the other's sticks and buttons do nothing
// until the first is pulled out, when it takes over.
TEST_F(GamepadSDL, TheFirstPadPlaysAndASecondTakesOver) {
    SDL_Joystick* first = PlugIn("pad one");
    ASSERT_NE(first, nullptr);
    Pump();
    SDL_Joystick* second = PlugIn("pad two");
    ASSERT_NE(second, nullptr);
    Pump();
    Button(second, SDL_CONTROLLER_BUTTON_A, true);
    Axis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Pump();
    GamepadState rest;
    rest.connected = true;
    EXPECT_EQ(input_.Pad(), rest) << "the second pad's buttons moved the first";
    Button(first, SDL_CONTROLLER_BUTTON_B, true);
    Pump();
    EXPECT_TRUE(input_.Pad().buttons[G::B]);

    PullOut(first);
    Pump();
    EXPECT_TRUE(input_.Pad().connected) << "the second pad did not take over";
    EXPECT_FALSE(input_.Pad().buttons[G::B]) << "the first pad's button stuck";
    Button(second, SDL_CONTROLLER_BUTTON_A, false);
    Button(second, SDL_CONTROLLER_BUTTON_Y, true);
    Pump();
    EXPECT_TRUE(input_.Pad().buttons[G::Y]);

    PullOut(second);
    Pump();
    EXPECT_FALSE(input_.Pad().connected);
}

}  // namespace
