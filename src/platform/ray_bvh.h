// CRayBvh: a bounding volume hierarchy over one triangle mesh, so that the nearest-hit ray query
// of ray_mesh.h tests a handful of faces instead of all of them. It answers exactly as
// IntersectMeshBruteForce does on the same mesh: the same face (the lower index on equal
// distances), the same distance and barycentrics, bit for bit, because every face it does test
// goes through the same IntersectTriangle and its boxes are widened enough never to drop a face
// that test would accept.
//
// Built once from a mesh's CPU copy; it keeps its own copy of the triangles, so the mesh it came
// from may change or go afterwards without harm (the answers then describe the mesh as it was).
// Owned by whoever builds it: the collision module keeps one per collision mesh record, and the
// camera's and the shadow's queries go through that module. Queries are const and keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/ray_mesh.h"
#include "platform/render_types.h"

// What one query cost: for tests that check the hierarchy really prunes, and for the benchmarks.
struct RayBvhStats {
    size_t nodesVisited = 0;
    size_t trianglesTested = 0;
};

class CRayBvh {
public:
    // An empty hierarchy: every ray misses.
    CRayBvh() = default;
    // Faces with an index at or past vertexCount, or with a corner that is not finite, can never
    // be hit by the face test and are left out.
    CRayBvh(const MeshVertex* vertices, size_t vertexCount, const uint16_t* indices, size_t faceCount);
    CRayBvh(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t faceCount);

    // Nearest face crossed at or in front of rayPos, either winding; distance in lengths of rayDir.
    RayHit Intersect(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayBvhStats* stats = nullptr) const;

    size_t TriangleCount() const { return triangles_.size(); }
    size_t NodeCount() const { return nodes_.size(); }

    struct Node {
        float lo[3];
        uint32_t first;  // leaf: first triangle; inner: left child (the right one follows it)
        float hi[3];
        uint32_t count;  // triangles in a leaf; 0 for an inner node
    };
    struct Triangle {
        D3DXVECTOR3 p0, p1, p2;
        uint32_t face;  // index in the source mesh
    };

private:
    template <typename Index>
    void Build(const MeshVertex* vertices, size_t vertexCount, const Index* indices, size_t faceCount);

    std::vector<Node> nodes_;  // nodes_[0] is the root when there are triangles
    std::vector<Triangle> triangles_;  // in leaf order
};
