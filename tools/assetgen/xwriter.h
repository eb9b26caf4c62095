// Mesh builder and text X writer of the asset generator. Models, the room kit and tests
// build meshes from boxes, cylinders, lathed profiles, ellipsoids and tori, each with normals,
// texture coordinates and a material (with its emissive part and optional texture name), and
// write them as "xof 0303txt 0032" files that the game's X reader loads.
// Owned by tools/assetgen; header-only so that unit tests can build meshes in memory.
//
// Winding: the game culls counter-clockwise triangles, so every front face is clockwise seen
// from outside in our left-handed space; equivalently cross(Q - P, R - P) points outward.
// Each primitive is recorded as a part, and CheckMesh verifies closed parts: every edge shared
// by exactly two faces running opposite ways, face normals that agree with the vertex
// normals, and a positive enclosed volume.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "agmath.h"

namespace ag {

struct Color {
    float r = 1, g = 1, b = 1;
};

struct Material {
    std::string name;
    Color diffuse;
    float alpha = 1;
    float power = 0;
    Color specular{0, 0, 0};
    Color emissive{0, 0, 0};
    std::string texture;  // path relative to the data folder, empty for none
};

// A material whose emissive part is a share of its diffuse colour: the scene's one light
// points down, so sides would be black without it.
inline Material Mat(const std::string& name, Color c, float emissiveShare, const std::string& tex = "") {
    Material m;
    m.name = name;
    m.diffuse = c;
    m.emissive = {c.r * emissiveShare, c.g * emissiveShare, c.b * emissiveShare};
    m.texture = tex;
    return m;
}

struct Vertex {
    Vec3 p, n;
    float u = 0, v = 0;
};

struct Face {
    uint32_t a = 0, b = 0, c = 0;
    uint32_t material = 0;
};

struct MeshPart {
    std::string label;
    size_t firstFace = 0, faceCount = 0;
    bool closed = true;
    float uvTile = 0;  // > 0: texture coordinates are positions over this size (the picture repeats)
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<Material> materials;
    std::vector<MeshPart> parts;
};

class MeshBuilder {
public:
    // Adds a material (or finds one of the same name) and makes it current.
    uint32_t UseMaterial(const Material& m) {
        for (size_t i = 0; i < mesh_.materials.size(); ++i)
            if (mesh_.materials[i].name == m.name) return current_ = static_cast<uint32_t>(i);
        mesh_.materials.push_back(m);
        return current_ = static_cast<uint32_t>(mesh_.materials.size() - 1);
    }

    // Every primitive added afterwards is placed by this matrix (applied after its own shape).
    void SetTransform(const Mat4& m) { xf_ = m; }
    const Mat4& Transform() const { return xf_; }

    // Axis-aligned box (in the current transform), flat normals. uvTile > 0 maps texture
    // coordinates from the face's size (one repeat per uvTile units), else 0..1 per face.
    void Box(Vec3 lo, Vec3 hi, float uvTile = 0, const std::string& label = "box") {
        BeginPart(label, true, uvTile);
        Vec3 c[8];
        for (int i = 0; i < 8; ++i) c[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        // Each face: four corners clockwise seen from outside, and its outward normal.
        static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                         {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
        static const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1},  {-1, 0, 0},
                                             {1, 0, 0},  {0, -1, 0}, {0, 1, 0}};
        for (int f = 0; f < 6; ++f) {
            Vec3 n{kNormals[f][0], kNormals[f][1], kNormals[f][2]};
            Vec3 q[4];
            for (int k = 0; k < 4; ++k) q[k] = c[kFaces[f][k]];
            Quad(q, n, uvTile);
        }
        EndPart();
    }

