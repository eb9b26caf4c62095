// The game's menus and what their items do: the pause menu (Resume, Options, Back to the title,
// Quit), the options (volumes, mouse, the camera's vertical turn, window or full screen, the
// language, the keys, back to defaults) and the title's menu for a player with saved progress
// (Continue, New game, Choose a room with each room's best time, Options, Quit).
//
// A change in the options applies at once and is saved to settings.ini then. What the menus do to
// the run (play on, go to the title, end the program, start in a room, wait for a key) they ask of
// the owner through MenuHost, so the pages can be worked in tests without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/bindings.h"
#include "menu/menu.h"

struct PlayerSettings;
class IWindow;
class CInputSDL;

struct MenuHost {
    PlayerSettings* settings = nullptr;
    IWindow* window = nullptr;       // none headless: the screen item is not shown
    CInputSDL* liveInput = nullptr;  // none when an input file plays: the bindings are stored only
    bool scripted = false;           // an input file plays: the camera's turn is never inverted

    std::function<void()> resume;           // close the menu and play on
    std::function<void()> toTitle;          // fade out to the title
    std::function<void()> quit;             // end the program
    std::function<void(int)> startInRoom;   // from the title: the game in this room
    std::function<void(Action)> captureKey; // wait for the next key or mouse button for this action
    std::function<void()> languageChanged;  // the pages must be built again in the new language
};

// The names of the five rooms, in the player's language.
std::string RoomName(int room);

class CGameMenus {
public:
    // The pages are worked on `menu`, which outlives this.
    CGameMenus(MenuHost host, CMenu* menu) : host_(std::move(host)), menu_(menu) {}

    // The pause menu; without `inGame` (paused on the title) there is no "Back to the title".
    MenuPage PausePage(bool inGame) const;
    MenuPage TitlePage() const;
    MenuPage RoomsPage() const;
    MenuPage OptionsPage() const;
    MenuPage KeysPage() const;

    // A page by its id ("pause", "pause-title", "title", "rooms", "options", "keys").
    MenuPage Build(const std::string& id) const;
    // Every open page built again (after the language changed), each keeping its selection.
    void Rebuild() const;

    // The settings as they stand applied to the running game (volumes, mouse, camera, bindings,
    // language) and saved; false with *error when the file could not be written (also said in a
    // notice by the options that change them).
    bool ApplyAndSave(std::string* error) const;
    // Binds `key` to `action` (swapping with the action that had it), applies and saves; a key
    // that cannot be bound is said in a notice and changes nothing. Ends the wait for a key.
    void Bind(Action action, PhysicalKey key) const;

    // The action whose key is awaited, shown as such on the keys page.
    mutable std::optional<Action> awaiting;

    MenuHost& Host() { return host_; }

private:
    MenuItem Button(const std::string& id, const char* label, std::function<void()> activate) const;
    MenuItem Value(const std::string& id, const char* label, std::function<std::string()> value,
                   std::function<void(int)> step) const;
    void Changed() const;

    MenuHost host_;
    CMenu* menu_;
};
