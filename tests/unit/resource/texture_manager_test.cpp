// The texture cache: sizes from the file or cut and padded (never scaled) to the request, the
// first loader of a name decides, failures are reported once and not retried.
#include "resource/texture_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "resource_fixture.h"

namespace {

// The tests write pictures whose pixel values encode their coordinates, load them through the
// cache and read the uploaded image back from the recorder, so cutting, padding and scaling can be
// told apart pixel by pixel. The cache is keyed on the name alone, not on the requested size,
// which is why a case that reuses a name with another size has to reset the cache first. Failures
// are checked through the captured stderr text and an entry whose texture handle is 0.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Rows are packed without padding, four bytes to a pixel: (4, 2) in a picture 5 wide begins at
// byte (2 * 5 + 4) * 4 = 56. The caller keeps x and y inside the picture.
Rgba PixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

using TextureCacheTest = ResourceTest;

TEST_F(TextureCacheTest, PlainLoaderTakesTheFileAsItIs) {
    const std::string path = WritePicture("Plain.png", 5, 3);
    CTextureData* entry = CTextureManager::Instance()->GetTexture(&directX, path);
    ASSERT_NE(entry->texture, 0u);
    EXPECT_EQ(entry->width, 5);
    EXPECT_EQ(entry->height, 3);
    const Image* uploaded = recorder.TextureImage(entry->texture);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->width, 5);
    // The bottom right pixel proves that the last row and column arrived: red 4 * 16 = 64, green 2
    // * 16 = 32.
    EXPECT_EQ(PixelAt(*uploaded, 4, 2), (Rgba{64, 32, 7, 255}));
}

TEST_F(TextureCacheTest, SizedLoaderCutsAndPadsAtRightAndBottom) {
    struct Case {
        uint32_t width, height;
        int expectWidth, expectHeight;
    };
    // The file is 4 x 2: red = x * 16, green = y * 16.
    const Case cases[] = {{0, 0, 4, 2}, {2, 1, 2, 1}, {6, 5, 6, 5}, {3, 0, 3, 2}, {0, 4, 4, 4}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        // Every case uses the same name, so without the reset the later ones would get the first
        // case's 4 x 2 entry back.
        CTextureManager::Instance()->Reset();
        const std::string path = WritePicture("Sized.png", 4, 2);
        CTextureData* entry = CTextureManager::Instance()->GetTextureEx(&directX, c.width, c.height, path);
        const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height);
        ASSERT_NE(entry->texture, 0u) << label;
        EXPECT_EQ(entry->width, c.expectWidth) << label;
        EXPECT_EQ(entry->height, c.expectHeight) << label;
        const Image* image = recorder.TextureImage(entry->texture);
        // The sizes must hold before the loops, since the expected pixels depend on them.
        ASSERT_TRUE(image && image->width == c.expectWidth && image->height == c.expectHeight) << label;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                // Padding is transparent black, not a repeated edge. At 6 x 5, pixel (3, 1) is the
                // file's {48, 16, 7, 255} and (4, 1) is all zero.
                const bool inFile = x < 4 && y < 2;
                const Rgba expected =
                    inFile ? Rgba{uint8_t(x * 16), uint8_t(y * 16), 7, 255} : Rgba{0, 0, 0, 0};
                EXPECT_EQ(PixelAt(*image, x, y), expected) << label << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(TextureCacheTest, OneByOneOfABitmapIsItsTopLeftPixel) {
    // The full-screen tints load their white picture at 1 x 1.
    CTextureData* entry =
        CTextureManager::Instance()->GetTextureEx(&directX, 1, 1, Fixture("texture/Corners2x2.bmp"));
    const Image* image = recorder.TextureImage(entry->texture);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 1);
    // Bitmaps usually store the bottom row first, so simply taking the first stored pixel could
    // give another corner.
    EXPECT_EQ(PixelAt(*image, 0, 0), (Rgba{255, 0, 0, 255}));
}

TEST_F(TextureCacheTest, FirstLoaderOfANameDecides) {
    const std::string path = WritePicture("Shared.png", 8, 8);
    CTextureManager* cache = CTextureManager::Instance();
    CTextureData* sized = cache->GetTextureEx(&directX, 4, 2, path);
    // The larger request changes nothing: the entry keeps the 4 x 2 it was first loaded with.
    EXPECT_EQ(cache->GetTextureEx(&directX, 16, 16, path), sized);
    EXPECT_EQ(cache->GetTexture(&directX, path), sized);
    EXPECT_EQ(sized->width, 4);
    EXPECT_EQ(sized->height, 2);

    const std::string other = WritePicture("Other.png", 8, 8);
    CTextureData* plain = cache->GetTexture(&directX, other);
    EXPECT_EQ(cache->GetTextureEx(&directX, 2, 2, other), plain);
    EXPECT_EQ(plain->width, 8);
    // Five requests for two names have uploaded just two textures.
    EXPECT_EQ(recorder.LiveTextureCount(), 2u);

    // Case matters: another name, another entry (and here no such file).
    testing::internal::CaptureStderr();
    CTextureData* upper = cache->GetTexture(&directX, PathOf("SHARED.png"));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(upper, sized);
    EXPECT_EQ(upper->texture, 0u);
}

TEST_F(TextureCacheTest, FailuresAreReportedOnceAndKept) {
    const std::string missing = PathOf("Missing.png");
    const std::string broken = WriteText("Broken.png", "not a picture");
    const std::string fine = WritePicture("Fine.png", 2, 2);
    const std::string folder = PathOf("Folder.png");
    std::filesystem::create_directory(folder);
    struct Case {
        const char* what;
        std::string path;
        uint32_t width, height;
        const char* reason;
    };
    // The last picture is valid and fails only because of the requested width. Its name is then
    // kept as failed, so even the plain load that follows, which would need just 2 x 2, gets the
    // empty entry.
    const Case cases[] = {
        {"missing", missing, 0, 0, "file not found"},
        {"folder", folder, 0, 0, "is a folder, not a file"},
        {"not a picture", broken, 0, 0, "not a PNG or BMP"},
        {"too large a request", fine, 5000, 16, "larger than 4096"},
    };
    for (const Case& c : cases) {
        // One capture spans both loads, so the single line counted below shows that the second one
        // reported nothing.
        testing::internal::CaptureStderr();
        CTextureData* entry = CTextureManager::Instance()->GetTextureEx(&directX, c.width, c.height, c.path);
        CTextureData* again = CTextureManager::Instance()->GetTexture(&directX, c.path);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(entry, again) << c.what;
        EXPECT_EQ(entry->texture, 0u) << c.what;
        EXPECT_EQ(messages.rfind(c.path + ": ", 0), 0u) << c.what << ": " << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << c.what << ": " << messages;
        EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << c.what << ": " << messages;
    }
    EXPECT_EQ(recorder.LiveTextureCount(), 0u);

    // The empty name (a material without a texture) is no texture and no error.
    testing::internal::CaptureStderr();
    // The empty name still returns an entry, so callers can read its texture handle without a null
    // check.
    EXPECT_EQ(CTextureManager::Instance()->GetTexture(&directX, "")->texture, 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
