// Picture loading and PNG writing: the decoder gives top-down RGBA8 with alpha filled in,
// refuses oversized or broken files with a message naming the file, and SavePng round-trips.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "pngwriter.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(SM_FIXTURES) + "/texture/" + name;
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("sm_image_test_" + name)).string();
}

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

Rgba PixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void Put16Le(std::string* out, uint32_t v) {
    *out += char(v & 0xFF);
    *out += char((v >> 8) & 0xFF);
}

void Put32Le(std::string* out, uint32_t v) {
    Put16Le(out, v & 0xFFFF);
    Put16Le(out, v >> 16);
}

// A BMP with a 40-byte header: `rows` top to bottom, each width x 3 bytes of R, G, B. A negative
// height stores them top row first, a positive one bottom row first, as BMPs do. 8 bits a pixel
// stores each pixel as an index into a palette of the pixels' colours in the order met.
std::string MakeBmp(int width, int height, int bitsPerPixel, const std::vector<std::vector<Rgba>>& rows) {
    std::vector<Rgba> palette;
    std::string pixels;
    const int count = height < 0 ? -height : height;
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[size_t(height < 0 ? i : count - 1 - i)];
        std::string line;
        for (const Rgba& p : row) {
            if (bitsPerPixel == 8) {
                auto at = std::find(palette.begin(), palette.end(), p);
                if (at == palette.end()) at = palette.insert(palette.end(), p);
                line += char(at - palette.begin());
            } else {
                line += {char(p.b), char(p.g), char(p.r)};
                if (bitsPerPixel == 32) line += char(0);
            }
        }
        while (line.size() % 4 != 0) line += char(0);
        pixels += line;
    }
    std::string paletteBytes;
    for (const Rgba& p : palette) paletteBytes += {char(p.b), char(p.g), char(p.r), char(0)};
    const uint32_t offset = uint32_t(14 + 40 + paletteBytes.size());
    std::string out = "BM";
    Put32Le(&out, uint32_t(offset + pixels.size()));
    Put32Le(&out, 0);
    Put32Le(&out, offset);
    Put32Le(&out, 40);
    Put32Le(&out, uint32_t(width));
    Put32Le(&out, uint32_t(height));
    Put16Le(&out, 1);  // planes
    Put16Le(&out, uint32_t(bitsPerPixel));
    Put32Le(&out, 0);  // no compression
    Put32Le(&out, uint32_t(pixels.size()));
    Put32Le(&out, 2835);
    Put32Le(&out, 2835);
    Put32Le(&out, uint32_t(palette.size()));
    Put32Le(&out, 0);
    return out + paletteBytes + pixels;
}

const std::vector<std::vector<Rgba>> kRows3x2 = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{10, 20, 30, 255}, {200, 100, 50, 255}, {255, 255, 255, 255}},
};

