#include "app/settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file_read.h"
#include "platform/file_write.h"

namespace fs = std::filesystem;

namespace {

// Every setting by its index: the first seven by name, then one a bound action in Actions()'s order.
enum Key { kScreen, kMusic, kEffects, kMouse, kInvert, kLanguage, kDrawing, kFirstBinding, kKeyCount = kFirstBinding + kActionCount };

const std::array<std::string, kKeyCount>& KeyNames() {
    static const std::array<std::string, kKeyCount> names = [] {
        std::array<std::string, kKeyCount> n = {"screen", "music-volume", "effects-volume", "mouse-sensitivity",
                                                "invert-camera", "language", "effects"};
        for (int i = 0; i < kActionCount; ++i) n[size_t(kFirstBinding + i)] = std::string("key-") + Actions()[size_t(i)].setting;
        return n;
    }();
    return names;
}

Action ActionOf(int key) { return Actions()[size_t(key - kFirstBinding)].action; }

// A language code as catalogues are named: two or three small letters, then perhaps "_" and a
// region in capitals ("ja", "pt_BR").
bool LanguageCode(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && v[i] >= 'a' && v[i] <= 'z') ++i;
    if (i < 2 || i > 3) return false;
    if (i == v.size()) return true;
    if (v[i] != '_' || v.size() != i + 3) return false;
    return v[i + 1] >= 'A' && v[i + 1] <= 'Z' && v[i + 2] >= 'A' && v[i + 2] <= 'Z';
}

std::string_view Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool WholeNumber(std::string_view text, int low, int high, int* out) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || v < low || v > high) return false;
    *out = v;
    return true;
}

bool Number(std::string_view text, double low, double high, double* out) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || !(v >= low && v <= high))
        return false;
    *out = v;
    return true;
}

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

// One line of the text as the parser saw it: where it lies and, for a good line, which setting it
// gave and where its value stands (so a rewrite can put another value there).
struct Line {
    size_t offset = 0;         // in the text
    size_t length = 0;         // without its end
    int key = -1;              // the setting it names, else -1
    bool good = false;         // and gives
    int number = 0;            // its line number, for messages
    PhysicalKey bound;         // a good key line: the key it gives
    size_t valueBegin = 0;     // in the line
    size_t valueEnd = 0;
};

struct Parsed {
    Settings values;
    std::vector<Line> lines;
    std::array<int, kKeyCount> lastGood;   // the line that holds each setting, -1 when none does
    std::array<int, kKeyCount> lastNamed;  // the last line that names it, good or bad

    Parsed() {
        lastGood.fill(-1);
        lastNamed.fill(-1);
    }
};

// Reads one line into *values; "" when it is good (or blank, or a remark), else why it is not.
std::string ReadLine(std::string_view text, Line* line, Settings* values) {
    if (text.size() > kMaxTextLine) return LineTooLong(text.size());
    const std::string_view content = text.substr(0, text.find('#'));
    if (Trim(content).empty()) return {};
    const size_t eq = content.find('=');
    const std::string_view key = eq == std::string_view::npos ? std::string_view() : Trim(content.substr(0, eq));
    if (key.empty()) return "expected \"name = value\", not " + Quoted(Trim(content));
    const std::string_view value = Trim(content.substr(eq + 1));
    const auto& names = KeyNames();
    const int k = int(std::find(names.begin(), names.end(), key) - names.begin());
    if (k < kKeyCount) {
        line->key = k;
        // `value` is a view into `text`, so its place in the line is its distance from the start;
        // an empty one stands just after the '='.
        line->valueBegin = value.empty() ? eq + 1 : size_t(value.data() - text.data());
        line->valueEnd = line->valueBegin + value.size();
    }
    Settings s = *values;
    switch (k) {
        case kScreen:
            if (value == "window") s.screen = Settings::Screen::Window;
            else if (value == "fullscreen") s.screen = Settings::Screen::FullScreen;
            else return "screen is window or fullscreen, not " + Quoted(value);
            break;
        case kMusic:
        case kEffects:
            if (!WholeNumber(value, 0, 100, k == kMusic ? &s.musicVolume : &s.effectsVolume))
                return names[size_t(k)] + " is a whole number from 0 to 100, not " + Quoted(value);
            break;
        case kMouse:
            if (!Number(value, 0.1, 10.0, &s.mouseSensitivity))
                return "mouse-sensitivity is a number from 0.1 to 10, not " + Quoted(value);
            break;
        case kInvert:
            if (value == "on") s.invertCamera = true;
            else if (value == "off") s.invertCamera = false;
            else return "invert-camera is on or off, not " + Quoted(value);
            break;
        case kLanguage:
            if (value != "auto" && !LanguageCode(value))
                return "language is auto or a language code (en, ja...), not " + Quoted(value);
            s.language = std::string(value);
            break;
        case kDrawing:
            if (value == "auto") s.effects = EffectsMode::Auto;
            else if (value == "full") s.effects = EffectsMode::Full;
            else if (value == "fast") s.effects = EffectsMode::Fast;
            else return "effects is full, fast or auto, not " + Quoted(value);
            break;
        default: {
            if (k >= kKeyCount) return "unknown setting " + Quoted(key);
            const std::optional<PhysicalKey> bound = PhysicalKeyByName(value);
            if (!bound)
                return names[size_t(k)] + " is a key's name (as \"W\", \"Space\", \"Left Shift\") or mouse-left, " +
                       "mouse-middle, mouse-right, mouse-x1, mouse-x2, not " + Quoted(value);
            const std::string why = Bindings::WhyNotBindable(*bound);
            if (!why.empty()) return names[size_t(k)] + " cannot be " + Quoted(value) + ": " + why;
            // Which action gets it is settled once every line is read (ResolveBindings).
            line->bound = *bound;
            break;
        }
    }
    *values = s;
    line->good = true;
    return {};
}

