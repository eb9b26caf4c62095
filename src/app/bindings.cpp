/*
 * Holds the table of player actions with their default keys, and lets the player rebind them. Each
 * table row ties an action to a setting name, a fixed virtual-key code and a default physical key.
 * Set checks a key, then stores it in keys_, swapping with the action that already has it.
 * ForInput pairs the fixed codes with the current keys, so rebinding changes the physical key and
 * leaves the code alone.
 */
#include "app/bindings.h"

#include "resource/catalogue.h"

namespace {

// Win32 names no VK_ constants for letters and digits; their codes equal the uppercase ASCII
// characters.
constexpr int kVkW = 'W', kVkS = 'S', kVkA = 'A', kVkD = 'D', kVkQ = 'Q', kVkE = 'E', kVk0 = '0', kVkP = 'P';

// Rows must stand in the order of Action's values, because InfoOf uses the value as the index.
const std::array<ActionInfo, kActionCount> kActions = {{
    {Action::WalkForward, "walk-forward", kVkW, PhysicalKey::Key(Scancode::W), N_("Walk forward")},
    {Action::WalkBack, "walk-back", kVkS, PhysicalKey::Key(Scancode::S), N_("Walk back")},
    {Action::WalkLeft, "walk-left", kVkA, PhysicalKey::Key(Scancode::A), N_("Walk left")},
    {Action::WalkRight, "walk-right", kVkD, PhysicalKey::Key(Scancode::D), N_("Walk right")},
    {Action::Jump, "jump", VK_SPACE, PhysicalKey::Key(Scancode::Space), N_("Jump")},
    {Action::Fan, "fan", VK_LBUTTON, PhysicalKey::Mouse(kMouseLeft), N_("Fan and glide")},
    {Action::TurnLeft, "turn-left", kVkQ, PhysicalKey::Key(Scancode::Q), N_("Turn the camera left")},
    {Action::TurnRight, "turn-right", kVkE, PhysicalKey::Key(Scancode::E), N_("Turn the camera right")},
    {Action::Camera, "camera-behind", VK_SHIFT, PhysicalKey::Key(Scancode::LeftShift), N_("Camera behind")},
    {Action::FadeToTitle, "fade-to-title", kVk0, PhysicalKey::Key(Scancode::Digit0), N_("Back to the title")},
    {Action::Pause, "pause", kVkP, PhysicalKey::Key(Scancode::P), N_("Pause")},
}};

}  // namespace

const std::array<ActionInfo, kActionCount>& Actions() { return kActions; }

const ActionInfo& InfoOf(Action action) { return kActions[size_t(action)]; }

// Exact, case-sensitive match; an unknown name gives nullopt.
std::optional<Action> ActionBySetting(std::string_view setting) {
    for (const ActionInfo& info : kActions)
        if (setting == info.setting) return info.action;
    return std::nullopt;
}

// An empty result means the key can be bound.
std::string Bindings::WhyNotBindable(PhysicalKey key) {
    if (key.kind == PhysicalKey::Kind::None) return "no key given";
    if (key.kind == PhysicalKey::Kind::Key) {
        if (key.code == Scancode::Escape) return "Escape always ends the game";
        if (key.code == Scancode::F11) return "F11 always switches between the window and full screen";
        if (key.code == Scancode::F12) return "F12 always saves the picture on screen";
    }
    // The name must lead back to the same key, or a saved binding would be lost or changed on
    // reading.
    const std::string name = PhysicalKeyName(key);
    const std::optional<PhysicalKey> back = PhysicalKeyByName(name);
    if (name.empty() || !back || *back != key) return "this key has no name the settings can keep";
    return {};
}

Bindings::Change Bindings::Set(Action action, PhysicalKey key) {
    Change change;
    change.why = WhyNotBindable(key);
    if (!change.why.empty()) {
        change.outcome = Outcome::Refused;
        return change;
    }
    const std::optional<Action> holder = ActionOn(key);
    if (holder && *holder != action) {
        // Must run before the new key is stored, while the old one is still there: with the
        // defaults, putting Jump on the left mouse button hands Space to Fan.
        keys_[size_t(*holder)] = keys_[size_t(action)];
        change.outcome = Outcome::Swapped;
        change.other = holder;
    }
    keys_[size_t(action)] = key;
    return change;
}

void Bindings::Reset() {
    for (const ActionInfo& info : kActions) keys_[size_t(info.action)] = info.defaultKey;
}

std::optional<Action> Bindings::ActionOn(PhysicalKey key) const {
    // Actions without a key must not count as holders of None.
    if (key.kind == PhysicalKey::Kind::None) return std::nullopt;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return Action(i);
    return std::nullopt;
}

std::string Bindings::DisplayName(Action action) const { return PhysicalKeyLabel(Get(action)); }

std::vector<KeyBinding> Bindings::ForInput() const {
    std::vector<KeyBinding> table;
    for (const ActionInfo& info : kActions) table.push_back({info.vk, Get(info.action)});
    return table;
}
