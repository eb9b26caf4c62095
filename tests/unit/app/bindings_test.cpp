// The actions' table, binding and swapping keys, and the keys' names as settings.ini keeps them.
#include "app/bindings.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The controls as the player knows them, written out here rather than read from the table.
TEST(Bindings, EveryActionHasItsCodeDefaultKeyAndLabel) {
    struct Row {
        Action action;
        const char* setting;
        int vk;
        const char* keyName;
    } const rows[] = {
        {Action::WalkForward, "walk-forward", 0x57, "W"}, {Action::WalkBack, "walk-back", 0x53, "S"},
        {Action::WalkLeft, "walk-left", 0x41, "A"},       {Action::WalkRight, "walk-right", 0x44, "D"},
        {Action::Jump, "jump", 0x20, "Space"},            {Action::Fan, "fan", 0x01, "mouse-left"},
        {Action::TurnLeft, "turn-left", 0x51, "Q"},       {Action::TurnRight, "turn-right", 0x45, "E"},
        {Action::Camera, "camera-behind", 0x10, "Left Shift"}, {Action::FadeToTitle, "fade-to-title", 0x30, "0"},
        {Action::Pause, "pause", 0x50, "P"},
    };
    // Stops the test on a size mismatch, because the loop uses one index for both tables: a
    // shorter Actions() would be read past its end. Matching by index also fixes the order of the
    // actions.
    ASSERT_EQ(Actions().size(), std::size(rows));
    std::set<std::string> labels;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ActionInfo& info = Actions()[i];
        SCOPED_TRACE(rows[i].setting);
        EXPECT_EQ(info.action, rows[i].action);
        // Compares addresses, so InfoOf must return a reference to the table's own entry and not
        // to an equal copy.
        EXPECT_EQ(&InfoOf(rows[i].action), &info);
        EXPECT_STREQ(info.setting, rows[i].setting);
        EXPECT_EQ(info.vk, rows[i].vk);
        EXPECT_EQ(PhysicalKeyName(info.defaultKey), rows[i].keyName);
        EXPECT_EQ(ActionBySetting(rows[i].setting), rows[i].action);
        EXPECT_EQ(Bindings::WhyNotBindable(info.defaultKey), "");
        // insert() gives false in second when the label is already in the set, so the later of two
        // equal labels is the one reported.
        EXPECT_TRUE(labels.insert(info.label).second) << "two actions are labelled " << info.label;
    }
    // The names in the table carry no "key-" prefix: "jump" finds its action and "key-jump" finds
    // none.
    EXPECT_EQ(ActionBySetting("key-jump"), std::nullopt);
    EXPECT_EQ(ActionBySetting(""), std::nullopt);
    // The name shown to the player can differ from the stored one: the fan's default is kept as
    // "mouse-left" but shown as "Left mouse button".
    EXPECT_EQ(Bindings().DisplayName(Action::Camera), "Left Shift");
    EXPECT_EQ(Bindings().DisplayName(Action::Fan), "Left mouse button");
}

