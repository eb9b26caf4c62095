// Process entry: reads the flags, finds the data, builds the platform services (a window,
// GL, SDL input, OpenAL and the real clock; or, headless, the recorder device, the null
// sound device and the virtual clock), then runs the scene manager's loop.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include "app/data_check.h"
#include "app/frame_stats.h"
#include "app/options.h"
#include "app/pause.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/scene_game.h"
#include "app/scene_manager.h"
#include "app/scene_view_mesh.h"
#include "app/trace.h"
#include "object/object_manager.h"
#include "player/player.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"
#include "audio/sound_manager.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/dialogs_sdl.h"
#include "platform/image.h"
#include "platform/input_gamepad.h"
#include "platform/input_script.h"
#include "platform/input_sdl.h"
#include "platform/render_device.h"
#include "platform/services.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "platform/window_sdl.h"

namespace fs = std::filesystem;

namespace {

// Headless runs have nobody to ask: the question is answered "No" and errors go to stderr.
class CDialogsHeadless : public IDialogs {
public:
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowError(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
};

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

// --data, else $SILVERMOTH_DATA, else data/ beside the executable, else the installed share folder.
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

struct Platforms {
    std::unique_ptr<IClock> clock;
    std::unique_ptr<CInputSDL> liveInput;
    std::unique_ptr<CInputScript> scriptInput;
    std::unique_ptr<CInputRecorder> recorder;
    std::unique_ptr<CInputGamepad> gamepad;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<ISoundDevice> sound;
    std::unique_ptr<IDialogs> dialogs;
};

constexpr uint64_t kFramesAfterLastEvent = 60;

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

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "silvermoth: %s\n", message.c_str());
    return code;
}

// --frame-stats: every frame, with the time from the program's start to the end of its first
// frame; then the frames split by who steered the character: the player, or a scripted scene that
// holds it.
struct FrameStats {
    CFrameTimes all, byPlayer, byScene;
    double startMs = 0;

    void Add(double ms, bool scripted) {
        all.Add(ms);
        (scripted ? byScene : byPlayer).Add(ms);
    }
    void Print() const {
        std::printf("frame-stats: %s", all.Summary().c_str());
        if (all.Count()) std::printf(" start %.3f", startMs);
        std::printf("\nframe-stats-player: %s\nframe-stats-scripted: %s\n", byPlayer.Summary().c_str(),
                    byScene.Summary().c_str());
        std::fflush(stdout);
    }
};

