// F12: the picture on screen (the 640 x 480 frame) saved as a PNG in the player's pictures
// folder: $XDG_PICTURES_DIR/SilverMoth, else ~/Pictures/SilverMoth, named by the local time
// (SilverMoth_2024-06-01_18-30-05.png, then _2, _3 within one second). main() calls it after
// the frame that saw F12 pressed; the path goes to standard output.
#pragma once

#include <ctime>
#include <string>

class IRenderDevice;

// The folder screenshots go to; empty when neither $XDG_PICTURES_DIR nor $HOME is set.
std::string ScreenshotFolder();
// The file name for a screenshot taken at `when` (local time), without the folder.
std::string ScreenshotName(std::time_t when, int repeat);
// Saves the device's last picture; true with *path, or false with *error.
bool SaveScreenshot(IRenderDevice* device, std::string* path, std::string* error);
