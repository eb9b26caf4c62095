// A binned surface-area-heuristic build of a two-child tree, folded into four-child nodes by
// opening the largest child until four are left; stack traversal, nearest child first.
//
// Agreement with the brute-force loop rests on three things. Every face is tested with
// IntersectTriangle's steps on the same corner values: the four-lane test below does the same
// single-precision operations in the same order, with the same tolerances, so each lane rounds
// exactly as that function would (both files are built without fused multiply-adds, and the
// oracle test holds both lane kinds to the loop bit for bit). Boxes are widened by a small fraction of their
// triangle's size and distance from the origin, far more than the face test's edge slack and the
// rounding of the slab test, so a face the test would accept is never culled. And a node is
// skipped only when it starts strictly beyond the best hit so far, because a face at exactly the
// same distance may still win on its lower index.
//
// All of it holds for faces that the ray's origin can tell apart: the face test subtracts a
// corner from the origin first, so a face smaller than the rounding of the origin's coordinates
// (a face a millionth of a unit across seen from 9 units away) is met or missed by that rounding,
// where the boxes follow the geometry. The game's faces are thousands of times larger than that.
#include "platform/ray_bvh.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Node = CRayBvh::Node;
using Packet = CRayBvh::Packet;
using Triangle = CRayBvh::Triangle;

// One node of the two-child tree the build makes first.
struct BinNode {
    float lo[3];
    uint32_t first;  // leaf: first triangle; inner: left child (the right one follows it)
    float hi[3];
    uint32_t count;  // triangles in a leaf; 0 for an inner node
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kBins = 32;
constexpr int kWidth = 4;  // children to a node, triangles to a packet
constexpr uint32_t kSmallLeaf = 4;    // one packet: never worth splitting
constexpr uint32_t kLargestLeaf = 8;  // always split above this, whatever the cost says
constexpr uint32_t kMaxLeafPackets = 16;
constexpr uint32_t kMaxLeafTriangles = kMaxLeafPackets * kWidth;
// A child reference: a node's index, or with kLeafBit set a leaf's first packet (below bit 27,
// so up to 2^29 faces) and its packet count less one (bits 27 to 30).
constexpr uint32_t kLeafBit = 1u << 31;
constexpr int kPacketCountShift = 27;
constexpr uint32_t kFirstPacketMask = (1u << kPacketCountShift) - 1;
constexpr size_t kMaxFaces = size_t{kFirstPacketMask + 1} * kWidth;
// The depth of the tree, and so the traversal stack, is bounded by the build itself. Deep enough
// for any balanced tree of kMaxFaces faces, the surface-area splits stop at kSplitDepth; below it
// a run of faces too many for one leaf is halved as it lies, which reaches leaf size within
// kDeepestHalving more levels. A four-child node stands for at least one level of the two-child
// tree, so no path from the root meets more than kMaxTreeDepth of them; the build measures the
// depth it made all the same, and a traversal trusts its stack only to a tree that keeps the bound.
constexpr int kSplitDepth = 60;
constexpr int kDeepestHalving = 23;
static_assert((size_t{kMaxLeafTriangles} << kDeepestHalving) >= kMaxFaces);
static_assert(CRayBvh::kMaxTreeDepth >= kSplitDepth + kDeepestHalving);
// A visit to a node at depth d (the root's is 1) finds at most three entries on the stack for each
// node above it, and pushes four before it takes the nearest off again.
constexpr int kStackSize = 3 * (CRayBvh::kMaxTreeDepth - 1) + kWidth;
// The face number of a packet's lanes past its leaf's end.
constexpr uint32_t kNoFace = ~0u;
// The cost of stepping into a node, in units of one packet test (four faces at once).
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

// What a run of faces costs to test: whole packets.
float Packets(uint32_t count) { return static_cast<float>((count + kWidth - 1) / kWidth); }

struct SplitChoice {
    int axis = -1;
    int lastLeftBin = 0;
    float cost = kInfinity;  // summed half areas times counts of the two sides
};

class Builder {
public:
    Builder(std::vector<BuildItem>* items, std::vector<BinNode>* nodes) : items_(*items), nodes_(*nodes) {}

