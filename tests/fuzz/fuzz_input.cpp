// Input files from arbitrary bytes: the parser refuses a bad line with a message naming the file
// and the line, or gives events sorted by frame, each from frame 1; those are then played, frame by
// frame where something happens, and the game's queries asked as the game asks them.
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
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].frame < 1 || (i > 0 && events[i].frame < events[i - 1].frame)) __builtin_trap();
        if (events[i].type == InputEvent::Type::Key && (events[i].vk < 1 || events[i].vk > 0xFE)) __builtin_trap();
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
