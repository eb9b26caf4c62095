/*
 * SaveScreenshot takes the device's last frame first, then finds and makes the folder, picks a
 * free name and writes the PNG. Each step that fails ends the call with a message, so no folder is
 * made when there is no picture.
 */
#include "app/screenshot.h"

#include <cstdlib>
#include <filesystem>

#include "platform/image.h"
#include "platform/render_device.h"

namespace fs = std::filesystem;

std::string ScreenshotFolder() {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // A relative path is passed over and $HOME is tried, so the folder does not depend on the
    // working directory.
    if (pictures && *pictures && fs::path(pictures).is_absolute()) return (fs::path(pictures) / "SilverMoth").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / "Pictures" / "SilverMoth").string();
    return {};
}

std::string ScreenshotName(std::time_t when, int repeat) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp takes 19 characters and a terminator for a four-digit year.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string("SilverMoth_") + stamp;
    if (repeat > 1) name.append("_").append(std::to_string(repeat));
    return name + ".png";
}

bool SaveScreenshot(IRenderDevice* device, std::string* path, std::string* error) {
    Image image;
    if (!device || !device->ReadFrame(&image)) {
        *error = "no picture to save (a headless run draws none)";
        return false;
    }
    std::string folder = ScreenshotFolder();
    if (folder.empty()) {
        *error = "no folder for screenshots ($XDG_PICTURES_DIR and $HOME are unset)";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *error = folder + ": cannot be made (" + ec.message() + ")";
        return false;
    }
    // The time is read once, so the names tried below differ only in their repeat suffix and an
    // existing picture is not overwritten.
    std::time_t now = std::time(nullptr);
    fs::path file;
    for (int repeat = 1;; ++repeat) {
        file = fs::path(folder) / ScreenshotName(now, repeat);
        if (!fs::exists(file, ec)) break;
    }
    if (!SavePng(file.string(), image, error)) return false;
    *path = file.string();
    return true;
}