    void Split(uint32_t nodeIndex, uint32_t begin, uint32_t end, int depth) {
        Box bounds, centroids;
        for (uint32_t i = begin; i < end; ++i) {
            bounds.Grow(items_[i].box);
            centroids.Grow(items_[i].centroid);
        }
        BinNode& node = nodes_[nodeIndex];
        std::copy(bounds.lo, bounds.lo + 3, node.lo);
        std::copy(bounds.hi, bounds.hi + 3, node.hi);
        const uint32_t count = end - begin;
        if (count <= kSmallLeaf) return MakeLeaf(nodeIndex, begin, count);
        // Past the depth limit a leaf may hold anything up to what a leaf reference can count;
        // bigger ones are halved as they lie, which ends in at most kDeepestHalving more levels.
        if (depth >= kSplitDepth) {
            if (count <= kMaxLeafTriangles) return MakeLeaf(nodeIndex, begin, count);
            return Branch(nodeIndex, begin, begin + count / 2, end, depth);
        }

        const SplitChoice choice = BestSplit(begin, end, centroids);
        const bool worthIt = kTraversalCost * bounds.HalfArea() + choice.cost < bounds.HalfArea() * Packets(count);
        if (!worthIt && count <= kLargestLeaf) return MakeLeaf(nodeIndex, begin, count);
        Branch(nodeIndex, begin, Partition(begin, end, centroids, choice), end, depth);
    }

private:
    void Branch(uint32_t nodeIndex, uint32_t begin, uint32_t mid, uint32_t end, int depth) {
        const auto left = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[nodeIndex].first = left;
        nodes_[nodeIndex].count = 0;
        Split(left, begin, mid, depth + 1);
        Split(left + 1, mid, end, depth + 1);
    }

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
                rightCost[b] = rightCount ? right.HalfArea() * Packets(rightCount) : 0;
            }
            Box left;
            uint32_t leftCount = 0;
            for (int b = 0; b < kBins - 1; ++b) {
                left.Grow(boxes[b]);
                leftCount += counts[b];
                if (leftCount == 0 || leftCount == end - begin) continue;
                const float cost = left.HalfArea() * Packets(leftCount) + rightCost[b + 1];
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
    std::vector<BinNode>& nodes_;
};

// --- folding into four-child nodes --------------------------------------------------------------

float HalfArea(const BinNode& n) {
    const float x = n.hi[0] - n.lo[0], y = n.hi[1] - n.lo[1], z = n.hi[2] - n.lo[2];
    return x * y + y * z + z * x;
}

class Folder {
public:
    Folder(const std::vector<BinNode>& bin, const std::vector<Triangle>& leafOrder, CRayBvh::Array<Node>* nodes,
           CRayBvh::Array<Packet>* packets)
        : bin_(bin), leafOrder_(leafOrder), nodes_(*nodes), packets_(*packets) {}

    // The root is always a four-child node, even over a single leaf. Returns the depth made: the
    // most four-child nodes on one path from the root to a leaf.
    int FoldRoot() {
        if (bin_[0].count > 0) {
            const auto root = NewNode();
            SetChild(root, 0, 0, 1);
        } else {
            Fold(0, 1);
        }
        return depth_;
    }

private:
    // Makes the four-child node standing for the inner node binIndex, at `depth` from the root
    // (which is at 1); returns its index.
    uint32_t Fold(uint32_t binIndex, int depth) {
        depth_ = std::max(depth_, depth);
        uint32_t children[kWidth] = {bin_[binIndex].first, bin_[binIndex].first + 1};
        int count = 2;
        while (count < kWidth) {
            int open = -1;
            for (int k = 0; k < count; ++k) {
                if (bin_[children[k]].count > 0) continue;
                if (open < 0 || HalfArea(bin_[children[k]]) > HalfArea(bin_[children[open]])) open = k;
            }
            if (open < 0) break;
            // The opened child's two halves take its place, keeping the children in build order.
            const uint32_t left = bin_[children[open]].first;
            for (int k = count; k > open + 1; --k) children[k] = children[k - 1];
            children[open] = left;
            children[open + 1] = left + 1;
            ++count;
        }
        const uint32_t node = NewNode();
        for (int k = 0; k < count; ++k) SetChild(node, k, children[k], depth);
        return node;
    }

