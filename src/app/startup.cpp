// The start-up steps before any device: the flags, the data folder, the settings file.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/data_check.h"
#include "app/platform_setup.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/sound_device.h"
#include "resource/catalogue.h"
#include "resource/data_folder.h"
#include "screen/notices.h"

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

bool FindDataDir(const Options& options, fs::path* out, std::string* error) {
    std::vector<fs::path> candidates;
    if (!options.dataDir.empty()) {
        candidates.push_back(options.dataDir);
    } else if (const char* env = std::getenv("SILVERMOTH_DATA"); env && *env) {
        candidates.push_back(env);
    } else {
        candidates.push_back(ExecutableDir() / "data");
        candidates.push_back(ExecutableDir() / ".." / "share" / "silvermoth");
    }
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        if (fs::is_directory(dir / "Field", ec) || fs::is_directory(dir / "xfile", ec)) {
            // Messages name data files by their full path: make it a plain one.
            *out = fs::weakly_canonical(fs::absolute(dir), ec);
            if (ec) *out = fs::absolute(dir);
            return true;
        }
    }
    *error = "no game data found (looked in";
    for (const fs::path& dir : candidates) error->append(" ").append(dir.string());
    *error += "); build it with ./play or name it with --data DIR";
    return false;
}

// --check-data: the game's readers on the recorder device and the null sound device; their
// progress lines are not wanted, only the problems on stderr.
int RunDataCheck() {
    std::unique_ptr<IClock> clock = CreateVirtualClock();
    std::unique_ptr<ISoundDevice> sound = CreateSoundDeviceNull(clock.get());
    CDialogsHeadless dialogs;
    PlatformServices services;
    services.headless = true;
    services.clock = clock.get();
    services.sound = sound.get();
    services.dialogs = &dialogs;
    InstallPlatform(services);
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    const int problems = CheckData();
    InstallPlatform(PlatformServices{});
    return problems == 0 ? 0 : 1;
}

}  // namespace

int FailStartup(const std::string& message, int code) {
    std::fprintf(stderr, "silvermoth: %s\n", message.c_str());
    return code;
}

std::optional<int> ReadFlags(int argc, char** argv, const char* version, Options* options) {
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, &error)) {
        std::fprintf(stderr, "silvermoth: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    if (options->help) {
        std::printf("%s\n%s\n", kUsage, kHelp);
        return 0;
    }
    if (options->version) {
        std::printf("silvermoth %s\n", version);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> OpenDataFolder(const Options& options) {
    // The game's own files are opened inside the data folder; files named on the command line
    // stay relative to where the player started us.
    fs::path dataDir;
    std::string error;
    if (!FindDataDir(options, &dataDir, &error)) return FailStartup(error, 1);
    SetDataFolder(dataDir.string());
    if (options.checkData) return RunDataCheck();
    return std::nullopt;
}

PlayerSettings LoadPlayerSettings(const Options& options) {
    PlayerSettings settings;
    settings.path = SettingsPath();
    if (options.resetSettings && !settings.path.empty()) {
        std::error_code ec;
        if (std::filesystem::remove(settings.path, ec)) std::printf("silvermoth: settings forgotten (%s)\n", settings.path.c_str());
        else if (ec) std::fprintf(stderr, "silvermoth: %s: cannot be removed (%s)\n", settings.path.c_str(), ec.message().c_str());
    }
    std::vector<std::string> messages;
    settings.file = LoadSettings(settings.path, &messages);
    for (const std::string& message : messages) {
        std::fprintf(stderr, "%s\n", message.c_str());
        CNotices::Instance().Post(message);
    }
    settings.values = settings.file.values;
    // The start-up question is the first text shown: it is asked in the language chosen here.
    SetLanguage(settings.values.language);
    // The render device reads how to draw the depth marks as it draws; --effects stands above the file.
    SetEffectsChoice(settings.values.effects);
    SetEffectsOverride(options.effects);
    return settings;
}

void RememberScreen(PlayerSettings* settings, bool fullScreen) {
    settings->values.screen = fullScreen ? Settings::Screen::FullScreen : Settings::Screen::Window;
    std::string error;
    if (!SaveSettings(settings->path, &settings->file, settings->values, &error))
        std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
}