    // Surface of revolution about the y axis. The profile runs from bottom to top as
    // (radius, y) pairs; a radius of 0 closes the end at a point, otherwise a flat cap closes
    // it when caps is set. Smooth normals around; a crease where the profile turns sharply.
    void Lathe(const std::vector<std::pair<float, float>>& profile, int segments, bool caps = true,
               const std::string& label = "lathe", float vScale = 1) {
        BeginPart(label, caps || (profile.front().first == 0 && profile.back().first == 0));
        ring_.clear();
        size_t n = profile.size();
        for (size_t i = 0; i + 1 < n; ++i) LatheBand(profile, i, segments, vScale);
        if (caps && profile.front().first > 0)
            LatheCap(profile.front().first, profile.front().second, segments, false);
        if (caps && profile.back().first > 0)
            LatheCap(profile.back().first, profile.back().second, segments, true);
        EndPart();
    }

    // Cylinder (or cone frustum) along y from y0 to y1.
    void Cylinder(float r0, float r1, float y0, float y1, int segments, bool caps = true,
                  const std::string& label = "cylinder") {
        Lathe({{r0, y0}, {r1, y1}}, segments, caps, label);
    }

    // A limb from a to b, radius ra at a and rb at b, with rounded ends.
    void Limb(Vec3 a, Vec3 b, float ra, float rb, int segments, const std::string& label = "limb") {
        float len = Length(b - a);
        std::vector<std::pair<float, float>> prof;
        const int kCap = 4;
        for (int i = 0; i <= kCap; ++i) {
            float t = kPi * 0.5f * (1.0f - float(i) / kCap);
            prof.push_back({i == 0 ? 0.0f : ra * std::cos(t), -ra * std::sin(t)});
        }
        for (int i = 0; i <= kCap; ++i) {
            float t = kPi * 0.5f * float(i) / kCap;
            prof.push_back({i == kCap ? 0.0f : rb * std::cos(t), len + rb * std::sin(t)});
        }
        Mat4 saved = xf_;
        xf_ = FrameAlong(a, b) * saved;
        Lathe(prof, segments, false, label);
        xf_ = saved;
    }

    // A straight rod from a to b with flat ends: cheaper than a limb for bars and pipes.
    void Rod(Vec3 a, Vec3 b, float radius, int segments, const std::string& label = "rod") {
        Mat4 saved = xf_;
        xf_ = FrameAlong(a, b) * saved;
        Lathe({{radius, 0}, {radius, Length(b - a)}}, segments, true, label);
        xf_ = saved;
    }

    // Ellipsoid centred at c with the given radii; slices around y, stacks from bottom to top.
    void Ellipsoid(Vec3 c, Vec3 r, int slices, int stacks, const std::string& label = "ellipsoid") {
        std::vector<std::pair<float, float>> prof;
        for (int i = 0; i <= stacks; ++i) {
            float t = -kPi * 0.5f + kPi * float(i) / stacks;
            prof.push_back({std::cos(t), std::sin(t)});
        }
        prof.front().first = 0;
        prof.back().first = 0;
        Mat4 saved = xf_;
        xf_ = Scaling(r.x, r.y, r.z) * Translation(c) * saved;
        Lathe(prof, slices, false, label);
        xf_ = saved;
    }

    // Torus about the y axis: ring radius big, tube radius small.
    void Torus(float big, float small, int segments, int sides, const std::string& label = "torus") {
        BeginPart(label, true);
        uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * float(i) / segments;
            for (int j = 0; j <= sides; ++j) {
                float b = 2 * kPi * float(j) / sides;
                Vec3 dir{std::cos(a), 0, std::sin(a)};
                Vec3 n = dir * std::cos(b) + Vec3{0, std::sin(b), 0};
                Vec3 p = dir * big + n * small;
                AddVertex(p, n, float(i) / segments, float(j) / sides);
            }
        }
        int row = sides + 1;
        for (int i = 0; i < segments; ++i)
            for (int j = 0; j < sides; ++j) {
                uint32_t a0 = base + i * row + j, a1 = a0 + 1, b0 = a0 + row, b1 = b0 + 1;
                TriOriented(a0, a1, b1);
                TriOriented(a0, b1, b0);
            }
        EndPart();
    }

