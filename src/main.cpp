// Process entry: the start-up in its order, then the frame loop. Each step lives in src/app:
// startup (flags, data folder, settings), platform_setup (the services), main_loop (the trace
// and screenshot outputs), scene_setup (the first scene), main_loop again (the frames and the
// end of the run). A step that ends the run early gives back the exit code.
#include <chrono>

#include "app/main_loop.h"
#include "app/platform_setup.h"
#include "app/scene_setup.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    const auto programStart = std::chrono::steady_clock::now();
    Options options;
    if (auto exitCode = ReadFlags(argc, argv, SILVERMOTH_VERSION, &options)) return *exitCode;
    if (auto exitCode = OpenDataFolder(options)) return *exitCode;
    PlayerSettings settings = LoadPlayerSettings(options);
    Platforms platforms;
    if (auto exitCode = StartPlatform(&options, settings.values, &platforms)) return *exitCode;
    FrameOutputs outputs;
    if (auto exitCode = OpenFrameOutputs(options, &outputs)) return *exitCode;
    Scenes scenes;
    if (auto exitCode = StartScenes(options, platforms, &settings, &scenes)) return *exitCode;
    return RunMainLoop(options, programStart, platforms, &outputs, &scenes, &settings);
}
