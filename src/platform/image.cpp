// PNG and BMP decoding and PNG writing through stb_image. The stb implementations are
// compiled here and nowhere else in the program.
#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/file_read.h"

namespace {

// What decoding one picture may take, worked out from its header before stb sees the pixels. stb
// grows its zlib output by doubling for as long as the stream goes on, so a small file whose
// stream inflates far past what its header needs (a 1 x 1 picture and gigabytes of zeros) would
// take all the memory there is; here every block stb asks for is held to the picture's needs.
struct DecodeBudget {
    uint64_t inflated = 0;  // the most a PNG's zlib stream may produce (0: no PNG header read)
    uint64_t pixels = 0;    // the largest pixel buffer: width x height x 8 (16-bit RGBA)
    uint64_t joined = 0;    // the most the joined data chunks may take (their sum, rounded up as stb does)
    const void* joinedBlock = nullptr;  // stb's buffer of the joined data chunks, while there is one
    bool inflateRefused = false;
    bool blockRefused = false;
};

// The budget of the picture this thread decodes; none outside LoadImageMemory.
thread_local DecodeBudget* tBudget = nullptr;

// stb asks for its buffers one way each: pixel buffers and the first zlib output by malloc, the
// joined data chunks by a realloc from nothing, the zlib output's growth by a realloc of its block.
void* BudgetMalloc(size_t size) {
    DecodeBudget* budget = tBudget;
    if (budget && size > budget->pixels && size > budget->inflated) {
        budget->blockRefused = true;
        return nullptr;
    }
    return std::malloc(size);
}

void* BudgetRealloc(void* block, size_t oldSize, size_t newSize) {
    DecodeBudget* budget = tBudget;
    if (budget == nullptr) return std::realloc(block, newSize);
    if (block == nullptr || block == budget->joinedBlock) {
        if (newSize > budget->joined) {
            budget->blockRefused = true;
            return nullptr;
        }
        void* grown = std::realloc(block, newSize);
        if (grown) budget->joinedBlock = grown;
        return grown;
    }
    // The zlib output is full. It starts at the size of a picture without interlacing, which is
    // all such a picture's stream may hold; an interlaced one's passes take a few rows more, so
    // one doubling is allowed while the output is still short of the need.
    if (oldSize >= budget->inflated || newSize > 2 * budget->inflated) {
        budget->inflateRefused = true;
        return nullptr;
    }
    return std::realloc(block, newSize);
}

void BudgetFree(void* block) {
    if (tBudget && block != nullptr && block == tBudget->joinedBlock) tBudget->joinedBlock = nullptr;
    std::free(block);
}

}  // namespace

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
#define STBI_MALLOC(size) BudgetMalloc(size)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) BudgetRealloc(block, oldSize, newSize)
#define STBI_FREE(block) BudgetFree(block)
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

// What a PNG's header says and how much compressed data its data chunks carry.
struct PngLayout {
    bool header = false;  // an IHDR chunk was seen
    uint32_t width = 0, height = 0;
    int depth = 0, color = 0, interlace = 0;
    uint64_t dataBytes = 0;  // the IDAT chunks' lengths added up
};

// Walks a PNG's chunks up to IEND before stb sees them, for two faults of stb's decoder:
// - it makes room for a data chunk of the size the chunk claims before it looks whether that much
//   follows, so a short or damaged file could have it allocate gigabytes: a chunk that runs past
//   the end of the file refuses the file here (a cut-off PNG is damaged anyway);
// - it copies an empty IDAT chunk (allowed, and carrying nothing) from its data buffer before it has
//   made one, a copy from a null pointer: those chunks are dropped, which leaves the same picture.
// Returns false with the reason for a cut-off file; *out holds the PNG without the empty chunks
// when there were any, and stays empty otherwise; *layout gets the header and the data's size.
// What is not a PNG is left to stb.
bool CheckPngChunks(const unsigned char* data, size_t size, std::vector<unsigned char>* out, PngLayout* layout,
                    std::string* why) {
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
            *why = "the PNG is cut off: its chunk \"" + Printable(type) + "\" claims " + std::to_string(length) +
                   " bytes, " + std::to_string(size - at - 8) + " follow";
            return false;
        }
        const unsigned char* body = data + at + 8;
        if (type == "IHDR" && !layout->header && length >= 13) {
            layout->header = true;
            layout->width = BigEndian32(body);
            layout->height = BigEndian32(body + 4);
            layout->depth = body[8];
            layout->color = body[9];
            layout->interlace = body[12];
        }
        if (type == "IDAT") layout->dataBytes += length;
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

