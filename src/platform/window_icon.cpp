/*
 * Works out where the window's icon may lie and loads the first file that is there and decodes.
 * WindowIconPlaces builds the candidate paths from the program's folder and the environment
 * without touching the disk, and FindWindowIcon then tries them in that order. The environment
 * comes in through a function, so a caller can supply its own variables.
 */
#include "platform/window_icon.h"

#include <filesystem>
#include <string_view>

#include "platform/image.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

// The size a title bar and a window switcher show best of the sizes drawn.
const std::string kIconInTheme = std::string("icons/hicolor/64x64/apps/") + kDesktopId + ".png";

}  // namespace

std::vector<std::string> WindowIconPlaces(const std::string& programFolder, const IconEnvironment& env) {
    std::vector<std::string> places;
    auto add = [&places](const fs::path& folder) {
        if (!folder.is_absolute()) return;  // the desktop's rule: a relative folder is passed over
        std::string place = (folder / kIconInTheme).lexically_normal().string();
        for (const std::string& known : places)
            if (known == place) return;
        places.push_back(place);
    };
    if (!programFolder.empty()) {
        fs::path program = fs::path(programFolder).lexically_normal();
        // A trailing slash leaves an empty file name: "/opt/game/bin/" becomes "/opt/game/bin"
        // here. Without this step parent_path() below would give bin itself instead of /opt/game.
        if (!program.has_filename()) program = program.parent_path();
        add(program);                                 // build/silvermoth beside build/icons
        add(program.parent_path() / "share");         // PREFIX/bin/silvermoth, PREFIX/share/icons
    }
    const char* home = env("HOME");
    if (const char* dataHome = env("XDG_DATA_HOME"); dataHome && fs::path(dataHome).is_absolute())
        add(dataHome);
    else if (home && *home)
        add(fs::path(home) / ".local" / "share");
    const char* dirs = env("XDG_DATA_DIRS");
    std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view dir = list.substr(0, colon);
        if (!dir.empty()) add(fs::path(dir));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return places;
}

bool FindWindowIcon(const std::vector<std::string>& places, Image* icon, std::vector<std::string>* notes) {
    for (const std::string& place : places) {
        std::error_code ec;
        // With an error code, exists() reports a folder that cannot be searched as false instead
        // of throwing, so the search goes on.
        if (!fs::exists(place, ec)) continue;
        std::string error;
        if (LoadImageFile(place, icon, &error)) return true;
        if (notes) notes->push_back(error + " (not the window's icon)");
    }
    return false;
}
