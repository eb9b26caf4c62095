// Feeds arbitrary bytes to the wave reader: it must refuse or read them without crashing, and
// whatever it accepts must hand out exactly the data chunk's bytes, never more than the input holds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveFile wave;
    if (!wave.OpenMemory("fuzz.wav", std::string(reinterpret_cast<const char*>(data), size))) {
        if (wave.error().empty() || wave.isOpen()) std::abort();
        return 0;
    }
    if (wave.dataSize > size) std::abort();
    // Read in pieces whose size the input picks, to reach the piecewise paths too.
    uint32_t piece = 1 + (size > 0 ? data[size - 1] : 0);
    std::vector<uint8_t> buffer(piece);
    uint64_t total = 0;
    for (;;) {
        uint32_t got = 0;
        if (!wave.Read(piece, buffer.data(), &got)) std::abort();
        if (got > piece) std::abort();
        if (got == 0) break;
        total += got;
    }
    if (total != wave.dataSize || wave.dataRemaining != 0) std::abort();
    return 0;
}
