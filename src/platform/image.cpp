// PNG and BMP decoding and PNG writing through stb_image. The stb implementations are
// compiled here and nowhere else in the program.
#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "platform/file_read.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// stb writes through a callback so that a path with odd characters or a full disk is
// reported by us, with the file name, rather than lost inside stb.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Walks a PNG's chunks up to IEND before stb sees them, for two faults of stb's decoder:
// - it makes room for a data chunk of the size the chunk claims before it looks whether that much
//   follows, so a short or damaged file could have it allocate gigabytes: a chunk that runs past
//   the end of the file refuses the file here (a cut-off PNG is damaged anyway);
// - it copies an empty IDAT chunk (allowed, and carrying nothing) from its data buffer before it has
//   made one, a copy from a null pointer: those chunks are dropped, which leaves the same picture.
// Returns false with the reason for a cut-off file; *out holds the PNG without the empty chunks
// when there were any, and stays empty otherwise. What is not a PNG is left to stb.
bool CheckPngChunks(const unsigned char* data, size_t size, std::vector<unsigned char>* out, std::string* why) {
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return true;
    size_t at = sizeof kPngSignature;
    size_t kept = 0;  // bytes of the input before this already copied to *out, or dropped
    while (at < size) {
        if (size - at < 12) {
            *why = "the PNG is cut off inside a chunk header";
            return false;
        }
        const uint32_t length = BigEndian32(data + at);
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        const uint64_t chunk = uint64_t{12} + length;
        if (chunk > size - at) {
            *why = "the PNG is cut off: its chunk \"" + type + "\" claims " + std::to_string(length) +
                   " bytes, " + std::to_string(size - at - 8) + " follow";
            return false;
        }
        if (length == 0 && type == "IDAT") {
            out->insert(out->end(), data + kept, data + at);
            kept = at + 12;
        }
        at += static_cast<size_t>(chunk);
        if (type == "IEND") break;
    }
    if (kept > 0) out->insert(out->end(), data + kept, data + size);
    return true;
}

bool SideAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// The size a PNG's header gives, when it starts with one.
bool PngHeaderSize(const unsigned char* data, size_t size, int* width, int* height) {
    constexpr size_t kHeaderEnd = sizeof kPngSignature + 8 + 8;  // signature, length and type, two sizes
    if (size < kHeaderEnd || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0 ||
        std::memcmp(data + sizeof kPngSignature + 4, "IHDR", 4) != 0)
        return false;
    // Sizes up to 2^31 - 1 are what PNG allows; more reads as negative, which is refused all the same.
    *width = static_cast<int>(BigEndian32(data + 16) & 0x7FFFFFFFu);
    *height = static_cast<int>(BigEndian32(data + 20) & 0x7FFFFFFFu);
    return true;
}

}  // namespace

bool LoadImageMemory(const unsigned char* data, size_t size, Image* out, std::string* error) {
    if (data == nullptr || size == 0) {
        SetError(error, "empty image data");
        return false;
    }
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        SetError(error, "image data too large");
        return false;
    }
    std::vector<unsigned char> cleaned;
    std::string why;
    if (!CheckPngChunks(data, size, &cleaned, &why)) {
        SetError(error, why);
        return false;
    }
    if (!cleaned.empty()) {
        data = cleaned.data();
        size = cleaned.size();
    }
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    // stb refuses a PNG far too large with the reason of the last format it tried: the size is
    // taken from the header and refused below.
    const bool tooLargePng = PngHeaderSize(data, size, &width, &height) && !SideAllowed(width, height);
    if (!tooLargePng && !stbi_info_from_memory(data, length, &width, &height, &channels)) {
        SetError(error, std::string("not a PNG or BMP picture (") + stbi_failure_reason() + ")");
        return false;
    }
    if (!SideAllowed(width, height)) {
        SetError(error, "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " outside 1.." + std::to_string(kMaxImageSide));
        return false;
    }
    unsigned char* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        SetError(error, std::string("cannot decode the picture (") + stbi_failure_reason() + ")");
        return false;
    }
    out->width = width;
    out->height = height;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::string& path, Image* out, std::string* error) {
    std::string bytes;
    if (!ReadDataFile(path, &bytes, error)) return false;
    std::string reason;
    if (!LoadImageMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, &reason)) {
        SetError(error, path + ": " + reason);
        return false;
    }
    return true;
}

bool SavePng(const std::string& path, const Image& image, std::string* error) {
    const size_t expected = static_cast<size_t>(image.width > 0 ? image.width : 0) *
                            static_cast<size_t>(image.height > 0 ? image.height : 0) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        SetError(error, path + ": picture to save is empty or its pixel data does not match its size");
        return false;
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        SetError(error, path + ": cannot encode the picture as PNG");
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        SetError(error, path + ": cannot create the file");
        return false;
    }
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    if (!file) {
        SetError(error, path + ": write error");
        return false;
    }
    return true;
}

namespace {

// Where a texel of the smaller level samples the larger along one side: the two texels it
// blends and the second one's weight in 1/256.
struct Tap {
    int first, second, weight;
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double at = (i + 0.5) * double(from) / double(to) - 0.5;
        const double floor = std::floor(at);
        const int lower = int(floor);
        taps[size_t(i)] = {std::clamp(lower, 0, from - 1), std::clamp(lower + 1, 0, from - 1),
                           int((at - floor) * 256.0 + 0.5)};
    }
    return taps;
}

inline int Blend(int a, int b, int weight) { return (a * (256 - weight) + b * weight + 128) >> 8; }

}  // namespace

Image HalfSize(const Image& image) {
    Image out;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return out;
    out.width = std::max(1, image.width / 2);
    out.height = std::max(1, image.height / 2);
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    const std::vector<Tap> columns = Taps(image.width, out.width), rows = Taps(image.height, out.height);
    const size_t stride = size_t(image.width) * 4;
    uint8_t* to = out.rgba.data();
    for (const Tap& row : rows) {
        const uint8_t* upper = &image.rgba[size_t(row.first) * stride];
        const uint8_t* lower = &image.rgba[size_t(row.second) * stride];
        for (const Tap& column : columns) {
            const size_t a = size_t(column.first) * 4, b = size_t(column.second) * 4;
            for (int c = 0; c < 4; ++c) {
                const int top = Blend(upper[a + c], upper[b + c], column.weight);
                const int bottom = Blend(lower[a + c], lower[b + c], column.weight);
                *to++ = uint8_t(Blend(top, bottom, row.weight));
            }
        }
    }
    return out;
}