// The keys the good key lines give, made into bindings. For each action its last good line holds;
// when two actions' lines give the same key, the later line is reported and dropped (an earlier
// line of that action may then hold) until no key is given twice. Actions no line binds keep
// their default key unless a line took it; those get the default keys left free, in order.
template <class Report>
void ResolveBindings(Parsed* parsed, const Report& report) {
    std::array<std::vector<int>, kActionCount> given;  // each action's good lines, in order
    for (size_t i = 0; i < parsed->lines.size(); ++i) {
        const Line& line = parsed->lines[i];
        if (line.good && line.key >= kFirstBinding) given[size_t(line.key - kFirstBinding)].push_back(int(i));
    }
    for (bool clash = true; clash;) {
        clash = false;
        for (int a = 0; a < kActionCount && !clash; ++a) {
            for (int b = a + 1; b < kActionCount && !clash; ++b) {
                if (given[size_t(a)].empty() || given[size_t(b)].empty()) continue;
                Line& la = parsed->lines[size_t(given[size_t(a)].back())];
                Line& lb = parsed->lines[size_t(given[size_t(b)].back())];
                if (la.bound != lb.bound) continue;
                clash = true;
                Line& later = la.number > lb.number ? la : lb;
                const Line& earlier = la.number > lb.number ? lb : la;
                later.good = false;
                given[size_t(&later == &la ? a : b)].pop_back();
                report(later.number, Quoted(PhysicalKeyName(later.bound)) + " is already " +
                                         KeyNames()[size_t(earlier.key)] + "'s key (line " +
                                         std::to_string(earlier.number) + ")");
            }
        }
    }
    Bindings& keys = parsed->values.keys;
    std::vector<Action> displaced;
    for (int a = 0; a < kActionCount; ++a) {
        const Action action = Actions()[size_t(a)].action;
        const int key = kFirstBinding + a;
        parsed->lastGood[size_t(key)] = given[size_t(a)].empty() ? -1 : given[size_t(a)].back();
        if (!given[size_t(a)].empty()) keys.Assign(action, parsed->lines[size_t(given[size_t(a)].back())].bound);
    }
    for (int a = 0; a < kActionCount; ++a) {
        if (!given[size_t(a)].empty()) continue;
        const ActionInfo& info = Actions()[size_t(a)];
        bool taken = false;
        for (int b = 0; b < kActionCount; ++b)
            taken = taken || (!given[size_t(b)].empty() && keys.Get(Actions()[size_t(b)].action) == info.defaultKey);
        if (taken) displaced.push_back(info.action);
        else keys.Assign(info.action, info.defaultKey);
    }
    // There are always as many free default keys as displaced actions: each line that took another
    // action's default key left its own action's default behind.
    for (const ActionInfo& info : Actions()) {
        if (displaced.empty()) break;
        if (keys.ActionOn(info.defaultKey)) continue;
        keys.Assign(displaced.front(), info.defaultKey);
        displaced.erase(displaced.begin());
    }
}

