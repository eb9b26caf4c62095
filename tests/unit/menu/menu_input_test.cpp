// Reading a menu pass from the game's own input: input files played through the script input and
// the gamepad layer, as a replay would, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_input.h"
#include "platform/input_gamepad.h"
#include "platform/input_script.h"

namespace {

// What each frame's pass read, as letters: u d l r (moves), a (accept), b (back), c (click),
// p (pointer moved); "-" for nothing.
std::vector<std::string> Passes(const std::string& script, int frames, bool keyHeldAtOpen = false) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(script, "test", &events, &error)) << error;
    CInputScript keys(events);
    CInputGamepad input(&keys);
    CMenuInputReader reader;
    input.BeginFrame(1);
    if (!keyHeldAtOpen) reader.Begin(&input);
    std::vector<std::string> out;
    for (int frame = keyHeldAtOpen ? 1 : 2; frame <= frames; ++frame) {
        if (frame > 1) input.BeginFrame(uint64_t(frame));
        if (keyHeldAtOpen && frame == 1) reader.Begin(&input);
        const MenuInput in = reader.Read(&input);
        std::string s;
        if (in.up) s += 'u';
        if (in.down) s += 'd';
        if (in.left) s += 'l';
        if (in.right) s += 'r';
        if (in.accept) s += 'a';
        if (in.back) s += 'b';
        if (in.click) s += 'c';
        if (in.pointerMoved) s += 'p';
        out.push_back(s.empty() ? "-" : s);
    }
    return out;
}

struct ReadCase {
    const char* name;
    const char* script;
    int frames;
    std::vector<std::string> passes;  // from frame 2
};

TEST(MenuInput, KeysPadAndMouseBecomeOnePassEach) {
    const ReadCase cases[] = {
        {"arrows", "2 key 0x28 down\n2 key 0x28 up\n3 key 0x26 down\n4 key 0x25 down\n5 key 0x27 down\n", 5,
         {"d", "u", "l", "r"}},
        {"walking keys", "2 key S down\n3 key W down\n4 key A down\n5 key D down\n", 5, {"d", "u", "l", "r"}},
        {"a key held over frames counts once", "2 key 0x28 down\n5 key 0x28 up\n", 5, {"d", "-", "-", "-"}},
        {"Enter and Space choose, Backspace goes back", "2 key 0x0D down\n3 key 0x20 down\n4 key 0x08 down\n", 4,
         {"a", "a", "b"}},
        {"the d-pad and the stick move", "2 pad button dpdown down\n3 pad button dpdown up\n4 pad axis lefty -30000\n", 4,
         {"d", "-", "u"}},
        {"A chooses once, B goes back and is no click", "2 pad button a down\n3 pad button a up\n4 pad button b down\n",
         4, {"a", "-", "b"}},
        {"the mouse points and clicks", "2 mouse 5 0\n3 button left down\n4 button left up\n", 4, {"p", "c", "-"}},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(Passes(c.script, c.frames), c.passes) << c.name;
}

TEST(MenuInput, WhatWasPressedBeforeTheMenuOpenedDoesNotWorkIt) {
    // Enter and a click land in the frame the menu opens: Begin forgets them.
    EXPECT_EQ(Passes("1 key 0x0D down\n1 button left down\n2 key 0x0D up\n", 2, true),
              (std::vector<std::string>{"-", "-"}));
}

}  // namespace
