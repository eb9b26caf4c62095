// The render device makes a texture's smaller levels on the CPU (HalfSize) instead of asking the
// driver to generate them. They must be the levels the driver's own generation makes, or a
// texture seen from afar would look different: compared here level by level on random pictures
// whose sides halve evenly and oddly, down to 1 x 1.
#include <epoxy/gl.h>

#include <random>

#include "gl_fixture.h"

namespace {

using MipmapTest = GlDeviceTest;

TEST_F(MipmapTest, CpuLevelsAreTheDriversOwn) {
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "the filter is matched to Mesa's llvmpipe; this display renders with " << renderer;
    std::mt19937 random(7);
    const int sizes[][2] = {{256, 128}, {640, 480}, {768, 256}, {3, 5}, {7, 1}, {101, 37}, {23, 45}};
    for (const auto& size : sizes) {
        Image image;
        image.width = size[0];
        image.height = size[1];
        image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
        for (uint8_t& byte : image.rgba) byte = uint8_t(random());

        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        Image level = image;
        for (int n = 1; level.width > 1 || level.height > 1; ++n) {
            // Each level from the driver's previous one, so a difference shows where it arises.
            Image driver;
            driver.width = std::max(1, level.width / 2);
            driver.height = std::max(1, level.height / 2);
            driver.rgba.resize(size_t(driver.width) * size_t(driver.height) * 4);
            glGetTexImage(GL_TEXTURE_2D, n, GL_RGBA, GL_UNSIGNED_BYTE, driver.rgba.data());
            const Image ours = HalfSize(level);
            ASSERT_EQ(ours.width, driver.width);
            ASSERT_EQ(ours.height, driver.height);
            EXPECT_EQ(ours.rgba, driver.rgba) << size[0] << " x " << size[1] << ", level " << n;
            level = driver;
        }
        glDeleteTextures(1, &texture);
    }
}

}  // namespace