    uint32_t NewNode() {
        Node node;
        for (int k = 0; k < kWidth; ++k) {
            for (int a = 0; a < 3; ++a) {
                node.bounds[2 * a][k] = kInfinity;
                node.bounds[2 * a + 1][k] = -kInfinity;
            }
            node.child[k] = 0;
            node.unused[k] = 0;
        }
        nodes_.push_back(node);
        return static_cast<uint32_t>(nodes_.size() - 1);
    }

    void SetChild(uint32_t node, int slot, uint32_t binIndex, int depth) {
        const BinNode& b = bin_[binIndex];
        for (int a = 0; a < 3; ++a) {
            nodes_[node].bounds[2 * a][slot] = b.lo[a];
            nodes_[node].bounds[2 * a + 1][slot] = b.hi[a];
        }
        if (b.count > 0) {
            const auto packets = (b.count + kWidth - 1) / kWidth;
            nodes_[node].child[slot] = kLeafBit | (packets - 1) << kPacketCountShift |
                                       static_cast<uint32_t>(packets_.size());
            AddLeaf(b.first, b.count);
        } else {
            const uint32_t inner = Fold(binIndex, depth + 1);  // may move nodes_: index again after
            nodes_[node].child[slot] = inner;
        }
    }

    void AddLeaf(uint32_t first, uint32_t count) {
        for (uint32_t start = 0; start < count; start += kWidth) {
            Packet packet = {};
            for (int lane = 0; lane < kWidth; ++lane) {
                Triangle t = {};
                t.face = kNoFace;
                if (start + lane < count) t = leafOrder_[first + start + lane];
                packet.face[lane] = t.face;
                const D3DXVECTOR3 e1 = t.p1 - t.p0, e2 = t.p2 - t.p0;
                const float p0[3] = {t.p0.x, t.p0.y, t.p0.z}, a[3] = {e1.x, e1.y, e1.z}, b[3] = {e2.x, e2.y, e2.z};
                for (int axis = 0; axis < 3; ++axis) {
                    packet.p0[axis][lane] = p0[axis];
                    packet.e1[axis][lane] = a[axis];
                    packet.e2[axis][lane] = b[axis];
                }
                packet.e1e1[lane] = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
                packet.e2e2[lane] = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
            }
            packets_.push_back(packet);
        }
    }

