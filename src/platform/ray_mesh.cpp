// Möller–Trumbore against every face, in face order. Two small tolerances keep it honest in
// single precision: a triangle whose area vanishes next to its edge lengths (or a ray lying in
// its plane) is rejected rather than divided by, and barycentric bounds are widened by a hair
// so a ray down the shared edge of two faces cannot slip between them.
#include "platform/ray_mesh.h"

#include <limits>

namespace {

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 Position(const MeshVertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

bool IntersectTriangle(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                       const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayHit* hit) {
    const D3DXVECTOR3 e1 = p1 - p0;
    const D3DXVECTOR3 e2 = p2 - p0;
    const D3DXVECTOR3 p = Cross(rayDir, e2);
    const float det = Dot(e1, p);
    // det = |dir| |e1 x e2| cos(angle): compare it with |dir| |e1| |e2|, squared to avoid roots.
    const float scale = Dot(rayDir, rayDir) * Dot(e1, e1) * Dot(e2, e2);
    if (!(det * det > kRayParallelEpsilon * kRayParallelEpsilon * scale)) return false;

    const float inverse = 1.0f / det;
    const D3DXVECTOR3 s = rayPos - p0;
    const float u = Dot(s, p) * inverse;
    if (!(u >= -kRayEdgeSlack && u <= 1 + kRayEdgeSlack)) return false;
    const D3DXVECTOR3 q = Cross(s, e1);
    const float v = Dot(rayDir, q) * inverse;
    if (!(v >= -kRayEdgeSlack && u + v <= 1 + kRayEdgeSlack)) return false;
    const float t = Dot(e2, q) * inverse;
    // Written so that NaN and infinity fall out as misses too.
    if (!(t >= 0 && t < std::numeric_limits<float>::infinity())) return false;

    hit->distance = t;
    hit->u = u;
    hit->v = v;
    return true;
}

namespace {

template <typename Index>
RayHit NearestFace(const MeshVertex* vertices, size_t vertexCount, const Index* indices, size_t faceCount,
                   const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir) {
    RayHit best;
    if (!vertices || !indices) return best;
    for (size_t face = 0; face < faceCount; ++face) {
        const Index* corner = indices + face * 3;
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) continue;
        RayHit candidate;
        if (!IntersectTriangle(Position(vertices[corner[0]]), Position(vertices[corner[1]]),
                               Position(vertices[corner[2]]), rayPos, rayDir, &candidate)) {
            continue;
        }
        // Strictly nearer only: on a tie the face met first in the list stays.
        if (!best.hit || candidate.distance < best.distance) {
            best = candidate;
            best.hit = true;
            best.face = static_cast<uint32_t>(face);
        }
    }
    return best;
}

}  // namespace

RayHit IntersectMeshBruteForce(const MeshVertex* vertices, size_t vertexCount, const uint16_t* indices,
                               size_t faceCount, const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir) {
    return NearestFace(vertices, vertexCount, indices, faceCount, rayPos, rayDir);
}

RayHit IntersectMeshBruteForce32(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices,
                                 size_t faceCount, const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir) {
    return NearestFace(vertices, vertexCount, indices, faceCount, rayPos, rayDir);
}