// zlib streams by hand (stb writes none), for pictures whose data inflates to a chosen size.
uint32_t Adler32(const std::string& raw) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// `raw` in stored blocks.
std::string StoredZlib(const std::string& raw) {
    std::string z = {char(0x78), char(0x01)};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z += char(at + n == raw.size() ? 1 : 0);
        Put16Le(&z, uint32_t(n));
        Put16Le(&z, uint32_t(~n & 0xFFFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    ag::png_detail::Put32(&z, Adler32(raw));
    return z;
}

// `count` zero bytes (count >= 1) in one block of the fixed codes: a literal, then copies of 258
// bytes from one back (13 bits each), then literals for the rest: 16 MB take about 100 KB.
std::string ZeroRunZlib(size_t count) {
    std::string z = {char(0x78), char(0x01)};
    uint32_t bits = 0;
    int used = 0;
    const auto put = [&](uint32_t value, int n) {  // n bits, lowest first
        for (int i = 0; i < n; ++i) {
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                z += char(bits);
                bits = 0;
                used = 0;
            }
        }
    };
    const auto code = [&](uint32_t value, int n) {  // a Huffman code, highest bit first
        for (int i = n - 1; i >= 0; --i) put((value >> i) & 1u, 1);
    };
    put(1, 1);      // the last block
    put(1, 2);      // fixed codes
    code(0x30, 8);  // literal 0
    size_t made = 1;
    for (; count - made >= 258; made += 258) {
        code(0xC5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    for (; made < count; ++made) code(0x30, 8);
    code(0, 7);  // end of block
    if (used > 0) z += char(bits);
    ag::png_detail::Put32(&z, Adler32(std::string(count, '\0')));
    return z;
}

std::string MakePng(uint32_t width, uint32_t height, int depth, int color, int interlace, const std::string& zlib) {
    using namespace ag::png_detail;
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(&header, width);
    Put32(&header, height);
    header += {char(depth), char(color), char(0), char(0), char(interlace)};
    Chunk(&out, "IHDR", header);
    Chunk(&out, "IDAT", zlib);
    Chunk(&out, "IEND", "");
    return out;
}

TEST(Image, BmpLoadsTopDownWithOpaqueAlphaAndPaddedRows) {
    Image image;
    std::string error;
    ASSERT_TRUE(LoadImageFile(Fixture("Rows3x2.bmp"), &image, &error)) << error;
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(image, 2, 1), (Rgba{255, 255, 255, 255}));
}

TEST(Image, PngRoundTripKeepsEveryPixelIncludingAlpha) {
    Image image;
    image.width = 5;
    image.height = 3;
    for (int i = 0; i < 15; ++i) {
        image.rgba.insert(image.rgba.end(),
                          {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i * 16)});
    }
    const std::string path = TempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(SavePng(path, image, &error)) << error;
    Image back;
    ASSERT_TRUE(LoadImageFile(path, &back, &error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, image.rgba);
    std::remove(path.c_str());
}

TEST(Image, SideLimitIsCheckedBeforeDecoding) {
    for (int width : {kMaxImageSide, kMaxImageSide + 1}) {
        Image wide;
        wide.width = width;
        wide.height = 1;
        wide.rgba.assign(static_cast<size_t>(width) * 4, 128);
        const std::string path = TempPath("wide.png");
        std::string error;
        ASSERT_TRUE(SavePng(path, wide, &error)) << error;
        Image back;
        const bool loaded = LoadImageFile(path, &back, &error);
        EXPECT_EQ(loaded, width <= kMaxImageSide) << "width " << width;
        if (!loaded) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_TRUE(back.rgba.empty());
        }
        std::remove(path.c_str());
    }
}

TEST(Image, BadFilesAreRefusedWithTheirName) {
    struct Case {
        const char* name;
        std::string bytes;
        enum { None, File, Folder } make;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.png", "", Case::None, "file not found"},
        {"folder.png", "", Case::Folder, "is a folder, not a file"},
        {"empty.png", "", Case::File, "empty"},
        {"text.png", "this is not a picture\n", Case::File, "not a PNG or BMP"},
        {"truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29),
         Case::File, "cut off"},
        // Found by fuzzing: stb made room for the gigabyte the data chunk claims before reading it.
        {"claims_a_gigabyte.png",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff\x61"
                     "\x40\0\0\0IDATx\x9c\x63\0", 45),
         Case::File, "chunk \"IDAT\" claims 1073741824 bytes, 4 follow"},
        // Found by fuzzing: stb gives no reason for a deflate block of the reserved type, and the
        // message showed an earlier picture's reason (or, first in a process, read a null one).
        {"reserved_block_type.png", MakePng(1, 1, 8, 6, 0, std::string("\x78\x01\x07\0\0\0\0\0", 8)),
         Case::File, "cannot decode the picture (its data is damaged)"},
        {"bmp_header_only.bmp", "BM\x36\0\0\0\0\0\0\0\x36\0\0\0", Case::File, "BMP"},
        // stb reads what is missing as zeros: these loaded with black rows, or none.
        {"bmp_cut_in_header.bmp", MakeBmp(3, 2, 24, kRows3x2).substr(0, 30), Case::File,
         "the BMP is cut off inside its header: 54 bytes, 30 there"},
        {"bmp_cut_in_pixels.bmp", MakeBmp(3, 2, 24, kRows3x2).substr(0, 54 + 23), Case::File,
         "the BMP is cut off: its header promises 24 bytes of pixels from byte 54, 23 follow"},
        {"bmp_top_down_cut.bmp", MakeBmp(3, -2, 32, kRows3x2).substr(0, 54 + 12), Case::File,
         "promises 24 bytes of pixels from byte 54, 12 follow"},
        {"bmp_palette_cut.bmp", MakeBmp(3, 2, 8, kRows3x2).substr(0, 60), Case::File,
         "promises 8 bytes of pixels from byte 78, 0 follow"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(c.name);
        std::filesystem::remove_all(path);
        if (c.make == Case::File) WriteBytes(path, c.bytes);
        if (c.make == Case::Folder) std::filesystem::create_directory(path);
        Image image;
        std::string error;
        EXPECT_FALSE(LoadImageFile(path, &image, &error)) << c.name;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        std::filesystem::remove_all(path);
    }
}

// Each BMP's rows come back top row first, whichever way round the file stores them; a BMP stored
// top row first gives its height as negative.
TEST(Image, BmpsLoadTheRightWayUpStoredEitherWay) {
    for (int bitsPerPixel : {8, 24, 32}) {
        for (int height : {2, -2}) {
            for (const std::string& trailing : {std::string(), std::string(2, '\0')}) {
                const std::string what = std::to_string(bitsPerPixel) + " bits, height " + std::to_string(height) +
                                         (trailing.empty() ? "" : ", two bytes after the pixels");
                const std::string bmp = MakeBmp(3, height, bitsPerPixel, kRows3x2) + trailing;
                Image image;
                std::string error;
                ASSERT_TRUE(LoadImageMemory(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size(), &image,
                                            &error))
                    << what << ": " << error;
                ASSERT_EQ(image.width, 3) << what;
                ASSERT_EQ(image.height, 2) << what;
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x)
                        EXPECT_EQ(PixelAt(image, x, y), kRows3x2[size_t(y)][size_t(x)]) << what << " at " << x << ", " << y;
            }
        }
    }
}

