// The ray tree and the collision's ray query against the brute-force loop over every face. The
// input's bytes make a pool of vertices on a grid (so corners coincide, faces repeat, fall flat or
// shrink to lines and points as often as they are whole), the faces that index it, and the rays:
// from anywhere, or aimed at a corner, an edge's middle or a face's middle, with direction lengths
// from 1/16 to 16. For every ray the tree (both lane kinds) and the collision's query must agree
// with the loop on whether anything is hit and, if so, on the nearest distance within a small
// tolerance, and must name a face that is really crossed there. Any disagreement aborts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "object/player_collision.h"
#include "platform/ray_bvh.h"
#include "platform/ray_mesh.h"
#include "resource/mesh_manager.h"

namespace {

// Enough for heaps of coincident faces and deep trees, few enough that the loop stays quick.
constexpr size_t kMostFaces = 600;

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Empty() const { return at >= size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
    int Signed() { return static_cast<int8_t>(Next()); }
};

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); }

D3DXVECTOR3 Corner(const std::vector<MeshVertex>& v, const std::vector<uint16_t>& idx, size_t face, int k) {
    const MeshVertex& m = v[idx[face * 3 + k]];
    return {m.x, m.y, m.z};
}

[[noreturn]] void Disagree(const char* what, const RayHit& expected, const RayHit& got) {
    std::fprintf(stderr, "%s: the loop says %s %u at %.9g, the query %s %u at %.9g\n", what,
                 expected.hit ? "face" : "miss", expected.face, expected.distance, got.hit ? "face" : "miss", got.face,
                 got.distance);
    std::abort();
}

void Check(const char* what, const RayHit& expected, const RayHit& got, const std::vector<MeshVertex>& vertices,
           const std::vector<uint16_t>& indices, const D3DXVECTOR3& pos, const D3DXVECTOR3& dir) {
    if (expected.hit != got.hit) Disagree(what, expected, got);
    if (!got.hit) return;
    if (!Near(expected.distance, got.distance)) Disagree(what, expected, got);
    // The face it names is crossed at the distance it gives.
    if (got.face >= indices.size() / 3) Disagree(what, expected, got);
    RayHit own;
    if (!IntersectTriangle(Corner(vertices, indices, got.face, 0), Corner(vertices, indices, got.face, 1),
                           Corner(vertices, indices, got.face, 2), pos, dir, &own) ||
        !Near(own.distance, got.distance))
        Disagree(what, expected, got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const uint8_t mode = in.Next();
    // A grid of 1/16, 1/4, 1 or 4 units: the tree must answer alike at every scale.
    const float scale = std::ldexp(1.0f, 2 * (mode & 3) - 4);
    const int vertexCount = 1 + in.Next() % 48;
    std::vector<MeshVertex> vertices;
    for (int i = 0; i < vertexCount; ++i) {
        const float x = in.Signed() * scale, y = in.Signed() * scale, z = in.Signed() * scale;
        vertices.push_back({x, y, z, 0, 1, 0, 0, 0});
    }
    // Faces by three indices each, some of them past the pool (they must be skipped alike); a
    // repeat count lets one short input make a heap of up to 121 coincident faces.
    const int faceRuns = in.Next() % 32;
    std::vector<uint16_t> indices;
    for (int f = 0; f < faceRuns && !in.Empty() && indices.size() < 3 * kMostFaces; ++f) {
        const uint8_t a = in.Next(), b = in.Next(), c = in.Next(), repeat = in.Next();
        const int copies = repeat >= 240 ? 1 + (repeat - 240) * 8 : 1;
        for (int k = 0; k < copies; ++k) {
            indices.insert(indices.end(), {static_cast<uint16_t>(a % (vertexCount + 1)),
                                           static_cast<uint16_t>(b % (vertexCount + 1)),
                                           static_cast<uint16_t>(c % (vertexCount + 1))});
        }
    }
    const size_t faces = indices.size() / 3;
    const CRayBvh tree(vertices.data(), vertices.size(), indices.data(), faces);
    if (tree.Depth() > CRayBvh::kMaxTreeDepth) std::abort();
    // The collision's own path: a mesh record's tree, as the player's rays query it.
    CMeshData mesh;
    mesh.loaded = true;
    mesh.vertices = vertices;
    mesh.indices = indices;

    for (int r = 0; r < 32 && !in.Empty(); ++r) {
        const uint8_t kind = in.Next();
        const D3DXVECTOR3 origin(in.Signed() * scale, in.Signed() * scale, in.Signed() * scale);
        D3DXVECTOR3 dir(in.Signed() / 16.0f, in.Signed() / 16.0f, in.Signed() / 16.0f);
        if (faces > 0 && (kind & 3) != 0) {
            // Aimed at a corner, an edge's middle or a face's middle of some face.
            const size_t face = in.Next() % faces;
            const MeshVertex* c[3];
            for (int k = 0; k < 3; ++k) c[k] = &vertices[indices[face * 3 + k] % vertexCount];
            D3DXVECTOR3 target(c[0]->x, c[0]->y, c[0]->z);
            if ((kind & 3) >= 2) target = (target + D3DXVECTOR3(c[1]->x, c[1]->y, c[1]->z)) * 0.5f;
            if ((kind & 3) == 3) target = (target * 2.0f + D3DXVECTOR3(c[2]->x, c[2]->y, c[2]->z)) / 3.0f;
            dir = target - origin;
        }
        dir *= std::ldexp(1.0f, (kind >> 2 & 7) - 4);
        const RayHit expected =
            IntersectMeshBruteForce(vertices.data(), vertices.size(), indices.data(), faces, origin, dir);
        Check("tree", expected, tree.Intersect(origin, dir), vertices, indices, origin, dir);
        Check("portable", expected, tree.IntersectPortable(origin, dir), vertices, indices, origin, dir);
        Check("collision", expected, IntersectMesh(mesh, origin, dir), vertices, indices, origin, dir);
    }
    return 0;
}
