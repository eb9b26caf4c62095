// Input files: one event a line, "FRAME key VK down|up", "FRAME button left down|up",
// "FRAME mouse DX DY"; '#' starts a remark. VK is a number (decimal or 0x hex) or one
// letter or digit ('W' = 0x57). An event at frame F is in effect when frame F polls input.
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
    enum class Type { Key, Mouse };
    uint64_t frame = 0;
    Type type = Type::Key;
    int vk = 0;
    bool down = false;
    int dx = 0, dy = 0;
};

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
    void ShowCursor(bool) override {}

private:
    std::vector<InputEvent> events_;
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
    int modelX_ = 320, modelY_ = 240;
};
