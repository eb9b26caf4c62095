// RGBA picture in floating point that the texture generators paint into, with the few
// blending helpers they share, and its conversion to 8-bit pixels for the file writers.
// Owned by tools/assetgen; header-only (tests may paint small pictures with it).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ag {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

inline RGBA Rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}
inline RGBA Mix(const RGBA& x, const RGBA& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct Image {
    int width = 0, height = 0;
    std::vector<RGBA> px;

    Image() = default;
    Image(int w, int h, RGBA fill = {}) : width(w), height(h), px(size_t(w) * h, fill) {}
    RGBA& At(int x, int y) { return px[size_t(y) * width + x]; }
    const RGBA& At(int x, int y) const { return px[size_t(y) * width + x]; }

    // Paints c over the pixel with coverage t (0..1), "over" compositing.
    void Over(int x, int y, RGBA c, float t = 1) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        RGBA& d = At(x, y);
        float sa = std::clamp(c.a * t, 0.0f, 1.0f);
        float da = d.a * (1 - sa);
        float oa = sa + da;
        if (oa <= 0) {
            d = {0, 0, 0, 0};
            return;
        }
        d.r = (c.r * sa + d.r * da) / oa;
        d.g = (c.g * sa + d.g * da) / oa;
        d.b = (c.b * sa + d.b * da) / oa;
        d.a = oa;
    }
    // Adds light to an opaque pixel.
    void Add(int x, int y, RGBA c, float t = 1) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        RGBA& d = At(x, y);
        d.r += c.r * t;
        d.g += c.g * t;
        d.b += c.b * t;
    }

    // 8-bit RGBA (or RGB when channels is 3), rows top-down, rounded and clamped.
    std::vector<uint8_t> Bytes(int channels) const {
        std::vector<uint8_t> out(size_t(width) * height * channels);
        auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (size_t i = 0; i < px.size(); ++i) {
            out[i * channels + 0] = q(px[i].r);
            out[i * channels + 1] = q(px[i].g);
            out[i * channels + 2] = q(px[i].b);
            if (channels == 4) out[i * channels + 3] = q(px[i].a);
        }
        return out;
    }
};

// Deterministic value noise and fractal sums for the painted textures. Periods (in cells of
// the first octave, 0 = none) make the noise tile when the picture spans whole periods.
inline float Hash2(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}
inline float ValueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
    float a = Hash2(wrap(xi, periodX), wrap(yi, periodY), seed);
    float b = Hash2(wrap(xi + 1, periodX), wrap(yi, periodY), seed);
    float c = Hash2(wrap(xi, periodX), wrap(yi + 1, periodY), seed);
    float d = Hash2(wrap(xi + 1, periodX), wrap(yi + 1, periodY), seed);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}
// Sum of octaves in 0..1; x and y in cells of the first octave. periodY < 0: same as periodX.
inline float Fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = -1) {
    if (periodY < 0) periodY = periodX;
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + o * 101u, periodX, periodY) * amp;
        norm += amp;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

inline float SmoothStep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace ag
