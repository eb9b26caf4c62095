// F12: the picture on screen (the 640 x 480 frame) saved as a PNG in the player's pictures
// folder, in its SilverMoth subfolder, named by the local time (SilverMoth_2024-06-01_18-30-05.png,
// then _2, _3 within one second). main() calls it after the frame that saw F12 pressed; the path
// goes to standard output.
//
// The pictures folder is the one the desktop set: $XDG_PICTURES_DIR when it is an absolute path,
// else the XDG_PICTURES_DIR line of user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), as
// xdg-user-dirs writes it ("$HOME/Pictures" or "/an/absolute/path", in double quotes, a backslash
// escaping the next character; the last good line holds), else ~/Pictures.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class IRenderDevice;

// Reads one environment variable: null when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The pictures folder for the environment `env` gives; empty when nothing names one ($HOME unset
// too). A broken XDG_PICTURES_DIR line in user-dirs.dirs is passed over, with a note naming the
// file and line added to *notes (when given), and so is a file that is there but cannot be read.
std::string PicturesFolder(const EnvironmentLookup& env, std::vector<std::string>* notes = nullptr);
// The folder screenshots go to: PicturesFolder of this process's environment, then SilverMoth.
std::string ScreenshotFolder(std::vector<std::string>* notes = nullptr);
// The file name for a screenshot taken at `when` (local time), without the folder.
std::string ScreenshotName(std::time_t when, int repeat);
// Saves the device's last picture; true with *path, or false with *error. Notes on the desktop's
// folder settings go to stderr.
bool SaveScreenshot(IRenderDevice* device, std::string* path, std::string* error);
