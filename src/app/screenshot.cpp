/*
 * Saves the device's last frame as a PNG under a name not yet taken. SaveScreenshot drives the
 * rest: it reads the frame, asks ScreenshotFolder where to put it, makes that folder, then tries
 * ScreenshotName with rising repeat numbers. The folder search goes from the environment to the
 * desktop's settings file to a default below the home folder, and an empty string means that none
 * was found. Faults in the settings file only add notes, and the search goes on.
 */
#include "app/screenshot.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/file_read.h"
#include "platform/image.h"
#include "platform/render_device.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR";
// user-dirs.dirs holds a dozen short lines; anything much larger is not one.
constexpr uint64_t kMaxUserDirsBytes = 64 << 10;

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The folder one XDG_PICTURES_DIR="..." value names, or nullopt when it is not of the form
// xdg-user-dirs writes: "$HOME" alone or followed by "/...", or an absolute path; nothing but
// blanks or a remark after the closing quote.
std::optional<std::string> ReadFolderValue(std::string_view rest, const char* home) {
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '"') return std::nullopt;
    rest.remove_prefix(1);
    std::string value;
    bool closed = false;
    while (!rest.empty()) {
        char c = rest.front();
        rest.remove_prefix(1);
        if (c == '\\') {
            // A backslash at the very end has nothing to escape, and the closing quote can no
            // longer follow.
            if (rest.empty()) return std::nullopt;
            value.push_back(rest.front());
            rest.remove_prefix(1);
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            value.push_back(c);
        }
    }
    if (!closed) return std::nullopt;
    rest = TrimLeft(rest);
    if (!rest.empty() && rest.front() != '#') return std::nullopt;
    constexpr std::string_view kHome = "$HOME";
    // The character after $HOME must be a slash or the end, so "$HOMEWORK/x" is not taken for the
    // home folder; it fails the absolute path test below instead.
    if (std::string_view(value).substr(0, kHome.size()) == kHome &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        if (!home || home[0] != '/') return std::nullopt;
        // The slashes must go because joining an absolute path replaces the left side: with home
        // /home/ada, "$HOME/Pictures" leaves "/Pictures", which would otherwise win over
        // /home/ada. Stripped to "Pictures", it gives /home/ada/Pictures.
        std::string rel = value.substr(kHome.size());
        while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
        return rel.empty() ? std::string(home) : (fs::path(home) / rel).string();
    }
    if (!value.empty() && value.front() == '/') return value;
    return std::nullopt;
}

// XDG_PICTURES_DIR from the desktop's user-dirs.dirs; nullopt when the file has no good line for it.
std::optional<std::string> FromUserDirs(const std::string& file, const char* home, std::vector<std::string>* notes) {
    std::error_code ec;
    // Having no such file is normal, so it leaves no note, unlike a file that is there but fails
    // to read.
    if (!fs::exists(file, ec)) return std::nullopt;
    std::string text, error;
    if (!ReadDataFile(file, &text, &error, kMaxUserDirsBytes)) {
        if (notes) notes->push_back(error + " (the pictures folder is chosen without it)");
        return std::nullopt;
    }
    // Each good line overwrites this and a bad one leaves it alone, so a broken last line does not
    // undo an earlier good one.
    std::optional<std::string> found;
    ForEachTextLine(text, [&](std::string_view line, int number) {
        line = TrimLeft(line);
        if (line.substr(0, kPicturesKey.size()) != kPicturesKey) return;
        std::string_view rest = line.substr(kPicturesKey.size());
        // A name such as XDG_PICTURES_DIR_OLD is some other setting, so it is skipped without a
        // note.
        if (!rest.empty() && (std::isalnum(static_cast<unsigned char>(rest.front())) || rest.front() == '_'))
            return;  // another name that begins alike
        rest = TrimLeft(rest);
        if (!rest.empty() && rest.front() == '=') {
            if (std::optional<std::string> folder = ReadFolderValue(rest.substr(1), home)) {
                found = std::move(folder);
                return;
            }
        }
        if (notes)
            notes->push_back(file + ":" + std::to_string(number) + ": \"" + Printable(line) +
                             "\" is not XDG_PICTURES_DIR=\"$HOME/...\" or an absolute path in quotes; ignored");
    });
    return found;
}

}  // namespace

std::string PicturesFolder(const EnvironmentLookup& env, std::vector<std::string>* notes) {
    const char* pictures = env("XDG_PICTURES_DIR");
    if (pictures && *pictures && fs::path(pictures).is_absolute()) return pictures;
    const char* home = env("HOME");
    // From here on an empty $HOME counts as unset; otherwise the joins below would give relative
    // paths.
    if (home && !*home) home = nullptr;
    std::string config;
    if (const char* configHome = env("XDG_CONFIG_HOME"); configHome && fs::path(configHome).is_absolute())
        config = configHome;
    else if (home)
        config = (fs::path(home) / ".config").string();
    if (!config.empty())
        if (std::optional<std::string> folder = FromUserDirs((fs::path(config) / "user-dirs.dirs").string(), home, notes))
            return *folder;
    if (home) return (fs::path(home) / "Pictures").string();
    return {};
}

std::string ScreenshotFolder(std::vector<std::string>* notes) {
    std::string pictures = PicturesFolder([](const char* name) { return std::getenv(name); }, notes);
    // This has to be tested before the join: an empty path joined with the subfolder would be a
    // relative one, below the current directory.
    if (pictures.empty()) return {};
    return (fs::path(pictures) / "SilverMoth").string();
}

std::string ScreenshotName(std::time_t when, int repeat) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp takes 19 characters and its terminator for a four-digit year, as in
    // 2024-06-01_18-30-05.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string("SilverMoth_") + stamp;
    if (repeat > 1) name.append("_").append(std::to_string(repeat));
    return name + ".png";
}

bool SaveScreenshot(IRenderDevice* device, std::string* path, std::string* error) {
    Image image;
    // The frame is read before any folder is touched, so a run without a picture leaves no empty
    // folder behind.
    if (!device || !device->ReadFrame(&image)) {
        *error = "no picture to save (a headless run draws none)";
        return false;
    }
    std::vector<std::string> notes;
    std::string folder = ScreenshotFolder(&notes);
    for (const std::string& note : notes) std::fprintf(stderr, "silvermoth: %s\n", note.c_str());
    if (folder.empty()) {
        *error = "no folder for screenshots ($XDG_PICTURES_DIR and $HOME are unset)";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        *error = folder + ": cannot be made (" + ec.message() + ")";
        return false;
    }
    std::time_t now = std::time(nullptr);
    fs::path file;
    // The time is taken once, so only the repeat number changes between tries. If exists itself
    // fails it returns false, which ends the loop and leaves SavePng to meet the problem.
    for (int repeat = 1;; ++repeat) {
        file = fs::path(folder) / ScreenshotName(now, repeat);
        if (!fs::exists(file, ec)) break;
    }
    if (!SavePng(file.string(), image, error)) return false;
    *path = file.string();
    return true;
}