// A scripted scene holds the character: the game scene's player is locked.
bool PlayerHeld(const SceneManager& manager) {
    if (!dynamic_cast<const SceneGame*>(manager.Current())) return false;
    const auto* player = dynamic_cast<const CPlayer*>(CObjectManager::Instance()->GetPlayer());
    return player && player->lock != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto programStart = std::chrono::steady_clock::now();
    Options options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "silvermoth: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::printf("%s\n%s\n", kUsage, kHelp);
        return 0;
    }
    if (options.version) {
        std::printf("silvermoth %s\n", SILVERMOTH_VERSION);
        return 0;
    }

    // The game's own files are opened inside the data folder; files named on the command line
    // stay relative to where the player started us.
    fs::path dataDir;
    if (!FindDataDir(options, &dataDir, &error)) return Fail(error, 1);
    SetDataFolder(dataDir.string());
    if (options.checkData) return RunDataCheck();

    // The player's settings; a flag still answers for this run.
    const std::string settingsPath = SettingsPath();
    if (options.resetSettings && !settingsPath.empty()) {
        std::error_code ec;
        if (std::filesystem::remove(settingsPath, ec)) std::printf("silvermoth: settings forgotten (%s)\n", settingsPath.c_str());
        else if (ec) std::fprintf(stderr, "silvermoth: %s: cannot be removed (%s)\n", settingsPath.c_str(), ec.message().c_str());
    }
    std::vector<std::string> settingsMessages;
    LoadedSettings settingsFile = LoadSettings(settingsPath, &settingsMessages);
    for (const std::string& message : settingsMessages) std::fprintf(stderr, "%s\n", message.c_str());
    Settings settings = settingsFile.values;

    Platforms p;
    std::vector<InputEvent> events;
    if (!options.inputFile.empty() && !LoadInputScript(options.inputFile, &events, &error)) return Fail(error, 1);
    bool scripted = options.headless || !options.inputFile.empty();
    p.clock = scripted ? CreateVirtualClock() : CreateRealClock();

    PlatformServices services;
    services.headless = options.headless;
    services.hasSeed = options.seed.has_value();
    services.seed = options.seed.value_or(0);
    if (options.headless) {
        p.dialogs = std::make_unique<CDialogsHeadless>();
        p.sound = CreateSoundDeviceNull(p.clock.get());
    } else {
        p.liveInput = std::make_unique<CInputSDL>();
        p.liveInput->SetMouseSensitivity(float(settings.mouseSensitivity));
        // A run that ends by itself (--frames: screenshots, tests whose windows share one X server)
        // is not paused when some other window takes the focus.
        p.liveInput->SetFollowsFocus(options.frames == 0);
        p.window = CreateWindowSDL(p.liveInput.get(), &error);
        if (!p.window) std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
        if (p.window && !scripted) CInputSDL::EnablePads();
        auto dialogs = std::make_unique<CDialogsSDL>();
        dialogs->SetOwner(p.window.get());  // the start-up question belongs to the game window
        p.dialogs = std::move(dialogs);
        p.sound = CreateSoundDeviceAL();
        if (!p.sound) p.sound = CreateSoundDeviceNull(p.clock.get());
    }
    IInput* input = p.liveInput.get();
    if (scripted) {
        p.scriptInput = std::make_unique<CInputScript>(events);
        input = p.scriptInput.get();
        // Nobody is there to end a headless replay: it ends a little after its last event.
        if (options.headless && !options.inputFile.empty() && !options.frames)
            options.frames = p.scriptInput->LastEventFrame() + kFramesAfterLastEvent;
    } else if (!options.recordFile.empty()) {
        p.recorder = CInputRecorder::Create(input, options.recordFile, &error);
        if (!p.recorder) return Fail(error, 1);
        input = p.recorder.get();
    }
    // The gamepad reaches the game as keys and mouse motion; the recorder below it keeps the pad's own events.
    p.gamepad = std::make_unique<CInputGamepad>(input);
    input = p.gamepad.get();
    services.input = input;
    services.clock = p.clock.get();
    services.sound = p.sound.get();
    services.dialogs = p.dialogs.get();
    services.window = p.window.get();
    InstallPlatform(services);

    CTraceWriter trace;
    if (!options.traceFile.empty() && !trace.Open(options.traceFile, &error)) return Fail(error, 1);
    std::map<uint64_t, std::vector<std::string>> shots;
    for (const auto& [frame, file] : options.screenshots) shots[frame].push_back(file);

    using Screen = Settings::Screen;
    SceneManager::FullScreen answer = options.screen == Options::Screen::Windowed     ? SceneManager::FullScreen::No
                                      : options.screen == Options::Screen::FullScreen ? SceneManager::FullScreen::Yes
                                      : options.headless                              ? SceneManager::FullScreen::No
                                      : settings.screen == Screen::Window             ? SceneManager::FullScreen::No
                                      : settings.screen == Screen::FullScreen         ? SceneManager::FullScreen::Yes
                                                                                      : SceneManager::FullScreen::Ask;
    CSoundManager::Instance()->SetVolumes(settings.musicVolume / 100.0f, settings.effectsVolume / 100.0f);
    SceneManager manager;
    SceneViewMesh* viewMesh = nullptr;
    if (!options.viewMesh.empty()) {
        auto scene = std::make_unique<SceneViewMesh>(options.viewMesh);
        viewMesh = scene.get();
        manager.SetScene(0, std::move(scene));
    }
    if (options.room >= 0) SceneGame::SetStartRoom(options.room);
    if (!manager.Startup(answer, options.room >= 0 ? 1 : 0)) return 1;
    // The answer to the start-up question is kept, so it is asked once; so is F11's choice at the end.
    const bool startedFullScreen = p.window && p.window->IsFullScreen();
    auto rememberScreen = [&](bool fullScreen) {
        settings.screen = fullScreen ? Screen::FullScreen : Screen::Window;
        if (!SaveSettings(settingsPath, &settingsFile, settings, &error)) std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
    };
    if (answer == SceneManager::FullScreen::Ask && p.window) rememberScreen(startedFullScreen);
    if (viewMesh && !viewMesh->HasMesh()) {
        manager.Shutdown();
        return Fail(options.viewMesh + ": no mesh to show", 1);
    }

    int exitCode = 0;
    CPauseScreen pause;
    uint64_t logicFrames = 0;  // scene Updates run: the frames the pause left out are not among them
    std::optional<FrameStats> frameStats;  // --frame-stats: each frame's update, draw and present
    if (options.frameStats) frameStats.emplace();
    for (uint64_t frame = 1;; ++frame) {
        if (p.window && !p.window->PumpEvents()) {
            if (p.recorder) p.recorder->RecordEnd(frame);
            break;
        }
        input->BeginFrame(frame);
        if (p.scriptInput && p.scriptInput->EndRequested()) break;
        const auto frameStart = std::chrono::steady_clock::now();
        if (!pause.Update(input, manager.context.directX)) {
            manager.RunFrame();
            ++logicFrames;
        }
        if (frameStats) {
            const auto frameEnd = std::chrono::steady_clock::now();
            frameStats->Add(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count(), PlayerHeld(manager));
            if (frame == 1) frameStats->startMs = std::chrono::duration<double, std::milli>(frameEnd - programStart).count();
        }
        if (input->GetKeyState(VK_F12) & 1) {
            std::string saved;
            if (SaveScreenshot(manager.context.directX ? manager.context.directX->device : nullptr, &saved, &error))
                std::printf("silvermoth: screenshot saved to %s\n", saved.c_str());
            else
                std::fprintf(stderr, "silvermoth: F12: %s\n", error.c_str());
            std::fflush(stdout);
        }
        if (trace.IsOpen()) {
            auto flag = [](bool b) { return b ? "true" : "false"; };
            std::string extra;
            extra.append(",\"paused\":").append(flag(pause.Paused()));
            extra.append(",\"logicFrames\":").append(std::to_string(logicFrames));
            extra.append(",\"focused\":").append(flag(input->Focused()));
            extra.append(",\"mouseTaken\":").append(flag(input->MouseTaken()));
            extra.append(",\"soundPaused\":").append(flag(p.sound && p.sound->Paused()));
            trace.WriteFrame(frame, manager, extra);
        }
        if (auto it = shots.find(frame); it != shots.end()) {
            Image image;
            if (!manager.context.directX->device->ReadFrame(&image)) {
                std::fprintf(stderr, "silvermoth: frame %llu: no picture to save\n",
                             static_cast<unsigned long long>(frame));
                exitCode = 1;
            }
            for (const std::string& file : it->second)
                if (!image.rgba.empty() && !SavePng(file, image, &error)) {
                    std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
                    exitCode = 1;
                }
            shots.erase(it);
        }
        if (options.frames && frame >= options.frames) break;
    }
    // The program ended (Escape, the window closed) before these frames: say so, and fail.
    for (const auto& [frame, files] : shots) {
        for (const std::string& file : files) {
            std::fprintf(stderr, "silvermoth: %s was not written: the program ended before frame %llu\n",
                         file.c_str(), static_cast<unsigned long long>(frame));
        }
        exitCode = 1;
    }
    if (frameStats) frameStats->Print();
    if (p.window && p.window->IsFullScreen() != startedFullScreen) rememberScreen(p.window->IsFullScreen());
    manager.Shutdown();
    // What a Windows program does as its single-instance managers are destroyed at exit.
    CMeshManager::Instance()->ReleaseAll();
    CTextureManager::Instance()->ReleaseAll();
    return exitCode;
}
