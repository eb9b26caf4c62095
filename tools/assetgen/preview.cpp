// Preview pictures for people: a contact sheet of every texture with its name (a
// checkerboard shows through transparent ones), four views of every mesh and of each room,
// and the character in each of its poses.

#include "optimise.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "assetgen.h"

namespace ag {

// Draws a folder of PNG pictures for judging textures, meshes, rooms and the character by eye.
// WritePreview drives everything in a fixed order and stops at the first picture that fails to
// write. TextureByName links the parts: the sheet and title code copy pixels from it directly, and
// the renderer gets it as the lookup for material textures. Render items only point at meshes, so
// whoever builds a mesh keeps it alive until the picture is drawn.
const Image* TextureByName(const std::string& name) {
    // A std::map does not move its elements when it grows, so pointers handed out earlier stay
    // valid while later lookups add pictures.
    static std::map<std::string, Image> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return &it->second;
    // A picture is built on the first request for its name and kept for the rest of the run.
    for (const TextureAsset& t : Textures())
        if (name == t.path) return &(cache[name] = t.build());
    // Atlas pictures are not copied into the cache. Null means that neither source knows the name.
    auto atlas = AtlasPictures().find(name);
    return atlas == AtlasPictures().end() ? nullptr : &atlas->second;
}

namespace {

// The threshold sits just under 1 so that rounding in an opaque picture does not bring up the
// checkerboard.
bool HasAlpha(const Image& img) {
    for (const RGBA& p : img.px)
        if (p.a < 0.999f) return true;
    return false;
}

// Fits the picture into a cell box, box-filtering when it shrinks, nearest when it grows.
void Blit(Image* sheet, const Image& img, int x0, int y0, int box) {
    // The tighter side decides, which keeps the proportions: a 400 x 100 picture in a box of 192
    // gets scale 0.48, becomes 192 x 48 and is centred with 72 pixels above it.
    float scale = std::min(float(box) / img.width, float(box) / img.height);
    // At least one pixel each way, or a very thin picture would shrink to nothing.
    int w = std::max(1, int(img.width * scale)), h = std::max(1, int(img.height * scale));
    int ox = x0 + (box - w) / 2, oy = y0 + (box - h) / 2;
    bool checker = HasAlpha(img);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source pixels under this target pixel: at scale 0.5, x = 3 covers columns 6 and
            // 7; at scale 2 it covers column 1 alone, which gives the nearest-pixel look.
            int sx0 = int(x / scale), sy0 = int(y / scale);
            int sx1 = std::max(sx0 + 1, int((x + 1) / scale)), sy1 = std::max(sy0 + 1, int((y + 1) / scale));
            RGBA acc{0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < std::min(sy1, img.height); ++sy)
                for (int sx = sx0; sx < std::min(sx1, img.width); ++sx) {
                    const RGBA& p = img.At(sx, sy);
                    // Colour is weighted by alpha so that hidden colours do not bleed in: an
                    // opaque red pixel averaged with a fully transparent white one stays pure red
                    // at coverage 0.5.
                    acc = {acc.r + p.r * p.a, acc.g + p.g * p.a, acc.b + p.b * p.a, acc.a + p.a};
                    ++n;
                }
            float a = n ? acc.a / n : 0;
            // Dividing by the summed alpha undoes the weighting; a wholly transparent patch has no
            // colour to recover and would divide by zero.
            RGBA c = a > 0 ? RGBA{acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, 1} : RGBA{0, 0, 0, 1};
            RGBA back = checker
                            ? ((((x / 8) + (y / 8)) % 2) ? Rgb(0.75f, 0.75f, 0.78f) : Rgb(0.45f, 0.45f, 0.5f))
                            : Rgb(0, 0, 0);
            sheet->At(ox + x, oy + y) = Mix(back, c, checker ? a : 1);
        }
}

// Lays the textures out in list order, eight to a row, each cell followed by a strip for two label
// lines: the name and the size.
bool ContactSheet(const std::string& dir, std::string* error) {
    const auto& textures = Textures();
    const int cell = 200, label = 26, cols = 8;
    // Rounds up so that a part-filled last row gets its space: 17 textures need 3 rows.
    int rows = int((textures.size() + cols - 1) / cols);
    Image sheet(cols * cell, rows * (cell + label), Rgb(0.16f, 0.16f, 0.18f));
    for (size_t i = 0; i < textures.size(); ++i) {
        // The name comes from the same list that TextureByName searches, so the result is not null
        // here.
        const Image* img = TextureByName(textures[i].path);
        int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + label);
        Blit(&sheet, *img, cx + 4, cy + 4, cell - 8);
        std::string name = textures[i].path;
        // Drops the leading folder to shorten the label. Without a slash, find returns npos, and
        // adding 1 wraps to 0, which keeps the whole name.
        name = name.substr(name.find('/') + 1);
        DrawLabel(&sheet, cx + 4, cy + cell, name, 11, Rgb(0.9f, 0.9f, 0.9f));
        DrawLabel(&sheet, cx + 4, cy + cell + 12,
                  std::to_string(img->width) + " x " + std::to_string(img->height), 10,
                  Rgb(0.6f, 0.7f, 0.8f));
    }
    return WritePng(dir + "/contact_sheet.png", sheet, error);
}

