// The CPU cost of one whole game frame in the first room, logic and draw submission, on the
// recorder device (no GPU time): standing still, walking, and blowing with the fan up; and in
// the laboratory's shell filled with every gimmick running at once (tests/fixtures/Field/
// Gimmicks.txt: the fan blown to speed, the gate risen, the wheel turning, lifts, boilers).
// Reported per frame in microseconds and as a per cent of the 16.7 ms frame at 60 frames a
// second; walked_per_frame (world units) shows the walker kept moving at its full 0.12.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "headless_game.h"
#include "app/scene_game.h"
#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "field/field_manager.h"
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
#include "player/player.h"
#include "player/player_camera.h"

namespace {

CPlayer* Player() { return dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()); }

// Holds W from frame 1 and steers with the mouse, as a player would, toward the next of twelve
// points round a circle of radius 3.5 on the open floor between the start, the gallery steps and
// the benches: the walk goes round for as long as the benchmark runs instead of ending against
// a wall.
class CircleWalk : public IInput {
public:
    void BeginFrame(uint64_t frame) override {
        keys_.BeginFrame(frame);
        const CPlayer* player = Player();
        if (!player || !player->camera) return;
        const float angle = float(next_) * 30.0f * kDegToRad;
        const float toX = kCentreX + kRadius * std::sin(angle) - player->position.x;
        const float toZ = kCentreZ + kRadius * std::cos(angle) - player->position.z;
        if (toX * toX + toZ * toZ < 1.0f) next_ = (next_ + 1) % 12;
        // The camera turns by the cursor's offset / 15 degrees; at most 3 degrees a frame.
        float turn = std::atan2(toX, toZ) * kRadToDeg - player->camera->yaw;
        turn = std::remainder(turn, 360.0f);
        cursorX_ = 320 + int(std::lround(std::clamp(turn, -3.0f, 3.0f) * 15));
    }
    int16_t GetKeyState(int vk) override { return keys_.GetKeyState(vk); }
    void GetCursorPos(int* x, int* y) override {
        *x = cursorX_;
        *y = cursorY_;
    }
    void SetCursorPos(int x, int y) override {
        cursorX_ = x;
        cursorY_ = y;
    }
    void ShowCursor(bool) override {}

private:
    static constexpr float kCentreX = 0.5f, kCentreZ = -3, kRadius = 3.5f;
    CInputScript keys_{{InputEvent{1, InputEvent::Type::Key, 'W', true, 0, 0}}};
    int next_ = 0;
    int cursorX_ = 320, cursorY_ = 240;
};

// A data folder whose first room is the gimmick room: the generated data linked in, the room
// file replaced. Made once, in the system's temporary folder.
std::string GimmickDataFolder() {
    namespace fs = std::filesystem;
    static const std::string folder = [] {
        const fs::path dir = fs::temp_directory_path() / "silvermoth-bench-gimmicks";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir / "Field", ec);
        for (const char* sub : {"sound", "texture", "xfile", "Event"})
            fs::create_directory_symlink(fs::absolute(fs::path(SM_DATA_DIR) / sub), dir / sub, ec);
        fs::copy_file(fs::path(SM_FIXTURES_DIR) / "Field" / "Gimmicks.txt", dir / "Field" / "Labo.txt", ec);
        return ec ? std::string() : dir.string();
    }();
    return folder;
}