Parsed Parse(std::string_view text, const std::string& name, std::vector<std::string>* problems) {
    Parsed parsed;
    size_t said = 0, unsaid = 0;
    const auto report = [&](int number, const std::string& why) {
        if (!problems) return;
        if (said++ < kMaxSettingsMessages)
            problems->push_back(name + ":" + std::to_string(number) + ": " + why + "; the line is ignored");
        else
            ++unsaid;  // counted, said once at the end
    };
    ForEachTextLine(text, [&](std::string_view view, int number) {
        Line line;
        line.offset = size_t(view.data() - text.data());
        line.length = view.size();
        line.number = number;
        const std::string why = ReadLine(view, &line, &parsed.values);
        if (line.key >= 0) parsed.lastNamed[size_t(line.key)] = int(parsed.lines.size());
        if (line.good) parsed.lastGood[size_t(line.key)] = int(parsed.lines.size());
        parsed.lines.push_back(line);
        if (!why.empty()) report(number, why);
    });
    ResolveBindings(&parsed, report);
    if (unsaid)
        problems->push_back(name + ": " + std::to_string(unsaid) + " more bad lines like these are ignored");
    return parsed;
}

std::string Value(int key, const Settings& s) {
    switch (key) {
        case kScreen: return s.screen == Settings::Screen::FullScreen ? "fullscreen" : "window";
        case kMusic: return std::to_string(s.musicVolume);
        case kEffects: return std::to_string(s.effectsVolume);
        case kInvert: return s.invertCamera ? "on" : "off";
        case kLanguage: return s.language;
        case kDrawing: return EffectsName(s.effects);
        case kMouse: {
            char text[32];
            auto [ptr, ec] = std::to_chars(text, text + sizeof text, s.mouseSensitivity);
            return std::string(text, ec == std::errc() ? ptr : text);
        }
        default: return PhysicalKeyName(s.keys.Get(ActionOf(key)));
    }
}

bool Differs(int key, const Settings& a, const Settings& b) {
    switch (key) {
        case kScreen: return a.screen != b.screen;
        case kMusic: return a.musicVolume != b.musicVolume;
        case kEffects: return a.effectsVolume != b.effectsVolume;
        case kMouse: return a.mouseSensitivity != b.mouseSensitivity;
        case kInvert: return a.invertCamera != b.invertCamera;
        case kLanguage: return a.language != b.language;
        case kDrawing: return a.effects != b.effects;
        default: return a.keys.Get(ActionOf(key)) != b.keys.Get(ActionOf(key));
    }
}

// A whole line for a setting, with its remark, without its end.
std::string SettingLine(int key, const Settings& s) {
    static constexpr const char* kRemarks[kFirstBinding] = {
        "window or fullscreen (F11 or Alt+Enter switches while playing)", "0 to 100", "0 to 100", "0.1 to 10",
        "on or off (on: the mouse turns the camera up and down the other way)", "auto (from the locale) or a language: en, ja...",
        "full, fast or auto (fast: the depth marks drawn at half size; auto: fast on a software renderer)"};
    const char* remark = key < kFirstBinding ? kRemarks[key] : Actions()[size_t(key - kFirstBinding)].label;
    return KeyNames()[size_t(key)] + " = " + Value(key, s) + "    # " + remark;
}

