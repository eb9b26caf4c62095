// Preview pictures for people: a contact sheet of every texture with its name (a
// checkerboard shows through transparent ones), four views of every mesh and of each room,
// and the character in each of its poses.

#include "optimise.h"

#include <filesystem>
#include <map>

#include "assetgen.h"

namespace ag {

const Image* TextureByName(const std::string& name) {
    static std::map<std::string, Image> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return &it->second;
    for (const TextureAsset& t : Textures())
        if (name == t.path) return &(cache[name] = t.build());
    return nullptr;
}

namespace {

bool HasAlpha(const Image& img) {
    for (const RGBA& p : img.px)
        if (p.a < 0.999f) return true;
    return false;
}

// Fits the picture into a cell box, box-filtering when it shrinks, nearest when it grows.
void Blit(Image* sheet, const Image& img, int x0, int y0, int box) {
    float scale = std::min(float(box) / img.width, float(box) / img.height);
    int w = std::max(1, int(img.width * scale)), h = std::max(1, int(img.height * scale));
    int ox = x0 + (box - w) / 2, oy = y0 + (box - h) / 2;
    bool checker = HasAlpha(img);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx0 = int(x / scale), sy0 = int(y / scale);
            int sx1 = std::max(sx0 + 1, int((x + 1) / scale)), sy1 = std::max(sy0 + 1, int((y + 1) / scale));
            RGBA acc{0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < std::min(sy1, img.height); ++sy)
                for (int sx = sx0; sx < std::min(sx1, img.width); ++sx) {
                    const RGBA& p = img.At(sx, sy);
                    acc = {acc.r + p.r * p.a, acc.g + p.g * p.a, acc.b + p.b * p.a, acc.a + p.a};
                    ++n;
                }
            float a = n ? acc.a / n : 0;
            RGBA c = a > 0 ? RGBA{acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, 1} : RGBA{0, 0, 0, 1};
            RGBA back = checker ? ((((x / 8) + (y / 8)) % 2) ? Rgb(0.75f, 0.75f, 0.78f) : Rgb(0.45f, 0.45f, 0.5f))
                                : Rgb(0, 0, 0);
            sheet->At(ox + x, oy + y) = Mix(back, c, checker ? a : 1);
        }
}

bool ContactSheet(const std::string& dir, std::string* error) {
    const auto& textures = Textures();
    const int cell = 200, label = 26, cols = 8;
    int rows = int((textures.size() + cols - 1) / cols);
    Image sheet(cols * cell, rows * (cell + label), Rgb(0.16f, 0.16f, 0.18f));
    for (size_t i = 0; i < textures.size(); ++i) {
        const Image* img = TextureByName(textures[i].path);
        int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + label);
        Blit(&sheet, *img, cx + 4, cy + 4, cell - 8);
        std::string name = textures[i].path;
        name = name.substr(name.find('/') + 1);
        DrawLabel(&sheet, cx + 4, cy + cell, name, 11, Rgb(0.9f, 0.9f, 0.9f));
        DrawLabel(&sheet, cx + 4, cy + cell + 12, std::to_string(img->width) + " x " + std::to_string(img->height), 10,
                  Rgb(0.6f, 0.7f, 0.8f));
    }
    return WritePng(dir + "/contact_sheet.png", sheet, error);
}

// The title screen as the game composes it, letters upright: each letter's black shadow at
// alpha 100, then the letter tinted (79, 57, 47) 5 pixels up and left; the prompt at alpha 140.
Image TitleMockup() {
    Image screen = *TextureByName("texture/Tittle/TittleBack.png");
    static const int kOffsets[10][2] = {{0, 0},    {50, 0},    {100, 0},   {150, 0},   {210, 0},
                                        {275, 20}, {40, 130}, {105, 150}, {180, 130}, {250, 170}};
    const char* word = "SilverMoth";
    auto stamp = [&](const Image& img, float cx, float cy, RGBA tint) {
        int x0 = int(cx - img.width / 2.0f), y0 = int(cy - img.height / 2.0f);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const RGBA& p = img.At(x, y);
                screen.Over(x0 + x, y0 + y, {p.r * tint.r, p.g * tint.g, p.b * tint.b, 1}, p.a * tint.a);
            }
    };
    for (int i = 0; i < 10; ++i) {
        const Image* letter = TextureByName(std::string("texture/Tittle/Chara/Chara_") + word[i] + ".png");
        float x = 175.0f + kOffsets[i][0], y = 130.0f + kOffsets[i][1];
        stamp(*letter, x, y, {0, 0, 0, 100 / 255.0f});
        stamp(*letter, x - 5, y - 5, {79 / 255.0f, 57 / 255.0f, 47 / 255.0f, 1});
    }
    stamp(*TextureByName("texture/Tittle/PleaseClick.png"), 320, 400, {1, 1, 1, 140 / 255.0f});
    return screen;
}

std::string Flat(const std::string& path) {
    std::string s = path;
    for (char& c : s)
        if (c == '/') c = '_';
    return s.substr(0, s.rfind('.'));
}

}  // namespace

bool WritePreview(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ContactSheet(dir, error)) return false;
    if (!WritePng(dir + "/title_mockup.png", TitleMockup(), error)) return false;
    for (const MeshAsset& a : ModelMeshes()) {
        Mesh m = a.build();
        if (!WritePng(dir + "/" + Flat(a.path) + ".png", RenderViews({{&m, Mat4{}}}, TextureByName, 256), error))
            return false;
    }
    std::vector<RoomOutput> rooms;
    if (!BuildRooms(&rooms, error)) return false;
    for (const RoomOutput& r : rooms) {
        if (!WritePng(dir + "/" + Flat(r.displayPath) + ".png", RenderViews({{&r.display, Mat4{}}}, TextureByName, 384),
                      error))
            return false;
        // Cut away above 6.5 and seen from above, to show the layout.
        Mesh cut = r.display;
        cut.faces.clear();
        for (const Face& f : r.display.faces)
            if (std::min({r.display.vertices[f.a].p.y, r.display.vertices[f.b].p.y, r.display.vertices[f.c].p.y}) < 6.5f)
                cut.faces.push_back(f);
        Vec3 lo, hi;
        MeshBounds(cut, &lo, &hi);
        Vec3 mid = (lo + hi) * 0.5f;
        float span = std::max(hi.x - lo.x, hi.z - lo.z);
        Image plan = RenderMeshes({{&cut, Mat4{}}}, TextureByName, 640, 640, mid + Vec3{0.3f, 1.6f, -0.5f} * span, mid);
        if (!WritePng(dir + "/" + Flat(r.displayPath) + "_cutaway.png", plan, error)) return false;
        // From inside: standing near the south wall, looking towards the doorway.
        Image inside = RenderMeshes({{&r.display, Mat4{}}}, TextureByName, 640, 480, {2, 5, -14}, {0, 2, 10});
        if (!WritePng(dir + "/" + Flat(r.displayPath) + "_inside.png", inside, error)) return false;
    }
    for (const char* pose : {"stand", "fan", "walk", "jump", "fly"}) {
        std::vector<RenderItem> items;
        std::vector<Mesh> storage;
        PlayerPose(pose, &items, &storage);
        if (!WritePng(dir + "/player_" + pose + ".png", RenderViews(items, TextureByName, 320), error)) return false;
    }
    return true;
}

}  // namespace ag
