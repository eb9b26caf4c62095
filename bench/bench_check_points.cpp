// Loading a room crowded with check points: the laboratory with 1,000, 3,000 or 10,000 extra check
// points (each lays its 40 depth marks, each has the laboratory's scenario with its bars, fades and
// camera work), started headless on the recorder device. first_frame_ms is the time from the
// start of the game scene to the end of its first frame; scenario_reload_ms one more load of
// every scenario, as a point-check start does it; teardown_ms is the scene's shutdown, which
// deletes every object while the scenarios' handles still point at some of them. The room
// file is written by the bench into the system's temporary folder, beside links to the generated
// data; nothing of it is kept in the source tree.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "headless_game.h"
#include "app/scene_game.h"
#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "event/event_manager.h"
#include "object/object_manager.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input_script.h"
#include "platform/services.h"
#include "platform/sound_device.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

namespace {

namespace fs = std::filesystem;

// The laboratory's own room file with `count` check points after it, in rows of 100 high above
// the room's floor (out of the player's reach, so none fires), each leading to room 1 through the
// laboratory's scenario. Empty when the generated data is missing.
std::string CrowdedDataFolder(int count) {
    const fs::path data(SM_DATA_DIR);
    const fs::path dir = fs::temp_directory_path() / ("silvermoth-bench-points-" + std::to_string(count));
    std::error_code ec;
    if (!fs::is_regular_file(data / "Field" / "Labo.txt", ec)) return {};
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "Field", ec);
    for (const char* sub : {"sound", "texture", "xfile", "Event"})
        fs::create_directory_symlink(fs::absolute(data / sub), dir / sub, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "Field", ec))
        if (entry.path().filename() != "Labo.txt") fs::create_symlink(fs::absolute(entry.path()), dir / "Field" / entry.path().filename(), ec);
    std::ostringstream room;
    room << std::ifstream(data / "Field" / "Labo.txt", std::ios::binary).rdbuf();
    room << "\nThe crowd of check points the loading bench adds.\n";
    for (int i = 0; i < count; ++i) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "point, pos(%.1f,30,%.1f) ang(0,0,0) scale(1,1,1) nextloom(1) event(Event/Labo_00.txt)\n",
                      -15.0 + 0.3 * (i % 100), -15.0 + 0.3 * (i / 100 % 100));
        room << line;
    }
    std::ofstream(dir / "Field" / "Labo.txt", std::ios::binary) << room.str();
    return ec ? std::string() : dir.string();
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstFrameWithCheckPoints(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string data = CrowdedDataFolder(count);
    if (data.empty()) {
        state.SkipWithError("no generated data");
        return;
    }
    for (auto _ : state) {
        CInputScript input({});
        // The room file's and scenarios' console lines would drown the report.
        std::fflush(stdout);
        const int saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1);
        const auto start = std::chrono::steady_clock::now();
        HeadlessGame game(data, &input, 0);
        if (!game.problem) {
            input.BeginFrame(1);
            game.manager.RunFrame();
        }
        const double firstFrame = MsSince(start);
        const double objects = static_cast<double>(CObjectManager::Instance()->objects.size());
        const double screenObjects = static_cast<double>(CObjectManager::Instance()->screenObjects.size());
        const double scenarios = static_cast<double>(CEventManager::Instance().scenarios.size());
        // The scenarios' share: one more load of them all, as a point-check start does it.
        const auto reload = std::chrono::steady_clock::now();
        if (!game.problem) CEventManager::Instance().LoadScenarios();
        const double reloadMs = MsSince(reload);
        const auto down = std::chrono::steady_clock::now();
        game.Shutdown();
        const double teardown = MsSince(down);
        std::fflush(stdout);
        if (saved >= 0) dup2(saved, 1);
        for (int fd : {saved, null})
            if (fd >= 0) close(fd);
        if (game.problem) {
            state.SkipWithError(game.problem);
            return;
        }
        state.counters["first_frame_ms"] = firstFrame;
        state.counters["teardown_ms"] = teardown;
        state.counters["scenario_reload_ms"] = reloadMs;
        state.counters["world_objects"] = objects;
        state.counters["screen_objects"] = screenObjects;
        state.counters["scenarios"] = scenarios;
    }
}

BENCHMARK(BM_FirstFrameWithCheckPoints)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