    const std::vector<BinNode>& bin_;
    const std::vector<Triangle>& leafOrder_;
    CRayBvh::Array<Node>& nodes_;
    CRayBvh::Array<Packet>& packets_;
    int depth_ = 0;
};

// --- four lanes at a time -------------------------------------------------------------------------
//
// Both kinds of lanes do the same IEEE single-precision operations in the same order as
// IntersectTriangle and the two-child slab test did, so they accept exactly the faces that test
// accepts, with the same values (the file is built without floating-point contraction to keep
// it so).

#if defined(__SSE2__)
struct SseLanes {
    using F = __m128;
    using M = __m128;
    static F Load(const float* p) { return _mm_load_ps(p); }
    static F Splat(float x) { return _mm_set1_ps(x); }
    static F Add(F a, F b) { return _mm_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm_div_ps(a, b); }
    static F Min(F a, F b) { return _mm_min_ps(a, b); }
    static F Max(F a, F b) { return _mm_max_ps(a, b); }
    static M Le(F a, F b) { return _mm_cmple_ps(a, b); }
    static M Lt(F a, F b) { return _mm_cmplt_ps(a, b); }
    static M Ge(F a, F b) { return _mm_cmpge_ps(a, b); }
    static M Gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static M And(M a, M b) { return _mm_and_ps(a, b); }
    static int Bits(M m) { return _mm_movemask_ps(m); }
    static void Store(float* p, F a) { _mm_store_ps(p, a); }
};
#endif

struct PortableLanes {
    struct F {
        float v[kWidth];
    };
    using M = int;  // one bit a lane
    template <class Op>
    static F Each(F a, F b, Op op) {
        F r;
        for (int k = 0; k < kWidth; ++k) r.v[k] = op(a.v[k], b.v[k]);
        return r;
    }
    template <class Op>
    static M Test(F a, F b, Op op) {
        M m = 0;
        for (int k = 0; k < kWidth; ++k) m |= op(a.v[k], b.v[k]) ? 1 << k : 0;
        return m;
    }
    static F Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static F Splat(float x) { return {{x, x, x, x}}; }
    static F Add(F a, F b) { return Each(a, b, [](float x, float y) { return x + y; }); }
    static F Sub(F a, F b) { return Each(a, b, [](float x, float y) { return x - y; }); }
    static F Mul(F a, F b) { return Each(a, b, [](float x, float y) { return x * y; }); }
    static F Div(F a, F b) { return Each(a, b, [](float x, float y) { return x / y; }); }
    static F Min(F a, F b) { return Each(a, b, [](float x, float y) { return x < y ? x : y; }); }
    static F Max(F a, F b) { return Each(a, b, [](float x, float y) { return x > y ? x : y; }); }
    static M Le(F a, F b) { return Test(a, b, [](float x, float y) { return x <= y; }); }
    static M Lt(F a, F b) { return Test(a, b, [](float x, float y) { return x < y; }); }
    static M Ge(F a, F b) { return Test(a, b, [](float x, float y) { return x >= y; }); }
    static M Gt(F a, F b) { return Test(a, b, [](float x, float y) { return x > y; }); }
    static M And(M a, M b) { return a & b; }
    static int Bits(M m) { return m; }
    static void Store(float* p, F a) {
        for (int k = 0; k < kWidth; ++k) p[k] = a.v[k];
    }
};

// The ray as both the box and the face tests want it, splatted across the lanes. For each axis
// the box test reads the plane it enters by first: the low one when the direction is positive.
template <class L>
struct LaneRay {
    LaneRay(const D3DXVECTOR3& pos, const D3DXVECTOR3& dir) {
        const float o[3] = {pos.x, pos.y, pos.z}, d[3] = {dir.x, dir.y, dir.z};
        for (int a = 0; a < 3; ++a) {
            const float component = std::fabs(d[a]) < kTinyDirection ? std::copysign(kTinyDirection, d[a]) : d[a];
            const float inv = 1.0f / component;
            origin[a] = L::Splat(o[a]);
            inverse[a] = L::Splat(inv);
            this->dir[a] = L::Splat(d[a]);
            nearRow[a] = 2 * a + (inv >= 0 ? 0 : 1);
            farRow[a] = 2 * a + (inv >= 0 ? 1 : 0);
        }
        dirDotDir = L::Splat(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    typename L::F origin[3], inverse[3], dir[3], dirDotDir;
    int nearRow[3], farRow[3];
};

// The children whose boxes the ray enters no further than `limit`, as lane bits, with where it
// enters each. The plane picked by the direction's sign is the one the swap in a two-sided slab
// test would have picked, so the values are the same; an empty slot's box enters at +infinity
// and leaves at -infinity, and is never entered.
template <class L>
int EnterChildren(const Node& node, const LaneRay<L>& ray, float limit, float tNear[kWidth]) {
    using F = typename L::F;
    F t0 = L::Splat(0), t1 = L::Splat(kInfinity);
    for (int a = 0; a < 3; ++a) {
        const F tn = L::Mul(L::Sub(L::Load(node.bounds[ray.nearRow[a]]), ray.origin[a]), ray.inverse[a]);
        const F tf = L::Mul(L::Sub(L::Load(node.bounds[ray.farRow[a]]), ray.origin[a]), ray.inverse[a]);
        t0 = L::Max(t0, tn);
        t1 = L::Min(t1, tf);
    }
    L::Store(tNear, t0);
    const auto entered = L::Le(t0, L::Mul(t1, L::Splat(kFarSlack)));
    return L::Bits(L::And(entered, L::Le(t0, L::Splat(limit))));
}

// Where a packet's faces are crossed, lane by lane.
struct alignas(16) LaneHits {
    float t[kWidth], u[kWidth], v[kWidth];
};

// The lanes of a packet IntersectTriangle would accept at a distance no further than `limit`,
// with the distance and barycentrics it would give: its steps, four faces at once.
template <class L>
int PacketHits(const Packet& p, const LaneRay<L>& ray, const D3DXVECTOR3& pos, float limit, LaneHits* hits) {
    using F = typename L::F;
    const F e1x = L::Load(p.e1[0]), e1y = L::Load(p.e1[1]), e1z = L::Load(p.e1[2]);
    const F e2x = L::Load(p.e2[0]), e2y = L::Load(p.e2[1]), e2z = L::Load(p.e2[2]);
    const F &dx = ray.dir[0], &dy = ray.dir[1], &dz = ray.dir[2];
    // p = dir x e2, det = e1 . p
    const F px = L::Sub(L::Mul(dy, e2z), L::Mul(dz, e2y));
    const F py = L::Sub(L::Mul(dz, e2x), L::Mul(dx, e2z));
    const F pz = L::Sub(L::Mul(dx, e2y), L::Mul(dy, e2x));
    const F det = L::Add(L::Add(L::Mul(e1x, px), L::Mul(e1y, py)), L::Mul(e1z, pz));
    const F scale = L::Mul(L::Mul(ray.dirDotDir, L::Load(p.e1e1)), L::Load(p.e2e2));
    auto ok = L::Gt(L::Mul(det, det), L::Mul(L::Splat(kRayParallelEpsilon * kRayParallelEpsilon), scale));
    if (!L::Bits(ok)) return 0;

    const F inverse = L::Div(L::Splat(1.0f), det);
    const F sx = L::Sub(L::Splat(pos.x), L::Load(p.p0[0]));
    const F sy = L::Sub(L::Splat(pos.y), L::Load(p.p0[1]));
    const F sz = L::Sub(L::Splat(pos.z), L::Load(p.p0[2]));
    const F u = L::Mul(L::Add(L::Add(L::Mul(sx, px), L::Mul(sy, py)), L::Mul(sz, pz)), inverse);
    const F lowest = L::Splat(-kRayEdgeSlack), highest = L::Splat(1 + kRayEdgeSlack);
    ok = L::And(ok, L::And(L::Ge(u, lowest), L::Le(u, highest)));
    // q = s x e1
    const F qx = L::Sub(L::Mul(sy, e1z), L::Mul(sz, e1y));
    const F qy = L::Sub(L::Mul(sz, e1x), L::Mul(sx, e1z));
    const F qz = L::Sub(L::Mul(sx, e1y), L::Mul(sy, e1x));
    const F v = L::Mul(L::Add(L::Add(L::Mul(dx, qx), L::Mul(dy, qy)), L::Mul(dz, qz)), inverse);
    ok = L::And(ok, L::And(L::Ge(v, lowest), L::Le(L::Add(u, v), highest)));
    const F t = L::Mul(L::Add(L::Add(L::Mul(e2x, qx), L::Mul(e2y, qy)), L::Mul(e2z, qz)), inverse);
    // Written so that NaN and infinity fall out as misses too.
    ok = L::And(ok, L::And(L::Ge(t, L::Splat(0)), L::Lt(t, L::Splat(kInfinity))));
    const int bits = L::Bits(L::And(ok, L::Le(t, L::Splat(limit))));
    if (bits) {
        L::Store(hits->t, t);
        L::Store(hits->u, u);
        L::Store(hits->v, v);
    }
    return bits;
}

// The brute-force loop's rule: nearer wins; on equal distances the lower face index.
bool Beats(const RayHit& candidate, uint32_t face, const RayHit& best) {
    if (!best.hit || candidate.distance < best.distance) return true;
    return candidate.distance == best.distance && face < best.face;
}

// A packet's faces against the best hit so far, which they may replace.
template <class L>
void SearchPacket(const Packet& packet, const LaneRay<L>& ray, const D3DXVECTOR3& pos, RayHit* best,
                  RayBvhStats* counted) {
    for (uint32_t face : packet.face) counted->trianglesTested += face != kNoFace;
    LaneHits hits;
    const float limit = best->hit ? best->distance : kInfinity;
    for (int lanes = PacketHits<L>(packet, ray, pos, limit, &hits); lanes; lanes &= lanes - 1) {
        const int lane = __builtin_ctz(lanes);
        RayHit candidate;
        candidate.distance = hits.t[lane];
        candidate.u = hits.u[lane];
        candidate.v = hits.v[lane];
        if (!Beats(candidate, packet.face[lane], *best)) continue;
        *best = candidate;
        best->hit = true;
        best->face = packet.face[lane];
    }
}

}  // namespace

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Whole huge pages for anything of at least one, the system's ordinary allocation otherwise; the
// size alone decides, so deallocation takes the same road back.
size_t HugeBytes(size_t bytes) { return bytes >= kHugePage ? (bytes + kHugePage - 1) / kHugePage * kHugePage : 0; }

}  // namespace

template <typename T>
T* CRayBvh::HugePageAllocator<T>::allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const size_t huge = HugeBytes(n * sizeof(T));
    if (!huge) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
    void* p = std::aligned_alloc(kHugePage, huge);
    if (!p) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(p, huge, MADV_HUGEPAGE);  // advice only: without it the pages are ordinary ones
#endif
    return static_cast<T*>(p);
}

