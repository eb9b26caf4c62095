// PNG and BMP decoding and PNG writing through stb_image. The stb implementations are
// compiled here and nowhere else in the program.
#include "platform/image.h"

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

// An IDAT chunk may be empty, but stb's decoder copies such a chunk from its data buffer before it
// has made one (a copy from a null pointer). Empty IDAT chunks carry nothing: the PNG without them
// decodes to the same picture. Returns whether there were any, with the PNG without them in *out.
// A chunk that runs past the end ends the walk; stb refuses what follows as it would have.
bool DropEmptyDataChunks(const unsigned char* data, size_t size, std::vector<unsigned char>* out) {
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return false;
    size_t at = sizeof kPngSignature;
    size_t kept = 0;  // bytes of the input before `at` already in *out, or taken as they are
    bool dropped = false;
    while (size - at >= 12) {
        const uint64_t chunk = uint64_t{12} + BigEndian32(data + at);
        if (chunk > size - at) break;
        if (chunk == 12 && std::memcmp(data + at + 4, "IDAT", 4) == 0) {
            out->insert(out->end(), data + kept, data + at);
            kept = at + 12;
            dropped = true;
        }
        at += static_cast<size_t>(chunk);
    }
    if (dropped) out->insert(out->end(), data + kept, data + size);
    return dropped;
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
    if (DropEmptyDataChunks(data, size, &cleaned)) {
        data = cleaned.data();
        size = cleaned.size();
    }
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        SetError(error, std::string("not a PNG or BMP picture (") + stbi_failure_reason() + ")");
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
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
