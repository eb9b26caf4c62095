// A texture the device makes holds its whole mip chain in one allocation made up front (immutable
// storage with every level), so a large picture is never held twice by the driver while its
// smaller levels arrive; and every level holds the picture the CPU halving gives, down to 1 x 1,
// so nothing seen from afar changes. Read back from the driver level by level.
#include <epoxy/gl.h>

#include <random>

#include "gl_fixture.h"

namespace {

using TextureStorageTest = GlDeviceTest;

int FullChain(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

TEST_F(TextureStorageTest, EveryLevelIsAllocatedOnceAndHoldsTheHalvedPicture) {
    if (epoxy_gl_version() < 42 && !epoxy_has_gl_extension("GL_ARB_texture_storage"))
        GTEST_SKIP() << "this driver has no immutable texture storage";
    struct Case {
        int width, height;
    };
    // Square, wide, tall, odd sides, a single texel, and a room atlas's size.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 5}, {7, 1}, {1, 9}, {101, 37}, {640, 480}, {1536, 2048}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Image image;
        image.width = c.width;
        image.height = c.height;
        image.rgba.resize(size_t(c.width) * size_t(c.height) * 4);
        for (uint8_t& byte : image.rgba) byte = uint8_t(random());

        GLint before = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
        const TextureId id = device->CreateTexture(image);
        ASSERT_NE(id, 0u);
        // The device leaves the texture it made bound.
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        ASSERT_NE(name, before);
        ASSERT_TRUE(glIsTexture(GLuint(name)));

        GLint immutable = 0, levels = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
        EXPECT_EQ(immutable, GL_TRUE) << "the levels were allocated one by one";
        ASSERT_EQ(levels, FullChain(c.width, c.height));

        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Image expected = image;
        for (int n = 0; n < levels; ++n) {
            if (n > 0) expected = HalfSize(expected);
            GLint w = 0, h = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_HEIGHT, &h);
            ASSERT_EQ(w, expected.width) << "level " << n;
            ASSERT_EQ(h, expected.height) << "level " << n;
            std::vector<uint8_t> driver(expected.rgba.size());
            glGetTexImage(GL_TEXTURE_2D, n, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            EXPECT_EQ(driver, expected.rgba) << "level " << n;
        }
        EXPECT_EQ(expected.width, 1);
        EXPECT_EQ(expected.height, 1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        device->ReleaseTexture(id);
    }
}

}  // namespace
