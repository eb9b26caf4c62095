// The player's settings file, $XDG_CONFIG_HOME/silvermoth/settings.ini (else
// ~/.config/silvermoth/settings.ini): full screen or a window (so the start-up question is asked
// once), the music and effects volumes and the mouse sensitivity. One "name = value" a line,
// '#' starts a remark:
//   screen = window | fullscreen
//   music-volume = 0..100          effects-volume = 0..100          (per cent)
//   mouse-sensitivity = 0.1..10    (1 moves the camera as the mouse moves)
// main() reads it at start and writes it when the question was answered or F11 changed the
// screen; a broken file gives one message naming the file and line, and the defaults.
#pragma once

#include <string>

struct Settings {
    enum class Screen { Unset, Window, FullScreen };
    Screen screen = Screen::Unset;
    int musicVolume = 100;
    int effectsVolume = 100;
    double mouseSensitivity = 1.0;

    bool operator==(const Settings&) const = default;
};

// Where the settings live; empty when neither $XDG_CONFIG_HOME nor $HOME is set.
std::string SettingsPath();

// Parses a settings file's text. On a bad line: false, *error = "<name>: line N: <why>".
bool ParseSettings(const std::string& text, const std::string& name, Settings* out, std::string* error);
std::string FormatSettings(const Settings& settings);

// Reads the file at `path`: no file gives the defaults and no message; a broken one the defaults
// and *message (naming the file and line).
Settings LoadSettings(const std::string& path, std::string* message);
// Writes the file (making its folder); false with *error when it cannot be written.
bool SaveSettings(const std::string& path, const Settings& settings, std::string* error);