// A PNG's header fixes what its zlib stream holds: each scan line of each pass a filter byte and
// the line's pixels. A stream that goes on past that is refused before it is inflated far: a
// 1 x 1 picture of 16 MB of zeros took 16 MB, one of a few megabytes of file took gigabytes.
TEST(Image, PngDataThatInflatesPastItsHeaderIsRefused) {
    struct Case {
        const char* what;
        uint32_t width, height;
        int depth, color, interlace;
        std::string zlib;
        const char* refusal;  // nullptr: it loads
    };
    const Case cases[] = {
        {"1 x 1 RGBA, its 5 bytes", 1, 1, 8, 6, 0, StoredZlib(std::string(5, '\0')), nullptr},
        {"1 x 1 RGBA, a byte more", 1, 1, 8, 6, 0, StoredZlib(std::string(6, '\0')),
         "inflates to more than the 5 bytes a 1 x 1 picture"},
        {"1 x 1 RGBA, 16 MB of zeros", 1, 1, 8, 6, 0, ZeroRunZlib(size_t(16) << 20),
         "inflates to more than the 5 bytes a 1 x 1 picture"},
        {"2 x 2 RGBA 16 bits, its 34 bytes coded", 2, 2, 16, 6, 0, ZeroRunZlib(34), nullptr},
        {"2 x 2 RGBA 16 bits, 300 bytes coded", 2, 2, 16, 6, 0, ZeroRunZlib(300),
         "inflates to more than the 34 bytes a 2 x 2 picture"},
        {"10 x 2 grey, 1 bit: 2 rows of 1 + 2 bytes", 10, 2, 1, 0, 0, StoredZlib(std::string(6, '\0')), nullptr},
        {"10 x 2 grey, 1 bit, a byte more", 10, 2, 1, 0, 0, StoredZlib(std::string(7, '\0')),
         "inflates to more than the 6 bytes a 10 x 2 picture"},
        // Seven passes of 1, 1, 2, 2 and 3 pixels in 1 + 1 + 1 + 2 + 1 rows: 42 bytes, 3 more than
        // the same picture without interlacing.
        {"3 x 3 RGBA interlaced, its 42 bytes", 3, 3, 8, 6, 1, StoredZlib(std::string(42, '\0')), nullptr},
        {"3 x 3 RGBA interlaced, 1 MB", 3, 3, 8, 6, 1, ZeroRunZlib(size_t(1) << 20),
         "inflates to more than the 42 bytes a 3 x 3 picture"},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath("inflate.png");
        WriteBytes(path, MakePng(c.width, c.height, c.depth, c.color, c.interlace, c.zlib));
        Image image;
        std::string error;
        const bool loaded = LoadImageFile(path, &image, &error);
        std::remove(path.c_str());
        if (c.refusal == nullptr) {
            ASSERT_TRUE(loaded) << c.what << ": " << error;
            EXPECT_EQ(image.width, int(c.width)) << c.what;
            EXPECT_EQ(image.height, int(c.height)) << c.what;
            EXPECT_EQ(image.rgba.size(), size_t(c.width) * c.height * 4) << c.what;
        } else {
            EXPECT_FALSE(loaded) << c.what;
            EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.what << ": " << error;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
            EXPECT_TRUE(image.rgba.empty()) << c.what;
        }
    }
}