// The title screen as the game composes it, letters upright: each letter's black shadow at
// alpha 100, then the letter tinted (79, 57, 47) 5 pixels up and left; the prompt at alpha 140.
Image TitleMockup() {
    // A copy, because the cached background must not have the letters painted into it.
    Image screen = *TextureByName("texture/Tittle/TittleBack.png");
    // One offset per letter of the word, in order: the first six form the upper line, the last
    // four the lower. Letter 6, the M, is centred at 175 + 40 = 215, 130 + 130 = 260.
    static const int kOffsets[10][2] = {{0, 0},    {50, 0},   {100, 0},   {150, 0},   {210, 0},
                                        {275, 20}, {40, 130}, {105, 150}, {180, 130}, {250, 170}};
    const char* word = "SilverMoth";
    // Centres the picture on (cx, cy) and multiplies its colour and alpha by the tint, so a black
    // tint turns a letter into a shadow of its own shape.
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
        // The shadow goes first so that the letter covers it where they overlap.
        stamp(*letter, x, y, {0, 0, 0, 100 / 255.0f});
        stamp(*letter, x - 5, y - 5, {79 / 255.0f, 57 / 255.0f, 47 / 255.0f, 1});
    }
    stamp(*TextureByName("texture/Tittle/PleaseClick.png"), 320, 400, {1, 1, 1, 140 / 255.0f});
    return screen;
}

// A room furnished as its field file (data/Field/<Name>.txt) places things, seen from behind
// the character's start: only to judge sizes and looks, so only the records with a mesh of
// their own are drawn, without their gimmicks' motion.
struct Furnished {
    // The items hold pointers into this vector, so it must not grow once they are filled in, and
    // it must live as long as they are used.
    std::vector<Mesh> meshes;
    std::vector<RenderItem> items;
    Vec3 start{0, 0.7f, 0};
    float startYaw = 0;
};

// Returns the text between "name(" and the next closing bracket: "pos(1,2,3)" asked for pos gives
// "1,2,3". An absent attribute gives an empty string, an unclosed one the rest of the line.
std::string Attr(const std::string& line, const std::string& name) {
    size_t p = line.find(name + "(");
    if (p == std::string::npos) return "";
    size_t s = p + name.size() + 1, e = line.find(')', s);
    return line.substr(s, e == std::string::npos ? std::string::npos : e - s);
}

// All three numbers must be read; a partly readable vector yields the fallback as a whole, not a
// mixture.
Vec3 AttrVec(const std::string& line, const std::string& name, Vec3 fallback) {
    std::string v = Attr(line, name);
    Vec3 r;
    if (v.empty() || std::sscanf(v.c_str(), "%f,%f,%f", &r.x, &r.y, &r.z) != 3) return fallback;
    return r;
}

