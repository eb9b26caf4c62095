/*
 * Converts between a physical key or mouse button and its text, in both directions. Mouse buttons
 * go through a small fixed table, while keyboard keys are left to SDL's own scancode names.
 * Reading a name back ends by asking SDL for the found key's name again, so what is accepted
 * agrees, letter case aside, with what is written. Nothing here keeps state between calls.
 */
#include "platform/key_names.h"

#include <SDL.h>

#include <cctype>

static_assert(Scancode::A == SDL_SCANCODE_A && Scancode::D == SDL_SCANCODE_D && Scancode::E == SDL_SCANCODE_E);
static_assert(Scancode::P == SDL_SCANCODE_P && Scancode::Q == SDL_SCANCODE_Q && Scancode::S == SDL_SCANCODE_S);
static_assert(Scancode::W == SDL_SCANCODE_W && Scancode::Z == SDL_SCANCODE_Z);
static_assert(Scancode::Digit0 == SDL_SCANCODE_0 && Scancode::Return == SDL_SCANCODE_RETURN);
static_assert(Scancode::Escape == SDL_SCANCODE_ESCAPE && Scancode::Space == SDL_SCANCODE_SPACE);
static_assert(Scancode::F11 == SDL_SCANCODE_F11 && Scancode::F12 == SDL_SCANCODE_F12 && Scancode::Up == SDL_SCANCODE_UP);
static_assert(Scancode::LeftCtrl == SDL_SCANCODE_LCTRL && Scancode::LeftShift == SDL_SCANCODE_LSHIFT);
static_assert(Scancode::LeftAlt == SDL_SCANCODE_LALT && Scancode::RightCtrl == SDL_SCANCODE_RCTRL);
static_assert(Scancode::RightShift == SDL_SCANCODE_RSHIFT && Scancode::RightAlt == SDL_SCANCODE_RALT);
static_assert(Scancode::kCount == SDL_NUM_SCANCODES);
static_assert(kMouseLeft == SDL_BUTTON_LEFT && kMouseMiddle == SDL_BUTTON_MIDDLE && kMouseRight == SDL_BUTTON_RIGHT);
static_assert(kMouseX1 == SDL_BUTTON_X1 && kMouseX2 == SDL_BUTTON_X2);

namespace {

// The name is the form that is parsed back, so changing one orphans bindings already saved under
// it; the label is only given out. Button 4, for example, is "mouse-x1" and "Mouse button 4".
struct MouseName {
    int button;
    const char* name;
    const char* label;
};
constexpr MouseName kMouseNames[] = {
    {kMouseLeft, "mouse-left", "Left mouse button"},
    {kMouseMiddle, "mouse-middle", "Middle mouse button"},
    {kMouseRight, "mouse-right", "Right mouse button"},
    {kMouseX1, "mouse-x1", "Mouse button 4"},
    {kMouseX2, "mouse-x2", "Mouse button 5"},
};

// The result points into the constant table, so it stays valid; a number not in the table gives
// null, which both callers turn into an empty string.
const MouseName* FindMouse(int button) {
    for (const MouseName& m : kMouseNames)
        if (m.button == button) return &m;
    return nullptr;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which bytes above
    // 127 become where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string PhysicalKeyName(PhysicalKey key) {
    if (key.kind == PhysicalKey::Kind::Mouse) {
        const MouseName* m = FindMouse(key.code);
        return m ? m->name : "";
    }
    // Kind::None leaves here too, and the range check keeps the cast below within SDL's scancodes.
    if (key.kind != PhysicalKey::Kind::Key || key.code <= 0 || key.code >= SDL_NUM_SCANCODES) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(key.code));
}

std::optional<PhysicalKey> PhysicalKeyByName(std::string_view name) {
    for (const MouseName& m : kMouseNames)
        if (SameIgnoringCase(name, m.name)) return PhysicalKey::Mouse(m.button);
    if (name.empty() || name.find('#') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A string_view need not end in a NUL, which SDL's lookup relies on.
    const std::string text(name);
    const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    // Only the key whose own name this is: the second of two keys SDL names alike cannot be written.
    if (!SameIgnoringCase(SDL_GetScancodeName(code), name)) return std::nullopt;
    return PhysicalKey::Key(code);
}

std::string PhysicalKeyLabel(PhysicalKey key) {
    if (key.kind == PhysicalKey::Kind::Mouse) {
        const MouseName* m = FindMouse(key.code);
        return m ? m->label : "";
    }
    return PhysicalKeyName(key);
}
