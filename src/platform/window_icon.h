// The window's icon: the character with its fan, the desktop icon the asset generator draws
// (icons/hicolor/64x64/apps/io.github.silvermoth.SilverMoth.png). It is looked for beside the
// program first, where the build and an install put it (the build's icons/ beside the executable,
// an installed bin/'s ../share/icons/), then where the desktop keeps icons ($XDG_DATA_HOME, else
// ~/.local/share, then each of $XDG_DATA_DIRS, else /usr/local/share and /usr/share). The SDL
// window gives it to the desktop once it is made, so the task bar and the window switcher show
// the game's own picture; with none anywhere the window keeps the desktop's default picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Image;

// Reads one environment variable: null when it is unset.
using IconEnvironment = std::function<const char*(const char* name)>;

// The files the icon is looked for in, first choice first, no file twice. `programFolder` is the
// executable's folder (empty when unknown).
std::vector<std::string> WindowIconPlaces(const std::string& programFolder, const IconEnvironment& env);

// The first of `places` there is and reads as a picture. A file that is there but cannot be read
// adds a line naming it to *notes and the next place is tried. False when none was found.
bool FindWindowIcon(const std::vector<std::string>& places, Image* icon, std::vector<std::string>* notes);
