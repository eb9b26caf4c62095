// Input files from arbitrary bytes: the parser refuses a bad line with a message naming the file
// and the line, fit for the terminal (no control bytes, however the line was made), or gives events
// sorted by frame, each from frame 1 to the last a run may reach, with every number in its range;
// those are then played, frame by frame where something happens, and the game's queries asked as
// the game asks them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<InputEvent> events;
    std::string error;
    if (!ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", &events, &error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
        for (char c : error) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) __builtin_trap();
        }
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        if (e.frame < 1 || e.frame > kMaxFrame || (i > 0 && e.frame < events[i - 1].frame)) __builtin_trap();
        if (e.type == InputEvent::Type::Key && (e.vk < 1 || e.vk > 0xFE)) __builtin_trap();
        if (e.type == InputEvent::Type::Mouse && (e.dx < -100000 || e.dx > 100000 || e.dy < -100000 || e.dy > 100000))
            __builtin_trap();
        if (e.type == InputEvent::Type::PadAxis && (e.dx < -32768 || e.dx > 32767)) __builtin_trap();
    }
    CInputScript script(events);
    for (const InputEvent& event : events) {
        script.BeginFrame(event.frame);
        int x = 0, y = 0;
        script.GetCursorPos(&x, &y);
        (void)script.GetKeyState(event.vk);
        (void)script.GetKeyState(VK_LBUTTON);
    }
    return 0;
}
