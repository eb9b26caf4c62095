// The hierarchy against the brute-force loop it replaces: on 100,000 seeded random rays over five
// meshes (terrain with exact ties on shared vertices, a closed room seen from inside, a cloud of
// slivers and needles, stacked duplicate faces, and a mesh with broken faces mixed in) both must
// name the same face with the same distance and barycentrics, bit for bit. Rays are aimed at
// faces' insides, edges and corners, run along the axes, start on surfaces and carry direction
// lengths from 1/64 to 64, since the distance is measured in lengths of the direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/ray_bvh.h"
#include "platform/ray_mesh.h"

namespace {

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    size_t Faces() const { return indices.size() / 3; }
    void Add(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }
    uint16_t Vertex(float x, float y, float z) {
        vertices.push_back({x, y, z, 0, 1, 0, 0, 0});
        return static_cast<uint16_t>(vertices.size() - 1);
    }
};

using Rng = std::mt19937;

float Uniform(Rng& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

// A grid of unit cells centred on the origin: the west half lies exactly on y = 0 (a vertical ray
// onto one of its vertices meets up to six faces at the same distance), the east half rolls.
Mesh Terrain(int cells) {
    Mesh m;
    const float half = cells / 2.0f;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float y = i < cells / 2 ? 0.0f : 0.6f * std::sin(i * 0.9f) * std::cos(j * 0.7f);
            m.Vertex(static_cast<float>(i) - half, y, static_cast<float>(j) - half);
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const auto a = static_cast<uint16_t>(j * (cells + 1) + i), b = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(a + cells + 1), c = static_cast<uint16_t>(d + 1);
            m.Add(a, b, c);
            m.Add(a, c, d);
        }
    }
    return m;
}

// The six sides of the box [-6, 6] x [0, 4] x [-6, 6], each a 3 x 3 grid of quads.
Mesh Room() {
    Mesh m;
    constexpr int kCells = 3;
    const D3DXVECTOR3 lo(-6, 0, -6), size(12, 4, 12);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const auto base = static_cast<uint16_t>(m.vertices.size());
            for (int j = 0; j <= kCells; ++j) {
                for (int i = 0; i <= kCells; ++i) {
                    float p[3];
                    p[axis] = side;
                    p[(axis + 1) % 3] = static_cast<float>(i) / kCells;
                    p[(axis + 2) % 3] = static_cast<float>(j) / kCells;
                    m.Vertex(lo.x + p[0] * size.x, lo.y + p[1] * size.y, lo.z + p[2] * size.z);
                }
            }
            for (int j = 0; j < kCells; ++j) {
                for (int i = 0; i < kCells; ++i) {
                    const auto a = static_cast<uint16_t>(base + j * (kCells + 1) + i);
                    const auto b = static_cast<uint16_t>(a + 1), d = static_cast<uint16_t>(a + kCells + 1);
                    m.Add(a, b, static_cast<uint16_t>(d + 1));
                    m.Add(a, static_cast<uint16_t>(d + 1), d);
                }
            }
        }
    }
    return m;
}

// Triangles of every size and shape in a 10-unit cube, a quarter of them slivers and needles.
Mesh Cloud(Rng& rng) {
    Mesh m;
    for (int f = 0; f < 120; ++f) {
        const D3DXVECTOR3 c(Uniform(rng, -5, 5), Uniform(rng, -5, 5), Uniform(rng, -5, 5));
        const float size = std::exp(Uniform(rng, -3, 1));
        auto corner = [&](float s) {
            return m.Vertex(c.x + Uniform(rng, -s, s), c.y + Uniform(rng, -s, s), c.z + Uniform(rng, -s, s));
        };
        const uint16_t a = corner(size), b = corner(size);
        const uint16_t e =
            f % 4
                ? corner(size)
                : m.Vertex((m.vertices[a].x + m.vertices[b].x) / 2 + Uniform(rng, -1e-3f, 1e-3f),
                           (m.vertices[a].y + m.vertices[b].y) / 2, (m.vertices[a].z + m.vertices[b].z) / 2);
        m.Add(a, b, e);
    }
    return m;
}

