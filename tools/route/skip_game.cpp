/*
 * Wires a headless game to its platform services and drives it a frame at a time. Start installs
 * services that hold raw pointers to this object's clock, sound device, dialogs and input feed,
 * and the destructor uninstalls them. Each Step hands its input to the feed or advances the script
 * before the scene manager runs the frame, so the game reads that frame's keys and cursor.
 * InputFileText turns the same inputs into text, numbering frames from 1 as Step does.
 */
#include "skip_game.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/scene.h"
#include "app/scene_game.h"
#include "audio/sound_manager.h"
#include "object/object_manager.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/sound_device.h"
#include "player/player.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

const int kSearchKeyVk[kSearchKeyCount] = {'W', 'A', 'S', 'D', VK_SPACE, VK_LBUTTON, 'Q', 'E'};

// Clearing the held keys and unread presses keeps one episode out of the next: a key down in the
// new first frame counts as a fresh press.
void FrameFeed::Reset() {
    next_ = held_ = FrameInput{};
    for (bool& p : pressed_) p = false;
    cursorX_ = 320;
    cursorY_ = 240;
}

// Takes the input left by Set. A press is a bit set now but clear last frame, so held_ may only be
// overwritten after the loop.
void FrameFeed::BeginFrame(uint64_t) {
    for (int bit = 0; bit < kSearchKeyCount; ++bit) {
        const uint16_t mask = uint16_t(1u << bit);
        if ((next_.keys & mask) && !(held_.keys & mask)) pressed_[kSearchKeyVk[bit]] = true;
    }
    held_ = next_;
    cursorX_ += next_.dx;
    cursorY_ += next_.dy;
}

int16_t FrameFeed::GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    int16_t state = 0;
    for (int bit = 0; bit < kSearchKeyCount; ++bit)
        if (kSearchKeyVk[bit] == vk && (held_.keys & (1u << bit))) state = int16_t(0x8000);
    // The high bit means held and the low bit means pressed since the last read. The first read
    // after a press gives 0x8001, the next 0x8000 while the key stays down.
    if (pressed_[vk]) state = int16_t(state | 1);
    pressed_[vk] = false;
    return state;
}

void FrameFeed::GetCursorPos(int* x, int* y) {
    *x = cursorX_;
    *y = cursorY_;
}

void FrameFeed::SetCursorPos(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
}

bool HeadlessGame::Start(const std::string& data, int room, uint32_t seed, std::string* error, IInput* script) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(data) / "xfile", ec) ||
        !std::filesystem::is_directory(std::filesystem::path(data) / "Field", ec)) {
        *error = data + ": no game data here (no xfile/ and Field/ folders); build it first";
        return false;
    }
    room_ = room;
    seed_ = seed;
    SetDataFolder(data);
    // The sound device is given a raw pointer to the clock, so the clock is made first.
    clock_ = CreateVirtualClock();
    sound_ = CreateSoundDeviceNull(clock_.get());
    PlatformServices services;
    services.headless = true;
    script_ = script;
    services.input = script ? script : static_cast<IInput*>(&feed_);
    services.clock = clock_.get();
    services.sound = sound_.get();
    services.dialogs = &dialogs_;
    services.hasSeed = true;
    services.seed = seed;
    InstallPlatform(services);
    SceneGame::SetStartRoom(room);
    manager_ = std::make_unique<SceneManager>();
    if (!manager_->Startup(SceneManager::FullScreen::No, 1)) {
        *error = "no recorder device could be made";
        return false;
    }
    return true;
}

HeadlessGame::~HeadlessGame() {
    // Without a manager, Start never got as far as installing anything, so there is nothing to
    // undo.
    if (!manager_) return;
    manager_->Shutdown();
    manager_.reset();
    CMeshManager::Instance()->Reset();
    CTextureManager::Instance()->Reset();
    CSoundManager::ResetForTests();
    // Replaces the services before the members they point to are destroyed.
    InstallPlatform(PlatformServices{});
    SceneGame::SetStartRoom(0);
}

// Needs an earlier successful Start, as manager_ is dereferenced unchecked.
void HeadlessGame::Restart() {
    SceneManager& m = *manager_;
    if (m.current) m.current->Release(&m.context);
    g_nextScene = -1;
    feed_.Reset();
    SceneGame::SetStartRoom(room_);
    m.current = m.scenes[1];
    m.current->Init(&m.context);
    frame_ = 0;
}

void HeadlessGame::Step(const FrameInput& input) {
    ++frame_;
    if (script_) {
        script_->BeginFrame(frame_);
    } else {
        feed_.Set(input);
        feed_.BeginFrame(frame_);
    }
    manager_->RunFrame();
}

bool HeadlessGame::InGame() const { return manager_ && manager_->CurrentIndex() == 1; }

CPlayer* HeadlessGame::Player() { return dynamic_cast<CPlayer*>(CObjectManager::Instance()->GetPlayer()); }

// Writes only key changes: W held for frames 1 to 3 and released in 4 gives "1 key 0x57 down" and
// "4 key 0x57 up". Keys still held at the end get no "up" line.
std::string InputFileText(const std::vector<FrameInput>& inputs, size_t count, const std::string& header) {
    std::string text = header;
    uint16_t held = 0;
    char line[64];
    for (size_t i = 0; i < count && i < inputs.size(); ++i) {
        const FrameInput& in = inputs[i];
        const unsigned long long frame = i + 1;
        for (int bit = 0; bit < kSearchKeyCount; ++bit) {
            const uint16_t mask = uint16_t(1u << bit);
            if ((in.keys & mask) == (held & mask)) continue;
            const char* way = (in.keys & mask) ? "down" : "up";
            if (kSearchKeyVk[bit] == VK_LBUTTON) std::snprintf(line, sizeof line, "%llu button left %s\n", frame, way);
            else std::snprintf(line, sizeof line, "%llu key 0x%02X %s\n", frame, kSearchKeyVk[bit], way);
            text += line;
        }
        held = in.keys;
        // Motion belongs to a single frame, so it is written whenever nonzero, even if it repeats.
        if (in.dx || in.dy) {
            std::snprintf(line, sizeof line, "%llu mouse %d %d\n", frame, in.dx, in.dy);
            text += line;
        }
    }
    return text;
}

std::string FloatText(float value) {
    if (!std::isfinite(value)) return "null";
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars adds no terminator, so the string is built from the range it filled.
    return ec == std::errc() ? std::string(buf, end) : "null";
}
