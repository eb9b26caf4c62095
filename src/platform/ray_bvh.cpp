// Binned surface-area-heuristic build, stack traversal nearest child first.
//
// Agreement with the brute-force loop rests on three things. Every face is tested with the same
// IntersectTriangle on the same corner values. Boxes are widened by a small fraction of their
// triangle's size and distance from the origin, far more than the face test's edge slack and the
// rounding of the slab test, so a face the test would accept is never culled. And a node is
// skipped only when it starts strictly beyond the best hit so far, because a face at exactly the
// same distance may still win on its lower index.
#include "platform/ray_bvh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Node = CRayBvh::Node;
using Triangle = CRayBvh::Triangle;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kBins = 16;
constexpr uint32_t kSmallLeaf = 2;   // never worth splitting
constexpr uint32_t kLargestLeaf = 8;  // always split above this, whatever the cost says
// Deep enough for any balanced tree of 2^32 faces; a lopsided build turns into leaves here, and
// the traversal stack is sized from it.
constexpr int kMaxDepth = 60;
constexpr int kStackSize = kMaxDepth + 4;
// The cost of stepping into a node, in units of one triangle test.
constexpr float kTraversalCost = 1.0f;
// Box widening as a fraction of a triangle's extent plus its largest coordinate.
constexpr float kBoxPad = 1e-4f;
constexpr float kMinPad = 1e-30f;
// Slab-test rounding allowance on the far side of a box.
constexpr float kFarSlack = 1.0f + 1e-6f;
// Direction components smaller than this are treated as this (with their sign), which keeps the
// slab arithmetic free of 0 * infinity.
constexpr float kTinyDirection = 1e-30f;

struct Box {
    float lo[3] = {kInfinity, kInfinity, kInfinity};
    float hi[3] = {-kInfinity, -kInfinity, -kInfinity};

