// Shared by the render tests: one SDL window for the whole program run, a fresh GL device per
// test, and helpers to draw simple shapes and to measure the frame that comes back. Tests skip
// (not fail) where no display can be opened; a display that opens but gives no device fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "platform/window_sdl.h"

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb PixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

inline bool Close(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Each channel within `tolerance` of the expected one (filtering and rounding differ a little).
inline ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    if (Close(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

// The smallest rectangle holding every pixel that differs from `background` (right, bottom exclusive).
inline RECT CoveredArea(const Image& image, const Rgb& background) {
    RECT box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (Close(PixelAt(image, x, y), background, 8)) continue;
            box.left = std::min(box.left, int32_t(x));
            box.top = std::min(box.top, int32_t(y));
            box.right = std::max(box.right, int32_t(x + 1));
            box.bottom = std::max(box.bottom, int32_t(y + 1));
        }
    }
    return box;
}

inline Image SolidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return image;
}

// The one window every GL test draws into: opened before the first test, closed after the last.
class GlWindow : public ::testing::Environment {
public:
    void SetUp() override { window = CreateWindowSDL(nullptr, &error); }
    void TearDown() override { window.reset(); }
    std::unique_ptr<IWindow> window;
    std::string error;
};
inline GlWindow* const g_glWindow = static_cast<GlWindow*>(::testing::AddGlobalTestEnvironment(new GlWindow));

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        IWindow* window = g_glWindow->window.get();
        if (!window) GTEST_SKIP() << "no display to draw on: " << g_glWindow->error;
        device = window->CreateDevice(false);
        ASSERT_NE(device, nullptr) << "a window opened but no GL device could be made on it";
        device->BeginScene();
    }

    // Finishes the frame and reads it back.
    Image Frame() {
        device->EndScene();
        EXPECT_TRUE(device->Present());
        Image image;
        EXPECT_TRUE(device->ReadFrame(&image));
        EXPECT_EQ(image.width, kScreenWidth);
        EXPECT_EQ(image.height, kScreenHeight);
        return image;
    }

    // Writes the frame to $SM_RENDER_SHOTS/<name>.png when that directory is given, to look at.
    static void MaybeSave(const Image& image, const std::string& name) {
        const char* dir = std::getenv("SM_RENDER_SHOTS");
        if (!dir) return;
        std::string error;
        EXPECT_TRUE(SavePng(std::string(dir) + "/" + name + ".png", image, &error)) << error;
    }

    // An unlit square of the given colour in clip space (identity transforms), z constant.
    void DrawSquare(float x0, float y0, float x1, float y1, float z, D3DCOLOR color) {
        const EffectVertex fan[4] = {
            {x0, y1, z, color, 0, 0}, {x1, y1, z, color, 1, 0}, {x1, y0, z, color, 1, 1}, {x0, y0, z, color, 0, 1}};
        device->DrawTriangleFan(fan, 4);
    }

    std::unique_ptr<IRenderDevice> device;
};
