// Pictures whose deflate stream is stored (the game's own textures) are read straight into the
// picture: the same pixels as the general decoder gives for every row filter, chunk and block
// split, RGB made opaque; anything broken is refused as before. The mip filter's fast path for even
// sides blends every channel on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& body) {
    Put32(png, uint32_t(body.size()));
    const size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), body.begin(), body.end());
    Put32(png, Crc32(*png, start));
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

struct StoredPng {
    int width = 0, height = 0, channels = 4;
    std::vector<uint8_t> pixels;  // width x height x channels
    std::vector<int> filters;  // one a row, repeated
    size_t blockBytes = 65535;  // the most one stored block carries
    size_t chunkBytes = 1 << 20;  // the most one IDAT chunk carries
    bool emptyIdat = false;  // an empty IDAT chunk first

    std::vector<uint8_t> Encode() const {
        const size_t row = size_t(width) * channels;
        std::vector<uint8_t> raw;
        for (int y = 0; y < height; ++y) {
            const int filter = filters.empty() ? 0 : filters[size_t(y) % filters.size()];
            raw.push_back(uint8_t(filter));
            for (size_t i = 0; i < row; ++i) {
                const int x = pixels[y * row + i];
                const int a = i >= size_t(channels) ? pixels[y * row + i - channels] : 0;
                const int b = y > 0 ? pixels[(y - 1) * row + i] : 0;
                const int c = y > 0 && i >= size_t(channels) ? pixels[(y - 1) * row + i - channels] : 0;
                const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
                raw.push_back(uint8_t(x - predicted));
            }
        }
        std::vector<uint8_t> zlib = {0x78, 0x01};
        for (size_t at = 0; at < raw.size();) {
            const size_t n = std::min(blockBytes, raw.size() - at);
            zlib.push_back(at + n == raw.size() ? 1 : 0);
            zlib.push_back(uint8_t(n));
            zlib.push_back(uint8_t(n >> 8));
            zlib.push_back(uint8_t(~n));
            zlib.push_back(uint8_t(~n >> 8));
            zlib.insert(zlib.end(), raw.begin() + long(at), raw.begin() + long(at + n));
            at += n;
        }
        uint32_t s1 = 1, s2 = 0;
        for (uint8_t byte : raw) {
            s1 = (s1 + byte) % 65521;
            s2 = (s2 + s1) % 65521;
        }
        Put32(&zlib, s2 << 16 | s1);
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<uint8_t> header;
        Put32(&header, uint32_t(width));
        Put32(&header, uint32_t(height));
        header.insert(header.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
        Chunk(&png, "IHDR", header);
        Chunk(&png, "tEXt", {'a', 0, 'b'});
        if (emptyIdat) Chunk(&png, "IDAT", {});
        for (size_t at = 0; at < zlib.size(); at += chunkBytes)
            Chunk(&png, "IDAT", std::vector<uint8_t>(zlib.begin() + long(at),
                                                      zlib.begin() + long(std::min(zlib.size(), at + chunkBytes))));
        Chunk(&png, "IEND", {});
        return png;
    }
};

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    for (uint8_t& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = uint8_t(seed >> 24);
    }
    return out;
}

// The general decoder's picture of the same pixels: saved by the PNG writer (compressed), read back.
Image Reference(const StoredPng& png) {
    Image rgba;
    rgba.width = png.width;
    rgba.height = png.height;
    for (size_t i = 0; i < png.pixels.size(); i += size_t(png.channels)) {
        for (int c = 0; c < 4; ++c) rgba.rgba.push_back(c < png.channels ? png.pixels[i + size_t(c)] : 255);
    }
    return rgba;
}

