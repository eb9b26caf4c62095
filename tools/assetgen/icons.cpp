// The desktop icons: the character holding its fan, seen from the front and a little above,
// on a rounded night-blue square with a pale moon behind its head. Drawn at four times the
// size and averaged down, so the small sizes stay smooth.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "assetgen.h"

namespace ag {

namespace {

constexpr int kSuper = 4;

// Coverage of a square with rounded corners filling the icon, inset by `margin` pixels.
float RoundedSquare(float x, float y, float size, float margin, float radius) {
    float half = size * 0.5f - margin;
    float dx = std::max(std::fabs(x - size * 0.5f) - (half - radius), 0.0f);
    float dy = std::max(std::fabs(y - size * 0.5f) - (half - radius), 0.0f);
    float d = std::sqrt(dx * dx + dy * dy) - radius;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

Image Background(int size) {
    Image img(size, size);
    float s = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float t = py / s;
            RGBA sky = Mix(Rgb(0.10f, 0.14f, 0.32f), Rgb(0.03f, 0.04f, 0.12f), t);
            float moon = std::hypot(px - s * 0.5f, py - s * 0.36f) / (s * 0.3f);
            sky = Mix(sky, Rgb(0.93f, 0.92f, 0.80f), std::clamp((1.0f - moon) * s * 0.3f, 0.0f, 1.0f) * 0.85f);
            float cover = RoundedSquare(px, py, s, s * 0.03f, s * 0.18f);
            img.Over(x, y, sky, cover);
        }
    return img;
}

}  // namespace

Image AppIcon(int size) {
    std::vector<RenderItem> items;
    std::vector<Mesh> storage;
    PlayerPose("fan", &items, &storage);
    Vec3 centre;
    float radius = 0;
    BoundingSphere(items, &centre, &radius);
    float dist = radius / std::sin(0.7853982f * 0.5f) * 0.9f;
    int big = size * kSuper;
    Image figure = RenderMeshes(items, TextureByName, big, big, centre + Normalize({0.35f, 0.3f, 1}) * dist, centre,
                                RGBA{0, 0, 0, 0});
    Image icon = Background(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            RGBA sum;
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i) {
                    const RGBA& p = figure.At(x * kSuper + i, y * kSuper + j);
                    sum.r += p.r * p.a;
                    sum.g += p.g * p.a;
                    sum.b += p.b * p.a;
                    sum.a += p.a;
                }
            if (sum.a <= 0) continue;
            RGBA colour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1};
            icon.Over(x, y, colour, sum.a / float(kSuper * kSuper));
        }
    return icon;
}

bool WriteIcons(const std::string& dir, const std::string& id, std::string* error) {
    for (int size : {48, 64, 128, 256}) {
        std::string folder = dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        if (!WritePng(folder + "/" + id + ".png", AppIcon(size), error)) return false;
    }
    return true;
}

}  // namespace ag