    // Convex prism: a convex polygon in the x-z plane (clockwise seen from above) extruded
    // from y0 to y1. Used for wedges and ramps.
    void Prism(const std::vector<std::pair<float, float>>& poly, float y0, float y1, float uvTile = 0,
               const std::string& label = "prism") {
        BeginPart(label, true, uvTile);
        size_t n = poly.size();
        std::vector<Vec3> top, bottom;
        for (auto& p : poly) {
            top.push_back({p.first, y1, p.second});
            bottom.push_back({p.first, y0, p.second});
        }
        Polygon(top, {0, 1, 0}, uvTile);
        std::vector<Vec3> rev(bottom.rbegin(), bottom.rend());
        Polygon(rev, {0, -1, 0}, uvTile);
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            Vec3 q[4] = {bottom[i], top[i], top[j], bottom[j]};
            Vec3 nn = Normalize(Cross(q[1] - q[0], q[2] - q[0]));
            Quad(q, nn, uvTile);
        }
        EndPart();
    }

    // General convex solid given by its corner points and faces (each face's corners clockwise
    // seen from outside). Flat normals.
    void Solid(const std::vector<Vec3>& pts, const std::vector<std::vector<int>>& faces, float uvTile = 0,
               const std::string& label = "solid") {
        BeginPart(label, true, uvTile);
        for (auto& f : faces) {
            std::vector<Vec3> q;
            for (int i : f) q.push_back(pts[i]);
            Vec3 n = Normalize(Cross(q[1] - q[0], q[2] - q[0]));
            Polygon(q, n, uvTile);
        }
        EndPart();
    }

    // A flat convex polygon (corners clockwise seen from its front), one side only. Open part.
    void Panel(const std::vector<Vec3>& q, float uvTile = 0, const std::string& label = "panel") {
        BeginPart(label, false, uvTile);
        Vec3 n = Normalize(Cross(q[1] - q[0], q[2] - q[0]));
        Polygon(q, n, uvTile);
        EndPart();
    }

    Mesh Build() const { return mesh_; }
    const Mesh& Peek() const { return mesh_; }

