// The nearest-face ray query on two small hand-laid meshes: a 2 x 2 quad of two triangles and
// a cube of twelve. Expected faces and distances are worked out from the layouts below.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ray_mesh.h"

namespace {

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    size_t Faces() const { return indices.size() / 3; }
};

MeshVertex At(float x, float y, float z) { return {x, y, z, 0, 1, 0, 0, 0}; }

// Flat on y = 0 from (0, 0) to (2, 2) in x, z. Face 0 covers x >= z, face 1 x <= z; they share
// the diagonal from vertex 0 to vertex 2.
Mesh Quad() {
    return {{At(0, 0, 0), At(2, 0, 0), At(2, 0, 2), At(0, 0, 2)}, {0, 1, 2, 0, 2, 3}};
}

// The cube [-1, 1]^3. Vertex i has x > 0 if bit 0 is set, y > 0 for bit 1, z > 0 for bit 2.
// Two faces per side in the order -z, +z, -x, +x, -y, +y; each side is split along the
// diagonal from its first corner to its third, the first face holding the second corner.
Mesh Cube() {
    Mesh cube;
    for (int i = 0; i < 8; ++i) cube.vertices.push_back(At(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    const uint16_t sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                  {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
    for (const auto& s : sides) cube.indices.insert(cube.indices.end(), {s[0], s[1], s[2], s[0], s[2], s[3]});
    return cube;
}

RayHit Cast(const Mesh& mesh, D3DXVECTOR3 pos, D3DXVECTOR3 dir) {
    return IntersectMeshBruteForce(mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(),
                                   mesh.Faces(), pos, dir);
}

struct RayCase {
    const char* name;
    D3DXVECTOR3 pos, dir;
    bool hit;
    uint32_t face;
    float distance;
};

void RunCases(const Mesh& mesh, const std::vector<RayCase>& cases) {
    for (const RayCase& c : cases) {
        const RayHit hit = Cast(mesh, c.pos, c.dir);
        ASSERT_EQ(hit.hit, c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_EQ(hit.face, c.face) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f * std::max(1.0f, c.distance)) << c.name;
    }
}

TEST(RayMesh, QuadFacesEdgesAndVertices) {
    const D3DXVECTOR3 down(0, -1, 0);
    RunCases(Quad(), {
        {"inside face 0", {1.5f, 5, 0.5f}, down, true, 0, 5},
        {"inside face 1", {0.5f, 5, 1.5f}, down, true, 1, 5},
        {"direction twice as long halves the distance", {0.5f, 5, 1.5f}, {0, -2, 0}, true, 1, 2.5f},
        {"short direction", {1.5f, 5, 0.5f}, {0, -0.25f, 0}, true, 0, 20},
        {"back side from below", {0.5f, -3, 1.5f}, {0, 1, 0}, true, 1, 3},
        {"oblique", {0, 4, 0}, {1, -4, 1.5f}, true, 1, 1},
        {"origin on the surface", {1.5f, 0, 0.5f}, down, true, 0, 0},
        {"shared diagonal: lower face wins the tie", {1, 5, 1}, down, true, 0, 5},
        {"vertex of both faces", {0, 5, 0}, down, true, 0, 5},
        {"vertex of face 1 only", {0, 5, 2}, down, true, 1, 5},
        {"vertex of face 0 only", {2, 5, 0}, down, true, 0, 5},
        {"outer edge of face 0", {1, 5, 0}, down, true, 0, 5},
        {"outer edge of face 1", {0, 5, 1}, down, true, 1, 5},
        {"just past the edge", {1, 5, -0.001f}, down, false, 0, 0},
        {"beside the quad", {3, 5, 1}, down, false, 0, 0},
        {"surface behind the origin", {1.5f, 5, 0.5f}, {0, 1, 0}, false, 0, 0},
        {"lying in the plane", {-1, 0, 1}, {1, 0, 0}, false, 0, 0},
        {"parallel above", {-1, 1, 1}, {1, 0, 0}, false, 0, 0},
        {"zero direction", {1.5f, 5, 0.5f}, {0, 0, 0}, false, 0, 0},
    });
}

TEST(RayMesh, CubeNearestSideWinsFromOutsideAndInside) {
    RunCases(Cube(), {
        {"front side, not the back", {0.5f, -0.5f, -5}, {0, 0, 1}, true, 0, 4},
        {"from the back", {-0.5f, 0.5f, 5}, {0, 0, -1}, true, 2, 4},
        {"from inside, far wall", {0.5f, -0.5f, 0}, {0, 0, 1}, true, 3, 1},
        {"from inside, floor", {0.2f, 0, 0.6f}, {0, -1, 0}, true, 8, 1},
        {"from far below, half-length direction", {0.2f, -10, 0.6f}, {0, 0.5f, 0}, true, 8, 18},
        {"through a corner shared by three sides", {2, 2, 2}, {-1, -1, -1}, true, 2, 1},
        {"side ray", {-4, 0.5f, 0.5f}, {1, 0, 0}, true, 4, 3},
        {"miss beside", {3, 0, -5}, {0, 0, 1}, false, 0, 0},
        {"pointing away", {0, 0, -5}, {0, 0, -1}, false, 0, 0},
    });
}

TEST(RayMesh, ReportsBarycentricCoordinatesOfTheHit) {
    const RayHit hit = Cast(Quad(), {1.5f, 5, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(hit.hit);
    // Face 0 is (0,0,0), (2,0,0), (2,0,2): (1.5, 0.5) = 0.5 * (2, 0) + 0.25 * (2, 2).
    EXPECT_NEAR(hit.u, 0.5f, 1e-6f);
    EXPECT_NEAR(hit.v, 0.25f, 1e-6f);

    const D3DXVECTOR3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 0, 2), from(0.5f, 3, 1), down(0, -1, 0), up(0, 1, 0);
    float u = -1, v = -1, dist = -1;
    ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &from, &down, &u, &v, &dist));
    EXPECT_NEAR(u, 0.25f, 1e-6f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
    EXPECT_NEAR(dist, 3, 1e-6f);
    const D3DXVECTOR3 below(0.5f, -2, 1);
    ASSERT_TRUE(D3DXIntersectTri(&p2, &p1, &p0, &below, &up, &u, &v, &dist)) << "either winding";
    EXPECT_NEAR(dist, 2, 1e-6f);
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &from, &up, &u, &v, &dist));
}

TEST(RayMesh, BadFacesAreSkippedAndBadInputMisses) {
    Mesh mesh = Quad();
    mesh.vertices.push_back(At(1, 0, 0));  // vertex 4 lies on the edge from vertex 0 to vertex 1
    // Faces 0-3 can never hit: a repeated corner, three points on a line, two out-of-range indices
    // (the vertex array ends at 5, so an unchecked read would run past it). The quad follows.
    mesh.indices = {0, 0, 1, 0, 4, 1, 0, 1, 5, 999, 2, 3, 0, 1, 2, 0, 2, 3};
    const D3DXVECTOR3 down(0, -1, 0);
    RunCases(mesh, {
        {"through the collinear face's segment", {1, 5, 0}, down, true, 4, 5},
        {"through the repeated corner", {0, 5, 0}, down, true, 4, 5},
        {"inside the quad", {0.5f, 5, 1.5f}, down, true, 5, 5},
    });

    const Mesh quad = Quad();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const D3DXVECTOR3 over(1.5f, 5, 0.5f);
    EXPECT_FALSE(Cast(quad, over, {nan, -1, 0}).hit);
    EXPECT_FALSE(Cast(quad, {nan, 5, 0.5f}, down).hit);
    EXPECT_FALSE(Cast(quad, {1.5f, inf, 0.5f}, down).hit);
    EXPECT_FALSE(IntersectMeshBruteForce(quad.vertices.data(), quad.vertices.size(), quad.indices.data(), 0,
                                         over, down).hit);
    EXPECT_FALSE(IntersectMeshBruteForce(nullptr, 0, nullptr, 2, over, down).hit);
    // Every face out of range once the vertex count is too small.
    EXPECT_FALSE(IntersectMeshBruteForce(quad.vertices.data(), 2, quad.indices.data(), 2, over, down).hit);
}

// Rays aimed at the edge two faces share must not slip between them, as a player standing
// exactly on a floor's diagonal would. The faces are tilted differently and the rays oblique,
// so the edge point is never exact in single precision.
TEST(RayMesh, NoCrackAlongASharedEdge) {
    Mesh floor;
    floor.vertices = {At(-3.7f, 0.3f, -1.3f), At(5.1f, 1.1f, -1.3f), At(5.1f, -0.4f, 6.9f),
                      At(-3.7f, 0.9f, 6.9f)};
    floor.indices = {0, 1, 2, 0, 2, 3};
    const D3DXVECTOR3 p0(-3.7f, 0.3f, -1.3f), p2(5.1f, -0.4f, 6.9f);
    const D3DXVECTOR3 origins[] = {{0.3f, 9.1f, 2.2f}, {-7.7f, 3.3f, 5.5f}, {8.9f, 21.0f, -4.1f}};
    int misses = 0;
    for (const D3DXVECTOR3& origin : origins) {
        for (int i = 1; i < 1000; ++i) {
            const D3DXVECTOR3 onEdge = p0 + (p2 - p0) * (i / 1000.0f);
            if (!Cast(floor, origin, onEdge - origin).hit) ++misses;
        }
    }
    EXPECT_EQ(misses, 0);
}

// A sliver whose middle corner sits on the line between the other two (a vertex inserted on an
// edge) has no area, but rounding leaves it a tiny non-zero normal: it must still never hit.
TEST(RayMesh, SliversWithACornerOnTheOppositeEdgeNeverHit) {
    const D3DXVECTOR3 starts[] = {{0.1f, 0.2f, -0.4f}, {-3.3f, 1.7f, 2.9f}};
    const D3DXVECTOR3 spans[] = {{1.7f, 0.1f, 0.1f}, {0.3f, -2.9f, 1.1f}, {7.3f, 0.7f, -0.2f}};
    const D3DXVECTOR3 origin(0, 5, 0);
    int hits = 0;
    for (const D3DXVECTOR3& a : starts) {
        for (const D3DXVECTOR3& span : spans) {
            for (int i = 1; i < 10; ++i) {
                const D3DXVECTOR3 middle = a + span * (i / 10.0f), b = a + span;
                RayHit hit;
                if (IntersectTriangle(a, middle, b, origin, middle - origin, &hit)) ++hits;
                const MeshVertex sliver[] = {At(a.x, a.y, a.z), At(middle.x, middle.y, middle.z),
                                             At(b.x, b.y, b.z)};
                const uint16_t corners[] = {0, 1, 2};
                if (IntersectMeshBruteForce(sliver, 3, corners, 1, origin, middle - origin).hit) ++hits;
            }
        }
    }
    EXPECT_EQ(hits, 0);
}

}  // namespace