template <typename T>
void CRayBvh::HugePageAllocator<T>::deallocate(T* p, size_t n) {
    if (HugeBytes(n * sizeof(T))) {
        std::free(p);
    } else {
        ::operator delete(p, std::align_val_t{alignof(T)});
    }
}

template struct CRayBvh::HugePageAllocator<CRayBvh::Node>;
template struct CRayBvh::HugePageAllocator<CRayBvh::Packet>;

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
        // More than the leaf references can count: the rest are left out (a mesh that size would
        // take tens of gigabytes before it got here).
        if (items.size() == kMaxFaces) break;
        items.push_back(MakeItem(t, static_cast<uint32_t>(kept.size())));
        kept.push_back(t);
    }
    if (items.empty()) return;
    triangleCount_ = items.size();

    std::vector<BinNode> bin;
    bin.reserve(2 * items.size() / kSmallLeaf + 1);
    bin.push_back({});
    Builder(&items, &bin).Split(0, 0, static_cast<uint32_t>(items.size()), 0);
    std::vector<Triangle> leafOrder;
    leafOrder.reserve(items.size());
    for (const BuildItem& item : items) leafOrder.push_back(kept[item.triangle]);
    std::vector<Triangle>().swap(kept);
    std::vector<BuildItem>().swap(items);

    nodes_.reserve(bin.size() / 3 + 1);
    packets_.reserve(leafOrder.size() / 2 + 1);
    depth_ = Folder(bin, leafOrder, &nodes_, &packets_).FoldRoot();
    nodes_.shrink_to_fit();
    packets_.shrink_to_fit();
}