private:
    void BeginPart(const std::string& label, bool closed, float uvTile = 0) {
        if (depth_++ > 0) return;
        MeshPart p;
        p.label = label;
        p.firstFace = mesh_.faces.size();
        p.closed = closed;
        p.uvTile = uvTile;
        mesh_.parts.push_back(p);
    }
    void EndPart() {
        if (--depth_ > 0) return;
        MeshPart& p = mesh_.parts.back();
        p.faceCount = mesh_.faces.size() - p.firstFace;
    }

    uint32_t AddVertex(Vec3 p, Vec3 n, float u, float v) {
        Vertex vx;
        vx.p = TransformPoint(p, xf_);
        vx.n = Normalize(TransformDir(n, NormalMatrix(xf_)));
        vx.u = u;
        vx.v = v;
        mesh_.vertices.push_back(vx);
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }

    // A triangle given in the builder's winding; a mirroring transform reverses it so that
    // the front face stays on the outside.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Face f;
        f.a = a;
        f.material = current_;
        if (xf_.Det3() < 0) {
            f.b = c;
            f.c = b;
        } else {
            f.b = b;
            f.c = c;
        }
        mesh_.faces.push_back(f);
    }

    // Planar uv for a face: its two in-plane axes, scaled by the tile size.
    static void PlanarUV(const Vec3& p, const Vec3& n, float tile, float* u, float* v) {
        Vec3 an{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        if (an.y >= an.x && an.y >= an.z) {
            *u = p.x / tile;
            *v = p.z / tile;
        } else if (an.x >= an.z) {
            *u = p.z / tile;
            *v = -p.y / tile;
        } else {
            *u = p.x / tile;
            *v = -p.y / tile;
        }
    }

    void Quad(const Vec3 q[4], Vec3 n, float uvTile) {
        static const float kUV[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        uint32_t idx[4];
        for (int k = 0; k < 4; ++k) {
            float u = kUV[k][0], v = kUV[k][1];
            if (uvTile > 0) PlanarUV(TransformPoint(q[k], xf_), TransformDir(n, xf_), uvTile, &u, &v);
            idx[k] = AddVertex(q[k], n, u, v);
        }
        Tri(idx[0], idx[1], idx[2]);
        Tri(idx[0], idx[2], idx[3]);
    }

    void Polygon(const std::vector<Vec3>& q, Vec3 n, float uvTile) {
        // Bounding square for 0..1 coordinates when no tile size is given.
        std::vector<uint32_t> idx;
        Vec3 lo = q[0], hi = q[0];
        for (auto& p : q) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        for (auto& p : q) {
            float u, v;
            if (uvTile > 0) {
                PlanarUV(TransformPoint(p, xf_), TransformDir(n, xf_), uvTile, &u, &v);
            } else {
                float su, sv;
                PlanarUV(p - lo, n, 1, &u, &v);
                PlanarUV(hi - lo, n, 1, &su, &sv);
                u = std::fabs(su) > 1e-6f ? u / su : 0;
                v = std::fabs(sv) > 1e-6f ? v / sv : 0;
            }
            idx.push_back(AddVertex(p, n, u, v));
        }
        for (size_t i = 1; i + 1 < idx.size(); ++i) Tri(idx[0], idx[i], idx[i + 1]);
    }

    void LatheBand(const std::vector<std::pair<float, float>>& prof, size_t i, int seg, float vScale) {
        float r0 = prof[i].first, y0 = prof[i].second, r1 = prof[i + 1].first, y1 = prof[i + 1].second;
        // Profile normal of this band (outward, in the r-y plane), smoothed with neighbours.
        auto bandNormal = [&](size_t k) {
            float dr = prof[k + 1].first - prof[k].first, dy = prof[k + 1].second - prof[k].second;
            float l = std::sqrt(dr * dr + dy * dy);
            return std::pair<float, float>{dy / l, -dr / l};
        };
        auto smooth = [&](size_t k, bool atStart) {
            auto nb = bandNormal(i);
            size_t other =
                atStart ? (k == 0 ? SIZE_MAX : k - 1) : (k + 1 < prof.size() - 1 ? k + 1 : SIZE_MAX);
            if (other == SIZE_MAX) return nb;
            auto no = bandNormal(other);
            if (nb.first * no.first + nb.second * no.second < 0.7f) return nb;  // crease
            float nr = nb.first + no.first, ny = nb.second + no.second;
            float l = std::sqrt(nr * nr + ny * ny);
            return std::pair<float, float>{nr / l, ny / l};
        };
        auto n0 = smooth(i, true), n1 = smooth(i, false);
        if (r0 == 0) n0 = {0, y0 < y1 ? -1.0f : 1.0f};
        if (r1 == 0) n1 = {0, y1 > y0 ? 1.0f : -1.0f};
        float v0 = float(i) / (prof.size() - 1) * vScale, v1 = float(i + 1) / (prof.size() - 1) * vScale;
        for (int s = 0; s < seg; ++s) {
            float a0 = 2 * kPi * float(s) / seg, a1 = 2 * kPi * float(s + 1) / seg;
            float u0 = float(s) / seg, u1 = float(s + 1) / seg;
            auto P = [&](float r, float y, float a) { return Vec3{r * std::cos(a), y, r * std::sin(a)}; };
            auto N = [&](std::pair<float, float> nn, float a) {
                return Vec3{nn.first * std::cos(a), nn.second, nn.first * std::sin(a)};
            };
            // Seen from outside with y up, the angle grows to the left (x to z): clockwise is
            // bottom-left, top-left, top-right going against the angle.
            if (r0 == 0 && r1 == 0) continue;
            if (r0 == 0) {
                float am = (a0 + a1) * 0.5f;
                uint32_t p = AddVertex(P(0, y0, am), N(n0, am), (u0 + u1) * 0.5f, v0);
                uint32_t q1 = Ring(i + 1, s + 1, P(r1, y1, a1), N(n1, a1), u1, v1);
                uint32_t q0 = Ring(i + 1, s, P(r1, y1, a0), N(n1, a0), u0, v1);
                TriOriented(p, q1, q0);
            } else if (r1 == 0) {
                float am = (a0 + a1) * 0.5f;
                uint32_t p0 = Ring(i, s, P(r0, y0, a0), N(n0, a0), u0, v0);
                uint32_t p1 = Ring(i, s + 1, P(r0, y0, a1), N(n0, a1), u1, v0);
                uint32_t q = AddVertex(P(0, y1, am), N(n1, am), (u0 + u1) * 0.5f, v1);
                TriOriented(p0, p1, q);
            } else {
                uint32_t p0 = Ring(i, s, P(r0, y0, a0), N(n0, a0), u0, v0);
                uint32_t p1 = Ring(i, s + 1, P(r0, y0, a1), N(n0, a1), u1, v0);
                uint32_t q0 = Ring(i + 1, s, P(r1, y1, a0), N(n1, a0), u0, v1);
                uint32_t q1 = Ring(i + 1, s + 1, P(r1, y1, a1), N(n1, a1), u1, v1);
                TriOriented(p0, q1, q0);
                TriOriented(p0, p1, q1);
            }
        }
    }

    // A vertex of a lathe's ring, shared by the bands above and below it when they agree on
    // its normal (no crease there).
    uint32_t Ring(size_t k, int s, Vec3 p, Vec3 n, float u, float v) {
        auto key =
            std::make_tuple(k, s, std::lround(n.x * 4096), std::lround(n.y * 4096), std::lround(n.z * 4096));
        auto it = ring_.find(key);
        if (it != ring_.end()) return it->second;
        return ring_[key] = AddVertex(p, n, u, v);
    }

    void LatheCap(float r, float y, int seg, bool top) {
        Vec3 n{0, top ? 1.0f : -1.0f, 0};
        uint32_t c = AddVertex({0, y, 0}, n, 0.5f, 0.5f);
        for (int s = 0; s < seg; ++s) {
            float a0 = 2 * kPi * float(s) / seg, a1 = 2 * kPi * float(s + 1) / seg;
            uint32_t p0 = AddVertex({r * std::cos(a0), y, r * std::sin(a0)}, n, 0.5f + 0.5f * std::cos(a0),
                                    0.5f + 0.5f * std::sin(a0));
            uint32_t p1 = AddVertex({r * std::cos(a1), y, r * std::sin(a1)}, n, 0.5f + 0.5f * std::cos(a1),
                                    0.5f + 0.5f * std::sin(a1));
            TriOriented(c, p0, p1);
        }
    }

    // Adds the triangle in whichever order makes its geometric normal agree with the vertex
    // normals: the lathe's bands can face either way depending on the profile's direction.
    void TriOriented(uint32_t a, uint32_t b, uint32_t c) {
        const Vertex& A = mesh_.vertices[a];
        const Vertex& B = mesh_.vertices[b];
        const Vertex& C = mesh_.vertices[c];
        Vec3 g = Cross(B.p - A.p, C.p - A.p);
        Vec3 ns = A.n + B.n + C.n;
        Face f;
        f.a = a;
        f.material = current_;
        if (Dot(g, ns) >= 0) {
            f.b = b;
            f.c = c;
        } else {
            f.b = c;
            f.c = b;
        }
        mesh_.faces.push_back(f);
    }

    Mesh mesh_;
    std::map<std::tuple<size_t, int, long, long, long>, uint32_t> ring_;
    Mat4 xf_;
    uint32_t current_ = 0;
    int depth_ = 0;
};

// ------------------------------------------------------------------------------------------
// Checks

// Appends what is wrong with the mesh to *problems (one line each); true when nothing is.
inline bool CheckMesh(const Mesh& m, std::vector<std::string>* problems) {
    size_t before = problems->size();
    char buf[200];
    if (m.vertices.size() > 65535) problems->push_back("more than 65535 vertices");
    if (m.materials.empty()) problems->push_back("no material");
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const Face& fc = m.faces[f];
        if (fc.a >= m.vertices.size() || fc.b >= m.vertices.size() || fc.c >= m.vertices.size() ||
            fc.material >= m.materials.size()) {
            problems->push_back("face index out of range");
            return false;
        }
    }
    auto key = [](const Vec3& p) {
        return std::make_tuple(std::lround(p.x * 10000), std::lround(p.y * 10000), std::lround(p.z * 10000));
    };
    using Key = decltype(key(Vec3{}));
    for (const MeshPart& part : m.parts) {
        double volume = 0;
        std::map<std::pair<Key, Key>, int> edges;
        int badNormals = 0;
        for (size_t f = part.firstFace; f < part.firstFace + part.faceCount; ++f) {
            const Face& fc = m.faces[f];
            const Vec3 &P = m.vertices[fc.a].p, &Q = m.vertices[fc.b].p, &R = m.vertices[fc.c].p;
            Vec3 g = Cross(Q - P, R - P);
            if (Length(g) < 1e-10f) continue;  // slivers at poles carry no direction
            Vec3 ns = m.vertices[fc.a].n + m.vertices[fc.b].n + m.vertices[fc.c].n;
            if (Dot(Normalize(g), Normalize(ns)) < 0.0f) ++badNormals;
            volume += Dot(P, Cross(Q, R)) / 6.0;
            Key k[3] = {key(P), key(Q), key(R)};
            for (int e = 0; e < 3; ++e) {
                if (k[e] == k[(e + 1) % 3]) continue;
                edges[{k[e], k[(e + 1) % 3]}] += 1;
            }
        }
        if (badNormals > 0) {
            std::snprintf(buf, sizeof buf, "part '%s': %d faces wound against their normals",
                          part.label.c_str(), badNormals);
            problems->push_back(buf);
        }
        if (!part.closed) continue;
        int unpaired = 0;
        for (auto& [e, count] : edges) {
            auto it = edges.find({e.second, e.first});
            int back = it == edges.end() ? 0 : it->second;
            if (count != back) ++unpaired;
        }
        if (unpaired > 0) {
            std::snprintf(buf, sizeof buf, "part '%s': %d edges not matched by an opposite edge (not closed)",
                          part.label.c_str(), unpaired);
            problems->push_back(buf);
        }
        if (volume <= 0) {
            std::snprintf(buf, sizeof buf, "part '%s': encloses volume %.4f (faces point inward)",
                          part.label.c_str(), volume);
            problems->push_back(buf);
        }
    }
    return problems->size() == before;
}