// Works in two passes: the lines are read into mesh indices and matrices first, and only when no
// more meshes can be added are these turned into render items.
void Furnish(const std::string& fieldFile, Furnished* f) {
    std::ifstream in(fieldFile);
    std::map<std::string, size_t> loaded;  // mesh file -> index in f->meshes
    // Holds an index, not a pointer, because adding another mesh may move the earlier ones in
    // memory.
    struct Placed {
        size_t mesh;
        Mat4 world;
    };
    std::vector<Placed> placed;
    auto place = [&](const std::string& path, const Mat4& w) {
        // Builds a mesh at its first use and shares it between later placings. A path that is not
        // in the model list places nothing.
        for (const MeshAsset& a : ModelMeshes()) {
            if (path != a.path) continue;
            auto it = loaded.find(path);
            if (it == loaded.end()) {
                f->meshes.push_back(a.build());
                it = loaded.emplace(path, f->meshes.size() - 1).first;
            }
            placed.push_back({it->second, w});
        }
    };
    for (std::string line; std::getline(in, line);) {
        Vec3 pos = AttrVec(line, "pos", {}), ang = AttrVec(line, "ang", {}),
             scale = AttrVec(line, "scale", {1, 1, 1});
        // The leftmost matrix applies first: turn, then move. The scaled variant puts its scaling
        // before both, so the position itself is not scaled.
        Mat4 rt = YawPitchRoll(ang.y, ang.x, ang.z) * Translation(pos);
        Mat4 srt = Scaling(scale.x, scale.y, scale.z) * rt;
        if (line.find("field,") != std::string::npos) continue;
        if (line.find("player,") != std::string::npos) {
            f->start = pos;
            f->startYaw = ang.y;
        } else if (line.find("books,") != std::string::npos) {
            // A missing num reads as 0 and gives no books. Each book sits 0.7 higher and is turned
            // by one more step: with rot 10, the third is 1.4 up and turned by 20.
            int n = std::atoi(Attr(line, "num").c_str());
            float step = float(std::atof(Attr(line, "rot").c_str()));
            for (int i = 0; i < n; ++i)
                place("xfile/Object/Book.x",
                      YawPitchRoll(ang.y + step * i, ang.x, ang.z) * Translation(pos + Vec3{0, 0.7f * i, 0}));
        } else if (line.find("book,") != std::string::npos) {
            place("xfile/Object/Book.x", rt);
        } else if (line.find("dust,") != std::string::npos) {
            place("xfile/Object/Dust.x", rt);
        } else if (line.find("cage") != std::string::npos) {
            place("xfile/Object/Cage.x", srt);
        } else {
            // These tests are not exclusive: one line may match several and place a mesh for each.
            if (line.find("fan") != std::string::npos) place("xfile/Object/Rust.x", srt);
            if (line.find("gate") != std::string::npos) place("xfile/Object/Gate.x", srt);
            if (line.find("object,") != std::string::npos) place(Attr(line, "name"), srt);
            if (line.find("flybox") != std::string::npos) place("xfile/Object/FlyBox.x", srt);
            if (line.find("tank,") != std::string::npos)
                place("xfile/Object/Tank.x", Scaling(2) * RotY(ang.y) * Translation(pos));
            if (line.find("upstage,") != std::string::npos)
                place("xfile/Object/UpStage.x", Scaling(3) * Translation(pos));
        }
    }
    // The mesh list has reached its final size, so addresses taken here stay good.
    for (const Placed& p : placed) f->items.push_back({&f->meshes[p.mesh], p.world});
}

