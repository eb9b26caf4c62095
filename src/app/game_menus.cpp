/*
 * Builds each menu page as data whose items carry closures, and applies changed settings to the
 * running game. A value closure is called for the text to show. In the options, a step closure
 * writes the new value into the shared settings and, but for the screen item, calls Changed, which
 * applies and saves them. The closures hold this object and a reference into the host's settings,
 * so both must outlive the pages on the menu. Labels are translated while a page is built, so
 * after a change of language Rebuild makes the open pages again from their ids.
 */
#include "app/game_menus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/progress.h"
#include "app/settings.h"
#include "app/startup.h"
#include "audio/sound_manager.h"
#include "platform/input_sdl.h"
#include "platform/window.h"
#include "player/player_camera.h"
#include "resource/catalogue.h"
#include "screen/notices.h"

namespace {

// The mouse sensitivities the options step through; a value read from the file between two of
// them steps to the next one either way.
constexpr std::array<double, 14> kSensitivities = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5,
                                                   2.0, 2.5, 3.0, 4.0,  5.0, 7.5, 10.0};
constexpr int kVolumeStep = 10;

// The margin of 1e-9 keeps a value that equals a step, but for rounding, from being returned as
// its own neighbour. From 1.1 a step up gives 1.25 and a step down gives 1.0. Past either end the
// outermost step is returned: 10.0 stays 10.0, and 20 stepped up comes back to 10.0. A direction
// of 0 counts as down.
double StepSensitivity(double now, int direction) {
    if (direction > 0) {
        for (double s : kSensitivities)
            if (s > now + 1e-9) return s;
        return kSensitivities.back();
    }
    for (auto it = kSensitivities.rbegin(); it != kSensitivities.rend(); ++it)
        if (*it < now - 1e-9) return *it;
    return kSensitivities.front();
}

std::string Percent(int value) { return std::to_string(value) + " %"; }

// The depth marks' drawing, stepped round Automatic, Fast, Full either way.
constexpr std::array<EffectsMode, 3> kEffectsModes = {EffectsMode::Auto, EffectsMode::Fast, EffectsMode::Full};

// A mode that is not in the list is found at position 3, and the inner modulo turns that into 0,
// so it steps as Auto does. Going back adds n - 1 instead of subtracting 1, since size_t cannot go
// below zero: from Auto, (0 + 2) % 3 = 2, which is Full.
EffectsMode StepEffects(EffectsMode now, int direction) {
    const size_t at = size_t(std::find(kEffectsModes.begin(), kEffectsModes.end(), now) - kEffectsModes.begin());
    const size_t n = kEffectsModes.size();
    return kEffectsModes[(at % n + (direction < 0 ? n - 1 : 1)) % n];
}

std::string EffectsLabel(EffectsMode mode) {
    switch (mode) {
        case EffectsMode::Full: return Tr("Full size");
        case EffectsMode::Fast: return Tr("Half size (faster)");
        // Leaves the switch for the last return, which also catches a value outside the
        // enumerators.
        case EffectsMode::Auto: break;
    }
    return Tr("Automatic");
}

// Two decimals are printed and the idle zeros cut off: "2.50" becomes "2.5", and "10.00" becomes
// "10." and then "10". The point stops the loop before it can reach the zero of the 10.
std::string Sensitivity(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// The language setting as a code: "auto" or one of Languages().
std::string LanguageSetting(const Settings& s) { return s.language; }

}  // namespace

// The table keeps the untranslated names and Tr runs at each call, so a name follows the current
// language although the table is static. A number outside 0 to 4 gets a general name instead of
// reading past the table.
std::string RoomName(int room) {
    static const char* const kNames[] = {N_("The laboratory"), N_("The passage"), N_("The loft"),
                                         N_("The wheel hall"), N_("The boiler room")};
    if (room < 0 || room >= int(std::size(kNames))) return Tr("A room");
    return Tr(kNames[room]);
}

