// The live input and the window's event pump, fed with SDL events made here. The key and
// cursor arithmetic needs no display; relative mode and the pump need a window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/input_sdl.h"
#include "platform/window.h"
#include "platform/window_sdl.h"

namespace {

SDL_Event Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Button(uint8_t button, bool down, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event WindowEvent(uint8_t what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

TEST(InputSDL, VirtualKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        int vk;
    } const cases[] = {{SDLK_a, 0x41}, {SDLK_w, 0x57}, {SDLK_z, 0x5A},     {SDLK_0, 0x30},
                       {SDLK_9, 0x39}, {SDLK_SPACE, 0x20}, {SDLK_ESCAPE, 0x1B}, {SDLK_RETURN, 0x0D},
                       {SDLK_LEFT, 0x25}, {SDLK_DOWN, 0x28}, {SDLK_LSHIFT, 0xA0}, {SDLK_F1, 0x70},
                       {SDLK_KP_0, 0x60}, {SDLK_VOLUMEUP, 0}};
    for (const Case& c : cases) EXPECT_EQ(CInputSDL::VirtualKey(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

TEST(InputSDL, HeldAndPressedSinceTheLastQuery) {
    CInputSDL input;
    EXPECT_EQ(input.GetKeyState('W'), 0);
    input.HandleEvent(Key(SDLK_w, true));
    EXPECT_EQ(uint16_t(input.GetKeyState('W')), 0x8001);
    EXPECT_EQ(uint16_t(input.GetKeyState('W')), 0x8000);  // the press was reported once
    input.HandleEvent(Key(SDLK_w, false));
    EXPECT_EQ(input.GetKeyState('W'), 0);

    // A tap between two polls still counts once.
    input.HandleEvent(Key(SDLK_0, true));
    input.HandleEvent(Key(SDLK_0, false));
    EXPECT_EQ(input.GetKeyState(0x30), 0x0001);
    EXPECT_EQ(input.GetKeyState(0x30), 0);

    // Auto-repeat is not a new press.
    input.HandleEvent(Key(SDLK_SPACE, true));
    input.GetKeyState(VK_SPACE);
    SDL_Event repeat = Key(SDLK_SPACE, true);
    repeat.key.repeat = 1;
    input.HandleEvent(repeat);
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_SPACE)), 0x8000);

    for (int vk : {-1, 0, 256, 100000}) EXPECT_EQ(input.GetKeyState(vk), 0) << vk;
}

TEST(InputSDL, ShiftIsHeldWhileEitherShiftIs) {
    CInputSDL input;
    input.HandleEvent(Key(SDLK_LSHIFT, true));
    input.HandleEvent(Key(SDLK_RSHIFT, true));
    input.HandleEvent(Key(SDLK_LSHIFT, false));
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_SHIFT)), 0x8001);
    input.HandleEvent(Key(SDLK_RSHIFT, false));
    EXPECT_EQ(input.GetKeyState(VK_SHIFT), 0);
}

TEST(InputSDL, MouseButtonsAreKeys) {
    CInputSDL input;
    input.HandleEvent(Button(SDL_BUTTON_LEFT, true));
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_LBUTTON)), 0x8001);
    input.HandleEvent(Button(SDL_BUTTON_LEFT, false));
    input.HandleEvent(Button(SDL_BUTTON_RIGHT, true));
    EXPECT_EQ(input.GetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(uint16_t(input.GetKeyState(0x02)), 0x8001);
}

// The cursor is in frame pixels: the letterbox of a resized window is taken off again.
TEST(InputSDL, CursorUndoesTheLetterbox) {
    struct Case {
        int windowW, windowH, mouseX, mouseY, frameX, frameY;
    } const cases[] = {
        {640, 480, 100, 50, 100, 50},
        {1280, 480, 420, 50, 100, 50},   // bars left and right
        {1280, 960, 200, 100, 100, 50},  // twice the size
        {640, 960, 100, 290, 100, 50},   // bars above and below
        {1280, 480, 10, 50, -310, 50},   // on the bar, left of the frame
        {1500, 1000, 310, 120, 100, 50}, // 2.08 times: a whole twice, bars all round (110, 20)
        {1000, 700, 280, 160, 100, 50},  // 1.46 times: shown at its own size in the middle
        {320, 240, 50, 25, 100, 50},     // smaller than the frame: shrunk to fit
    };
    for (const Case& c : cases) {
        CInputSDL input;
        input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.windowW, c.windowH));
        input.HandleEvent(Motion(c.mouseX, c.mouseY, 0, 0));
        int x = 0, y = 0;
        input.GetCursorPos(&x, &y);
        EXPECT_EQ(x, c.frameX) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(y, c.frameY) << c.windowW << "x" << c.windowH;
    }
}

TEST(InputSDL, LosingFocusReleasesHeldKeys) {
    CInputSDL input;
    input.HandleEvent(Key(SDLK_w, true));
    input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(input.GetKeyState('W') & 0x8000, 0);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = CreateWindowSDL(&input, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        while (window->PumpEvents()) {  // drain what the new window sent
            SDL_Event peek;
            if (SDL_PeepEvents(&peek, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) break;
        }
    }
    void TearDown() override {
        window.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    CInputSDL input;
    std::unique_ptr<IWindow> window;
};

TEST_F(WindowTest, PumpHandsKeysToTheInputAndEscapeEnds) {
    Push(Key(SDLK_w, true));
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(uint16_t(input.GetKeyState('W')), 0x8001);
    Push(Key(SDLK_ESCAPE, true));
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_EQ(input.GetKeyState(VK_ESCAPE) & 1, 1);
    EXPECT_FALSE(window->PumpEvents());  // and stays ended
}

TEST_F(WindowTest, QuitAndCloseEnd) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window->PumpEvents());

    std::string error;
    window.reset();
    window = CreateWindowSDL(&input, &error);
    ASSERT_NE(window, nullptr) << error;
    SDL_Event close = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    Push(close);
    EXPECT_FALSE(window->PumpEvents());
}

// Hidden, the cursor moves by the mouse's motion from wherever the game put it.
TEST_F(WindowTest, HiddenCursorMovesRelatively) {
    input.ShowCursor(false);
    if (!input.RelativeMode()) {
        GTEST_SKIP() << "no relative mouse mode on the " << SDL_GetCurrentVideoDriver() << " video driver"
                     << (SDL_GetKeyboardFocus() ? "" : " (the window does not have the focus)");
    }
    input.SetCursorPos(320, 240);
    input.HandleEvent(Motion(5, 5, 7, -4));
    input.HandleEvent(Motion(5, 5, 2, 1));
    int x = 0, y = 0;
    input.GetCursorPos(&x, &y);
    EXPECT_EQ(x, 329);
    EXPECT_EQ(y, 237);

    input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(input.RelativeMode());
    input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(input.RelativeMode());
    input.ShowCursor(true);
    EXPECT_FALSE(input.RelativeMode());
}

}  // namespace