// Twelve faces, each listed eight times in a shuffled order: every hit is a tie that only the
// lower face index settles, and no split can separate equal centroids.
Mesh Stacked(Rng& rng) {
    Mesh m;
    std::vector<std::array<uint16_t, 3>> faces;
    for (int f = 0; f < 12; ++f) {
        const float x = Uniform(rng, -3, 3), z = Uniform(rng, -3, 3), y = Uniform(rng, -1, 1);
        faces.push_back(
            {m.Vertex(x, y, z), m.Vertex(x + 1.5f, y + 0.2f, z), m.Vertex(x, y - 0.3f, z + 1.5f)});
    }
    std::vector<std::array<uint16_t, 3>> all;
    for (int copy = 0; copy < 8; ++copy) all.insert(all.end(), faces.begin(), faces.end());
    std::shuffle(all.begin(), all.end(), rng);
    for (const auto& f : all) m.Add(f[0], f[1], f[2]);
    return m;
}

// The terrain with broken faces spliced in: out-of-range corners, a corner at NaN or infinity,
// repeated corners and three corners on a line. They must be skipped exactly as the loop skips them.
Mesh Broken() {
    Mesh m = Terrain(8);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const uint16_t bad = m.Vertex(nan, 0, 0), far = m.Vertex(inf, 1, 1), onLine = m.Vertex(-3.5f, 0, -4);
    const std::vector<uint16_t> good = m.indices;
    m.indices.clear();
    const auto count = static_cast<uint16_t>(m.vertices.size());
    for (size_t f = 0; f < good.size() / 3; ++f) {
        m.Add(good[f * 3], good[f * 3 + 1], good[f * 3 + 2]);
        switch (f % 6) {
            case 0: m.Add(good[f * 3], count, good[f * 3 + 2]); break;
            case 1: m.Add(bad, good[f * 3 + 1], good[f * 3 + 2]); break;
            case 2: m.Add(good[f * 3], far, good[f * 3 + 2]); break;
            case 3: m.Add(good[f * 3], good[f * 3], good[f * 3 + 1]); break;
            case 4: m.Add(0, onLine, 1); break;
            default: break;
        }
    }
    return m;
}

D3DXVECTOR3 Corner(const Mesh& m, size_t face, int k) {
    const MeshVertex& v = m.vertices[m.indices[face * 3 + k]];
    return {v.x, v.y, v.z};
}

