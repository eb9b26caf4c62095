// Picture loading and PNG writing: the decoder gives top-down RGBA8 with alpha filled in,
// refuses oversized or broken files with a message naming the file, and SavePng round-trips.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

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
        {"bmp_header_only.bmp", "BM\x36\0\0\0\0\0\0\0\x36\0\0\0", Case::File, "BMP"},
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