    void Grow(const Box& b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
    void Grow(const float p[3]) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    float Extent(int a) const { return hi[a] - lo[a]; }
    float HalfArea() const {
        const float x = Extent(0), y = Extent(1), z = Extent(2);
        return x * y + y * z + z * x;
    }
};

struct BuildItem {
    Box box;
    float centroid[3];
    uint32_t triangle;
};

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Coord(const D3DXVECTOR3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

BuildItem MakeItem(const Triangle& t, uint32_t index) {
    BuildItem item;
    float largest = 0;
    for (const D3DXVECTOR3* p : {&t.p0, &t.p1, &t.p2}) {
        const float corner[3] = {p->x, p->y, p->z};
        item.box.Grow(corner);
        for (float c : corner) largest = std::max(largest, std::fabs(c));
    }
    float extent = 0;
    for (int a = 0; a < 3; ++a) extent = std::max(extent, item.box.Extent(a));
    const float pad = kBoxPad * (extent + largest) + kMinPad;
    for (int a = 0; a < 3; ++a) {
        item.box.lo[a] -= pad;
        item.box.hi[a] += pad;
        item.centroid[a] = (Coord(t.p0, a) + Coord(t.p1, a) + Coord(t.p2, a)) / 3.0f;
    }
    item.triangle = index;
    return item;
}

struct SplitChoice {
    int axis = -1;
    int lastLeftBin = 0;
    float cost = kInfinity;  // summed half areas times counts of the two sides
};

class Builder {
public:
    Builder(std::vector<BuildItem>* items, std::vector<Node>* nodes) : items_(*items), nodes_(*nodes) {}

    void Split(uint32_t nodeIndex, uint32_t begin, uint32_t end, int depth) {
        Box bounds, centroids;
        for (uint32_t i = begin; i < end; ++i) {
            bounds.Grow(items_[i].box);
            centroids.Grow(items_[i].centroid);
        }
        Node& node = nodes_[nodeIndex];
        std::copy(bounds.lo, bounds.lo + 3, node.lo);
        std::copy(bounds.hi, bounds.hi + 3, node.hi);
        const uint32_t count = end - begin;
        if (count <= kSmallLeaf || depth >= kMaxDepth) return MakeLeaf(nodeIndex, begin, count);

        const SplitChoice choice = BestSplit(begin, end, centroids);
        const bool worthIt = kTraversalCost * bounds.HalfArea() + choice.cost < bounds.HalfArea() * count;
        if (!worthIt && count <= kLargestLeaf) return MakeLeaf(nodeIndex, begin, count);

        const uint32_t mid = Partition(begin, end, centroids, choice);
        const auto left = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[nodeIndex].first = left;
        nodes_[nodeIndex].count = 0;
        Split(left, begin, mid, depth + 1);
        Split(left + 1, mid, end, depth + 1);
    }

private:
    void MakeLeaf(uint32_t nodeIndex, uint32_t begin, uint32_t count) {
        nodes_[nodeIndex].first = begin;
        nodes_[nodeIndex].count = count;
    }

    static int BinOf(const BuildItem& item, int axis, const Box& centroids) {
        const float scale = kBins / centroids.Extent(axis);
        const float at = (item.centroid[axis] - centroids.lo[axis]) * scale;
        // Clamped as a float: a huge or NaN position must not reach the integer conversion.
        if (!(at > 0)) return 0;
        return at >= kBins - 1 ? kBins - 1 : static_cast<int>(at);
    }

    SplitChoice BestSplit(uint32_t begin, uint32_t end, const Box& centroids) const {
        SplitChoice best;
        for (int axis = 0; axis < 3; ++axis) {
            if (!(centroids.Extent(axis) > 0)) continue;
            Box boxes[kBins];
            uint32_t counts[kBins] = {};
            for (uint32_t i = begin; i < end; ++i) {
                const int bin = BinOf(items_[i], axis, centroids);
                boxes[bin].Grow(items_[i].box);
                ++counts[bin];
            }
            // Right-hand sides swept from the top, then the left-hand side grown from the bottom.
            float rightCost[kBins] = {};
            Box right;
            uint32_t rightCount = 0;
            for (int b = kBins - 1; b > 0; --b) {
                right.Grow(boxes[b]);
                rightCount += counts[b];
                rightCost[b] = rightCount ? right.HalfArea() * rightCount : 0;
            }
            Box left;
            uint32_t leftCount = 0;
            for (int b = 0; b < kBins - 1; ++b) {
                left.Grow(boxes[b]);
                leftCount += counts[b];
                if (leftCount == 0 || leftCount == end - begin) continue;
                const float cost = left.HalfArea() * leftCount + rightCost[b + 1];
                if (cost < best.cost) best = {axis, b, cost};
            }
        }
        return best;
    }

    // Falls back to an even split by centroid when the bins put everything on one side (all
    // centroids equal, or rounding in the binning).
    uint32_t Partition(uint32_t begin, uint32_t end, const Box& centroids, const SplitChoice& choice) {
        const auto first = items_.begin() + begin, last = items_.begin() + end;
        if (choice.axis >= 0) {
            const auto middle = std::partition(first, last, [&](const BuildItem& item) {
                return BinOf(item, choice.axis, centroids) <= choice.lastLeftBin;
            });
            if (middle != first && middle != last) return static_cast<uint32_t>(middle - items_.begin());
        }
        int axis = 0;
        for (int a = 1; a < 3; ++a) {
            if (centroids.Extent(a) > centroids.Extent(axis)) axis = a;
        }
        const auto middle = first + (end - begin) / 2;
        std::nth_element(first, middle, last, [axis](const BuildItem& a, const BuildItem& b) {
            return a.centroid[axis] < b.centroid[axis];
        });
        return static_cast<uint32_t>(middle - items_.begin());
    }

    std::vector<BuildItem>& items_;
    std::vector<Node>& nodes_;
};

struct Ray {
    float origin[3];
    float inverse[3];
};

Ray MakeRay(const D3DXVECTOR3& pos, const D3DXVECTOR3& dir) {
    Ray ray;
    const float o[3] = {pos.x, pos.y, pos.z}, d[3] = {dir.x, dir.y, dir.z};
    for (int a = 0; a < 3; ++a) {
        ray.origin[a] = o[a];
        const float component = std::fabs(d[a]) < kTinyDirection ? std::copysign(kTinyDirection, d[a]) : d[a];
        ray.inverse[a] = 1.0f / component;
    }
    return ray;
}

// Where the ray enters the node's box, counting from its origin; false when it misses the box or
// the box lies wholly behind the origin.
bool EntersBox(const Node& node, const Ray& ray, float* tNear) {
    float t0 = 0, t1 = kInfinity;
    for (int a = 0; a < 3; ++a) {
        float tn = (node.lo[a] - ray.origin[a]) * ray.inverse[a];
        float tf = (node.hi[a] - ray.origin[a]) * ray.inverse[a];
        if (tn > tf) std::swap(tn, tf);
        t0 = std::max(t0, tn);
        t1 = std::min(t1, tf);
    }
    *tNear = t0;
    return t0 <= t1 * kFarSlack;
}

// The brute-force loop's rule: nearer wins; on equal distances the lower face index.
bool Beats(const RayHit& candidate, uint32_t face, const RayHit& best) {
    if (!best.hit || candidate.distance < best.distance) return true;
    return candidate.distance == best.distance && face < best.face;
}

}  // namespace

CRayBvh::CRayBvh(const MeshVertex* vertices, size_t vertexCount, const uint16_t* indices, size_t faceCount) {
    Build(vertices, vertexCount, indices, faceCount);
}

CRayBvh::CRayBvh(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t faceCount) {
    Build(vertices, vertexCount, indices, faceCount);
}

template <typename Index>
void CRayBvh::Build(const MeshVertex* vertices, size_t vertexCount, const Index* indices, size_t faceCount) {
    if (!vertices || !indices) return;
    std::vector<Triangle> kept;
    std::vector<BuildItem> items;
    for (size_t face = 0; face < faceCount; ++face) {
        const Index* corner = indices + face * 3;
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) continue;
        Triangle t;
        const MeshVertex* v[3] = {&vertices[corner[0]], &vertices[corner[1]], &vertices[corner[2]]};
        t.p0 = {v[0]->x, v[0]->y, v[0]->z};
        t.p1 = {v[1]->x, v[1]->y, v[1]->z};
        t.p2 = {v[2]->x, v[2]->y, v[2]->z};
        t.face = static_cast<uint32_t>(face);
        if (!Finite(t.p0) || !Finite(t.p1) || !Finite(t.p2)) continue;
        items.push_back(MakeItem(t, static_cast<uint32_t>(kept.size())));
        kept.push_back(t);
    }
    if (items.empty()) return;