// Each case makes one change to a fresh set of default bindings, then checks the reported outcome,
// the bindings themselves and the way back through Reset().
TEST(Bindings, SetBindsSwapsOrRefuses) {
    using O = Bindings::Outcome;
    // The up arrow is no action's default, so binding it displaces nothing.
    const PhysicalKey up = PhysicalKey::Key(SDL_SCANCODE_UP);
    struct Case {
        const char* what;
        Action action;
        PhysicalKey key;
        O outcome;
        std::optional<Action> other;
        const char* why;  // part of the reason given for a refusal
    } const cases[] = {
        {"a free key", Action::WalkForward, up, O::Bound, std::nullopt, ""},
        {"its own key again", Action::Jump, PhysicalKey::Key(SDL_SCANCODE_SPACE), O::Bound, std::nullopt, ""},
        {"another action's key", Action::Jump, PhysicalKey::Key(SDL_SCANCODE_W), O::Swapped, Action::WalkForward, ""},
        {"the fan's button", Action::Pause, PhysicalKey::Mouse(SDL_BUTTON_LEFT), O::Swapped, Action::Fan, ""},
        {"a mouse button", Action::Jump, PhysicalKey::Mouse(SDL_BUTTON_X2), O::Bound, std::nullopt, ""},
        {"Escape", Action::Pause, PhysicalKey::Key(SDL_SCANCODE_ESCAPE), O::Refused, std::nullopt, "ends the game"},
        {"F11", Action::Jump, PhysicalKey::Key(SDL_SCANCODE_F11), O::Refused, std::nullopt, "full screen"},
        {"F12", Action::Jump, PhysicalKey::Key(SDL_SCANCODE_F12), O::Refused, std::nullopt, "picture"},
        {"nothing", Action::Jump, PhysicalKey(), O::Refused, std::nullopt, "no key"},
        {"a key with no name", Action::Jump, PhysicalKey::Key(SDL_SCANCODE_UNKNOWN), O::Refused, std::nullopt, "name"},
        {"a key whose name the file cannot keep", Action::Jump, PhysicalKey::Key(SDL_SCANCODE_KP_HASH), O::Refused,
         std::nullopt, "name"},
        {"no such button", Action::Fan, PhysicalKey::Mouse(9), O::Refused, std::nullopt, "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bindings b;
        // Read before Set(), which overwrites it; a swap must hand this key to the other action.
        const PhysicalKey before = b.Get(c.action);
        const Bindings::Change change = b.Set(c.action, c.key);
        EXPECT_EQ(change.outcome, c.outcome);
        EXPECT_EQ(change.other, c.other);
        // Finding an empty string always succeeds at position 0, so this checks the text only in
        // the cases that name a part of the reason.
        EXPECT_NE(change.why.find(c.why), std::string::npos) << change.why;
        if (c.outcome == O::Refused) {
            // A refusal must leave the whole set at its defaults, not only the action asked for.
            // The checks below expect the new key to be in place, so they are skipped.
            EXPECT_EQ(b, Bindings());
            continue;
        }
        EXPECT_EQ(b.Get(c.action), c.key);
        // For example, Jump starts on Space and takes W from WalkForward, so WalkForward must now
        // hold Space.
        if (c.other) EXPECT_EQ(b.Get(*c.other), before);
        // No two actions ever share a key.
        std::set<std::string> names;
        for (const ActionInfo& info : Actions()) EXPECT_TRUE(names.insert(PhysicalKeyName(b.Get(info.action))).second);
        b.Reset();
        EXPECT_EQ(b, Bindings());
    }
}

// Upper and lower case read alike, but the rest of the name must match exactly: "left shift" is
// found and "Lefts Shift" is not.
TEST(KeyNames, NamesReadBackToTheirKeys) {
    struct Case {
        const char* name;
        std::optional<PhysicalKey> key;
    } const cases[] = {
        {"W", PhysicalKey::Key(SDL_SCANCODE_W)},
        {"w", PhysicalKey::Key(SDL_SCANCODE_W)},
        {"Left Shift", PhysicalKey::Key(SDL_SCANCODE_LSHIFT)},
        {"left shift", PhysicalKey::Key(SDL_SCANCODE_LSHIFT)},
        {"Keypad 0", PhysicalKey::Key(SDL_SCANCODE_KP_0)},
        {"=", PhysicalKey::Key(SDL_SCANCODE_EQUALS)},
        {"mouse-left", PhysicalKey::Mouse(SDL_BUTTON_LEFT)},
        {"Mouse-X2", PhysicalKey::Mouse(SDL_BUTTON_X2)},
        {"mouse-x3", std::nullopt},
        {"Keypad #", std::nullopt},
        {"Lefts Shift", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PhysicalKeyByName(c.name), c.key) << c.name;
    // The length of 2 keeps the zero byte in the view. Code that treated the name as a C string
    // would stop at the zero and wrongly accept it as "W".
    EXPECT_EQ(PhysicalKeyByName(std::string_view("W\0", 2)), std::nullopt);
    EXPECT_EQ(PhysicalKeyName(PhysicalKey()), "");
    // Codes below and far above SDL's scancode range must give an empty name, just as an unset key
    // does.
    EXPECT_EQ(PhysicalKeyName(PhysicalKey::Key(-3)), "");
    EXPECT_EQ(PhysicalKeyName(PhysicalKey::Key(100000)), "");
    EXPECT_EQ(PhysicalKeyLabel(PhysicalKey::Mouse(SDL_BUTTON_RIGHT)), "Right mouse button");

    // Every key a binding accepts has a name that reads back to it and to nothing else.
    int bindable = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const PhysicalKey key = PhysicalKey::Key(code);
        // Refused keys, such as Escape or those without a usable name, need not read back.
        if (!Bindings::WhyNotBindable(key).empty()) continue;
        ++bindable;
        // If two bindable keys shared a name, the lookup could return only one of them, and the
        // other would fail here.
        EXPECT_EQ(PhysicalKeyByName(PhysicalKeyName(key)), key) << code;
    }
    // Keeps the loop from passing with little or nothing checked, as it would if WhyNotBindable
    // refused nearly every key.
    EXPECT_GT(bindable, 100);
}

}  // namespace