// Translates the label itself, so callers pass the bare text marked with N_. A caller that needs a
// composed label, as TitlePage and RoomsPage do, changes it on the returned item.
MenuItem CGameMenus::Button(const std::string& id, const char* label, std::function<void()> activate) const {
    MenuItem item;
    item.id = id;
    item.label = Tr(label);
    item.activate = std::move(activate);
    return item;
}

// The step closure receives a direction, of which the options pages use the sign; the two-state
// items ignore it.
MenuItem CGameMenus::Value(const std::string& id, const char* label, std::function<std::string()> value,
                           std::function<void(int)> step) const {
    MenuItem item;
    item.kind = MenuItem::Kind::Value;
    item.id = id;
    item.label = Tr(label);
    item.value = std::move(value);
    item.step = std::move(step);
    return item;
}

MenuPage CGameMenus::PausePage(bool inGame) const {
    MenuPage page;
    // The two ids differ so that Build, which is given nothing but an id, can tell which form of
    // the page to make again.
    page.id = inGame ? "pause" : "pause-title";
    page.title = Tr("Paused");
    page.items.push_back(Button("resume", N_("Resume"), [this] { host_.resume(); }));
    page.items.push_back(Button("options", N_("Options"), [this] { menu_->Push(OptionsPage()); }));
    if (inGame) page.items.push_back(Button("title", N_("Back to the title"), [this] { host_.toTitle(); }));
    page.items.push_back(Button("quit", N_("Quit"), [this] { host_.quit(); }));
    return page;
}

MenuPage CGameMenus::TitlePage() const {
    const CProgress& progress = CProgress::Instance();
    MenuPage page;
    page.id = "title";
    // Under the title word, which names the game already.
    page.bottom = 468;
    page.rowHeight = 30;
    // Read once and copied into the closure, so the room named in the label is the room that
    // Continue starts, even if the progress moves on while the page is open.
    const int reached = progress.RoomReached();
    MenuItem resume = Button("continue", N_("Continue"), [this, reached] { host_.startInRoom(reached); });
    // The room is added after translation, so the catalogue needs just the word itself; with 2
    // reached, the untranslated label reads "Continue: The loft".
    resume.label += ": " + RoomName(reached);
    page.items.push_back(resume);
    page.items.push_back(Button("new", N_("New game"), [this] { host_.startInRoom(0); }));
    page.items.push_back(Button("rooms", N_("Choose a room"), [this] { menu_->Push(RoomsPage()); }));
    page.items.push_back(Button("options", N_("Options"), [this] { menu_->Push(OptionsPage()); }));
    page.items.push_back(Button("quit", N_("Quit"), [this] { host_.quit(); }));
    return page;
}

MenuPage CGameMenus::RoomsPage() const {
    const CProgress& progress = CProgress::Instance();
    MenuPage page;
    page.id = "rooms";
    page.title = Tr("Choose a room");
    // The room reached is itself included: 0 gives one row, 2 gives three.
    for (int room = 0; room <= progress.RoomReached(); ++room) {
        MenuItem item = Button("room-" + std::to_string(room), "", [this, room] { host_.startInRoom(room); });
        item.label = RoomName(room);
        const std::optional<int64_t> best = progress.BestRoomTime(room);
        // Made into text here and copied into the closure, because `best` ends with this turn of
        // the loop while the item lives on in the page. The times are therefore those of the
        // moment the page was built.
        const std::string shown = best ? Tr("Best time") + " " + FormatFrames(*best) : "-";
        item.value = [shown] { return shown; };
        page.items.push_back(item);
    }
    if (const std::optional<int64_t> best = progress.BestGameTime()) {
        MenuItem whole;
        whole.id = "best-game";
        whole.label = Tr("Whole game");
        const std::string shown = Tr("Best time") + " " + FormatFrames(*best);
        whole.value = [shown] { return shown; };
        page.items.push_back(whole);  // nothing to choose: it only shows the time
    }
    page.items.push_back(Button("back", N_("Back"), [this] { menu_->Pop(); }));
    return page;
}

