#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file_read.h"

namespace fs = std::filesystem;

namespace {

enum Key { kScreen, kMusic, kEffects, kMouse, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"screen", "music-volume", "effects-volume", "mouse-sensitivity"};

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
    size_t valueBegin = 0;     // in the line
    size_t valueEnd = 0;
};

struct Parsed {
    Settings values;
    std::vector<Line> lines;
    int lastGood[kKeyCount] = {-1, -1, -1, -1};   // the line that holds each setting, -1 when none does
    int lastNamed[kKeyCount] = {-1, -1, -1, -1};  // the last line that names it, good or bad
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
    const int k = int(std::find(std::begin(kKeyNames), std::end(kKeyNames), key) - std::begin(kKeyNames));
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
                return std::string(kKeyNames[k]) + " is a whole number from 0 to 100, not " + Quoted(value);
            break;
        case kMouse:
            if (!Number(value, 0.1, 10.0, &s.mouseSensitivity))
                return "mouse-sensitivity is a number from 0.1 to 10, not " + Quoted(value);
            break;
        default:
            return "unknown setting " + Quoted(key);
    }
    *values = s;
    line->good = true;
    return {};
}

Parsed Parse(std::string_view text, const std::string& name, std::vector<std::string>* problems) {
    Parsed parsed;
    size_t said = 0, unsaid = 0;
    ForEachTextLine(text, [&](std::string_view view, int number) {
        Line line;
        line.offset = size_t(view.data() - text.data());
        line.length = view.size();
        const std::string why = ReadLine(view, &line, &parsed.values);
        if (line.key >= 0) parsed.lastNamed[line.key] = int(parsed.lines.size());
        if (line.good) parsed.lastGood[line.key] = int(parsed.lines.size());
        parsed.lines.push_back(line);
        if (why.empty() || !problems) return;
        if (said++ < kMaxSettingsMessages)
            problems->push_back(name + ":" + std::to_string(number) + ": " + why + "; the line is ignored");
        else
            ++unsaid;  // counted, said once at the end
    });
    if (unsaid)
        problems->push_back(name + ": " + std::to_string(unsaid) + " more bad lines like these are ignored");
    return parsed;
}

std::string Value(int key, const Settings& s) {
    switch (key) {
        case kScreen: return s.screen == Settings::Screen::FullScreen ? "fullscreen" : "window";
        case kMusic: return std::to_string(s.musicVolume);
        case kEffects: return std::to_string(s.effectsVolume);
        default: {
            char text[32];
            auto [ptr, ec] = std::to_chars(text, text + sizeof text, s.mouseSensitivity);
            return std::string(text, ec == std::errc() ? ptr : text);
        }
    }
}

bool Differs(int key, const Settings& a, const Settings& b) {
    switch (key) {
        case kScreen: return a.screen != b.screen;
        case kMusic: return a.musicVolume != b.musicVolume;
        case kEffects: return a.effectsVolume != b.effectsVolume;
        default: return a.mouseSensitivity != b.mouseSensitivity;
    }
}

// A whole line for a setting, with its remark, without its end.
std::string SettingLine(int key, const Settings& s) {
    static constexpr const char* kRemarks[kKeyCount] = {
        "window or fullscreen (F11 or Alt+Enter switches while playing)", "0 to 100", "0 to 100", "0.1 to 10"};
    return std::string(kKeyNames[key]) + " = " + Value(key, s) + "    # " + kRemarks[key];
}

// How the text ends its lines (the first end in it), so lines added match the player's.
std::string LineEndOf(std::string_view text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string Why(int err) { return std::strerror(err); }

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t done = ::write(fd, text.data(), text.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(size_t(done));
    }
    return true;
}

// Writes `text` to `target` through a temporary file beside it, flushed and renamed over it.
bool WriteReplacing(const fs::path& target, std::string_view text, std::string* why) {
    // Only a plain file is replaced: a device or a pipe a link leads to is never renamed over.
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
        *why = target.string() + " is not a plain file";
        return false;
    }
    const std::string temp = target.string() + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        *why = "cannot create " + temp + " (" + Why(errno) + ")";
        return false;
    }
    // The new file keeps the old one's permissions.
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        *why = Why(err);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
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

Settings ParseSettings(std::string_view text, const std::string& name, std::vector<std::string>* problems) {
    return Parse(text, name, problems).values;
}

std::string FormatSettings(const Settings& s) {
    std::string out = "# SilverMoth settings. Edit freely; silvermoth --reset-settings forgets them.\n";
    for (int key = 0; key < kKeyCount; ++key)
        if (key != kScreen || s.screen != Settings::Screen::Unset) out += SettingLine(key, s) + "\n";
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
        const int held = parsed.lastGood[key] >= 0 ? parsed.lastGood[key] : parsed.lastNamed[key];
        if (held < 0) {
            appended.push_back(key);
            continue;
        }
        if (!Differs(key, parsed.values, s)) continue;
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
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::create_directories(target.parent_path(), ec);
    std::string why;
    if (ec) why = "cannot make the folder " + target.parent_path().string() + " (" + ec.message() + ")";
    if (!ec && WriteReplacing(target, text, &why)) {
        loaded->values = settings;
        loaded->text = text;
        loaded->exists = true;
        return true;
    }
    *error = path + ": the settings cannot be written (" + why + ")" + kept;
    return false;
}