// An empty IDAT chunk is allowed and carries nothing. Found by fuzzing: before any data, stb's
// decoder copied it from a null buffer (undefined behaviour the sanitizers report).
TEST(Image, EmptyDataChunksAreAllowedAndChangeNothing) {
    Image image;
    image.width = 2;
    image.height = 2;
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    const std::string path = TempPath("empty_idat.png");
    std::string error;
    ASSERT_TRUE(SavePng(path, image, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_GT(png.size(), 45u);
    const std::string emptyData("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12);  // length 0, type, CRC
    const size_t afterHeader = 8 + 25;  // signature, IHDR
    const size_t beforeEnd = png.size() - 12;  // IEND
    const std::string withEmpty = png.substr(0, afterHeader) + emptyData + emptyData +
                                  png.substr(afterHeader, beforeEnd - afterHeader) + emptyData + png.substr(beforeEnd);
    Image back;
    ASSERT_TRUE(LoadImageMemory(reinterpret_cast<const unsigned char*>(withEmpty.data()), withEmpty.size(), &back,
                                &error))
        << error;
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.rgba, image.rgba);
}

// The generator's textures are stored PNGs (no filter, uncompressed zlib blocks) so that they load
// without inflating; every size must come back pixel for pixel: one block, several 64 KB blocks,
// several 1 MB data chunks, opaque or not.
TEST(Image, StoredPngsLoadPixelForPixel) {
    struct Case {
        int width, height;
        bool opaque;
    };
    const Case cases[] = {{1, 1, true}, {3, 2, false}, {200, 150, true}, {700, 500, false}, {640, 480, true}};
    for (const Case& c : cases) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        for (int i = 0; i < c.width * c.height; ++i)
            image.rgba.insert(image.rgba.end(), {uint8_t(i * 7), uint8_t(i >> 3), uint8_t(255 - i * 5),
                                                 c.opaque ? uint8_t(255) : uint8_t(i * 13)});
        const std::string png = ag::WritePngStored(c.width, c.height, image.rgba);
        Image back;
        std::string error;
        ASSERT_TRUE(LoadImageMemory(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &back, &error))
            << c.width << " x " << c.height << ": " << error;
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_EQ(back.rgba, image.rgba) << c.width << " x " << c.height;
        // Other readers check what stb does not: the end chunk's CRC is the well-known one.
        EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    }
}

// The mip filter by hand (the render tests hold it against the driver's): each texel blends the
// larger level at its centre, the weights and every blend rounded.
TEST(Image, HalfSizeBlendsAtEachTexelsCentre) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint8_t> red;  // the first channel; the others are copies
        int wantWidth, wantHeight;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"2 x 2: rows, then the rows' blend, each rounded", 2, 2, {0, 1, 2, 3}, 1, 1, {2}},
        {"3 x 1: the middle texel alone", 3, 1, {10, 200, 30}, 1, 1, {200}},
        {"1 x 1 stays", 1, 1, {77}, 1, 1, {77}},
        {"5 x 1: a quarter of the way between texels", 5, 1, {0, 100, 0, 0, 200}, 2, 1, {75, 50}},
    };
    for (const Case& c : cases) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        for (uint8_t v : c.red) image.rgba.insert(image.rgba.end(), {v, v, v, v});
        const Image half = HalfSize(image);
        ASSERT_EQ(half.width, c.wantWidth) << c.what;
        ASSERT_EQ(half.height, c.wantHeight) << c.what;
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(half.rgba[i * 4], c.want[i]) << c.what << ", texel " << i;
    }
    Image broken;
    broken.width = 4;
    broken.height = 4;
    broken.rgba.resize(12);  // fewer bytes than its size says
    EXPECT_EQ(HalfSize(broken).width, 0);
}

TEST(Image, SavePngRefusesInconsistentPictures) {
    Image bad;
    bad.width = 2;
    bad.height = 2;
    bad.rgba.assign(3, 0);
    std::string error;
    EXPECT_FALSE(SavePng(TempPath("bad.png"), bad, &error));
    EXPECT_NE(error.find("bad.png"), std::string::npos);

    Image fine;
    fine.width = fine.height = 1;
    fine.rgba = {1, 2, 3, 4};
    const std::string unwritable = TempPath("no_such_dir/x.png");
    EXPECT_FALSE(SavePng(unwritable, fine, &error));
    EXPECT_NE(error.find(unwritable), std::string::npos);
}

}  // namespace