// `vk` is held from frame 1 and never let go (0 holds nothing); a walker walks round instead.
// `warmUp` frames run before the measured ones.
void RunGameFrames(benchmark::State& state, int vk, bool walk = false, const std::string& data = SM_DATA_DIR,
                   uint64_t warmUp = 90, int room = 0) {
    std::vector<InputEvent> events;
    if (vk) events.push_back(InputEvent{1, InputEvent::Type::Key, vk, true, 0, 0});
    std::unique_ptr<IInput> input;
    if (walk) input = std::make_unique<CircleWalk>();
    else input = std::make_unique<CInputScript>(events);
    HeadlessGame game(data, input.get(), room);
    if (game.problem) {
        state.SkipWithError(game.problem);
        return;
    }
    SceneManager& manager = game.manager;
    uint64_t frame = 1;
    for (; frame <= warmUp; ++frame) {  // past the fade-in, the fan up, the walk at full speed
        input->BeginFrame(frame);
        manager.RunFrame();
    }
    uint32_t draws = 0;
    double walked = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const D3DXVECTOR3 before = Player()->position;
        input->BeginFrame(frame++);
        manager.RunFrame();
        draws = manager.context.directX->device->DrawCallsThisFrame();
        const D3DXVECTOR3 step = Player()->position - before;
        walked += std::hypot(step.x, step.z);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = draws;
    // Per cent of the 16.7 ms a frame may take at 60 frames a second (wall-clock time of the loop).
    state.counters["pct_of_frame"] = seconds / frames / 16.7e-3 * 100;
    state.counters["walked_per_frame"] = walked / frames;
    state.counters["world_objects"] = static_cast<double>(CObjectManager::Instance()->objects.size());
    state.counters["effects"] = static_cast<double>(CObjectManager::Instance()->screenObjects.size());
}

// Milliseconds for one room change to `room`, done as the scenario's change does it: the old room
// cleared, its sounds dropped, the next read, the collision candidates rebuilt.
double ChangeRoomMs(int room) {
    CObjectManager* objects = CObjectManager::Instance();
    CFieldManager* field = nullptr;
    for (CObjectBase* object : objects->objects)
        if (object->kind == Kind::FieldManager) field = dynamic_cast<CFieldManager*>(object);
    if (!field) return -1;
    const auto start = std::chrono::steady_clock::now();
    objects->ClearRoom();
    CSoundManager::Instance()->ReleaseRoomSounds();
    field->LoadField(room);
    objects->RebuildHitList();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Loading, headless: the game scene's start in room 0 (the player, its fan, the room: what a
// --room 0 start costs), then each other room's first visit, then a second visit of every room,
// when the mesh, texture and sound caches already hold what it needs. Counters in milliseconds.
void BM_RoomLoads(benchmark::State& state) {
    for (auto _ : state) {
        CInputScript input({});
        const auto start = std::chrono::steady_clock::now();
        HeadlessGame game(SM_DATA_DIR, &input, 0);
        if (game.problem) {
            state.SkipWithError(game.problem);
            return;
        }
        state.counters["start_room0_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        for (int room = 1; room < CFieldManager::kRoomCount; ++room)
            state.counters["first_room" + std::to_string(room) + "_ms"] = ChangeRoomMs(room);
        for (int room = 0; room < CFieldManager::kRoomCount; ++room)
            state.counters["again_room" + std::to_string(room) + "_ms"] = ChangeRoomMs(room);
    }
}

void BM_GameFrameStanding(benchmark::State& state) { RunGameFrames(state, 0); }
void BM_GameFrameWalking(benchmark::State& state) { RunGameFrames(state, 0, true); }
void BM_GameFrameBlowing(benchmark::State& state) { RunGameFrames(state, VK_LBUTTON); }
// The fan held up from the start before the standing fan: by frame 400 it has switched on, the
// gate is rising and the wheel turns; the lifts and the steam run throughout.
void BM_GameFrameGimmicks(benchmark::State& state) { RunGameFrames(state, VK_LBUTTON, false, GimmickDataFolder(), 400); }
// The heaviest room: the boiler room standing at its start, its boilers hissing (the rotor not
// yet blown: the three big ones are still cold) and the lifts at rest.
void BM_GameFrameBoilerRoom(benchmark::State& state) { RunGameFrames(state, 0, false, SM_DATA_DIR, 90, 4); }

BENCHMARK(BM_GameFrameStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameBlowing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameGimmicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameBoilerRoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomLoads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