// Bounds of all vertices.
inline void MeshBounds(const Mesh& m, Vec3* lo, Vec3* hi) {
    *lo = {1e30f, 1e30f, 1e30f};
    *hi = {-1e30f, -1e30f, -1e30f};
    for (auto& v : m.vertices) {
        lo->x = std::min(lo->x, v.p.x);
        lo->y = std::min(lo->y, v.p.y);
        lo->z = std::min(lo->z, v.p.z);
        hi->x = std::max(hi->x, v.p.x);
        hi->y = std::max(hi->y, v.p.y);
        hi->z = std::max(hi->z, v.p.z);
    }
}

// ------------------------------------------------------------------------------------------
// Text X output

namespace xdetail {
inline void Num(std::string* out, float f) {
    char buf[32];
    if (std::fabs(f) < 0.0000005f) f = 0;  // no "-0.000000"
    std::snprintf(buf, sizeof buf, "%.6f", f);
    *out += buf;
}
inline void Line(std::string* out, const char* s) {
    *out += s;
}
inline void Sep(std::string* out, size_t i, size_t n) {
    *out += (i + 1 < n) ? ",\n" : ";\n";
}
inline void ColorRGB(std::string* out, const Color& c) {
    Num(out, c.r);
    *out += ";";
    Num(out, c.g);
    *out += ";";
    Num(out, c.b);
    *out += ";;\n";
}
inline std::string SafeName(const std::string& s) {
    std::string r;
    for (char c : s) r += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    if (r.empty() || std::isdigit(static_cast<unsigned char>(r[0]))) r = "M_" + r;
    return r;
}
}  // namespace xdetail