// The bytes a PNG's zlib stream holds for its header: every scan line of every pass (seven for an
// interlaced picture, one otherwise) is a filter byte and the line's pixels, packed to whole
// bytes. 0 for a colour type or depth that is not PNG (stb refuses those).
uint64_t PngInflatedSize(const PngLayout& png) {
    int channels = 0;
    switch (png.color) {
        case 0: channels = 1; break;  // grey
        case 2: channels = 3; break;  // RGB
        case 3: channels = 1; break;  // palette index
        case 4: channels = 2; break;  // grey and alpha
        case 6: channels = 4; break;  // RGBA
        default: return 0;
    }
    if (png.depth != 1 && png.depth != 2 && png.depth != 4 && png.depth != 8 && png.depth != 16) return 0;
    const uint64_t bitsPerPixel = uint64_t(channels) * uint64_t(png.depth);
    const auto lines = [bitsPerPixel](uint64_t width, uint64_t height) {
        if (width == 0 || height == 0) return uint64_t{0};
        return height * (1 + (width * bitsPerPixel + 7) / 8);
    };
    if (png.interlace == 0) return lines(png.width, png.height);
    // Adam7: pass p takes every xStep-th pixel from xStart of every yStep-th row from yStart.
    constexpr int kXStart[7] = {0, 4, 0, 2, 0, 1, 0}, kYStart[7] = {0, 0, 4, 0, 2, 0, 1};
    constexpr int kXStep[7] = {8, 8, 4, 4, 2, 2, 1}, kYStep[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const auto count = [](uint64_t side, int first, int step) {
            return side > uint64_t(first) ? (side - uint64_t(first) + uint64_t(step) - 1) / uint64_t(step) : 0;
        };
        total += lines(count(png.width, kXStart[pass], kXStep[pass]), count(png.height, kYStart[pass], kYStep[pass]));
    }
    return total;
}

uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t LittleEndian16(const unsigned char* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }

// stb reads past the end of a BMP as zeros, so a file cut off in its pixels would load with the
// rest black: the header's promise (the pixel rows from the data offset on, each padded to four
// bytes) is held against the bytes there are. Returns false with the reason; a BMP whose header stb
// refuses anyway (an unknown header size, compression, depth) is left to stb, as is what is no BMP.
bool CheckBmpData(const unsigned char* data, size_t size, std::string* why) {
    if (size < 18 || data[0] != 'B' || data[1] != 'M') return true;
    const uint32_t offset = LittleEndian32(data + 10);
    const uint32_t headerSize = LittleEndian32(data + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return true;
    if (size < 14 + uint64_t{headerSize}) {
        *why = "the BMP is cut off inside its header: " + std::to_string(14 + headerSize) + " bytes, " +
               std::to_string(size) + " there";
        return false;
    }
    int64_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0, compression = 0;
    if (headerSize == 12) {
        width = LittleEndian16(data + 18);
        height = LittleEndian16(data + 20);
        bitsPerPixel = LittleEndian16(data + 24);
    } else {
        width = static_cast<int32_t>(LittleEndian32(data + 18));
        height = static_cast<int32_t>(LittleEndian32(data + 22));
        bitsPerPixel = LittleEndian16(data + 28);
        compression = LittleEndian32(data + 30);
    }
    if (compression != 0 && compression != 3) return true;  // run-length and the rest: stb refuses them
    if (height < 0) height = -height;
    if (!SideAllowed(width, height)) return true;  // refused by the size check
    if (offset < 14 + headerSize) {
        *why = "the BMP's pixel data at byte " + std::to_string(offset) + " would lie inside its " +
               std::to_string(14 + headerSize) + "-byte header";
        return false;
    }
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(height);
    if (uint64_t{offset} + pixelBytes > size) {
        const uint64_t there = size > offset ? size - offset : 0;
        *why = "the BMP is cut off: its header promises " + std::to_string(pixelBytes) + " bytes of pixels from byte " +
               std::to_string(offset) + ", " + std::to_string(there) + " follow";
        return false;
    }
    return true;
}

// stb keeps the reason of its last failure until the next one, and some of its refusals (a
// deflate block of the reserved type) give none: the reason is cleared before each call, so that
// a refusal never shows an earlier picture's reason, nor a null one.
void ClearStbReason() { stbi__g_failure_reason = nullptr; }

std::string StbReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "its data is damaged";
}