// Gimmicks put together as the game places their pieces: the wheel at scale 5 with its back
// board and four boards, the fly box over its rotor, the tank at scale 2 with markers where its
// steam jets start.
bool Assemblies(const std::string& dir, std::string* error) {
    // An unknown path gives an empty mesh instead of an error.
    auto build = [](const char* path) {
        for (const MeshAsset& a : ModelMeshes())
            if (std::string(path) == a.path) return a.build();
        return Mesh{};
    };
    Mesh wheel = build("xfile/Object/Wheel.x"), back = build("xfile/Object/BackBoard.x"),
         board = build("xfile/Object/WheelBoard.x"), box = build("xfile/Object/FlyBox.x"),
         rotor = build("xfile/Object/Rust.x"), tank = build("xfile/Object/Tank.x");
    const float turn = 20;  // degrees the wheel has turned
    Vec3 hub{0, 8, 0};
    std::vector<RenderItem> w = {{&wheel, Scaling(5) * RotZ(turn) * Translation(hub)},
                                 {&back, Scaling(5) * RotZ(-turn) * Translation(hub)}};
    for (int i = 0; i < 4; ++i) {
        // Only the hanging point is turned around the hub, at radius 6 and 90 degrees apart. The
        // boards get no rotation of their own, so they stay upright whatever the turn.
        Vec3 at = TransformPoint({0, 6, -1}, RotZ(-(turn + 90.0f * i))) + hub;
        w.push_back({&board, Scaling(5) * Translation(at)});
    }
    if (!WritePng(dir + "/assembly_wheel.png", RenderViews(w, TextureByName, 320), error)) return false;
    Mat4 boxAt = Translation(0, 1, 0);
    // The rotor is turned, tipped flat, lowered and only then scaled, so the drop shrinks too:
    // 0.15 x 0.8 = 0.12, which puts its origin at height 0.88 in a box at height 1.
    std::vector<RenderItem> f = {
        {&box, boxAt}, {&rotor, RotZ(30) * RotX(90) * Translation(0, -0.15f, 0) * Scaling(0.8f) * boxAt}};
    if (!WritePng(dir + "/assembly_flybox.png", RenderViews(f, TextureByName, 320), error)) return false;
    MeshBuilder marks;
    marks.UseMaterial(Mat("Mark", {1, 0.2f, 0.2f}, 1));
    // The marker positions are final ones: the markers are drawn unscaled beside a tank that is
    // doubled, so a change of the tank's scale does not carry them along.
    for (float s : {-1.0f, 1.0f}) marks.Ellipsoid({s * 0.95f, 5.2f, -0.8f}, {0.12f, 0.12f, 0.12f}, 8, 6);
    Mesh jets = marks.Build();
    std::vector<RenderItem> t = {{&tank, Scaling(2)}, {&jets, Mat4{}}};
    return WritePng(dir + "/assembly_tank.png", RenderViews(t, TextureByName, 320), error);
}

// Makes one file name out of a path: "xfile/Object/Book.x" becomes "xfile_Object_Book", to which
// the callers add their own ending.
std::string Flat(const std::string& path) {
    std::string s = path;
    for (char& c : s)
        if (c == '/') c = '_';
    return s.substr(0, s.rfind('.'));
}

}  // namespace

