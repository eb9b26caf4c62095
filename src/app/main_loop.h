// The frame loop and the end of a run: each frame's pause, scene update, --frame-stats timing,
// F12 screenshot, --trace line and --screenshot pictures; then what the run owes at its end (the
// pictures it could not take, the frame figures, F11's last choice) and the scenes' shutdown.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/platform_setup.h"
#include "app/scene_setup.h"
#include "app/startup.h"
#include "app/trace.h"

// What the loop writes out frame by frame: the --trace file and the --screenshot pictures by frame.
struct FrameOutputs {
    CTraceWriter trace;
    std::map<uint64_t, std::vector<std::string>> shots;
};

// Opens the trace file; returns an exit code when it cannot be opened.
std::optional<int> OpenFrameOutputs(const Options& options, FrameOutputs* outputs);

// Plays frames until the window closes, the script or the game ends it, or --frames is reached;
// then ends the run. Returns the process's exit code: 1 when a picture asked for was not written.
int RunMainLoop(const Options& options, std::chrono::steady_clock::time_point programStart, const Platforms& platforms,
                FrameOutputs* outputs, Scenes* scenes, PlayerSettings* settings);