MenuPage CGameMenus::OptionsPage() const {
    // A reference to the shared settings, not a copy: the closures below capture it, and it stays
    // valid after this method returns because it names the host's object.
    Settings& s = host_.settings->values;
    MenuPage page;
    page.id = "options";
    page.title = Tr("Options");
    page.items.push_back(Value("music-volume", N_("Music volume"), [&s] { return Percent(s.musicVolume); },
                               [this, &s](int d) {
                                   // The clamp comes after the step, so an odd value from the file
                                   // lands on the limit: 95 stepped up is 105, cut to 100, and the
                                   // next step down gives 90.
                                   s.musicVolume = std::clamp(s.musicVolume + d * kVolumeStep, 0, 100);
                                   Changed();
                               }));
    page.items.push_back(Value("effects-volume", N_("Effects volume"), [&s] { return Percent(s.effectsVolume); },
                               [this, &s](int d) {
                                   s.effectsVolume = std::clamp(s.effectsVolume + d * kVolumeStep, 0, 100);
                                   Changed();
                               }));
    page.items.push_back(Value("mouse-sensitivity", N_("Mouse sensitivity"), [&s] { return Sensitivity(s.mouseSensitivity); },
                               [this, &s](int d) {
                                   s.mouseSensitivity = StepSensitivity(s.mouseSensitivity, d);
                                   Changed();
                               }));
    page.items.push_back(Value("invert-camera", N_("Invert camera up/down"),
                               [&s] { return s.invertCamera ? Tr("On") : Tr("Off"); },
                               [this, &s](int) {
                                   s.invertCamera = !s.invertCamera;
                                   Changed();
                               }));
    if (host_.window) {
        page.items.push_back(Value("screen", N_("Screen"),
                                   [this] { return host_.window->IsFullScreen() ? Tr("Full screen") : Tr("Window"); },
                                   [this](int) {
                                       // The state is asked of the window, not taken from the
                                       // settings, so a switch made outside this menu is counted.
                                       // RememberScreen then takes the new choice, and Changed is
                                       // not called.
                                       const bool full = !host_.window->IsFullScreen();
                                       host_.window->SetFullScreen(full);
                                       RememberScreen(host_.settings, full);
                                   }));
    }
    page.items.push_back(Value("language", N_("Language"),
                               [&s] {
                                   const std::string code = LanguageSetting(s);
                                   return code == "auto" ? Tr("Automatic") + " (" + LanguageName(CurrentLanguage()) + ")"
                                                         : LanguageName(code);
                               },
                               [this, &s](int d) {
                                   std::vector<std::string> codes = Languages();
                                   codes.insert(codes.begin(), "auto");
                                   auto it = std::find(codes.begin(), codes.end(), LanguageSetting(s));
                                   // A code that is not in the list takes the place of "auto", so
                                   // a step up from it goes to the first language.
                                   size_t at = it == codes.end() ? 0 : size_t(it - codes.begin());
                                   // Steps round the list in either direction without a negative
                                   // number. With three codes, back from 0 is (0 + 3 + 2) % 3 = 2,
                                   // and on from 2 is (2 + 3 + 1) % 3 = 0.
                                   at = (at + codes.size() + size_t(d > 0 ? 1 : codes.size() - 1)) % codes.size();
                                   s.language = codes[at];
                                   Changed();
                                   // Has to follow Changed, which sets the new language; pages
                                   // built before that would still be in the old one.
                                   if (host_.languageChanged) host_.languageChanged();
                               }));
    page.items.push_back(Value("effects", N_("Depth marks"), [&s] { return EffectsLabel(s.effects); },
                               [this, &s](int d) {
                                   s.effects = StepEffects(s.effects, d);
                                   Changed();
                               }));
    page.items.push_back(Button("keys", N_("Keys"), [this] { menu_->Push(KeysPage()); }));
    page.items.push_back(Button("defaults", N_("Back to defaults"), [this, &s] {
        Settings defaults;
        defaults.screen = s.screen;  // the window stays as it is: F11 and the screen item change it
        // Compared before the assignment below, after which the two would be equal.
        const bool languageMoved = defaults.language != s.language;
        // Assigns into the same object, so the references held by the other items stay good. The
        // key bindings are part of it and go back to their defaults too.
        s = defaults;
        Changed();
        if (languageMoved && host_.languageChanged) host_.languageChanged();
    }));
    page.items.push_back(Button("back", N_("Back"), [this] { menu_->Pop(); }));
    return page;
}