bool WritePreview(const std::string& dir, std::string* error) {
    // With an error code the call does not throw, and a folder that exists already is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ContactSheet(dir, error)) return false;
    if (!WritePng(dir + "/title_mockup.png", TitleMockup(), error)) return false;
    if (!Assemblies(dir, error)) return false;
    for (const MeshAsset& a : ModelMeshes()) {
        Mesh m = a.build();
        if (!WritePng(dir + "/" + Flat(a.path) + ".png", RenderViews({{&m, Mat4{}}}, TextureByName, 256),
                      error))
            return false;
    }
    // Kept to the end of the function because both room loops draw from it, and the render items
    // point at its display meshes.
    std::vector<RoomOutput> rooms;
    if (!BuildRooms(&rooms, error)) return false;
    for (const RoomOutput& r : rooms) {
        if (!WritePng(dir + "/" + Flat(r.displayPath) + ".png",
                      RenderViews({{&r.display, Mat4{}}}, TextureByName, 384), error))
            return false;
        // Cut away above 6.5 and seen from above, to show the layout.
        Mesh cut = r.display;
        // Only the faces are replaced; the vertices stay, so the face indices still fit.
        cut.faces.clear();
        // A face stays if its lowest corner is under 6.5. Tall wall triangles therefore remain
        // whole, while anything entirely above that height goes.
        for (const Face& f : r.display.faces)
            if (std::min({r.display.vertices[f.a].p.y, r.display.vertices[f.b].p.y,
                          r.display.vertices[f.c].p.y}) < 6.5f)
                cut.faces.push_back(f);
        Vec3 lo, hi;
        MeshBounds(cut, &lo, &hi);
        Vec3 mid = (lo + hi) * 0.5f;
        // The camera distance follows the longer floor side: a room 40 across is seen from 12 to
        // the side, 64 up and 20 back from its middle.
        float span = std::max(hi.x - lo.x, hi.z - lo.z);
        Image plan = RenderMeshes({{&cut, Mat4{}}}, TextureByName, 640, 640,
                                  mid + Vec3{0.3f, 1.6f, -0.5f} * span, mid);
        if (!WritePng(dir + "/" + Flat(r.displayPath) + "_cutaway.png", plan, error)) return false;
        // From inside: standing near the south wall, looking towards the doorway.
        Image inside = RenderMeshes({{&r.display, Mat4{}}}, TextureByName, 640, 480, {2, 5, -14}, {0, 2, 10});
        if (!WritePng(dir + "/" + Flat(r.displayPath) + "_inside.png", inside, error)) return false;
    }
    for (const RoomOutput& r : rooms) {
        std::string name = std::filesystem::path(r.displayPath).stem().string();
        std::filesystem::path field =
            std::filesystem::path(RoomsFolder()).parent_path().parent_path().parent_path() / "data/Field" /
            (name + ".txt");
        // A room without a field file gets no furnished pictures, and this is not an error.
        if (!std::filesystem::exists(field)) continue;
        Furnished f;
        Furnish(field.string(), &f);
        std::vector<RenderItem> items = f.items;
        items.push_back({&r.display, Mat4{}});
        std::vector<RenderItem> player;
        std::vector<Mesh> parts;
        PlayerPose("stand", &player, &parts);
        Mat4 at = RotY(f.startYaw) * Translation(f.start);
        // The pose's own placing of each part comes first, then the whole figure is turned and
        // moved to the start.
        for (RenderItem& it : player) items.push_back({it.mesh, it.world * at});
        Vec3 facing = TransformDir({0, 0, 1}, RotY(f.startYaw));
        // Behind and above the character: from a start at (0, 0.7, 0) with yaw 0 the eye is at (0,
        // 3.5, -5.5) and looks at (0, 1.2, 4).
        Vec3 eye = f.start - facing * 5.5f + Vec3{0, 2.8f, 0};
        Image view =
            RenderMeshes(items, TextureByName, 640, 480, eye, f.start + facing * 4.0f + Vec3{0, 0.5f, 0});
        if (!WritePng(dir + "/" + name + "_furnished.png", view, error)) return false;
        Image high = RenderMeshes(items, TextureByName, 640, 480, {16, 11, -18}, {-4, 1, 6});
        if (!WritePng(dir + "/" + name + "_furnished_high.png", high, error)) return false;
    }
    for (const char* pose : {"stand", "fan", "walk", "jump", "fly"}) {
        std::vector<RenderItem> items;
        std::vector<Mesh> storage;
        PlayerPose(pose, &items, &storage);
        if (!WritePng(dir + "/player_" + pose + ".png", RenderViews(items, TextureByName, 320), error))
            return false;
    }
    // The contact sheet covers only the texture list, so the atlas pictures are written out one by
    // one.
    for (const auto& [path, picture] : AtlasPictures())
        if (!WritePng(dir + "/" + Flat(path) + ".png", picture, error)) return false;
    return true;
}

}  // namespace ag
