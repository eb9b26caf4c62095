// Writer of PNG files that load without inflating: no row filter, the zlib stream made of stored
// (uncompressed) blocks. The game's textures are written this way, so a room's pictures cost a
// copy to load instead of an inflate and a filter pass; any image editor opens and saves them as
// it would any PNG, and what it saves (compressed) loads as well. Always RGBA, 8 bits a channel,
// even for opaque pictures: the loader then copies rows as they are instead of widening each
// pixel (a quarter more bytes on disk, a fifth less time to load a room).
// Owned by tools/assetgen; header-only so that tests can write PNG fixtures in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

namespace png_detail {

inline uint32_t Crc32(const std::string& bytes, size_t from) {
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) c = kTable[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void Put32(std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) *out += char((v >> shift) & 0xFF);
}

// One chunk: length, type, data, CRC of type and data.
inline void Chunk(std::string* out, const char* type, const std::string& data) {
    Put32(out, uint32_t(data.size()));
    const size_t typeAt = out->size();
    out->append(type, 4);
    out->append(data);
    const std::string crcInput = out->substr(typeAt);
    Put32(out, Crc32(crcInput, 0));
}

}  // namespace png_detail

// rgba holds width * height * 4 bytes, rows top-down. Returns the whole file.
inline std::string WritePngStored(int width, int height, const std::vector<uint8_t>& rgba) {
    using namespace png_detail;
    // The scan lines, each led by its filter byte (0: none).
    const size_t rowBytes = size_t(width) * 4;
    std::string raw;
    raw.reserve(size_t(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) {
        raw += char(0);
        raw.append(reinterpret_cast<const char*>(&rgba[size_t(y) * rowBytes]), rowBytes);
    }

    // zlib: header (deflate, 32 KB window, no preset dictionary, check bits), stored blocks of at
    // most 65,535 bytes, Adler-32 of the raw bytes.
    std::string z = {char(0x78), char(0x01)};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z += char(last ? 1 : 0);
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(&z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(&header, uint32_t(width));
    Put32(&header, uint32_t(height));
    header += char(8);                   // bits per channel
    header += char(6);                   // RGBA
    header += std::string(3, char(0));  // deflate, adaptive filtering, no interlace
    Chunk(&out, "IHDR", header);
    // The image data in chunks of 1 MB, as encoders commonly split it.
    constexpr size_t kChunk = size_t(1) << 20;
    for (size_t from = 0; from < z.size(); from += kChunk) Chunk(&out, "IDAT", z.substr(from, kChunk));
    Chunk(&out, "IEND", "");
    return out;
}

}  // namespace ag
