#include "platform/input_gamepad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/input_script.h"

namespace {

GamepadState Pad(std::initializer_list<std::pair<int, int>> axes, std::initializer_list<int> buttons = {}) {
    GamepadState pad;
    pad.connected = true;
    for (auto [axis, value] : axes) pad.axes[axis] = value;
    for (int b : buttons) pad.buttons[b] = true;
    return pad;
}

std::string HeldKeys(const GamepadState& pad) {
    std::array<bool, 256> keys = CInputGamepad::KeysHeld(pad);
    const std::pair<int, const char*> names[] = {{'W', "W"}, {'A', "A"}, {'S', "S"}, {'D', "D"},
                                                 {VK_SPACE, "Space"}, {VK_LBUTTON, "LButton"}, {0x30, "0"}};
    std::string out;
    for (auto [vk, name] : names)
        if (keys[vk]) out += std::string(out.empty() ? "" : " ") + name;
    return out;
}

// The left stick points eight ways past a round dead zone; B and the right trigger are the mouse
// button, A the space bar, Back the 0 key. Start holds only its own code (the pause reads it).
TEST(InputGamepad, PadStatesHoldTheKeysTheKeyboardWould) {
    using G = GamepadState;
    struct Case {
        GamepadState pad;
        const char* keys;
    } const cases[] = {
        {Pad({{G::LeftY, -32768}}), "W"},
        {Pad({{G::LeftY, 32767}}), "S"},
        {Pad({{G::LeftX, -20000}}), "A"},
        {Pad({{G::LeftY, -7900}}), ""},                          // inside the dead zone
        {Pad({{G::LeftX, 6000}, {G::LeftY, -6000}}), "W D"},     // each inside, together outside
        {Pad({{G::LeftX, 30000}, {G::LeftY, -30000}}), "W D"},   // a diagonal
        {Pad({{G::LeftX, 30000}, {G::LeftY, -8000}}), "D"},      // 15 degrees off the right: right only
        {Pad({{G::LeftX, -30000}, {G::LeftY, 20000}}), "A S"},   // 34 degrees: a diagonal
        {Pad({{G::RightTrigger, 8000}}), "LButton"},
        {Pad({{G::RightTrigger, 7999}}), ""},
        {Pad({}, {G::B}), "LButton"},
        {Pad({}, {G::A}), "Space"},
        {Pad({}, {G::Back}), "0"},
        {Pad({}, {G::Start}), ""},
        {Pad({}, {G::DpadUp, G::DpadLeft}), "W A"},
    };
    for (const Case& c : cases) EXPECT_EQ(HeldKeys(c.pad), c.keys) << ::testing::PrintToString(c.pad.axes);
    GamepadState unplugged = Pad({{G::LeftY, -32768}}, {G::A});
    unplugged.connected = false;
    EXPECT_EQ(HeldKeys(unplugged), "");
    EXPECT_TRUE(CInputGamepad::KeysHeld(Pad({}, {G::Start}))[VK_GAMEPAD_MENU]);
}

std::vector<InputEvent> Parse(const std::string& text) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "pad.txt", &events, &error)) << error;
    return events;
}

// A key the pad holds reads as held with the pressed bit once, on top of the keyboard's answer;
// pulling the pad out lets go of everything.
TEST(InputGamepad, PadKeysFollowTheAsyncContract) {
    CInputScript script(Parse("1 key W down\n2 pad button a down\n4 pad axis lefty -32767\n6 pad removed\n"));
    CInputGamepad input(&script);
    input.BeginFrame(1);
    EXPECT_EQ(uint16_t(input.GetKeyState('W')), 0x8001);
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_SPACE)), 0);
    input.BeginFrame(2);
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_SPACE)), 0x8001);
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_GAMEPAD_A)), 0x8001);
    input.BeginFrame(3);
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_SPACE)), 0x8000);
    input.BeginFrame(4);
    EXPECT_NE(input.GetKeyState('W') & 0x8000, 0);
    input.BeginFrame(6);
    EXPECT_EQ(uint16_t(input.GetKeyState(VK_SPACE)), 0);
    EXPECT_EQ(uint16_t(input.GetKeyState('W')), 0x8000);  // still held on the keyboard
    EXPECT_FALSE(input.Pad().connected);
}

// The right stick moves the cursor as the mouse would, by whole pixels (24 a frame fully pushed),
// nothing in its dead zone; placing the cursor forgets the motion so far.
TEST(InputGamepad, RightStickMovesTheCursor) {
    CInputScript script(Parse("1 pad axis rightx 32767\n1 pad axis righty -4000\n3 pad axis rightx 0\n"));
    CInputGamepad input(&script);
    int x = 0, y = 0;
    input.BeginFrame(1);
    input.GetCursorPos(&x, &y);
    EXPECT_EQ(x, 320 + 24);
    EXPECT_EQ(y, 240);
    input.SetCursorPos(320, 240);
    input.BeginFrame(2);
    input.BeginFrame(3);
    input.GetCursorPos(&x, &y);
    EXPECT_EQ(x, 320 + 24);
}

// A session with a pad and the focus, recorded through the recorder, plays back to the same
// answers through the pad's keys; the file carries pad and focus lines, not the keys they made.
TEST(InputRecorder, PadAndFocusSessionReplays) {
    const std::string live = "2 pad added\n3 pad axis lefty -30000\n3 pad button a down\n4 pad button a up\n"
                             "5 focus lost\n6 focus gained\n7 pad axis rightx 20000\n8 pad axis lefty 0\n"
                             "8 pad axis righttrigger 32767\n9 pad button start down\n10 pad removed\n";
    const int keys[] = {'W', 'S', VK_SPACE, VK_LBUTTON, VK_GAMEPAD_MENU};
    auto run = [&](IInput& input) {
        std::ostringstream seen;
        for (uint64_t frame = 1; frame <= 11; ++frame) {
            input.BeginFrame(frame);
            for (int vk : keys) seen << input.GetKeyState(vk) << ' ';
            int x = 0, y = 0;
            input.GetCursorPos(&x, &y);
            input.SetCursorPos(320, 240);
            seen << x << ',' << y << ' ' << input.Focused() << input.Pad().connected << ';';
        }
        return seen.str();
    };
    std::string path = ::testing::TempDir() + "recorded_pad.txt";
    CInputScript liveInput(Parse(live));
    std::string error;
    auto recorder = CInputRecorder::Create(&liveInput, path, &error);
    ASSERT_TRUE(recorder) << error;
    CInputGamepad liveGame(recorder.get());
    std::string liveSeen = run(liveGame);
    recorder.reset();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("3 pad axis lefty -30000"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("5 focus lost"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("key 0x57"), std::string::npos) << "the pad's keys were recorded as keys";
    CInputScript replay(Parse(text.str()));
    CInputGamepad replayGame(&replay);
    EXPECT_EQ(run(replayGame), liveSeen);
    std::remove(path.c_str());
}

}  // namespace
