// The platform services a run plays on: a window, GL, SDL input, OpenAL and the real clock; or,
// headless or replaying, the recorder device, the null sound device and the virtual clock. Owns
// the chain of inputs the game reads (script or live, the recorder, the gamepad on top).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input_gamepad.h"
#include "platform/input_script.h"
#include "platform/input_sdl.h"
#include "platform/sound_device.h"
#include "platform/window.h"

// Headless runs have nobody to ask: the question is answered "No" and errors go to stderr.
class CDialogsHeadless : public IDialogs {
public:
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowError(const std::string& text, const std::string& caption) override;
};

struct Platforms {
    std::unique_ptr<IClock> clock;
    std::unique_ptr<CInputSDL> liveInput;
    std::unique_ptr<CInputScript> scriptInput;
    std::unique_ptr<CInputRecorder> recorder;
    std::unique_ptr<CInputGamepad> gamepad;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<ISoundDevice> sound;
    std::unique_ptr<IDialogs> dialogs;
    IInput* input = nullptr;  // the top of the chain: what the game reads
};

// Builds the services for this run and installs them. A headless replay with no --frames is
// given its end here (a little after the script's last event). Returns an exit code when the
// run cannot start: the input script or the recording file cannot be opened.
std::optional<int> StartPlatform(Options* options, const Settings& settings, Platforms* platforms);
