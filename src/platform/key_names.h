// The physical keys and mouse buttons the player's bindings name, and their names: a key by its
// place on the keyboard (SDL's scancode, so W is the key left of E whatever letter is printed on
// it) and named as SDL names scancodes ("W", "Space", "Left Shift"); a mouse button by a name of
// our own ("mouse-left"). The names are what settings.ini stores, and read back to the same key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PhysicalKey {
    enum class Kind : uint8_t { None, Key, Mouse };
    Kind kind = Kind::None;
    int code = 0;  // a scancode for a key; for a mouse button one of the kMouse* numbers below

    static constexpr PhysicalKey Key(int scancode) { return {Kind::Key, scancode}; }
    static constexpr PhysicalKey Mouse(int button) { return {Kind::Mouse, button}; }
    bool operator==(const PhysicalKey&) const = default;
};

// The scancodes our default bindings and fixed keys use (SDL's numbers; key_names.cpp checks them
// against SDL's own), so code above the platform can name them without SDL.
namespace Scancode {
constexpr int A = 4, D = 7, E = 8, P = 19, Q = 20, S = 22, W = 26, Z = 29;
constexpr int Digit0 = 39, Return = 40, Escape = 41, Space = 44;
constexpr int F11 = 68, F12 = 69, Up = 82;
constexpr int LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230;
constexpr int kCount = 512;  // every scancode is below this
}  // namespace Scancode

// SDL's mouse button numbers.
constexpr int kMouseLeft = 1, kMouseMiddle = 2, kMouseRight = 3, kMouseX1 = 4, kMouseX2 = 5;

// The name settings.ini keeps: SDL's scancode name, or mouse-left, mouse-middle, mouse-right,
// mouse-x1, mouse-x2; "" for None and for a key SDL has no name for.
std::string PhysicalKeyName(PhysicalKey key);
// The key a name gives (SDL reads scancode names without regard to case), or nothing. Only a
// name that reads back to its own key counts: a key with no name, or one that shares its name
// with another key read first, gives nothing, and neither does a name with '#' in it (the
// settings file would take the rest of the line for a remark).
std::optional<PhysicalKey> PhysicalKeyByName(std::string_view name);
// What the options screen shows: the key's SDL name, or "Left mouse button" and so on.
std::string PhysicalKeyLabel(PhysicalKey key);
