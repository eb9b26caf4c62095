// The run's platform services: which clock, input, window, sound and dialogs, and their install.
#include "app/platform_setup.h"

#include <cstdio>
#include <vector>

#include "app/startup.h"
#include "platform/dialogs_sdl.h"
#include "platform/services.h"
#include "platform/window_sdl.h"
#include "player/player_camera.h"
#include "resource/catalogue.h"
#include "screen/notices.h"

namespace {
constexpr uint64_t kFramesAfterLastEvent = 60;
}

void CDialogsHeadless::ShowError(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::optional<int> StartPlatform(Options* options, const Settings& settings, Platforms* platforms) {
    Platforms& p = *platforms;
    std::string error;
    std::vector<InputEvent> events;
    if (!options->inputFile.empty() && !LoadInputScript(options->inputFile, &events, &error)) return FailStartup(error, 1);
    bool scripted = options->headless || !options->inputFile.empty();
    p.clock = scripted ? CreateVirtualClock() : CreateRealClock();

    PlatformServices services;
    services.headless = options->headless;
    services.hasSeed = options->seed.has_value();
    services.seed = options->seed.value_or(0);
    if (options->headless) {
        p.dialogs = std::make_unique<CDialogsHeadless>();
        p.sound = CreateSoundDeviceNull(p.clock.get());
    } else {
        p.liveInput = std::make_unique<CInputSDL>();
        p.liveInput->SetMouseSensitivity(float(settings.mouseSensitivity));
        p.liveInput->SetBindings(settings.keys.ForInput());
        // A replay plays the same whatever the player's own settings say.
        CPlayerCamera::invertPitch = settings.invertCamera && !scripted;
        // A run that ends by itself (--frames: screenshots, tests whose windows share one X server)
        // is not paused when some other window takes the focus.
        p.liveInput->SetFollowsFocus(options->frames == 0);
        p.window = CreateWindowSDL(p.liveInput.get(), &error);
        if (!p.window) std::fprintf(stderr, "silvermoth: %s\n", error.c_str());
        if (p.window && !scripted) CInputSDL::EnablePads();
        auto dialogs = std::make_unique<CDialogsSDL>();
        dialogs->SetOwner(p.window.get());  // the start-up question belongs to the game window
        p.dialogs = std::move(dialogs);
        p.sound = CreateSoundDeviceAL();
        if (!p.sound) {
            // Said on standard error by the sound layer; a player who started from the menu sees it here.
            CNotices::Instance().Post(Tr("No sound device: the game plays silent"));
            p.sound = CreateSoundDeviceNull(p.clock.get());
        }
    }
    IInput* input = p.liveInput.get();
    if (scripted) {
        p.scriptInput = std::make_unique<CInputScript>(events);
        input = p.scriptInput.get();
        // Nobody is there to end a headless replay: it ends a little after its last event.
        if (options->headless && !options->inputFile.empty() && !options->frames)
            options->frames = p.scriptInput->LastEventFrame() + kFramesAfterLastEvent;
    } else if (!options->recordFile.empty()) {
        p.recorder = CInputRecorder::Create(input, options->recordFile, &error);
        if (!p.recorder) return FailStartup(error, 1);
        input = p.recorder.get();
    }
    // The gamepad reaches the game as keys and mouse motion; the recorder below it keeps the pad's own events.
    p.gamepad = std::make_unique<CInputGamepad>(input);
    input = p.gamepad.get();
    p.input = input;
    services.input = input;
    services.clock = p.clock.get();
    services.sound = p.sound.get();
    services.dialogs = p.dialogs.get();
    services.window = p.window.get();
    InstallPlatform(services);
    return std::nullopt;
}
