/*
 * Settings pass between the file and the Settings struct through text: LoadSettings reads the file
 * and hands it to ParseSettings, and SaveSettings writes what FormatSettings returns. The two text
 * functions touch no files and must agree on names, ranges and remarks, since what one writes the
 * other reads at the next start. Loading falls back to the defaults as a whole, not setting by
 * setting.
 */
#include "app/settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drops '\r' too, because LoadSettings reads in binary mode and a file with CRLF line ends keeps
// it. A blank string gives an empty one.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool WholeNumber(const std::string& text, int low, int high, int* out) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // ptr must reach the end of the text, so "50%" or "7.5" is refused instead of being read as 50
    // or 7. *out is written only on success.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || v < low || v > high) return false;
    *out = v;
    return true;
}

bool Number(const std::string& text, double low, double high, double* out) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The range test is written as a negation because from_chars accepts "nan", and NaN fails both
    // comparisons; v < low || v > high would let it through.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || !(v >= low && v <= high))
        return false;
    *out = v;
    return true;
}

}  // namespace

std::string SettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (config && *config && fs::path(config).is_absolute()) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else {
        return {};
    }
    return (base / "silvermoth" / "settings.ini").string();
}

bool ParseSettings(const std::string& text, const std::string& name, Settings* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Parsing fills a local copy that starts at the defaults: a name left out keeps its default, a
    // repeated name takes its last value, and *out stays untouched when a line fails.
    Settings s;
    while (std::getline(in, line)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. The cut comes before the
        // trim, so "music-volume = 80    # 0 to 100" becomes "music-volume = 80".
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) {
            *error = name + ": line " + std::to_string(number) + ": " + why;
            return false;
        };
        size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("expected \"name = value\"");
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "screen") {
            if (value == "window") s.screen = Settings::Screen::Window;
            else if (value == "fullscreen") s.screen = Settings::Screen::FullScreen;
            else return fail("screen is window or fullscreen, not \"" + value + "\"");
        } else if (key == "music-volume" || key == "effects-volume") {
            int* target = key == "music-volume" ? &s.musicVolume : &s.effectsVolume;
            if (!WholeNumber(value, 0, 100, target)) return fail(key + " is a whole number from 0 to 100, not \"" + value + "\"");
        } else if (key == "mouse-sensitivity") {
            if (!Number(value, 0.1, 10.0, &s.mouseSensitivity))
                return fail("mouse-sensitivity is a number from 0.1 to 10, not \"" + value + "\"");
        } else {
            return fail("unknown setting \"" + key + "\"");
        }
    }
    *out = s;
    return true;
}

std::string FormatSettings(const Settings& s) {
    std::ostringstream out;
    out << "# SilverMoth settings. Edit freely; silvermoth --reset-settings forgets them.\n";
    // Unset has no word in the file, so the line is left out and reads back as Unset.
    if (s.screen != Settings::Screen::Unset)
        out << "screen = " << (s.screen == Settings::Screen::FullScreen ? "fullscreen" : "window")
            << "    # window or fullscreen (F11 or Alt+Enter switches while playing)\n";
    out << "music-volume = " << s.musicVolume << "    # 0 to 100\n";
    out << "effects-volume = " << s.effectsVolume << "    # 0 to 100\n";
    char sensitivity[32];
    // to_chars gives the shortest text that reads back to the same double (1.5 gives "1.5") and
    // uses a '.' whatever the locale, as from_chars expects.
    auto [ptr, ec] = std::to_chars(sensitivity, sensitivity + sizeof sensitivity, s.mouseSensitivity);
    out << "mouse-sensitivity = " << std::string(sensitivity, ec == std::errc() ? ptr : sensitivity)
        << "    # 0.1 to 10\n";
    return out.str();
}

Settings LoadSettings(const std::string& path, std::string* message) {
    Settings settings;
    if (path.empty()) return settings;
    std::error_code ec;
    if (!fs::exists(path, ec)) return settings;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The stream's state shows a failed open. A directory is asked for separately, since opening
    // one can succeed on Linux.
    if (!in || fs::is_directory(path, ec)) {
        *message = path + ": cannot be read; using the default settings";
        return settings;
    }
    std::string error;
    if (!ParseSettings(text.str(), path, &settings, &error)) {
        *message = error + "; using the default settings";
        return Settings();
    }
    return settings;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error) {
    if (path.empty()) {
        *error = "no folder for the settings ($XDG_CONFIG_HOME and $HOME are unset)";
        return false;
    }
    std::error_code ec;
    // The error code is not looked at here: without the folder the open below fails, and the check
    // after close reports it.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << FormatSettings(settings);
    // Closing flushes the buffer, so a write that fails only then (a full disk) is still seen by
    // the test below.
    out.close();
    if (!out) {
        *error = path + ": the settings cannot be written";
        return false;
    }
    return true;
}