void CRayBvh::Prefetch(uint32_t ref) const {
    const char* at;
    int lines;
    if (ref & kLeafBit) {
        at = reinterpret_cast<const char*>(&packets_[ref & kFirstPacketMask]);
        lines = sizeof(Packet) / 64;
    } else {
        at = reinterpret_cast<const char*>(&nodes_[ref]);
        lines = sizeof(Node) / 64;
    }
    for (int k = 0; k < lines; ++k) __builtin_prefetch(at + 64 * k);
}

template <class Lanes>
RayHit CRayBvh::Traverse(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayBvhStats* stats) const {
    RayHit best;
    if (stats) *stats = RayBvhStats{};
    // The face test misses every such ray; saying so here keeps the slab arithmetic finite.
    if (nodes_.empty() || !Finite(rayPos) || !Finite(rayDir)) return best;
    if (rayDir.x == 0 && rayDir.y == 0 && rayDir.z == 0) return best;
    RayBvhStats counted;
    const LaneRay<Lanes> ray(rayPos, rayDir);
    // A tree deeper than the stack holds (the build's bound broken) is searched packet by packet:
    // slower, and the same answer.
    if (depth_ > kMaxTreeDepth) {
        for (const Packet& packet : packets_) SearchPacket<Lanes>(packet, ray, rayPos, &best, &counted);
        if (stats) *stats = counted;
        return best;
    }
    // A box or face further than this cannot win; one at exactly this distance still may, on a
    // lower face index.
    float limit = kInfinity;

    struct Entry {
        uint32_t ref;
        float tNear;
    };
    Entry stack[kStackSize];
    int top = 0;
    uint32_t ref = 0;  // the root
    for (;;) {
        // Down the nearest entered child until a leaf, leaving the others on the stack.
        while (!(ref & kLeafBit)) {
            ++counted.nodesVisited;
            const Node& node = nodes_[ref];
            float tNear[kWidth];
            int entered = EnterChildren<Lanes>(node, ray, limit, tNear);
            if (!entered) break;
            // Large meshes miss the cache at nearly every step: ask for every entered child at
            // once, so that the later ones arrive while the nearest is searched.
            for (int lanes = entered; lanes; lanes &= lanes - 1) Prefetch(node.child[__builtin_ctz(lanes)]);
            const int first = __builtin_ctz(entered);
            entered &= entered - 1;
            if (!entered) {
                ref = node.child[first];
                continue;
            }
            const int second = __builtin_ctz(entered);
            entered &= entered - 1;
            if (!entered) {
                const bool firstNearer = tNear[first] <= tNear[second];
                const int nearer = firstNearer ? first : second, farther = firstNearer ? second : first;
                stack[top++] = {node.child[farther], tNear[farther]};
                ref = node.child[nearer];
                continue;
            }
            // Three or four: all go on the stack farthest first, and the nearest comes off again.
            const int base = top;
            for (int k = first, rest = entered | 1 << second;; k = __builtin_ctz(rest), rest &= rest - 1) {
                const Entry e = {node.child[k], tNear[k]};
                int at = top++;
                for (; at > base && stack[at - 1].tNear < e.tNear; --at) stack[at] = stack[at - 1];
                stack[at] = e;
                if (!rest) break;
            }
            ref = stack[--top].ref;
        }
        if (ref & kLeafBit) {
            ++counted.nodesVisited;
            const uint32_t first = ref & kFirstPacketMask, last = first + (ref >> kPacketCountShift & 15);
            for (uint32_t p = first; p <= last; ++p) SearchPacket<Lanes>(packets_[p], ray, rayPos, &best, &counted);
            if (best.hit) limit = best.distance;
        }
        // The next entry on the stack that can still hold a winner.
        do {
            if (top == 0) {
                if (stats) *stats = counted;
                return best;
            }
            --top;
        } while (stack[top].tNear > limit);
        ref = stack[top].ref;
    }
}

RayHit CRayBvh::Intersect(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayBvhStats* stats) const {
#if defined(__SSE2__)
    return Traverse<SseLanes>(rayPos, rayDir, stats);
#else
    return Traverse<PortableLanes>(rayPos, rayDir, stats);
#endif
}

RayHit CRayBvh::IntersectPortable(const D3DXVECTOR3& rayPos, const D3DXVECTOR3& rayDir, RayBvhStats* stats) const {
    return Traverse<PortableLanes>(rayPos, rayDir, stats);
}