MenuPage CGameMenus::KeysPage() const {
    MenuPage page;
    page.id = "keys";
    page.title = Tr("Keys");
    for (const ActionInfo& info : Actions()) {
        MenuItem item;
        item.kind = MenuItem::Kind::Key;
        item.id = std::string("key-") + info.setting;
        item.label = Tr(info.label);
        // Copied so that the closures own the action and do not refer to the loop's `info`.
        const Action action = info.action;
        item.value = [this, action] {
            // An empty `awaiting` equals no action, so the prompt shows on one row at most, and it
            // comes and goes without the page being built again.
            if (awaiting == action) return Tr("Press a key...");
            return host_.settings->values.keys.DisplayName(action);
        };
        item.activate = [this, action] {
            // Set before the host is told; Bind clears it.
            awaiting = action;
            if (host_.captureKey) host_.captureKey(action);
        };
        page.items.push_back(item);
    }
    page.items.push_back(Button("back", N_("Back"), [this] { menu_->Pop(); }));
    return page;
}

// The ids must match those the page methods set, because Rebuild passes them back here. An id not
// listed gives the options page.
MenuPage CGameMenus::Build(const std::string& id) const {
    if (id == "pause") return PausePage(true);
    if (id == "pause-title") return PausePage(false);
    if (id == "title") return TitlePage();
    if (id == "rooms") return RoomsPage();
    if (id == "keys") return KeysPage();
    return OptionsPage();
}

void CGameMenus::Rebuild() const {
    for (MenuPage& page : menu_->Pages()) {
        // Taken out first, since the next line overwrites the whole page.
        const size_t selected = page.selected, first = page.first;
        page = Build(page.id);
        // The new page may be shorter: selection 5 on a page of four items becomes 3. The empty
        // case is apart because size() - 1 would wrap round to a huge number.
        page.selected = std::min(selected, page.items.empty() ? 0 : page.items.size() - 1);
        page.first = first;
    }
}

// Applies first and saves last, so a file that cannot be written still leaves the game running
// with the new settings.
bool CGameMenus::ApplyAndSave(std::string* error) const {
    const Settings& s = host_.settings->values;
    CSoundManager::Instance()->SetVolumes(float(s.musicVolume) / 100.0f, float(s.effectsVolume) / 100.0f);
    if (host_.liveInput) {
        host_.liveInput->SetMouseSensitivity(float(s.mouseSensitivity));
        host_.liveInput->SetBindings(s.keys.ForInput());
    }
    // Only the camera is held back in a scripted run; the setting keeps its value and is saved as
    // it stands.
    CPlayerCamera::invertPitch = s.invertCamera && !host_.scripted;
    SetLanguage(LanguageSetting(s));
    SetEffectsChoice(s.effects);
    // Without a path there is nothing to write, which counts as success, so Changed reports no
    // error.
    if (host_.settings->path.empty()) return true;
    return SaveSettings(host_.settings->path, &host_.settings->file, s, error);
}

// The common end of the option steps and of Bind. A failed save is reported, but the change is not
// taken back.
void CGameMenus::Changed() const {
    std::string error;
    if (!ApplyAndSave(&error)) {
        std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
        CNotices::Instance().Post(error);
    }
}

void CGameMenus::Bind(Action action, PhysicalKey key) const {
    // Cleared before the outcome is known, so a refused key ends the wait as well.
    awaiting.reset();
    const Bindings::Change change = host_.settings->values.keys.Set(action, key);
    if (change.outcome == Bindings::Outcome::Refused) {
        CNotices::Instance().Post(change.why);
        return;
    }
    Changed();
}
