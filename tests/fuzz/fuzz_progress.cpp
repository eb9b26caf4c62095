// The progress file from arbitrary bytes: whatever it holds, the values read are in their ranges
// and its one message (if any) names the file and shows no control bytes; a file read as good,
// written back, reads back the same with nothing to say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/progress.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool InRange(const Progress& p) {
    if (p.roomReached < 0 || p.roomReached >= kProgressRooms) return false;
    for (int room = 0; room < kProgressRooms; ++room) {
        if (p.timeInRoom[room] < 0 || p.timeInRoom[room] > kMaxProgressFrames) return false;
        if (p.bestRoom[room] && (*p.bestRoom[room] < 0 || *p.bestRoom[room] > kMaxProgressFrames)) return false;
    }
    return !p.bestGame || (*p.bestGame >= 0 && *p.bestGame <= kMaxProgressFrames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxProgressFileBytes) return 0;  // never read: the file is refused whole
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedProgress parsed = ParseProgress(text, "fuzz.ini");
    Check(InRange(parsed.values));
    if (!parsed.problem.empty()) {
        Check(parsed.problem.rfind("fuzz.ini", 0) == 0);
        Check(parsed.problem.size() < 600);
        for (char c : parsed.problem) Check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    }
    if (!parsed.readable) Check(parsed.values == Progress());
    if (parsed.readable) {
        const ParsedProgress again = ParseProgress(FormatProgress(parsed.values), "fuzz.ini");
        Check(again.readable && again.problem.empty() && again.badLines == 0);
        Check(again.values == parsed.values);
    }
    return 0;
}
