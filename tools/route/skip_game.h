// The game scene run in-process for the short-cut search: headless, on the recorder device, with
// the virtual clock and no sound, as `silvermoth --headless --room N --seed S` runs it, fed one
// frame of input at a time. An episode starts the game scene again (Release and Init, as a new
// game from the title does) without dropping the mesh, texture and sound caches, so only the
// first start of a process reads the data folder. The game's singletons allow one such game per
// process.
//
// FrameInput is what the searcher holds down in one frame; an episode's inputs are a vector of
// them, written out as an input file (FRAME key VK down|up, FRAME button left down|up,
// FRAME mouse DX DY) that the real executable plays back to the same frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_manager.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/sound_device.h"

class CPlayer;

// The keys the searcher presses, as bits of FrameInput::keys.
enum SearchKey : uint16_t {
    kKeyW = 1 << 0,
    kKeyA = 1 << 1,
    kKeyS = 1 << 2,
    kKeyD = 1 << 3,
    kKeySpace = 1 << 4,
    kKeyButton = 1 << 5,  // the left mouse button: the fan on the ground, the glide in the air
    kKeyQ = 1 << 6,
    kKeyE = 1 << 7,
};
constexpr int kSearchKeyCount = 8;
// The virtual-key code of each bit, in bit order.
extern const int kSearchKeyVk[kSearchKeyCount];

struct FrameInput {
    uint16_t keys = 0;  // SearchKey bits held during the frame
    int16_t dx = 0, dy = 0;  // mouse motion arriving at the frame's start
    bool operator==(const FrameInput&) const = default;
};

// Plays FrameInputs as an input file of the same events would play through CInputScript: a key
// reads as held while its bit is set and as pressed once after it went down; the cursor moves by
// the frame's motion from wherever the game last put it.
class FrameFeed : public IInput {
public:
    void Set(const FrameInput& input) { next_ = input; }
    // Nothing held, the cursor at the centre: as a fresh CInputScript.
    void Reset();

    void BeginFrame(uint64_t frame) override;
    int16_t GetKeyState(int vk) override;
    void GetCursorPos(int* x, int* y) override;
    void SetCursorPos(int x, int y) override;
    void ShowCursor(bool) override {}

private:
    FrameInput next_, held_;
    bool pressed_[256] = {};
    int cursorX_ = 320, cursorY_ = 240;
};

class HeadlessGame {
public:
    // Points the platform at the data folder and starts the game scene in `room`; false with the
    // reason when the data folder has no generated data or no device could be made. With `script`
    // (a parsed input file) the game reads that instead of the FrameInputs Step is given.
    bool Start(const std::string& data, int room, uint32_t seed, std::string* error, IInput* script = nullptr);
    ~HeadlessGame();

    // A new game in the same room: the game scene released and made again, frame 0, caches kept.
    void Restart();
    // Runs one frame with this input; the frame count goes up by one.
    void Step(const FrameInput& input);

    uint64_t Frame() const { return frame_; }
    int Room() const { return room_; }
    uint32_t Seed() const { return seed_; }
    // The game scene is the running scene (false once a last room's check point sent the game
    // to the title).
    bool InGame() const;
    static CPlayer* Player();

private:
    std::unique_ptr<IClock> clock_;
    std::unique_ptr<ISoundDevice> sound_;
    class Quiet : public IDialogs {
    public:
        bool AskYesNo(const std::string&, const std::string&) override { return false; }
        void ShowError(const std::string&, const std::string&) override {}
    } dialogs_;
    FrameFeed feed_;
    IInput* script_ = nullptr;
    std::unique_ptr<SceneManager> manager_;
    int room_ = 0;
    uint32_t seed_ = 0;
    uint64_t frame_ = 0;
};

// The input file of `inputs` (frame 1 first). `header` lines are written first as they are
// (each should start with '#').
std::string InputFileText(const std::vector<FrameInput>& inputs, size_t count, const std::string& header);

// Shortest text that reads back to the same float (the trace writes positions this way too).
std::string FloatText(float value);
