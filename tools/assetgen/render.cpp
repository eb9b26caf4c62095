// A small software renderer for looking at generated meshes without the game: perspective
// projection as the game's camera builds it, counter-clockwise triangles culled like the
// game's device, lighting = clamp(emissive + diffuse x max(N.L, 0)) with the scene's light, texture
// modulation, depth buffer. Also a reader for the text X files this generator writes.

#include "optimise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "assetgen.h"

namespace ag {
namespace {

// Draws lists of meshes into an image on the CPU and, separately, reads a text X file back into a
// mesh. RenderMeshes takes vertices through world to view space, cuts triangles at the near plane,
// projects them and has Raster fill them against a depth buffer shared by all items of that call.
// RenderViews frames the items by their bounding sphere and calls RenderMeshes four times. For
// reading, ReadXForPreview loads the text, ParseX checks the header, and ParseBody takes the
// sections in file order from a token reader that only moves forward.
Mat4 LookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
    Vec3 z = Normalize(at - eye);
    // The up vector must not be parallel to the viewing direction, or this cross product has no
    // length; RenderMeshes picks up accordingly.
    Vec3 x = Normalize(Cross(up, z));
    Vec3 y = Cross(z, x);
    Mat4 m;
    // Points are row vectors, so the camera axes stand in the columns, and the last row moves the
    // eye to the origin.
    m.m[0][0] = x.x;
    m.m[0][1] = y.x;
    m.m[0][2] = z.x;
    m.m[1][0] = x.y;
    m.m[1][1] = y.y;
    m.m[1][2] = z.y;
    m.m[2][0] = x.z;
    m.m[2][1] = y.z;
    m.m[2][2] = z.z;
    m.m[3][0] = -Dot(x, eye);
    m.m[3][1] = -Dot(y, eye);
    m.m[3][2] = -Dot(z, eye);
    return m;
}

RGBA Sample(const Image* img, float u, float v) {
    // Without a picture the texture counts as white, which leaves the material's colour unchanged.
    if (!img || img->width == 0) return {1, 1, 1, 1};
    // Keeps the fraction only, so the picture repeats: -0.25 reads the same column as 0.75.
    float fu = u - std::floor(u), fv = v - std::floor(v);
    // For a tiny negative coordinate the fraction can round to exactly 1, which would index one
    // past the last column.
    int x = std::min(img->width - 1, int(fu * img->width));
    int y = std::min(img->height - 1, int(fv * img->height));
    return img->At(x, y);
}

struct ViewVert {
    Vec3 p;  // view space
    // Stays in world space because the light direction is given there.
    Vec3 n;  // world normal
    float u, v;
};

// Used before the perspective divide, where position, normal and texture coordinates all vary
// linearly along an edge.
ViewVert LerpVert(const ViewVert& a, const ViewVert& b, float t) {
    return {Lerp(a.p, b.p, t), Lerp(a.n, b.n, t), a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Cuts a triangle at the near plane; returns the polygon in front of it (0, 3 or 4 corners).
std::vector<ViewVert> ClipNear(const ViewVert* tri, float nearZ) {
    std::vector<ViewVert> out;
    for (int i = 0; i < 3; ++i) {
        // Walks the edges in order, keeping each corner in front and adding a point wherever an
        // edge crosses the plane, so the winding survives for the later culling.
        const ViewVert &a = tri[i], &b = tri[(i + 1) % 3];
        bool ina = a.p.z >= nearZ, inb = b.p.z >= nearZ;
        if (ina) out.push_back(a);
        // The two depths differ whenever this runs, so the division is sound: from z = 1.05 to z =
        // -0.95 with the plane at 0.05, t is -1 / -2 = 0.5.
        if (ina != inb) out.push_back(LerpVert(a, b, (nearZ - a.p.z) / (b.p.z - a.p.z)));
    }
    return out;
}

struct ScreenVert {
    float x, y, w;  // pixel position; 1/z for perspective correction
    Vec3 n;
    float u, v;
};

// Borrows the image and the depth buffer, which must both measure width x height; toLight points
// from the surface towards the light.
struct Raster {
    Image* img;
    std::vector<float>* depth;
    int width, height;
    Vec3 toLight;

    // Tests each pixel centre in the triangle's bounding box by its three corner weights, then
    // uses these to interpolate depth, normal and texture position.
    void Triangle(const ScreenVert& A, const ScreenVert& B, const ScreenVert& C, const Material& mt,
                  const Image* tex) {
        // Screen y grows downward, so a clockwise (front) face has a positive area here.
        float area = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
        // Drops back faces and also flat triangles, whose zero area would be a divisor below.
        if (area <= 0) return;
        // Limiting the box to the image keeps the pixel and depth indices in range for triangles
        // that reach outside.
        int x0 = std::max(0, int(std::floor(std::min({A.x, B.x, C.x}))));
        int x1 = std::min(width - 1, int(std::ceil(std::max({A.x, B.x, C.x}))));
        int y0 = std::max(0, int(std::floor(std::min({A.y, B.y, C.y}))));
        int y1 = std::min(height - 1, int(std::ceil(std::max({A.y, B.y, C.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Each weight is the share of the area opposite its corner. For A (0,0), B (4,0),
                // C (0,4) the area is 16, and pixel (1,1), centred at 1.5, gets 0.25, 0.375 and
                // 0.375.
                float wa = ((B.x - px) * (C.y - py) - (C.x - px) * (B.y - py)) / area;
                float wb = ((C.x - px) * (A.y - py) - (A.x - px) * (C.y - py)) / area;
                float wc = 1 - wa - wb;
                // A weight of exactly 0 passes, so triangles sharing an edge leave no gap between
                // them.
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // 1/z varies linearly across the screen, z does not: halfway between corners at
                // depth 1 and 3 this gives 0.667, so z is 1.5, not 2.
                float iw = wa * A.w + wb * B.w + wc * C.w;
                float z = 1.0f / iw;
                float& d = (*depth)[size_t(y) * width + x];
                // At equal depth the pixel drawn first stays.
                if (z >= d) continue;
                d = z;
                // Weights corrected for perspective, still adding up to 1: in the halfway case
                // above the nearer corner counts 0.75 and the farther 0.25.
                float ka = wa * A.w / iw, kb = wb * B.w / iw, kc = wc * C.w / iw;
                // Blending unit normals shortens them, which would darken the middle of a face
                // without this normalising.
                Vec3 n = Normalize(A.n * ka + B.n * kb + C.n * kc);
                float u = A.u * ka + B.u * kb + C.u * kc, v = A.v * ka + B.v * kb + C.v * kc;
                float lit = std::max(0.0f, Dot(n, toLight));
                RGBA t = Sample(tex, u, v);
                // As the game's device: the light is clamped before the picture modulates it.
                auto shade = [&](float emissive, float diffuse, float tc) {
                    // The order matters: emissive 0.4 plus diffuse light 0.8 is cut to 1, and a
                    // texel of 0.5 then gives 0.5, not 0.6.
                    return std::min(1.0f, emissive + diffuse * lit) * std::clamp(tc, 0.0f, 1.0f);
                };
                // Written as opaque; neither the material's nor the texture's alpha plays a part
                // in this picture.
                img->At(x, y) = {shade(mt.emissive.r, mt.diffuse.r, t.r),
                                 shade(mt.emissive.g, mt.diffuse.g, t.g),
                                 shade(mt.emissive.b, mt.diffuse.b, t.b), 1};
            }
    }
};

}  // namespace

// Needs eye and at to differ. Each call starts with a fresh image and depth buffer, so the order
// of the items matters only where depths are equal.
Image RenderMeshes(const std::vector<RenderItem>& items, const TextureLookup& textures, int width, int height,
                   Vec3 eye, Vec3 at, RGBA background) {
    Image img(width, height, background);
    std::vector<float> depth(size_t(width) * height, 1e30f);
    // When the view is within about 18 degrees of straight up or down, z serves as the up
    // direction, since y would be nearly parallel to the view.
    Vec3 up = std::fabs(Normalize(at - eye).y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Mat4 view = LookAtLH(eye, at, up);
    // A vertical field of view of 45 degrees, given in radians; f comes to about 2.41.
    float f = 1.0f / std::tan(0.7853982f * 0.5f), aspect = float(width) / height;
    Raster r{&img, &depth, width, height, -SceneLightDirection()};
    // Divides by depth, so it may only see vertices that ClipNear has let through. View x from -1
    // to 1 after the divide maps to 0 to width, and y is flipped because rows count downward.
    auto project = [&](const ViewVert& v) {
        return ScreenVert{(v.p.x * f / aspect / v.p.z * 0.5f + 0.5f) * width,
                          (0.5f - v.p.y * f / v.p.z * 0.5f) * height,
                          1.0f / v.p.z,
                          v.n,
                          v.u,
                          v.v};
    };
    for (const RenderItem& it : items) {
        const Mesh& m = *it.mesh;
        Mat4 nm = NormalMatrix(it.world);
        // Transformed once per vertex, since faces share them.
        std::vector<ViewVert> vv(m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i)
            vv[i] = {TransformPoint(TransformPoint(m.vertices[i].p, it.world), view),
                     Normalize(TransformDir(m.vertices[i].n, nm)), m.vertices[i].u, m.vertices[i].v};
        for (const Face& fc : m.faces) {
            ViewVert tri[3] = {vv[fc.a], vv[fc.b], vv[fc.c]};
            std::vector<ViewVert> poly = ClipNear(tri, 0.05f);
            // Empty when the triangle lies wholly behind the near plane.
            if (poly.size() < 3) continue;
            const Material& mt = m.materials[fc.material];
            const Image* tex = mt.texture.empty() ? nullptr : textures(mt.texture);
            std::vector<ScreenVert> sv;
            for (const ViewVert& v : poly) sv.push_back(project(v));
            // Splits the polygon into a fan around corner 0: four corners give 0-1-2 and 0-2-3,
            // both with the original winding.
            for (size_t k = 1; k + 1 < sv.size(); ++k) r.Triangle(sv[0], sv[k], sv[k + 1], mt, tex);
        }
    }
    return img;
}

// Takes the sphere around the axis-aligned box of all placed vertices, which is simple but not the
// tightest one. Expects at least one vertex; the minimum radius keeps the camera away from its
// target.
void BoundingSphere(const std::vector<RenderItem>& items, Vec3* centre, float* radius) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (auto& it : items)
        for (auto& v : it.mesh->vertices) {
            Vec3 p = TransformPoint(v.p, it.world);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    *centre = (lo + hi) * 0.5f;
    *radius = std::max(0.01f, Length(hi - lo) * 0.5f);
}

Image RenderViews(const std::vector<RenderItem>& items, const TextureLookup& textures, int cell) {
    Vec3 c;
    float r = 0;
    BoundingSphere(items, &c, &r);
    // Sine, not tangent, because the edge of the view has to touch the sphere, not cut through it.
    // Radius 1 gives a distance of about 2.61, or 2.74 with the 5 percent margin.
    float dist = r / std::sin(0.7853982f * 0.5f) * 1.05f;
    const Vec3 dirs[4] = {Normalize({0.35f, 0.3f, 1}), Normalize({-0.35f, 0.3f, -1}),
                          Normalize({-1, 0.25f, 0.2f}), Normalize({0.2f, 1, 0.35f})};
    Image sheet(cell * 2, cell * 2);
    // Views 0 and 1 fill the top row of the sheet, 2 and 3 the bottom row.
    for (int k = 0; k < 4; ++k) {
        Image v = RenderMeshes(items, textures, cell, cell, c + dirs[k] * dist, c);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) sheet.At((k % 2) * cell + x, (k / 2) * cell + y) = v.At(x, y);
    }
    return sheet;
}

// --- reading back our own text X files ----------------------------------------------------
namespace {

class XTokens {
public:
    explicit XTokens(const std::string& text) : s_(text) {}
    // Next token: a number, a word, a quoted string, or "{" / "}". Separators are skipped.
    bool Next(std::string* tok) {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            // Commas and semicolons count as blanks, so "1;2;3;;," is just three numbers. The
            // parser relies on the counts in the file, not on its punctuation.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
        if (pos_ >= s_.size()) return false;
        size_t start = pos_;
        if (s_[pos_] == '{' || s_[pos_] == '}') {
            *tok = s_.substr(pos_++, 1);
            return true;
        }
        if (s_[pos_] == '"') {
            // The quotes stay on the token so that the caller can tell a string from a word. An
            // unclosed string ends the reading.
            size_t end = s_.find('"', pos_ + 1);
            if (end == std::string::npos) return false;
            *tok = s_.substr(pos_, end - pos_ + 1);
            pos_ = end + 1;
            return true;
        }
        while (pos_ < s_.size() && std::string(" \t\r\n,;{}\"").find(s_[pos_]) == std::string::npos) ++pos_;
        *tok = s_.substr(start, pos_ - start);
        return true;
    }
    bool Number(float* f) {
        std::string t;
        if (!Next(&t)) return false;
        char* end = nullptr;
        *f = std::strtof(t.c_str(), &end);
        // The whole token must be a number: "3" passes, "3x" does not.
        return end && *end == 0 && !t.empty();
    }
    // The limit is checked before any caller sizes a vector by the count. The limits used here are
    // small enough for a float to hold every whole number up to them exactly.
    bool Count(size_t* n, size_t limit) {
        float f;
        if (!Number(&f) || f < 0 || f > float(limit)) return false;
        *n = size_t(f);
        return true;
    }
    // Skips everything up to the wanted token, which passes over sections the parser has no use
    // for. The match is on whole tokens, so "Mesh" does not stop at "MeshNormals"; if the word is
    // absent, the rest of the text is used up.
    bool Expect(const std::string& word) {
        std::string t;
        while (Next(&t))
            if (t == word) return true;
        return false;
    }

    int Line() const {
        return 1 + int(std::count(s_.begin(), s_.begin() + long(std::min(pos_, s_.size())), '\n'));
    }

private:
    // A reference, so the text must outlive the reader; ParseX keeps it in a named variable for
    // this.
    const std::string& s_;
    size_t pos_ = 0;
};

bool ParseBody(XTokens& t, Mesh* out, std::string* what);

bool ParseX(const std::string& text, Mesh* out, std::string* what) {
    if (text.compare(0, 16, "xof 0303txt 0032") != 0) return (*what = "not a text X file"), false;
    // Only the header's characters go, not its line break, so the line numbers in messages still
    // match the file.
    std::string body = text.substr(16);
    XTokens t(body);
    bool ok = ParseBody(t, out, what);
    if (!ok) *what = "line " + std::to_string(t.Line()) + ": " + *what;
    return ok;
}

// The sections must come in this order, as the reader cannot go back. On failure the mesh is left
// partly filled and what says why.
bool ParseBody(XTokens& t, Mesh* out, std::string* what) {
    size_t nv = 0, nf = 0, k = 0;
    if (!t.Expect("Mesh") || !t.Expect("{") || !t.Count(&nv, 65535)) return (*what = "no mesh"), false;
    out->vertices.resize(nv);
    for (auto& v : out->vertices)
        if (!t.Number(&v.p.x) || !t.Number(&v.p.y) || !t.Number(&v.p.z)) return (*what = "bad vertex"), false;
    if (!t.Count(&nf, 1 << 20)) return (*what = "bad face count"), false;
    out->faces.resize(nf);
    for (auto& f : out->faces) {
        // c receives the corner count, so the third corner is read into d: "3;0,1,2;" gives 3,
        // then 0, 1, 2.
        float c = 0, a = 0, b = 0, d = 0;
        if (!t.Number(&c) || c != 3 || !t.Number(&a) || !t.Number(&b) || !t.Number(&d))
            return (*what = "faces must be triangles"), false;
        f.a = uint32_t(a);
        f.b = uint32_t(b);
        f.c = uint32_t(d);
        // RenderMeshes indexes vertices without a check, so it depends on this one.
        if (f.a >= nv || f.b >= nv || f.c >= nv) return (*what = "face index out of range"), false;
    }
    // One normal per vertex is required. Any face list that follows the normals is skipped by the
    // next Expect.
    if (!t.Expect("MeshNormals") || !t.Expect("{") || !t.Count(&k, 65535) || k != nv)
        return (*what = "normals must match vertices"), false;
    for (auto& v : out->vertices)
        if (!t.Number(&v.n.x) || !t.Number(&v.n.y) || !t.Number(&v.n.z)) return (*what = "bad normal"), false;
    if (!t.Expect("MeshTextureCoords") || !t.Expect("{") || !t.Count(&k, 65535) || k != nv)
        return (*what = "texture coordinates must match vertices"), false;
    for (auto& v : out->vertices)
        if (!t.Number(&v.u) || !t.Number(&v.v)) return (*what = "bad texture coordinate"), false;
    size_t nm = 0;
    if (!t.Expect("MeshMaterialList") || !t.Expect("{") || !t.Count(&nm, 4096) || !t.Count(&k, 1 << 20) ||
        k != nf)
        return (*what = "bad material list"), false;
    for (auto& f : out->faces) {
        float m = 0;
        // Keeps the index valid for the materials sized below; a file with faces but no materials
        // fails here.
        if (!t.Number(&m) || m < 0 || m >= float(nm)) return (*what = "bad material index"), false;
        f.material = uint32_t(m);
    }
    out->materials.resize(nm);
    for (auto& mt : out->materials) {
        float power = 0;
        if (!t.Expect("Material") || !t.Expect("{") || !t.Number(&mt.diffuse.r) || !t.Number(&mt.diffuse.g) ||
            !t.Number(&mt.diffuse.b) || !t.Number(&mt.alpha) || !t.Number(&power) ||
            !t.Number(&mt.specular.r) || !t.Number(&mt.specular.g) || !t.Number(&mt.specular.b) ||
            !t.Number(&mt.emissive.r) || !t.Number(&mt.emissive.g) || !t.Number(&mt.emissive.b))
            return (*what = "bad material"), false;
        mt.power = power;
        // After the eleven numbers comes either a texture or another token, such as the closing
        // brace, which means an untextured material.
        std::string tok;
        if (!t.Next(&tok)) return (*what = "unfinished material"), false;
        if (tok == "TextureFilename") {
            if (!t.Expect("{") || !t.Next(&tok) || tok.size() < 2 || tok[0] != '"')
                return (*what = "bad texture name"), false;
            mt.texture = tok.substr(1, tok.size() - 2);
            // The first brace closes the texture name, the second the material.
            t.Expect("}");
            t.Expect("}");
        }
    }
    return true;
}

}  // namespace

// Whatever out held is discarded once the file opens, even if parsing then fails. The error begins
// with the path, followed by the parser's message.
bool ReadXForPreview(const std::string& path, Mesh* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string what;
    *out = Mesh{};
    if (!ParseX(ss.str(), out, &what)) {
        *error = path + ": " + what;
        return false;
    }
    return true;
}

}  // namespace ag
