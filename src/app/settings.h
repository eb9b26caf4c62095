// The player's settings file, $XDG_CONFIG_HOME/silvermoth/settings.ini (else
// ~/.config/silvermoth/settings.ini): full screen or a window (so the start-up question is asked
// once), the music and effects volumes, the mouse sensitivity, the camera's vertical turn, the
// language and the key of every action. One "name = value" a line, '#' starts a remark:
//   screen = window | fullscreen
//   music-volume = 0..100          effects-volume = 0..100          (per cent)
//   mouse-sensitivity = 0.1..10    (1 moves the camera as the mouse moves)
//   invert-camera = on | off       (on: moving the mouse up turns the camera down)
//   language = auto | en | ja ...  (auto: from the locale; a code with no catalogue is English)
//   effects = full | fast | auto   (how the depth marks are drawn, see EffectsMode; auto: fast on
//                                   a software renderer, full on graphics hardware)
//   key-walk-forward = W           (one line an action, see bindings.h: a key by the name SDL
//   key-fan = mouse-left            gives its place, or mouse-left, -middle, -right, -x1, -x2)
// main() reads it at start and writes it when the question was answered or F11 changed the
// screen.
//
// The file is the player's: a bad or unknown line is reported ("<file>:<line>: <why>") and
// ignored on its own, the other lines hold (when a setting is given twice, the last good line
// holds). A rewrite changes only the values that changed, in the lines that gave them, and keeps
// every other byte: remarks, blank lines, lines this version does not know (a newer version's
// settings), the order and the line ends; a setting named only by bad lines gets a changed value
// in the last of them, and one no line names is appended (the camera, the language, the effects
// and the keys only when they differ from the defaults, so a file written before they existed
// stays as it was). A key given to two actions holds for the action of the earlier line; the later line is
// reported and ignored, and an action whose default key another line took gets the default key
// of an action bound elsewhere, so no two actions share a key and every action has one. A file
// that is there but cannot be read (a pipe, a device, far too large) is never overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/bindings.h"
#include "platform/render_state.h"

struct Settings {
    enum class Screen { Unset, Window, FullScreen };
    Screen screen = Screen::Unset;
    int musicVolume = 100;
    int effectsVolume = 100;
    double mouseSensitivity = 1.0;
    bool invertCamera = false;
    // "auto" (from the locale) or a language code: "en", or any catalogue's, locale/<code>.po.
    std::string language = "auto";
    EffectsMode effects = EffectsMode::Auto;
    Bindings keys;

    bool operator==(const Settings&) const = default;
};

// A settings file is a few hundred bytes; anything past this is not one, and is refused unread.
constexpr uint64_t kMaxSettingsFileBytes = uint64_t{64} << 10;
// At most this many line messages for one file; past it one line says how many more were ignored.
constexpr size_t kMaxSettingsMessages = 20;

// "full", "fast" or "auto", as the settings file writes it.
const char* EffectsName(EffectsMode mode);

// Where the settings live; empty when neither $XDG_CONFIG_HOME nor $HOME is set.
std::string SettingsPath();

// The settings a file's text gives, from the defaults. Each bad or unknown line adds one message
// "<name>:<line>: <why>" to *problems (file text quoted through Printable) and is otherwise ignored.
Settings ParseSettings(std::string_view text, const std::string& name, std::vector<std::string>* problems);

// A new file's text for `settings`, with a remark for each line.
std::string FormatSettings(const Settings& settings);

// `text` (a settings file as it was read) changed to give `settings`: the line that gave a value
// that differs gets the new value in place of the old (for a setting only bad lines name, the last
// of them), a setting no line names is appended with the file's line end, everything else is kept
// byte for byte. Text without a line gives FormatSettings. An Unset screen writes no screen line.
std::string RewriteSettings(std::string_view text, const Settings& settings);

// A settings file as it was read.
struct LoadedSettings {
    Settings values;
    std::string text;       // its bytes (empty when there is no file)
    bool exists = false;    // a file was read
    bool writable = true;   // false: something is there that could not be read; it is left alone
};

// Reads the file at `path` through the guarded reader (no pipes, no devices, at most
// kMaxSettingsFileBytes). No file gives the defaults and no message; each problem is one line
// added to *messages, naming the file (and the line).
LoadedSettings LoadSettings(const std::string& path, std::vector<std::string>* messages);

// Makes the file at `path` give `settings`, keeping what *loaded read (RewriteSettings), and then
// *loaded holds what was written. Nothing is written when nothing changed. The text is written to
// a temporary file in the same folder, flushed to the disk and renamed over the old one, so a
// failed write leaves the old file as it was; false with *error naming the file then, and when
// *loaded could not be read (it is not overwritten) or the result would be too large to read back.
bool SaveSettings(const std::string& path, LoadedSettings* loaded, const Settings& settings, std::string* error);