TEST(StoredPng, GivesThePixelsForEveryFilterAndSplit) {
    struct Case {
        const char* what;
        int width, height, channels;
        std::vector<int> filters;
        size_t blockBytes, chunkBytes;
        bool emptyIdat;
    };
    const Case cases[] = {
        {"RGBA, no filter, one block", 7, 5, 4, {0}, 65535, 1 << 20, false},
        {"RGBA, every filter in turn", 9, 10, 4, {0, 1, 2, 3, 4}, 65535, 1 << 20, false},
        {"RGB made opaque, every filter", 6, 6, 3, {4, 3, 2, 1, 0}, 65535, 1 << 20, false},
        {"blocks ending inside rows", 5, 8, 4, {1, 4}, 7, 1 << 20, false},
        {"chunks ending inside block heads", 5, 8, 4, {2, 3}, 11, 3, false},
        {"an empty data chunk first", 4, 4, 4, {0, 4}, 65535, 1 << 20, true},
        {"one texel", 1, 1, 4, {4}, 65535, 1 << 20, false},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        StoredPng png;
        png.width = c.width;
        png.height = c.height;
        png.channels = c.channels;
        png.pixels = Noise(size_t(c.width) * c.height * c.channels, seed++);
        png.filters = c.filters;
        png.blockBytes = c.blockBytes;
        png.chunkBytes = c.chunkBytes;
        png.emptyIdat = c.emptyIdat;
        const std::vector<uint8_t> bytes = png.Encode();
        Image got;
        std::string error;
        ASSERT_TRUE(LoadImageMemory(bytes.data(), bytes.size(), &got, &error)) << c.what << ": " << error;
        const Image want = Reference(png);
        EXPECT_EQ(got.width, want.width) << c.what;
        EXPECT_EQ(got.height, want.height) << c.what;
        EXPECT_EQ(got.rgba, want.rgba) << c.what;
        // The same pixels through the compressed writer and the general decoder.
        const std::string path = testing::TempDir() + "/stored_png_reference.png";
        ASSERT_TRUE(SavePng(path, want, &error)) << error;
        Image general;
        ASSERT_TRUE(LoadImageFile(path, &general, &error)) << error;
        EXPECT_EQ(general.rgba, got.rgba) << c.what;
    }
}

// Broken stored PNGs are refused with a reason, never read as a picture with garbage in it.
TEST(StoredPng, BrokenOnesAreRefused) {
    StoredPng png;
    png.width = 6;
    png.height = 4;
    png.pixels = Noise(6 * 4 * 4, 9);
    png.filters = {1, 2};
    const std::vector<uint8_t> good = png.Encode();
    // Offsets: signature 8, IHDR 25, tEXt 15, then the first IDAT's length, type and zlib header.
    const size_t idat = 8 + 25 + 15;
    const size_t firstBlock = idat + 8 + 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = good;
        b[firstBlock + 3] ^= 1;  // NLEN no longer the complement of LEN
        cases.push_back({"a block length and its check disagree", b});
    }
    {
        std::vector<uint8_t> b = good;
        b[firstBlock + 5] = 9;  // the first row's filter
        cases.push_back({"a filter beyond Paeth", b});
    }
    {
        std::vector<uint8_t> b(good.begin(), good.begin() + long(firstBlock + 40));
        cases.push_back({"cut off inside the data", b});
    }
    {
        // LEN one short of the rows: the stream ends a byte early.
        StoredPng shortPng = png;
        std::vector<uint8_t> b = shortPng.Encode();
        const uint32_t n = 4 * (1 + 6 * 4) - 1;
        b[firstBlock + 1] = uint8_t(n);
        b[firstBlock + 2] = uint8_t(n >> 8);
        b[firstBlock + 3] = uint8_t(~n);
        b[firstBlock + 4] = uint8_t(~n >> 8);
        cases.push_back({"a stream a byte short", b});
    }
    for (const Case& c : cases) {
        Image got;
        std::string error;
        EXPECT_FALSE(LoadImageMemory(c.bytes.data(), c.bytes.size(), &got, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(got.width, 0) << c.what;
    }
}

// Even sides: each texel the rounded mean of the rounded means of its rows, channel by channel.
TEST(StoredPng, HalfSizeOfEvenSidesBlendsEachChannelApart) {
    for (const auto [width, height] : {std::pair{8, 6}, std::pair{2, 2}, std::pair{16, 2}}) {
        Image image;
        image.width = width;
        image.height = height;
        image.rgba = Noise(size_t(width) * height * 4, uint32_t(width * 31 + height));
        image.rgba[0] = 255;  // carries out of a byte if the blend lets it
        image.rgba[4] = 255;
        image.rgba[1] = 0;
        image.rgba[5] = 1;
        const Image half = HalfSize(image);
        ASSERT_EQ(half.width, width / 2);
        ASSERT_EQ(half.height, height / 2);
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int px, int py) { return int(image.rgba[(size_t(py) * width + px) * 4 + c]); };
                    const int top = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + 1) / 2;
                    const int bottom = (at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 1) / 2;
                    EXPECT_EQ(half.rgba[(size_t(y) * half.width + x) * 4 + c], (top + bottom + 1) / 2)
                        << width << " x " << height << " texel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

}  // namespace