// The whole mesh as one "Mesh" object with normals, texture coordinates and a material list
// of inline materials. Faces keep their order; the reader groups them by material.
inline std::string WriteX(const Mesh& m, const std::string& meshName) {
    using namespace xdetail;
    std::string o;
    o.reserve(m.vertices.size() * 90 + m.faces.size() * 40 + 1024);
    o += "xof 0303txt 0032\n\n";
    o += "Mesh " + SafeName(meshName) + " {\n";
    char buf[96];
    std::snprintf(buf, sizeof buf, " %zu;\n", m.vertices.size());
    o += buf;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3& p = m.vertices[i].p;
        o += " ";
        Num(&o, p.x);
        o += ";";
        Num(&o, p.y);
        o += ";";
        Num(&o, p.z);
        o += ";";
        Sep(&o, i, m.vertices.size());
    }
    auto faceList = [&](std::string* out) {
        std::snprintf(buf, sizeof buf, " %zu;\n", m.faces.size());
        *out += buf;
        for (size_t i = 0; i < m.faces.size(); ++i) {
            std::snprintf(buf, sizeof buf, " 3;%u,%u,%u;", m.faces[i].a, m.faces[i].b, m.faces[i].c);
            *out += buf;
            Sep(out, i, m.faces.size());
        }
    };
    faceList(&o);
    o += "\n MeshNormals {\n";
    std::snprintf(buf, sizeof buf, " %zu;\n", m.vertices.size());
    o += buf;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3& n = m.vertices[i].n;
        o += " ";
        Num(&o, n.x);
        o += ";";
        Num(&o, n.y);
        o += ";";
        Num(&o, n.z);
        o += ";";
        Sep(&o, i, m.vertices.size());
    }
    faceList(&o);
    o += " }\n\n MeshTextureCoords {\n";
    std::snprintf(buf, sizeof buf, " %zu;\n", m.vertices.size());
    o += buf;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        o += " ";
        Num(&o, m.vertices[i].u);
        o += ";";
        Num(&o, m.vertices[i].v);
        o += ";";
        Sep(&o, i, m.vertices.size());
    }
    o += " }\n\n MeshMaterialList {\n";
    std::snprintf(buf, sizeof buf, " %zu;\n %zu;\n", m.materials.size(), m.faces.size());
    o += buf;
    for (size_t i = 0; i < m.faces.size(); ++i) {
        std::snprintf(buf, sizeof buf, " %u", m.faces[i].material);
        o += buf;
        Sep(&o, i, m.faces.size());
    }
    for (const Material& mt : m.materials) {
        o += "\n  Material " + SafeName(mt.name) + " {\n   ";
        Num(&o, mt.diffuse.r);
        o += ";";
        Num(&o, mt.diffuse.g);
        o += ";";
        Num(&o, mt.diffuse.b);
        o += ";";
        Num(&o, mt.alpha);
        o += ";;\n   ";
        Num(&o, mt.power);
        o += ";\n   ";
        ColorRGB(&o, mt.specular);
        o += "   ";
        ColorRGB(&o, mt.emissive);
        if (!mt.texture.empty()) o += "   TextureFilename {\n    \"" + mt.texture + "\";\n   }\n";
        o += "  }\n";
    }
    o += " }\n}\n";
    return o;
}

}  // namespace ag