bool FiniteFace(const Mesh& m, size_t face) {
    for (int k = 0; k < 3; ++k) {
        if (m.indices[face * 3 + k] >= m.vertices.size()) return false;
        const D3DXVECTOR3 p = Corner(m, face, k);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
}

struct Ray {
    D3DXVECTOR3 pos, dir;
};

enum RayKind { kInside, kEdge, kVertex, kAxis, kOnSurface, kAnywhere, kRayKinds };
const char* const kKindNames[kRayKinds] = {"face inside", "edge", "vertex", "along an axis", "on a surface",
                                           "anywhere"};

// A point of some face: its inside, a point of one of its edges, or one of its corners.
D3DXVECTOR3 PointOnFace(const Mesh& m, Rng& rng, RayKind kind) {
    size_t face;
    do {
        face = std::uniform_int_distribution<size_t>(0, m.Faces() - 1)(rng);
    } while (!FiniteFace(m, face));
    const D3DXVECTOR3 p0 = Corner(m, face, 0), p1 = Corner(m, face, 1), p2 = Corner(m, face, 2);
    const int k = std::uniform_int_distribution<int>(0, 2)(rng);
    const D3DXVECTOR3 corners[3] = {p0, p1, p2};
    if (kind == kVertex) return corners[k];
    const float s = Uniform(rng, 0, 1);
    if (kind == kEdge) return corners[k] + (corners[(k + 1) % 3] - corners[k]) * s;
    const float t = Uniform(rng, 0, 1 - s);
    return p0 + (p1 - p0) * s + (p2 - p0) * t;
}

D3DXVECTOR3 RandomOrigin(Rng& rng) { return {Uniform(rng, -9, 9), Uniform(rng, -3, 7), Uniform(rng, -9, 9)}; }

D3DXVECTOR3 RandomDirection(Rng& rng) {
    D3DXVECTOR3 d;
    do {
        d = {Uniform(rng, -1, 1), Uniform(rng, -1, 1), Uniform(rng, -1, 1)};
    } while (D3DXVec3LengthSq(&d) < 1e-4f);
    return d;
}

Ray MakeRay(const Mesh& m, Rng& rng, RayKind kind) {
    // Direction lengths 1/64 .. 64, in powers of two so that the oracle's distances stay comparable.
    const float length = std::ldexp(1.0f, std::uniform_int_distribution<int>(-6, 6)(rng));
    switch (kind) {
        case kInside:
        case kEdge:
        case kVertex: {
            const D3DXVECTOR3 from = RandomOrigin(rng), to = PointOnFace(m, rng, kind);
            return {from, (to - from) * length};
        }
        case kAxis: {
            static const D3DXVECTOR3 kAxes[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
            // Half the time from exactly above or beside a corner, so the ray runs through it.
            D3DXVECTOR3 from = RandomOrigin(rng);
            const D3DXVECTOR3& axis = kAxes[std::uniform_int_distribution<int>(0, 5)(rng)];
            if (rng() % 2) {
                const D3DXVECTOR3 corner = PointOnFace(m, rng, kVertex);
                // Exactly in line with the corner: only the coordinate along the axis differs.
                const float back = Uniform(rng, 0.5f, 8);
                from = corner;
                if (axis.x != 0) from.x -= axis.x * back;
                if (axis.y != 0) from.y -= axis.y * back;
                if (axis.z != 0) from.z -= axis.z * back;
            }
            return {from, axis * length};
        }
        case kOnSurface: return {PointOnFace(m, rng, kInside), RandomDirection(rng) * length};
        default: return {RandomOrigin(rng), RandomDirection(rng) * length};
    }
}

std::string Describe(const RayHit& h) {
    if (!h.hit) return "miss";
    char text[96];
    std::snprintf(text, sizeof text, "face %u at %.9g (u %.9g, v %.9g)", h.face, h.distance, h.u, h.v);
    return text;
}

bool Same(const RayHit& a, const RayHit& b) {
    if (a.hit != b.hit) return false;
    return !a.hit || (a.face == b.face && a.distance == b.distance && a.u == b.u && a.v == b.v);
}

TEST(RayBvh, AgreesWithTheBruteForceLoopOnEveryRandomRay) {
    Rng rng(20240611);
    // Small meshes take most of the rays: the brute-force oracle's cost is rays times faces.
    struct Named {
        const char* name;
        Mesh mesh;
        int rays;
    };
    std::vector<Named> meshes;
    meshes.push_back({"terrain", Terrain(8), 24000});
    meshes.push_back({"room", Room(), 24000});
    meshes.push_back({"cloud", Cloud(rng), 20000});
    meshes.push_back({"stacked", Stacked(rng), 20000});
    meshes.push_back({"broken", Broken(), 10000});
    meshes.push_back({"large terrain", Terrain(24), 2000});

    int mismatches = 0;
    int hits[kRayKinds] = {}, cast[kRayKinds] = {};
    for (const Named& named : meshes) {
        const Mesh& m = named.mesh;
        const CRayBvh bvh(m.vertices.data(), m.vertices.size(), m.indices.data(), m.Faces());
        for (int r = 0; r < named.rays; ++r) {
            const auto kind = static_cast<RayKind>(r % kRayKinds);
            const Ray ray = MakeRay(m, rng, kind);
            const RayHit expected = IntersectMeshBruteForce(m.vertices.data(), m.vertices.size(),
                                                            m.indices.data(), m.Faces(), ray.pos, ray.dir);
            ++cast[kind];
            hits[kind] += expected.hit;
            // The path this machine runs, and the lane-by-lane one machines without SSE2 run.
            const RayHit answers[] = {bvh.Intersect(ray.pos, ray.dir), bvh.IntersectPortable(ray.pos, ray.dir)};
            for (const RayHit& got : answers) {
                if (Same(expected, got)) continue;
                if (++mismatches <= 5) {
                    ADD_FAILURE() << named.name << ", " << kKindNames[kind] << " ray (" << ray.pos.x << ", "
                                  << ray.pos.y << ", " << ray.pos.z << ") + t (" << ray.dir.x << ", "
                                  << ray.dir.y << ", " << ray.dir.z << "): loop " << Describe(expected)
                                  << ", hierarchy " << (&got == answers ? "" : "(portable) ") << Describe(got);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The aimed rays must mostly hit, or the comparison proves little.
    for (RayKind kind : {kInside, kEdge, kVertex, kOnSurface}) {
        EXPECT_GT(hits[kind], cast[kind] * 6 / 10) << kKindNames[kind];
    }
}

// Rays straight down onto a vertex shared by six faces of a flat floor: every one of them is met at
// the same distance, and the lowest face index must win wherever the faces sit in the hierarchy.
TEST(RayBvh, EqualDistancesGoToTheLowestFaceIndex) {
    const Mesh m = Terrain(20);
    const CRayBvh bvh(m.vertices.data(), m.vertices.size(), m.indices.data(), m.Faces());
    for (int j = 1; j < 20; ++j) {
        for (int i = 1; i < 9; ++i) {  // vertices whose six faces all lie flat
            const D3DXVECTOR3 from(static_cast<float>(i) - 10, 3, static_cast<float>(j) - 10), down(0, -1, 0);
            const RayHit got = bvh.Intersect(from, down);
            ASSERT_TRUE(got.hit) << i << ", " << j;
            // The lowest face touching vertex (i, j) is the first triangle of the cell below and left.
            EXPECT_EQ(got.face, static_cast<uint32_t>(((j - 1) * 20 + (i - 1)) * 2)) << i << ", " << j;
            EXPECT_EQ(got.distance, 3.0f);
        }
    }
}

TEST(RayBvh, RaysThatCannotHitMiss) {
    const Mesh m = Terrain(20);
    const CRayBvh bvh(m.vertices.data(), m.vertices.size(), m.indices.data(), m.Faces());
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const D3DXVECTOR3 above(-5, 4, 0), down(0, -1, 0);
    ASSERT_TRUE(bvh.Intersect(above, down).hit);
    const Ray cases[] = {
        {above, {0, 0, 0}},   {above, {nan, -1, 0}}, {above, {0, -inf, 0}}, {{nan, 4, 0}, down},
        {{-5, inf, 0}, down}, {above, {0, 1, 0}},    {{30, 4, 0}, down},    {{-5, -1, 0}, down},
    };
    for (const Ray& ray : cases) {
        EXPECT_FALSE(bvh.Intersect(ray.pos, ray.dir).hit)
            << ray.pos.x << " " << ray.pos.y << " " << ray.dir.y;
    }
    // Nothing to build from: every ray misses.
    const CRayBvh empty, noFaces(m.vertices.data(), m.vertices.size(), m.indices.data(), 0),
        noVertices(nullptr, 0, m.indices.data(), m.Faces()),
        allOutOfRange(m.vertices.data(), 3, m.indices.data(), 9);
    for (const CRayBvh* b : {&empty, &noFaces, &noVertices, &allOutOfRange}) {
        EXPECT_FALSE(b->Intersect(above, down).hit);
        EXPECT_EQ(b->TriangleCount(), 0u);
    }
}

// 32-bit indices reach vertices past the 16-bit range: the benchmarks' largest meshes need them.
TEST(RayBvh, ThirtyTwoBitIndicesReachHighVertices) {
    std::vector<MeshVertex> vertices(70000, MeshVertex{0, -50, 0, 0, 1, 0, 0, 0});
    vertices[69000] = {-1, 1, -1, 0, 1, 0, 0, 0};
    vertices[69001] = {3, 1, -1, 0, 1, 0, 0, 0};
    vertices[69002] = {-1, 1, 3, 0, 1, 0, 0, 0};
    const std::vector<uint32_t> indices = {0, 1, 2, 69000, 69001, 69002, 69000, 69001, 70000};
    const CRayBvh bvh(vertices.data(), vertices.size(), indices.data(), 3);
    EXPECT_EQ(bvh.TriangleCount(), 2u);  // the third face points past the end
    const RayHit hit = bvh.Intersect({0, 5, 0}, {0, -2, 0});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.face, 1u);
    EXPECT_EQ(hit.distance, 2.0f);
    EXPECT_TRUE(Same(hit, IntersectMeshBruteForce32(vertices.data(), vertices.size(), indices.data(), 3,
                                                    {0, 5, 0}, {0, -2, 0})));
}

// Meshes that give the build nothing to split on, or a split that peels one face off at a time:
// the tree stays within the depth its traversal stack is sized for, and answers as the loop does.
TEST(RayBvh, DegenerateMeshesKeepTheTreeWithinItsDepth) {
    struct Named {
        const char* name;
        Mesh mesh;
        int leastHits;  // of the 1,500 rays: the aimed ones mostly hit, unless aimed at faces that are not there
    };
    std::vector<Named> meshes;
    {
        // One triangle listed 500 times: every centroid the same.
        Mesh m;
        const uint16_t a = m.Vertex(-1, 0, -1), b = m.Vertex(2, 0.5f, -1), c = m.Vertex(-1, 0.2f, 2);
        for (int f = 0; f < 500; ++f) m.Add(a, b, c);
        meshes.push_back({"500 coincident", m, 500});
    }
    {
        // Faces that are points and lines, all at one spot, with a few real ones among them.
        Mesh m;
        const uint16_t p = m.Vertex(0.5f, 0.25f, 0.5f), q = m.Vertex(1.5f, 0.25f, 0.5f);
        const uint16_t a = m.Vertex(-2, 0, -2), b = m.Vertex(3, 0, -2), c = m.Vertex(-2, 0, 3);
        for (int f = 0; f < 3000; ++f) {
            if (f % 750 == 0) m.Add(a, b, c);
            if (f % 2) m.Add(p, p, p);
            else m.Add(p, q, p);
        }
        meshes.push_back({"points and lines", m, 0});
    }
    {
        // Faces ever closer to the origin, each smaller than the last (down to a ten-thousandth,
        // still far above what the rays' origins can resolve): the cheapest split always peels the
        // largest off, a chain as long as the faces are many.
        Mesh m;
        for (int f = 0; f < 30; ++f) {
            const float at = 4 * std::pow(0.7f, static_cast<float>(f)), size = at / 8;
            const uint16_t a = m.Vertex(at, 0, 0), b = m.Vertex(at + size, 0, 0), c = m.Vertex(at, size, size);
            for (int copy = 0; copy < 1 + f % 3; ++copy) m.Add(a, b, c);
        }
        meshes.push_back({"halving chain", m, 500});
    }
    {
        // A chain of heaps of coincident faces along a line, ever closer together.
        Mesh m;
        for (int heap = 0; heap < 40; ++heap) {
            const float x = 4 * std::pow(0.7f, static_cast<float>(heap % 20)) * (heap < 20 ? 1 : -1);
            const uint16_t a = m.Vertex(x, -0.5f, -0.5f), b = m.Vertex(x, 0.5f, -0.5f), c = m.Vertex(x, 0, 0.5f);
            for (int f = 0; f < 40; ++f) m.Add(a, b, c);
        }
        meshes.push_back({"heaps", m, 500});
    }
    {
        // Faces sharing one corner, each half as large again as the last, from a hundredth of a
        // unit to 10^17: every split peels the few largest off, and the boxes' areas run up to
        // where a float overflows.
        Mesh m;
        const uint16_t corner = m.Vertex(0, 0, 0);
        for (int f = 0; f < 110; ++f) {
            const float size = 0.01f * std::pow(1.5f, static_cast<float>(f));
            m.Add(corner, m.Vertex(size, 0, 0), m.Vertex(0, size, size * 0.5f));
        }
        meshes.push_back({"nested, growing", m, 500});
    }
    Rng rng(77);
    for (const Named& named : meshes) {
        const Mesh& m = named.mesh;
        const CRayBvh bvh(m.vertices.data(), m.vertices.size(), m.indices.data(), m.Faces());
        EXPECT_GE(bvh.Depth(), 1) << named.name;
        EXPECT_LE(bvh.Depth(), CRayBvh::kMaxTreeDepth) << named.name;
        int mismatches = 0, hits = 0;
        for (int r = 0; r < 1500; ++r) {
            const Ray ray = MakeRay(m, rng, static_cast<RayKind>(r % kRayKinds));
            const RayHit expected = IntersectMeshBruteForce(m.vertices.data(), m.vertices.size(),
                                                            m.indices.data(), m.Faces(), ray.pos, ray.dir);
            hits += expected.hit;
            for (const RayHit& got : {bvh.Intersect(ray.pos, ray.dir), bvh.IntersectPortable(ray.pos, ray.dir)}) {
                if (!Same(expected, got) && ++mismatches <= 3)
                    ADD_FAILURE() << named.name << ": loop " << Describe(expected) << ", hierarchy " << Describe(got);
            }
        }
        EXPECT_EQ(mismatches, 0) << named.name;
        EXPECT_GE(hits, named.leastHits) << named.name;
    }
}

// The point of the hierarchy: a ray looks at a few faces of a large mesh, not all of them. A build
// that degenerates into a list, or a traversal that never prunes, would still give right answers.
TEST(RayBvh, AQueryTestsAFewFacesOfALargeMesh) {
    Mesh m;
    constexpr int kCells = 100;  // 20,000 faces
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i)
            m.Vertex(static_cast<float>(i), 0.3f * std::sin(i * 0.5f + j * 0.3f), j);
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const auto a = static_cast<uint16_t>(j * (kCells + 1) + i), b = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(a + kCells + 1);
            m.Add(a, b, static_cast<uint16_t>(d + 1));
            m.Add(a, static_cast<uint16_t>(d + 1), d);
        }
    }
    const CRayBvh bvh(m.vertices.data(), m.vertices.size(), m.indices.data(), m.Faces());
    const Ray rays[] = {
        {{50.5f, 5, 50.2f}, {0, -1, 0}},       // straight down, as the player's ground ray
        {{10.3f, 3, 80.7f}, {0.3f, -1, -0.2f}},  // slanting down
        {{-5, 2, 50}, {1, -0.02f, 0}},         // grazing along the terrain from outside it
    };
    for (const Ray& ray : rays) {
        RayBvhStats stats;
        const RayHit hit = bvh.Intersect(ray.pos, ray.dir, &stats);
        EXPECT_TRUE(hit.hit);
        EXPECT_LT(stats.trianglesTested, 200u) << ray.pos.x;
        EXPECT_LT(stats.nodesVisited, 400u) << ray.pos.x;
    }
}

}  // namespace
