// CRayBvh: a bounding volume hierarchy over one triangle mesh, so that the nearest-hit ray query
// of ray_mesh.h tests a handful of faces instead of all of them. It answers exactly as
// IntersectMeshBruteForce does on the same mesh: the same face (the lower index on equal
// distances), the same distance and barycentrics, bit for bit, because every face it does test
// goes through IntersectTriangle's very arithmetic and its boxes are widened enough never to drop
// a face that test would accept. (That holds for faces the ray's origin can resolve, which every
// face of the game is: ray_bvh.cpp says where it ends.)
//
// Four children to a node and four triangles to a leaf packet: a ray tests a node's four boxes,
// and a packet's four faces, with one SSE2 instruction per step on x86-64, and lane by lane with
// the same operations elsewhere.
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

    // The same answers by the portable path, one lane at a time: what Intersect runs on machines
    // without SSE2, here so that the tests can hold it to the same oracle everywhere.
    RayHit IntersectPortable(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir,
                             RayBvhStats* stats = nullptr) const;

    size_t TriangleCount() const { return triangleCount_; }
    size_t NodeCount() const { return nodes_.size(); }
    // The most four-child nodes on one path from the root to a leaf (0 for an empty tree). The
    // build keeps it within kMaxTreeDepth, whatever the faces (all in one place, lopsided, or
    // nothing but slivers), and the traversal's fixed stack is sized from that bound.
    int Depth() const { return depth_; }
    static constexpr int kMaxTreeDepth = 83;

    // Four children per node, their boxes laid out by bound so that one SSE2 instruction tests a
    // plane of all four: bounds[2 * axis] are the low sides, bounds[2 * axis + 1] the high ones.
    // child[k] names a node or a leaf's run of packets (ray_bvh.cpp spells it out); an unused
    // slot has an empty box (low +infinity, high -infinity) that no ray enters.
    struct alignas(64) Node {
        float bounds[6][4];
        uint32_t child[4];
        uint32_t unused[4];
    };
    // Four triangles of one leaf, by coordinate, with the values the face test starts from:
    // e1 = p1 - p0, e2 = p2 - p0 and their squared lengths, and their faces' indices in the source
    // mesh. Lanes past a leaf's end are zero, and no face test accepts them.
    struct alignas(64) Packet {
        float p0[3][4];
        float e1[3][4];
        float e2[3][4];
        float e1e1[4];
        float e2e2[4];
        uint32_t face[4];
    };
    // A face as the build sorts it.
    struct Triangle {
        D3DXVECTOR3 p0, p1, p2;
        uint32_t face;  // index in the source mesh
    };

    // Large meshes' arrays sit on huge pages where the system offers them: a query wanders
    // over megabytes, and with 4 KiB pages most of its steps would also miss the TLB.
    template <typename T>
    struct HugePageAllocator {
        using value_type = T;
        HugePageAllocator() = default;
        template <typename U>
        HugePageAllocator(const HugePageAllocator<U>&) {}
        T* allocate(size_t n);
        void deallocate(T* p, size_t n);
        template <typename U>
        bool operator==(const HugePageAllocator<U>&) const { return true; }
    };
    template <typename T>
    using Array = std::vector<T, HugePageAllocator<T>>;


private:
    template <typename Index>
    void Build(const MeshVertex* vertices, size_t vertexCount, const Index* indices, size_t faceCount);
    void Prefetch(uint32_t ref) const;
    template <class Lanes>
    RayHit Traverse(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayBvhStats* stats) const;

    Array<Node> nodes_;  // nodes_[0] is the root when there are triangles
    Array<Packet> packets_;  // in leaf order
    size_t triangleCount_ = 0;
    int depth_ = 0;
};
