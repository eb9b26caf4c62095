// Input files: one event a line, "FRAME key VK down|up", "FRAME button left down|up",
// "FRAME mouse DX DY"; '#' starts a remark; LF, CR LF or a lone CR ends a line. Every number is
// written as decimal or 0x hex digits after at most one minus sign; FRAME runs from 1 to kMaxFrame,
// DX and DY from -100000 to 100000. VK is a number from 1 to 0xFE or one letter or digit ('W' = 0x57).
// An event at frame F is in effect when frame F polls input.
// The window and the gamepad have their own lines:
//   "FRAME focus lost|gained"           the window lost or got back the focus (or was minimised)
//   "FRAME pad added|removed"           a gamepad was plugged in or out (removing lets go of it all)
//   "FRAME pad button NAME down|up"     NAME: a b x y back start leftshoulder rightshoulder
//                                       dpup dpdown dpleft dpright
//   "FRAME pad axis NAME VALUE"         NAME: leftx lefty rightx righty (-32768..32767, y down)
//                                       lefttrigger righttrigger (0..32767)
// A pad line plugs the pad in if no "pad added" came before.
//
// CInputScript plays such a file. CInputRecorder wraps the live input and writes what the
// game saw, query by query, in the same format, so a recorded session plays back to the
// same frames.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"

struct InputEvent {
    enum class Type { Key, Mouse, Focus, PadPlug, PadButton, PadAxis };
    uint64_t frame = 0;
    Type type = Type::Key;
    int vk = 0;
    bool down = false;  // key and pad button down, focus gained, pad added
    int dx = 0, dy = 0;  // mouse motion; dx is also the pad axis value
    int index = 0;  // pad button or axis
};

// The last frame any run may reach, in an input file and in --frames: 2^31 - 1, over a year at 60
// frames a second, so every frame count the game keeps fits an int and a headless run ends.
constexpr uint64_t kMaxFrame = 2147483647;

// The played cursor stays within this distance of 0 on each axis, however far a file moves it: far
// past any screen, and near enough that what the game works out from a position cannot overflow.
constexpr int kScriptCursorLimit = 1 << 20;

// Parses the text of an input file. On a bad line returns false with "<name>:N: <why>".
bool ParseInputScript(const std::string& text, const std::string& name, std::vector<InputEvent>* out,
                      std::string* error);
// Reads and parses the input file at `path`; a file that cannot be read (missing, a folder, ...)
// fails like a bad line, with one message "<path>: <why>".
bool LoadInputScript(const std::string& path, std::vector<InputEvent>* out, std::string* error);

class CInputScript : public IInput {
public:
    explicit CInputScript(std::vector<InputEvent> events);
    void BeginFrame(uint64_t frame) override;
    // Escape went down in the frame begun last or before: the program ends there, before that
    // frame runs, as it does when Escape is pressed in the window.
    bool EndRequested() const { return endRequested_; }
    // The frame of the last event; 0 for an empty file.
    uint64_t LastEventFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    int16_t GetKeyState(int vk) override;
    void GetCursorPos(int* x, int* y) override;
    void SetCursorPos(int x, int y) override;
    void ShowCursor(bool show) override { hidden_ = !show; }
    const GamepadState& Pad() const override { return pad_; }
    bool Focused() const override { return focused_; }
    void ReleaseMouse(bool release) override { released_ = release; }
    bool MouseTaken() const override { return hidden_ && focused_ && !released_; }

private:
    std::vector<InputEvent> events_;
    GamepadState pad_;
    bool focused_ = true;
    bool hidden_ = false;
    bool released_ = false;
    size_t next_ = 0;
    std::map<int, bool> held_;
    std::map<int, bool> pressed_;
    int cursorX_ = 320, cursorY_ = 240;
    bool endRequested_ = false;
};

class CInputRecorder : public IInput {
public:
    // Takes no ownership of `live`. Returns nullptr (with *error) when the file cannot be written.
    static std::unique_ptr<CInputRecorder> Create(IInput* live, const std::string& path, std::string* error);
    void BeginFrame(uint64_t frame) override;
    int16_t GetKeyState(int vk) override;
    void GetCursorPos(int* x, int* y) override;
    void SetCursorPos(int x, int y) override;
    void ShowCursor(bool show) override;
    const GamepadState& Pad() const override { return live_->Pad(); }
    bool Focused() const override { return live_->Focused(); }
    void ReleaseMouse(bool release) override { live_->ReleaseMouse(release); }
    bool MouseTaken() const override { return live_->MouseTaken(); }
    // The window ended the program before `frame` ran: written as Escape at that frame, so the
    // recording ends its playback at the same place.
    void RecordEnd(uint64_t frame);

private:
    CInputRecorder(IInput* live, std::ofstream out) : live_(live), out_(std::move(out)) {}
    void Write(const std::string& line);

    IInput* live_;
    std::ofstream out_;
    uint64_t frame_ = 0;
    std::map<int, bool> held_;  // what the playback will believe
    GamepadState pad_;
    bool focused_ = true;
    int modelX_ = 320, modelY_ = 240;
};
