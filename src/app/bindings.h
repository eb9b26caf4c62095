// The player's actions and the physical key or mouse button each one is bound to. The game reads
// every action by its Windows virtual-key code, as it always has ('W' walks forward, VK_SPACE
// jumps, VK_LBUTTON raises the fan), and input files keep those codes; a binding only decides
// which physical key drives the code. So W, A, S, D walk from the same place on any layout, and a
// recording replays the same whatever keys were bound when it was made.
//
// No two actions share a key. Binding a key another action holds swaps the two: that action
// takes this one's old key, so every action keeps a key and the player is never asked to free
// one first. Escape, F11 and F12 keep their fixed meanings and cannot be bound, nor can a key
// without a name that settings.ini can store.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_sdl.h"
#include "platform/key_names.h"

enum class Action { WalkForward, WalkBack, WalkLeft, WalkRight, Jump, Fan, TurnLeft, TurnRight, Camera, FadeToTitle, Pause };
constexpr int kActionCount = 11;

struct ActionInfo {
    Action action;
    const char* setting;     // the settings line is "key-" + this: "key-walk-forward"
    int vk;                  // the code the game reads
    PhysicalKey defaultKey;
    const char* label;       // for the options screen: "Walk forward"
};

// Every action, in the order the options screen lists them.
const std::array<ActionInfo, kActionCount>& Actions();
const ActionInfo& InfoOf(Action action);
// The action a setting name ("walk-forward", without "key-") names.
std::optional<Action> ActionBySetting(std::string_view setting);

class Bindings {
public:
    Bindings() { Reset(); }

    enum class Outcome {
        Bound,      // the key was free (or already this action's)
        Swapped,    // another action had it and now has this action's old key
        Refused,    // a fixed key, a key with no storable name, or no key at all: nothing changed
    };
    struct Change {
        Outcome outcome = Outcome::Bound;
        std::optional<Action> other;  // Swapped: the action that took the old key
        std::string why;              // Refused: a sentence for the player
    };

    PhysicalKey Get(Action action) const { return keys_[size_t(action)]; }
    Change Set(Action action, PhysicalKey key);
    // Every action back on its default key.
    void Reset();
    // The action bound to `key`, if any.
    std::optional<Action> ActionOn(PhysicalKey key) const;
    // The key's name as the options screen shows it ("W", "Left Shift", "Left mouse button").
    std::string DisplayName(Action action) const;
    // Why `key` cannot be bound, or "" when it can.
    static std::string WhyNotBindable(PhysicalKey key);

    // The table the live input drives the game's codes from.
    std::vector<KeyBinding> ForInput() const;

    // Sets keys without swapping: for the settings reader, which resolves clashes itself.
    void Assign(Action action, PhysicalKey key) { keys_[size_t(action)] = key; }

    bool operator==(const Bindings&) const = default;

private:
    std::array<PhysicalKey, kActionCount> keys_{};
};
