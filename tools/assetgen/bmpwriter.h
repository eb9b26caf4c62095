// Writer of uncompressed 24-bit BMP files (BITMAPINFOHEADER, rows bottom-up, each padded to
// a multiple of 4 bytes with zeros), the format the game's pictures without alpha use.
// Owned by tools/assetgen; header-only so that tests can write BMP fixtures in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

// rgb holds width * height * 3 bytes, rows top-down. Returns the whole file.
inline std::string WriteBmp24(int width, int height, const std::vector<uint8_t>& rgb) {
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(height);
    const uint32_t fileBytes = 14 + 40 + imageBytes;
    std::string out;
    out.reserve(fileBytes);
    auto u16 = [&](uint32_t v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out += "BM";
    u32(fileBytes);
    u32(0);        // reserved
    u32(14 + 40);  // offset of the pixels
    u32(40);       // BITMAPINFOHEADER
    u32(uint32_t(width));
    u32(uint32_t(height));  // positive: bottom-up
    u16(1);                 // planes
    u16(24);                // bits per pixel
    u32(0);                 // BI_RGB
    u32(imageBytes);
    u32(2835);  // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = rgb.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            out += char(row[x * 3 + 2]);  // stored as B, G, R
            out += char(row[x * 3 + 1]);
            out += char(row[x * 3 + 0]);
        }
        for (uint32_t p = uint32_t(width) * 3; p < rowBytes; ++p) out += char(0);
    }
    return out;
}

}  // namespace ag