// Sets the thread's decode budget for as long as it lives.
class BudgetScope {
public:
    explicit BudgetScope(DecodeBudget* budget) { tBudget = budget; }
    ~BudgetScope() { tBudget = nullptr; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;
};

// The game's own textures are PNGs whose deflate stream is stored, not compressed: 8-bit RGBA or
// RGB, not interlaced. Those are unfiltered here straight into the picture, a row and the one above
// it at a time, where stb would hold the joined data chunks, the whole inflated stream and its own
// pixel buffer besides the picture (about four times a room atlas's pixels at once). Anything else,
// and anything here that is not exactly as expected, goes to stb, which says what is wrong with it:
// a picture read here is the one stb gives, and a broken one gets stb's message.
class StoredPngStream {
public:
    StoredPngStream(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    // Finds the header and the data chunks; false when the file is not one this reads.
    bool Open(uint32_t* width, uint32_t* height, int* channels) {
        if (size_ < sizeof kPngSignature || std::memcmp(data_, kPngSignature, sizeof kPngSignature) != 0) return false;
        size_t at = sizeof kPngSignature;
        bool header = false, end = false;
        while (at < size_ && !end) {
            if (size_ - at < 12) return false;
            const uint32_t length = BigEndian32(data_ + at);
            const unsigned char* type = data_ + at + 4;
            if (uint64_t{12} + length > size_ - at) return false;
            const unsigned char* body = data_ + at + 8;
            if (std::memcmp(type, "IHDR", 4) == 0) {
                if (header || at != sizeof kPngSignature || length != 13) return false;
                header = true;
                *width = BigEndian32(body);
                *height = BigEndian32(body + 4);
                if (body[8] != 8 || (body[9] != 6 && body[9] != 2) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                    return false;
                *channels = body[9] == 6 ? 4 : 3;
            } else if (std::memcmp(type, "IDAT", 4) == 0) {
                if (!header) return false;
                if (length > 0) chunks_.push_back({at + 8, length});
            } else if (std::memcmp(type, "IEND", 4) == 0) {
                end = true;
            } else if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0) {
                return false;  // a critical chunk, or a transparent colour: stb's to read
            }
            at += 12 + static_cast<size_t>(length);
        }
        return header && end && !chunks_.empty() && SideAllowed(*width, *height);
    }

    // The next `count` bytes of the zlib stream; false when it ends first.
    bool Take(unsigned char* to, size_t count) {
        while (count > 0) {
            if (chunk_ >= chunks_.size()) return false;
            const Piece& piece = chunks_[chunk_];
            const size_t n = std::min<size_t>(count, piece.length - inChunk_);
            std::memcpy(to, data_ + piece.offset + inChunk_, n);
            to += n;
            count -= n;
            inChunk_ += n;
            if (inChunk_ == piece.length) {
                ++chunk_;
                inChunk_ = 0;
            }
        }
        return true;
    }

    // The next `count` inflated bytes, through the stored blocks; false at anything but a stored block.
    bool Inflate(unsigned char* to, size_t count) {
        while (count > 0) {
            if (blockLeft_ == 0) {
                if (lastBlock_) return false;
                unsigned char head[5];
                if (!Take(head, 5)) return false;
                if ((head[0] & 0x06) != 0) return false;  // compressed: stb's
                lastBlock_ = (head[0] & 1) != 0;
                const uint32_t length = head[1] | uint32_t{head[2]} << 8;
                const uint32_t check = head[3] | uint32_t{head[4]} << 8;
                if ((length ^ 0xFFFFu) != check) return false;
                blockLeft_ = length;
                continue;
            }
            const size_t n = std::min<size_t>(count, blockLeft_);
            if (!Take(to, n)) return false;
            to += n;
            count -= n;
            blockLeft_ -= static_cast<uint32_t>(n);
        }
        return true;
    }

    bool ZlibHeader() {
        unsigned char head[2];
        if (!Take(head, 2)) return false;
        return (head[0] & 0x0F) == 8 && (head[0] >> 4) <= 7 && (head[0] * 256 + head[1]) % 31 == 0 && (head[1] & 0x20) == 0;
    }

    // Whether every pixel byte has been handed out and the stream ends there, as stb requires.
    bool Ended() {
        while (blockLeft_ == 0 && !lastBlock_) {
            unsigned char head[5];
            if (!Take(head, 5) || (head[0] & 0x06) != 0) return false;
            lastBlock_ = (head[0] & 1) != 0;
            const uint32_t length = head[1] | uint32_t{head[2]} << 8;
            if ((length ^ 0xFFFFu) != (head[3] | uint32_t{head[4]} << 8)) return false;
            blockLeft_ = length;
        }
        return blockLeft_ == 0 && lastBlock_;
    }

private:
    struct Piece {
        size_t offset;
        uint32_t length;
    };
    const unsigned char* data_;
    size_t size_;
    std::vector<Piece> chunks_;
    size_t chunk_ = 0, inChunk_ = 0;
    uint32_t blockLeft_ = 0;
    bool lastBlock_ = false;
};

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// True with *out filled when the file is a stored PNG read to its end; false leaves *out alone.
bool DecodeStoredPng(const unsigned char* data, size_t size, Image* out) {
    StoredPngStream stream(data, size);
    uint32_t width = 0, height = 0;
    int channels = 0;
    if (!stream.Open(&width, &height, &channels) || !stream.ZlibHeader()) return false;
    const size_t rowBytes = size_t{width} * channels;
    std::vector<unsigned char> previous(rowBytes, 0), row(rowBytes);
    std::vector<uint8_t> rgba(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char filter = 0;
        if (!stream.Inflate(&filter, 1) || filter > 4 || !stream.Inflate(row.data(), rowBytes)) return false;
        // Above the first row lies a row of zeros: each filter then reads as stb's first-row one.
        const size_t n = size_t(channels);
        switch (filter) {
            case 1:
                for (size_t i = n; i < rowBytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - n]);
                break;
            case 2:
                for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<unsigned char>(row[i] + previous[i]);
                break;
            case 3:
                for (size_t i = 0; i < rowBytes; ++i) {
                    const int a = i >= n ? row[i - n] : 0;
                    row[i] = static_cast<unsigned char>(row[i] + ((a + previous[i]) >> 1));
                }
                break;
            case 4:
                for (size_t i = 0; i < rowBytes; ++i) {
                    const int a = i >= n ? row[i - n] : 0;
                    const int c = i >= n ? previous[i - n] : 0;
                    row[i] = static_cast<unsigned char>(row[i] + Paeth(a, previous[i], c));
                }
                break;
            default:
                break;
        }
        uint8_t* to = &rgba[size_t{y} * width * 4];
        if (channels == 4) {
            std::memcpy(to, row.data(), rowBytes);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                to[x * 4] = row[x * 3];
                to[x * 4 + 1] = row[x * 3 + 1];
                to[x * 4 + 2] = row[x * 3 + 2];
                to[x * 4 + 3] = 255;
            }
        }
        previous.swap(row);
    }
    if (!stream.Ended()) return false;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->rgba = std::move(rgba);
    return true;
}

