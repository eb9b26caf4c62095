// Ray queries against triangle meshes held in memory: the nearest face a ray crosses, with
// both windings counting. The player's collision rays, the camera's line of sight and the
// shadow ask through IntersectMesh (object/player_collision.h), which runs the same triangle
// test inside a CRayBvh (ray_bvh.h); the loop over every face here is its oracle and what the
// benchmarks measure it against. D3DXIntersectTri shares the triangle test.
// Owned by the platform layer; pure functions, no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx_math.h"
#include "platform/render_types.h"

struct RayHit {
    bool hit = false;
    uint32_t face = 0;
    float distance = 0;  // in lengths of the ray direction, never negative
    float u = 0, v = 0;  // hit point = p0 + u * (p1 - p0) + v * (p2 - p0)
};

// The face test's two tolerances (CRayBvh's four-lane test repeats it with them): the relative
// size below which the ray/triangle determinant counts as zero, about 8 float ulps, and the
// barycentric slack at the edges, as a fraction of the triangle.
constexpr float kRayParallelEpsilon = 1e-6f;
constexpr float kRayEdgeSlack = 1e-6f;

// One triangle, either winding. Fills distance, u and v (not face) and returns true when the
// ray crosses the triangle at or in front of its origin. A degenerate triangle, a zero
// direction or a ray in the triangle's plane never hits.
bool IntersectTriangle(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                       const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayHit* hit);

// Every face of an indexed triangle list (3 indices per face), nearest hit wins, the lower
// face index on equal distances. Faces with an index at or past vertexCount are skipped.
RayHit IntersectMeshBruteForce(const MeshVertex* vertices, size_t vertexCount, const uint16_t* indices,
                               size_t faceCount, const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir);
// The same over 32-bit indices: the game's meshes never need them, the benchmarks' largest do.
// (A separate name, so that a call with null pointers still picks one function.)
RayHit IntersectMeshBruteForce32(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices,
                                 size_t faceCount, const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir);