// How the text ends its lines (the first end in it), so lines added match the player's.
std::string LineEndOf(std::string_view text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

const char* EffectsName(EffectsMode mode) {
    switch (mode) {
        case EffectsMode::Full: return "full";
        case EffectsMode::Fast: return "fast";
        case EffectsMode::Auto: break;
    }
    return "auto";
}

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

Settings ParseSettings(std::string_view text, const std::string& name, std::vector<std::string>* problems) {
    return Parse(text, name, problems).values;
}

std::string FormatSettings(const Settings& s) {
    std::string out = "# SilverMoth settings. Edit freely; silvermoth --reset-settings forgets them.\n";
    for (int key = 0; key < kKeyCount; ++key) {
        if (key == kFirstBinding)
            out += "# Keys by their place on the keyboard, named as on an English one (key-walk-forward = W walks\n"
                   "# with the key left of E whatever is printed on it); mouse-left, mouse-middle, mouse-right,\n"
                   "# mouse-x1 and mouse-x2 are the mouse's buttons. Escape, F11 and F12 cannot be bound.\n";
        if (key != kScreen || s.screen != Settings::Screen::Unset) out += SettingLine(key, s) + "\n";
    }
    return out;
}

std::string RewriteSettings(std::string_view text, const Settings& s) {
    const Parsed parsed = Parse(text, {}, nullptr);
    // No line at all (nothing, or a byte-order mark alone): a new file, the mark kept.
    if (parsed.lines.empty()) return std::string(text) + FormatSettings(s);
    struct Change {
        size_t at, length;
        std::string value;
    };
    std::vector<Change> changes;
    std::vector<int> appended;
    for (int key = 0; key < kKeyCount; ++key) {
        if (key == kScreen && s.screen == Settings::Screen::Unset) continue;  // nothing to say
        // The value in force comes from the last good line, else it is the default; a setting named
        // only by bad lines gets its new value in the last of them (a later line of its own would
        // quietly outvote the player's mending of that line).
        const int held = parsed.lastGood[size_t(key)] >= 0 ? parsed.lastGood[size_t(key)] : parsed.lastNamed[size_t(key)];
        if (held < 0) {
            // The later settings are only written out when they say something other than the default.
            if (key < kInvert || Differs(key, Settings(), s)) appended.push_back(key);
            continue;
        }
        // A key that only bad lines name (a name not read, or a key another line had first) is
        // written out whenever it is not the default, though it did not change: the keys the file
        // states must then give exactly these bindings when read back.
        const bool restate = key >= kFirstBinding && parsed.lastGood[size_t(key)] < 0 && Differs(key, Settings(), s);
        if (!Differs(key, parsed.values, s) && !restate) continue;
        const Line& line = parsed.lines[size_t(held)];
        const std::string value = (line.valueBegin == line.valueEnd ? " " : "") + Value(key, s);
        // A line the new value would make too long to read is left, and a later line given.
        if (line.length - (line.valueEnd - line.valueBegin) + value.size() > kMaxTextLine) {
            appended.push_back(key);
            continue;
        }
        changes.push_back({line.offset + line.valueBegin, line.valueEnd - line.valueBegin, value});
    }
    std::string out(text);
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at > b.at; });
    for (const Change& c : changes) out.replace(c.at, c.length, c.value);
    if (!appended.empty()) {
        const std::string end = LineEndOf(text);
        if (out.back() != '\n' && out.back() != '\r') out += end;
        for (int key : appended) out += SettingLine(key, s) + end;
    }
    return out;
}

LoadedSettings LoadSettings(const std::string& path, std::vector<std::string>* messages) {
    LoadedSettings loaded;
    if (path.empty()) return loaded;
    std::error_code ec;
    if (fs::status(path, ec).type() == fs::file_type::not_found) return loaded;  // the first day
    std::string error;
    if (!ReadDataFile(path, &loaded.text, &error, kMaxSettingsFileBytes)) {
        messages->push_back(error + "; playing with the default settings, and the file is left as it is");
        loaded.writable = false;
        return loaded;
    }
    loaded.exists = true;
    loaded.values = ParseSettings(loaded.text, path, messages);
    return loaded;
}

bool SaveSettings(const std::string& path, LoadedSettings* loaded, const Settings& settings, std::string* error) {
    if (!loaded->writable) {
        *error = path + ": the settings are not saved: the file there could not be read, and is left as it is";
        return false;
    }
    if (loaded->exists && loaded->values == settings) return true;
    if (path.empty()) {
        *error = "no folder for the settings ($XDG_CONFIG_HOME and $HOME are unset)";
        return false;
    }
    const std::string text = RewriteSettings(loaded->text, settings);
    const std::string kept = loaded->exists ? "; the old file is left as it was" : "";
    if (text.size() > kMaxSettingsFileBytes) {
        *error = path + ": the settings are not saved: the file would be " + std::to_string(text.size()) +
                 " bytes, more than the " + std::to_string(kMaxSettingsFileBytes) + " a settings file may have" + kept;
        return false;
    }
    // A link to the settings (kept with the player's other files) stays a link: its file is replaced.
    std::string why;
    if (WriteFileReplacing(path, text, &why)) {
        loaded->values = settings;
        loaded->text = text;
        loaded->exists = true;
        return true;
    }
    *error = path + ": the settings cannot be written (" + why + ")" + kept;
    return false;
}