// stb keeps its last failure's reason in one variable for the whole program: one picture at a
// time goes through it (the room preloader decodes on a thread of its own).
std::mutex g_stbMutex;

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
    if (DecodeStoredPng(data, size, out)) return true;
    const std::lock_guard<std::mutex> lock(g_stbMutex);
    std::vector<unsigned char> cleaned;
    PngLayout png;
    std::string why;
    if (!CheckPngChunks(data, size, &cleaned, &png, &why) || !CheckBmpData(data, size, &why)) {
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
    ClearStbReason();
    if (!tooLargePng && !stbi_info_from_memory(data, length, &width, &height, &channels)) {
        SetError(error, "not a PNG or BMP picture (" + StbReason() + ")");
        return false;
    }
    // A BMP stored top row first gives its height as negative; stb loads it the right way up.
    long long rows = height;
    if (rows < 0 && size >= 2 && data[0] == 'B' && data[1] == 'M') rows = -rows;
    if (!SideAllowed(width, rows)) {
        SetError(error, "picture size " + std::to_string(width) + " x " + std::to_string(rows) + " outside 1.." +
                            std::to_string(kMaxImageSide));
        return false;
    }
    const int columns = width;
    DecodeBudget budget;
    budget.pixels = uint64_t(width) * uint64_t(rows) * 8;
    if (png.header) {
        budget.inflated = PngInflatedSize(png);
        budget.joined = std::max<uint64_t>(4096, 2 * png.dataBytes);
    }
    unsigned char* pixels = nullptr;
    {
        BudgetScope scope(&budget);
        ClearStbReason();
        pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    }
    if (pixels == nullptr) {
        if (budget.inflateRefused)
            SetError(error, "its pixel data inflates to more than the " + std::to_string(budget.inflated) +
                                " bytes a " + std::to_string(columns) + " x " + std::to_string(rows) +
                                " picture of its kind holds");
        else if (budget.blockRefused)
            SetError(error, "decoding it would take more memory than a " + std::to_string(columns) + " x " +
                                std::to_string(rows) + " picture needs");
        else
            SetError(error, "cannot decode the picture (" + StbReason() + ")");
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
    // Even sides, the usual case: each texel is the rounded mean of two texels' rounded means (a
    // weight of 128 makes Blend that), which the compiler turns into byte-wide averages.
    if (image.width % 2 == 0 && image.height % 2 == 0) {
        // The rounded mean of each byte pair of two texels at once: (a + b + 1) / 2 is a | b less
        // half of a ^ b, the halves kept from borrowing across the bytes.
        const auto mean = [](uint32_t a, uint32_t b) { return (a | b) - (((a ^ b) & 0xFEFEFEFEu) >> 1); };
        const size_t outRow = size_t(out.width) * 4;
        for (int y = 0; y < out.height; ++y) {
            const uint8_t* upper = &image.rgba[size_t(2 * y) * stride];
            const uint8_t* lower = upper + stride;
            for (int x = 0; x < out.width; ++x) {
                uint32_t texel[4];
                std::memcpy(&texel[0], upper + size_t(x) * 8, 8);
                std::memcpy(&texel[2], lower + size_t(x) * 8, 8);
                const uint32_t blended = mean(mean(texel[0], texel[1]), mean(texel[2], texel[3]));
                std::memcpy(to + size_t(x) * 4, &blended, 4);
            }
            to += outRow;
        }
        return out;
    }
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
