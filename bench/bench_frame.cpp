// The CPU cost of one whole game frame in the first room, logic and draw submission, on the
// recorder device (no GPU time): standing still, walking, and blowing with the fan up.
// Reported per frame in microseconds and as a share of the 16.7 ms frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "object/object_manager.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input_script.h"
#include "platform/render_device.h"
#include "platform/services.h"
#include "platform/sound_device.h"

namespace {

class QuietDialogs : public IDialogs {
public:
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowError(const std::string&, const std::string&) override {}
};

// Held from frame 1 and never let go: `vk` 0 holds nothing.
void RunGameFrames(benchmark::State& state, int vk) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(SM_DATA_DIR) / "xfile", ec)) {
        state.SkipWithError("no generated data");
        return;
    }
    SetDataFolder(SM_DATA_DIR);
    std::vector<InputEvent> events;
    if (vk) events.push_back(InputEvent{1, InputEvent::Type::Key, vk, true, 0, 0});
    CInputScript input(events);
    auto clock = CreateVirtualClock();
    auto sound = CreateSoundDeviceNull(clock.get());
    QuietDialogs dialogs;
    PlatformServices services;
    services.headless = true;
    services.input = &input;
    services.clock = clock.get();
    services.sound = sound.get();
    services.dialogs = &dialogs;
    services.hasSeed = true;
    services.seed = 1;
    InstallPlatform(services);

    SceneManager manager;
    if (!manager.Startup(SceneManager::FullScreen::No, 1)) {
        state.SkipWithError("no device");
        return;
    }
    uint64_t frame = 1;
    for (; frame <= 90; ++frame) {  // past the fade-in, the fan up, the walk at full speed
        input.BeginFrame(frame);
        manager.RunFrame();
    }
    uint32_t draws = 0;
    for (auto _ : state) {
        input.BeginFrame(frame++);
        manager.RunFrame();
        draws = manager.context.directX->device->DrawCallsThisFrame();
    }
    state.counters["draw_calls"] = draws;
    // Per cent of the 16.7 ms a frame may take at 60 frames a second.
    state.counters["pct_of_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3 / 100,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["world_objects"] = static_cast<double>(CObjectManager::Instance()->objects.size());
    manager.Shutdown();
    // The next run makes a new device: the caches must not hand it the old device's buffers.
    CMeshManager::Instance()->Reset();
    CTextureManager::Instance()->Reset();
    CSoundManager::ResetForTests();
    InstallPlatform(PlatformServices{});
}

void BM_GameFrameStanding(benchmark::State& state) { RunGameFrames(state, 0); }
void BM_GameFrameWalking(benchmark::State& state) { RunGameFrames(state, 'W'); }
void BM_GameFrameBlowing(benchmark::State& state) { RunGameFrames(state, VK_LBUTTON); }

BENCHMARK(BM_GameFrameStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameBlowing)->Unit(benchmark::kMicrosecond);

}  // namespace