    nodes_.reserve(2 * items.size());
    nodes_.push_back({});
    Builder(&items, &nodes_).Split(0, 0, static_cast<uint32_t>(items.size()), 0);
    triangles_.reserve(items.size());
    for (const BuildItem& item : items) triangles_.push_back(kept[item.triangle]);
}

RayHit CRayBvh::Intersect(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayBvhStats* stats) const {
    RayHit best;
    if (stats) *stats = RayBvhStats{};
    // The face test misses every such ray; saying so here keeps the slab arithmetic finite.
    if (nodes_.empty() || !Finite(rayPos) || !Finite(rayDir)) return best;
    if (rayDir.x == 0 && rayDir.y == 0 && rayDir.z == 0) return best;
    RayBvhStats counted;
    const Ray ray = MakeRay(rayPos, rayDir);

    struct Entry {
        uint32_t node;
        float tNear;
    };
    Entry stack[kStackSize];
    int top = 0;
    float tRoot;
    if (EntersBox(nodes_[0], ray, &tRoot)) stack[top++] = {0, tRoot};
    while (top > 0) {
        const Entry entry = stack[--top];
        if (best.hit && entry.tNear > best.distance) continue;
        const Node& node = nodes_[entry.node];
        ++counted.nodesVisited;
        if (node.count > 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Triangle& t = triangles_[i];
                ++counted.trianglesTested;
                RayHit candidate;
                if (!IntersectTriangle(t.p0, t.p1, t.p2, rayPos, rayDir, &candidate)) continue;
                if (!Beats(candidate, t.face, best)) continue;
                best = candidate;
                best.hit = true;
                best.face = t.face;
            }
            continue;
        }
        float tLeft, tRight;
        const bool left = EntersBox(nodes_[node.first], ray, &tLeft);
        const bool right = EntersBox(nodes_[node.first + 1], ray, &tRight);
        // The nearer child goes on top, so it is searched first and shortens the search of the other.
        if (left && right) {
            const bool leftFirst = tLeft <= tRight;
            stack[top++] = leftFirst ? Entry{node.first + 1, tRight} : Entry{node.first, tLeft};
            stack[top++] = leftFirst ? Entry{node.first, tLeft} : Entry{node.first + 1, tRight};
        } else if (left) {
            stack[top++] = {node.first, tLeft};
        } else if (right) {
            stack[top++] = {node.first + 1, tRight};
        }
    }
    if (stats) *stats = counted;
    return best;
}
