// Builds RIFF WAVE files byte by byte for the sound tests, so every case shows the layout it
// checks (chunk order, odd sizes, short chunks) instead of hiding it in a binary fixture.
// TempDir gives each test process its own folder for files the tests write.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wavebytes {

inline std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
inline std::string Le32(uint32_t v) { return Le16(v & 0xffff) + Le16(v >> 16); }

// A chunk with its header; odd payloads get their pad byte unless told otherwise.
inline std::string Chunk(const std::string& id, const std::string& payload, bool pad = true) {
    std::string c = id + Le32(static_cast<uint32_t>(payload.size())) + payload;
    if (pad && payload.size() % 2) c += '\0';
    return c;
}

// The 16 bytes every format block starts with.
inline std::string FormatBlock(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

inline std::string Pcm16Fmt(uint16_t channels = 1, uint32_t rate = 8000) {
    return Chunk("fmt ", FormatBlock(1, channels, rate, 16));
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

inline std::string Bytes(size_t count, uint8_t first = 1) {
    std::string s(count, '\0');
    for (size_t i = 0; i < count; ++i) s[i] = static_cast<char>(first + i);
    return s;
}

// A plain mono 16-bit file holding `samples` samples.
inline std::string MonoWave(size_t samples, uint32_t rate = 8000) {
    return Riff(Pcm16Fmt(1, rate) + Chunk("data", Bytes(samples * 2)));
}

class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("sm_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string file = (path_ / name).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace wavebytes
