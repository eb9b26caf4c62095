// Writer of RIFF WAVE files with 16-bit PCM samples: a 16-byte "fmt " chunk and one "data"
// chunk, the layout the game's wave reader accepts. Owned by tools/assetgen; header-only so
// that tests can write wave fixtures in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

// samples are interleaved by channel. Returns the whole file.
inline std::string WriteWav16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    const uint32_t dataBytes = uint32_t(samples.size()) * 2;
    std::string out;
    out.reserve(44 + dataBytes);
    auto u16 = [&](uint32_t v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    u32(16);
    u16(1);  // PCM
    u16(uint32_t(channels));
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate) * uint32_t(channels) * 2);  // bytes per second
    u16(uint32_t(channels) * 2);                         // block alignment
    u16(16);                                             // bits per sample
    out += "data";
    u32(dataBytes);
    for (int16_t s : samples) u16(uint16_t(s));
    return out;
}

}  // namespace ag
