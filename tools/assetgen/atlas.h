// Material merging for the generated meshes: the materials of one mesh that differ only in colour,
// picture and emissive part become one material (or a few) drawing from a texture atlas, so that
// the mesh costs the game one draw call instead of one per material.
// Owned by tools/assetgen; header-only so that tests can merge meshes built in memory. Called by
// atlas.cpp for the model table and the room shells.
//
// How the look is kept. The game lights a vertex as clamp(E + D * max(N.L, 0)) and then multiplies
// by the texture. A merged material has one E and one D per channel (the group's light curve), so
// each original material (emissive e, diffuse d, picture t) gets regions of the atlas of its own:
// - its picture (or plain white) times k, k per channel chosen so that k * clamp(E + D L) follows
//   clamp(e + d L) over the light levels L its faces meet. Flat faces are sorted by the light they
//   get (tops, sides, slopes), each kind with its own k, so a box whose materials glow differently
//   still matches on every face, unless the game tilts the mesh far;
// - for a plain colour on curved faces, possibly a ramp of clamp(e + d L) / clamp(E + D L) along
//   the light level, each corner pointing at the level its normal gets.
// A mesh the game tilts (a swinging limb, a spinning rotor) meets the light at other levels than
// as modelled; the fit covers every level within its tilt, and a ramp is only used where it holds
// there too. Materials merge only while every one of them stays within a small colour error, over
// its faces and at the worst light level any of them meets; otherwise the mesh keeps a few merged
// materials, or its own.
//
// Texture coordinates: each picture region holds its picture with a wrapped border half its size
// all round, aligned to a power of two, so bilinear filtering and the mip chain see the same
// repeating picture as before. Faces whose coordinates repeat the picture (the room kit's tiled
// faces) are cut where the tiles meet, and each piece points into the region.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "image.h"
#include "xwriter.h"

namespace ag {

using TextureSource = std::function<const Image*(const std::string&)>;

struct AtlasSettings {
    Vec3 toLight{0, 1, 0};    // unit vector towards the scene's light
    float tolerance = 0.04f;  // worst colour error a merged material may make (share of brightness)
    // How far, in degrees, the game tilts the mesh about level axes (a leaning body, swinging
    // limbs; 180 for rotors that spin): shading is matched for every light level a face may meet.
    float tilt = 0;
};

struct MergeReport {
    size_t materialsBefore = 0, materialsAfter = 0;
    float worstError = 0;  // the largest colour error of any merged material (share of brightness)
    int atlasWidth = 0, atlasHeight = 0;
};

namespace atlasdetail {

constexpr int kBins = 41;              // light levels 0, 0.025, ..., 1
constexpr int kSolidBlock = 16;        // pixels of a plain colour's region
constexpr int kRampBlock = 32;         // pixels of a ramp's region (one column per light level)
constexpr float kCutEpsilon = 1e-5f;   // in tiles: a corner this close to a tile edge lies on it
constexpr int kMaxAtlasSide = 4096;

inline float Channel(const Color& c, int ch) {
    return ch == 0 ? c.r : ch == 1 ? c.g : c.b;
}
inline float Lit(float e, float d, float level) {
    return std::min(1.0f, e + d * level);
}
// What the original material shows at a light level, before its picture.
inline float Original(const Material& m, int ch, float level) {
    return Lit(Channel(m.emissive, ch), Channel(m.diffuse, ch), level);
}
inline float LevelOf(const Vec3& normal, const Vec3& toLight) {
    return std::clamp(Dot(Normalize(normal), toLight), 0.0f, 1.0f);
}

// The faces of one material that see one kind of light: class -1 are its curved faces (and all its
// faces in a mesh tilted far), 0 to 10 its flat faces by the light they get as modelled, in tenths.
struct Share {
    struct Pair {
        int rest, level;  // light bins: as modelled, and as the game may tilt it
        double weight;
    };
    uint32_t material = 0;
    int lightClass = -1;
    bool ramp = false;  // a plain colour on curved faces: may be drawn as a ramp
    // Corner area by (light as modelled, light as tilted), kBins x kBins.
    std::vector<double> weight = std::vector<double>(kBins * kBins, 0.0);
    // Filled in by Finish: the pairs that occur, the weight of each level, the original colour at
    // each level.
    std::vector<Pair> pairs;
    std::vector<std::pair<int, double>> levels;
    float original[3][kBins] = {};
    double total = 0;
    float maxTexel[3] = {1, 1, 1};
    float brightness = 0;  // RMS of the original lit colour over the channels and light levels
    float order = 0;       // emissive part relative to diffuse: materials that glow alike merge first

    void Finish(const Material& m) {
        pairs.clear();
        levels.clear();
        std::vector<double> byLevel(kBins, 0.0);
        for (int i = 0; i < kBins * kBins; ++i) {
            if (weight[i] <= 0) continue;
            pairs.push_back({i / kBins, i % kBins, weight[i]});
            byLevel[size_t(i % kBins)] += weight[i];
        }
        double sq = 0;
        total = 0;
        for (int b = 0; b < kBins; ++b) {
            for (int ch = 0; ch < 3; ++ch) original[ch][b] = Original(m, ch, float(b) / (kBins - 1));
            if (byLevel[size_t(b)] <= 0) continue;
            levels.push_back({b, byLevel[size_t(b)]});
            for (int ch = 0; ch < 3; ++ch) sq += byLevel[size_t(b)] * original[ch][b] * original[ch][b] / 3.0;
            total += byLevel[size_t(b)];
        }
        brightness = total > 0 ? float(std::sqrt(sq / total)) : 0;
        float sumE = m.emissive.r + m.emissive.g + m.emissive.b;
        float sumD = m.diffuse.r + m.diffuse.g + m.diffuse.b;
        order = sumD > 1e-6f ? sumE / sumD : 1e6f;
    }
};

// A ramp's factor at a light level: what the original shows there over what the curve gives.
inline float RampFactor(float original, float curve) {
    return curve > 1e-6f ? std::clamp(original / curve, 0.0f, 1.0f) : 1.0f;
}

// The merged curve at each light bin.
struct Curve {
    float at[kBins];
    Curve(float e, float d) {
        for (int b = 0; b < kBins; ++b) at[b] = Lit(e, d, float(b) / (kBins - 1));
    }
};

// The colour error of a share under the group's curve with the factor k, or as a ramp (each corner
// keeping the factor of the light it gets as modelled), relative to the share's brightness: its RMS
// over the share's corners, or half the worst error at any light level its faces meet, however few,
// whichever is larger.
inline float ShareError(const Share& s, int ch, const Curve& f, float k, bool asRamp) {
    if (s.total <= 0) return 0;
    double sum = 0, worst = 0;
    auto add = [&](double diff, double weight) {
        sum += weight * diff * diff;
        worst = std::max(worst, std::fabs(diff));
    };
    if (asRamp) {
        for (const Share::Pair& p : s.pairs) {
            float kept = RampFactor(s.original[ch][p.rest], f.at[p.rest]);
            add(kept * f.at[p.level] - s.original[ch][p.level], p.weight);
        }
    } else {
        for (const auto& [b, w] : s.levels) add(k * f.at[b] - s.original[ch][b], w);
    }
    return float(std::max(std::sqrt(sum / s.total), 0.5 * worst)) / std::max(s.brightness, 0.02f);
}

// The best factor for one share under the curve: least squares, kept where the picture times k
// still fits in a texel.
inline float BestFactor(const Share& s, int ch, const Curve& f) {
    double fg = 0, ff = 0;
    for (const auto& [b, w] : s.levels) {
        fg += w * f.at[b] * s.original[ch][b];
        ff += w * f.at[b] * f.at[b];
    }
    float k = ff > 1e-12 ? float(fg / ff) : 0.0f;
    return std::clamp(k, 0.0f, 1.0f / std::max(s.maxTexel[ch], 1e-3f));
}

// A share's error in one channel, as a ramp where it may be one and that does better.
inline float BestError(const Share& s, int ch, const Curve& f) {
    float err = ShareError(s, ch, f, BestFactor(s, ch, f), false);
    return s.ramp ? std::min(err, ShareError(s, ch, f, 1, true)) : err;
}

struct ChannelFit {
    float e = 0, d = 0;
    std::vector<float> k;  // per share
};

// The worst error of the shares under the curve (e, d), and a little of their mean to break ties.
inline float CurveScore(const std::vector<const Share*>& shares, int ch, float e, float d) {
    Curve f(e, d);
    float worst = 0, sum = 0;
    for (const Share* s : shares) {
        float err = BestError(*s, ch, f);
        worst = std::max(worst, err);
        sum += err;
    }
    return worst + 0.01f * sum / float(shares.size());
}

// The merged curve of one channel: each share's own curve is tried, then a grid, then finer grids
// round the best so far.
inline ChannelFit FitChannel(const std::vector<const Share*>& shares, const std::vector<Material>& mats,
                             int ch) {
    float bestE = 0, bestD = 0, best = 1e30f;
    auto consider = [&](float e, float d) {
        e = std::clamp(e, 0.0f, 1.0f);
        d = std::clamp(d, 0.0f, 1.0f);
        float score = CurveScore(shares, ch, e, d);
        if (score < best) {
            best = score;
            bestE = e;
            bestD = d;
        }
    };
    for (const Share* s : shares)
        consider(Channel(mats[s->material].emissive, ch), Channel(mats[s->material].diffuse, ch));
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j) consider(i / 16.0f, j / 16.0f);
    for (float step : {1 / 64.0f, 1 / 256.0f}) {
        float e0 = bestE, d0 = bestD;
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) consider(e0 + i * step, d0 + j * step);
    }
    ChannelFit fit;
    fit.e = bestE;
    fit.d = bestD;
    Curve f(bestE, bestD);
    for (const Share* s : shares) fit.k.push_back(BestFactor(*s, ch, f));
    return fit;
}

struct GroupFit {
    std::vector<const Share*> shares;
    ChannelFit channel[3];
    std::vector<bool> asRamp;   // per share: drawn as a ramp
    std::vector<float> errors;  // per share, over the channels
    float Worst() const {
        return errors.empty() ? 0.0f : *std::max_element(errors.begin(), errors.end());
    }
};

// The curves per channel, then for each share the better of a factor and a ramp (one choice for
// all three channels, since it is one region).
inline GroupFit FitGroup(const std::vector<const Share*>& shares, const std::vector<Material>& mats) {
    GroupFit g;
    g.shares = shares;
    for (int ch = 0; ch < 3; ++ch) g.channel[ch] = FitChannel(shares, mats, ch);
    for (size_t i = 0; i < shares.size(); ++i) {
        const Share& s = *shares[i];
        float flat = 0, ramp = s.ramp ? 0 : 1e30f;
        for (int ch = 0; ch < 3; ++ch) {
            const ChannelFit& c = g.channel[ch];
            Curve f(c.e, c.d);
            flat = std::max(flat, ShareError(s, ch, f, c.k[i], false));
            if (s.ramp) ramp = std::max(ramp, ShareError(s, ch, f, 1, true));
        }
        g.asRamp.push_back(ramp < flat);
        g.errors.push_back(std::min(flat, ramp));
    }
    return g;
}

// Shares sorted by how strongly they glow, cut into the fewest runs that each fit one material.
inline std::vector<GroupFit> GroupRuns(std::vector<const Share*> shares, const std::vector<Material>& mats,
                                       float tolerance) {
    std::stable_sort(shares.begin(), shares.end(), [](const Share* a, const Share* b) {
        return std::tie(a->order, a->material, a->lightClass) <
               std::tie(b->order, b->material, b->lightClass);
    });
    std::vector<GroupFit> groups;
    std::vector<const Share*> run;
    GroupFit runFit;
    for (const Share* s : shares) {
        std::vector<const Share*> tried = run;
        tried.push_back(s);
        GroupFit fit = FitGroup(tried, mats);
        if (run.empty() || fit.Worst() <= tolerance) {
            run = tried;
            runFit = fit;
            continue;
        }
        groups.push_back(runFit);
        run = {s};
        runFit = FitGroup(run, mats);
    }
    if (!run.empty()) groups.push_back(runFit);
    return groups;
}

// Runs first; then any two groups that fit one curve together become one, until none do (a dark
// plain colour may ride with a picture that glows quite differently, as a ramp).
inline std::vector<GroupFit> GroupShares(const std::vector<const Share*>& shares,
                                         const std::vector<Material>& mats, float tolerance) {
    std::vector<GroupFit> groups = GroupRuns(shares, mats, tolerance);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < groups.size() && !merged; ++i)
            for (size_t j = i + 1; j < groups.size() && !merged; ++j) {
                std::vector<const Share*> both = groups[i].shares;
                both.insert(both.end(), groups[j].shares.begin(), groups[j].shares.end());
                GroupFit fit = FitGroup(both, mats);
                if (fit.Worst() > tolerance) continue;
                groups[i] = fit;
                groups.erase(groups.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
    return groups;
}

// The error of one member share of a group when it uses the factors k instead of its own.
inline float ErrorWithFactors(const GroupFit& g, const Share& s, const float k[3]) {
    float worst = 0;
    for (int ch = 0; ch < 3; ++ch)
        worst = std::max(worst, ShareError(s, ch, Curve(g.channel[ch].e, g.channel[ch].d), k[ch], false));
    return worst;
}

// Lets the shares of one pictured material within a group use one region where common factors keep
// every one of them within the tolerance (a box glowing like its group needs no separate top and
// sides, and its picture is stored once). Returns the group's worst error afterwards.
inline float JoinShares(GroupFit* g, const std::vector<Material>& mats, float tolerance) {
    struct Cluster {
        std::vector<size_t> members;
        Share joined;
    };
    std::map<uint32_t, std::vector<Cluster>> byMaterial;
    std::vector<float> errors(g->shares.size(), 0.0f);
    for (size_t i = 0; i < g->shares.size(); ++i) {
        const Share* s = g->shares[i];
        errors[i] = g->errors[i];
        if (g->asRamp[i] || mats[s->material].texture.empty()) continue;  // plain colours cost no room
        std::vector<Cluster>& clusters = byMaterial[s->material];
        bool joined = false;
        for (Cluster& c : clusters) {
            Share trial = c.joined;
            for (size_t b = 0; b < trial.weight.size(); ++b) trial.weight[b] += s->weight[b];
            trial.Finish(mats[s->material]);
            std::vector<size_t> members = c.members;
            members.push_back(i);
            float k[3];
            for (int ch = 0; ch < 3; ++ch)
                k[ch] = BestFactor(trial, ch, Curve(g->channel[ch].e, g->channel[ch].d));
            std::vector<float> errs;
            for (size_t m : members) errs.push_back(ErrorWithFactors(*g, *g->shares[m], k));
            if (*std::max_element(errs.begin(), errs.end()) > tolerance) continue;
            c.joined = trial;
            c.members = members;
            for (size_t m = 0; m < members.size(); ++m) {
                errors[members[m]] = errs[m];
                for (int ch = 0; ch < 3; ++ch) g->channel[ch].k[members[m]] = k[ch];
            }
            joined = true;
            break;
        }
        if (!joined) clusters.push_back({{i}, *s});
    }
    return errors.empty() ? 0.0f : *std::max_element(errors.begin(), errors.end());
}

// One region of the atlas: a material's picture (or plain white) times k, or a ramp.
struct Region {
    std::string texture;
    float k[3] = {1, 1, 1};
    int rampOf = -1;          // the ramp's share, which no other region repeats
    Color curveE, curveD;     // a ramp's group curve
    Material own;             // and its own material
    int block = kSolidBlock;  // side of the square it occupies, a power of two
    int width = 1, height = 1, offsetX = 0, offsetY = 0;  // the picture inside the block
    int x = 0, y = 0;                                     // where the block sits in the atlas
    bool operator<(const Region& o) const {
        return std::tie(texture, k[0], k[1], k[2], rampOf) <
               std::tie(o.texture, o.k[0], o.k[1], o.k[2], o.rampOf);
    }
};

inline int NextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Places power-of-two blocks, largest first, in Z order inside squares the size of the largest
// block, the squares in rows: each block lands on a multiple of its own size, so no mip level mixes
// two blocks before the block itself is one pixel.
inline void PackBlocks(std::vector<Region>* regions, int* width, int* height) {
    std::vector<size_t> order(regions->size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return (*regions)[a].block > (*regions)[b].block; });
    long long area = 0;
    int square = kSolidBlock;
    for (const Region& r : *regions) {
        area += (long long)r.block * r.block;
        square = std::max(square, r.block);
    }
    const long long squareArea = (long long)square * square;
    int count = int(std::max(1LL, (area + squareArea - 1) / squareArea));
    // The fewest squares in rows and columns within the side limit where they fit, as square as
    // that allows.
    const int limit = std::max(1, kMaxAtlasSide / square);
    int cols = count, rows = 1;
    auto better = [&](int c, int r) {
        bool fits = std::max(c, r) <= limit, fitted = std::max(cols, rows) <= limit;
        if (fits != fitted) return fits;
        if ((long long)c * r != (long long)cols * rows) return (long long)c * r < (long long)cols * rows;
        return std::max(c, r) < std::max(cols, rows);
    };
    for (int c = 1; c <= count; ++c) {
        int r = (count + c - 1) / c;
        if (better(c, r)) {
            cols = c;
            rows = r;
        }
    }
    *width = cols * square;
    *height = rows * square;
    long long cursor = 0;  // in pixels of area
    for (size_t i : order) {
        Region& r = (*regions)[i];
        int sq = int(cursor / squareArea);
        uint32_t cell = uint32_t(cursor % squareArea), px = 0, py = 0;
        // De-interleave the pixel index: even bits are x, odd bits y.
        for (int bit = 0; bit < 16; ++bit) {
            px |= ((cell >> (2 * bit)) & 1u) << bit;
            py |= ((cell >> (2 * bit + 1)) & 1u) << bit;
        }
        r.x = int(px) + (sq % cols) * square;
        r.y = int(py) + (sq / cols) * square;
        cursor += (long long)r.block * r.block;
    }
}

inline RGBA RampTexel(const Region& r, int column) {
    float level = float(column) / float(r.width - 1), v[3];
    for (int ch = 0; ch < 3; ++ch)
        v[ch] = RampFactor(Original(r.own, ch, level),
                           Lit(Channel(r.curveE, ch), Channel(r.curveD, ch), level));
    return {v[0], v[1], v[2], 1};
}

inline void BakeRegion(const Region& r, const Image* source, Image* atlas) {
    // The game sees a picture as written, each channel clamped to 0..1.
    auto texel = [](float v, float k) { return std::min(1.0f, std::clamp(v, 0.0f, 1.0f) * k); };
    for (int y = 0; y < r.block; ++y)
        for (int x = 0; x < r.block; ++x) {
            RGBA& out = atlas->At(r.x + x, r.y + y);
            if (r.rampOf >= 0) {
                out = RampTexel(r, std::min(x, r.width - 1));
                continue;
            }
            RGBA t{1, 1, 1, 1};
            if (source) {
                int sx = ((x - r.offsetX) % r.width + r.width) % r.width;
                int sy = ((y - r.offsetY) % r.height + r.height) % r.height;
                t = source->At(sx, sy);
            }
            out = {texel(t.r, r.k[0]), texel(t.g, r.k[1]), texel(t.b, r.k[2]), 1};
        }
}

// A corner of a face being cut along tile edges.
struct Corner {
    Vec3 p, n;
    float u = 0, v = 0;
};

inline bool CornerLess(const Corner& a, const Corner& b) {
    return std::tie(a.p.x, a.p.y, a.p.z, a.u, a.v) < std::tie(b.p.x, b.p.y, b.p.z, b.u, b.v);
}

// The quantity a face is cut along: 0/1 its texture coordinates, 2-4 its position in tiles.
inline float CutValue(const Corner& c, int along, float tile) {
    switch (along) {
        case 0: return c.u;
        case 1: return c.v;
        case 2: return c.p.x / tile;
        case 3: return c.p.y / tile;
        default: return c.p.z / tile;
    }
}

// World-tiled faces are cut along the tile planes in x, y and z (their coordinates are positions
// over the tile size, and cutting along all three puts the cuts of neighbouring faces in the same
// places); others along whole texture coordinates.
inline std::pair<int, int> CutAxes(float tile) {
    return tile > 0 ? std::pair<int, int>{2, 4} : std::pair<int, int>{0, 1};
}

inline std::pair<float, float> CutRange(const std::vector<Corner>& poly, int along, float tile) {
    float lo = 1e30f, hi = -1e30f;
    for (const Corner& c : poly) {
        lo = std::min(lo, CutValue(c, along, tile));
        hi = std::max(hi, CutValue(c, along, tile));
    }
    return {lo, hi};
}

// Where the edge a-b crosses value `at`; computed from the two ends in a fixed order so that both
// faces sharing the edge get the very same point.
inline Corner Crossing(Corner a, Corner b, int along, float tile, float at) {
    if (CornerLess(b, a)) std::swap(a, b);
    float va = CutValue(a, along, tile), vb = CutValue(b, along, tile);
    float t = (at - va) / (vb - va);
    Corner c;
    c.p = Lerp(a.p, b.p, t);
    c.n = Normalize(Lerp(a.n, b.n, t));
    c.u = a.u + (b.u - a.u) * t;
    c.v = a.v + (b.v - a.v) * t;
    return c;
}

// Splits a convex polygon at `at`: corners within kCutEpsilon of it belong to both halves.
inline void SplitPolygon(const std::vector<Corner>& poly, int along, float tile, float at,
                         std::vector<Corner>* below, std::vector<Corner>* above) {
    below->clear();
    above->clear();
    auto side = [&](const Corner& c) {
        float d = CutValue(c, along, tile) - at;
        return d < -kCutEpsilon ? -1 : d > kCutEpsilon ? 1 : 0;
    };
    for (size_t i = 0; i < poly.size(); ++i) {
        const Corner &a = poly[i], &b = poly[(i + 1) % poly.size()];
        int sa = side(a), sb = side(b);
        if (sa <= 0) below->push_back(a);
        if (sa >= 0) above->push_back(a);
        if (sa * sb < 0) {
            Corner c = Crossing(a, b, along, tile, at);
            below->push_back(c);
            above->push_back(c);
        }
    }
}

inline bool FitsOneTile(const std::vector<Corner>& tri, float tile) {
    auto [first, last] = CutAxes(tile);
    for (int along = first; along <= last; ++along) {
        auto [lo, hi] = CutRange(tri, along, tile);
        if (std::ceil(lo + kCutEpsilon) < hi - kCutEpsilon) return false;
    }
    return true;
}

// Cuts a triangle into convex pieces that each lie within one tile.
inline std::vector<std::vector<Corner>> CutIntoTiles(const std::vector<Corner>& tri, float tile) {
    std::vector<std::vector<Corner>> pieces = {tri};
    auto [first, last] = CutAxes(tile);
    for (int along = first; along <= last; ++along) {
        std::vector<std::vector<Corner>> next;
        for (std::vector<Corner> poly : pieces) {
            auto [lo, hi] = CutRange(poly, along, tile);
            std::vector<Corner> below, above;
            for (float at = std::ceil(lo + kCutEpsilon); at < hi - kCutEpsilon; at += 1) {
                SplitPolygon(poly, along, tile, at, &below, &above);
                if (below.size() >= 3) next.push_back(below);
                poly = above;
            }
            if (poly.size() >= 3) next.push_back(poly);
        }
        pieces = std::move(next);
    }
    return pieces;
}

// Light class of a face: flat faces by how they face the light, curved ones -1.
inline int LightClass(const Mesh& m, const Face& f, Vec3 toLight) {
    const Vertex &a = m.vertices[f.a], &b = m.vertices[f.b], &c = m.vertices[f.c];
    Vec3 g = Cross(b.p - a.p, c.p - a.p);
    if (Length(g) < 1e-12f) return -1;
    g = Normalize(g);
    for (const Vertex* v : {&a, &b, &c})
        if (Dot(v->n, g) < 0.9999f) return -1;
    return int(std::lround(std::max(0.0f, Dot(g, toLight)) * 10));
}

struct VertexKey {
    uint32_t bits[8];
    bool operator<(const VertexKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) < 0; }
};

// The steps of one merge, in the order Run takes them.
class Merger {
public:
    Merger(const Mesh& in, const std::string& atlasPath, const TextureSource& source, const AtlasSettings& s)
        : in_(in), atlasPath_(atlasPath), source_(source), settings_(s) {}

    bool Run(Mesh* out, Image* atlas, MergeReport* report, std::string* error) {
        report->materialsBefore = in_.materials.size();
        if (!ReadPictures(error)) return false;
        GatherShares();
        groups_ = GroupShares(mergeable_, in_.materials, settings_.tolerance);
        report->worstError = PlaceRegions();
        PackBlocks(&regions_, &width_, &height_);
        *atlas = Image(width_, height_, {0, 0, 0, 1});
        for (const Region& r : regions_)
            BakeRegion(r, r.texture.empty() ? nullptr : source_(r.texture), atlas);
        *out = Mesh{};
        WriteMaterials(out);
        WriteFaces(out);
        if (uncut_ > 0) {
            *error = std::to_string(uncut_) + " corners lie outside the tile of their piece";
            return false;
        }
        report->materialsAfter = out->materials.size();
        report->atlasWidth = width_;
        report->atlasHeight = height_;
        return true;
    }

private:
    // Each material's picture; transparent ones are kept as they are.
    bool ReadPictures(std::string* error) {
        keep_.assign(in_.materials.size(), false);
        pictures_.assign(in_.materials.size(), nullptr);
        for (size_t i = 0; i < in_.materials.size(); ++i) {
            const Material& m = in_.materials[i];
            keep_[i] = m.alpha < 0.999f;
            if (m.texture.empty()) continue;
            pictures_[i] = source_(m.texture);
            if (!pictures_[i] || pictures_[i]->width <= 0 || pictures_[i]->height <= 0) {
                *error = "material '" + m.name + "' names the picture " + m.texture +
                         ", which the generator lacks";
                return false;
            }
            for (const RGBA& px : pictures_[i]->px) keep_[i] = keep_[i] || px.a < 0.999f;
        }
        return true;
    }

    // A corner's weight spread over the levels it meets as the mesh tilts either way by up to the
    // settings' tilt (the angle to the light taken evenly over that range).
    void AddCorner(Share* s, const Vec3& normal, double weight) const {
        float cosine = std::clamp(Dot(Normalize(normal), settings_.toLight), -1.0f, 1.0f);
        float angle = std::acos(cosine), tilt = std::clamp(settings_.tilt, 0.0f, 180.0f) * kDeg;
        const int steps = tilt > 0 ? 19 : 1;
        size_t rest = size_t(std::lround(std::max(0.0f, cosine) * (kBins - 1)));
        for (int i = 0; i < steps; ++i) {
            float t = steps > 1 ? -tilt + 2 * tilt * float(i) / float(steps - 1) : 0.0f;
            float level = std::max(0.0f, std::cos(std::clamp(angle + t, 0.0f, kPi)));
            s->weight[rest * kBins + size_t(std::lround(level * (kBins - 1)))] += weight / steps;
        }
    }

    // Shares: (material, light class) with the light levels their corners receive.
    void GatherShares() {
        faceClass_.assign(in_.faces.size(), -1);
        for (size_t f = 0; f < in_.faces.size(); ++f) {
            const Face& fc = in_.faces[f];
            if (keep_[fc.material]) continue;
            // Tilted far, a flat face meets all sorts of light: sorting by its modelled light is moot.
            faceClass_[f] = settings_.tilt < 30 ? LightClass(in_, fc, settings_.toLight) : -1;
            Share& s = shares_[{fc.material, faceClass_[f]}];
            s.material = fc.material;
            s.lightClass = faceClass_[f];
            const Vertex* corners[3] = {&in_.vertices[fc.a], &in_.vertices[fc.b], &in_.vertices[fc.c]};
            float area = 0.5f * Length(Cross(corners[1]->p - corners[0]->p, corners[2]->p - corners[0]->p));
            for (const Vertex* v : corners) AddCorner(&s, v->n, std::max(area, 1e-9f) / 3.0);
        }
        for (auto& [key, s] : shares_) {
            const Image* pic = pictures_[s.material];
            s.ramp = !pic && s.lightClass < 0;
            if (pic) {
                s.maxTexel[0] = s.maxTexel[1] = s.maxTexel[2] = 0;
                for (const RGBA& px : pic->px) {
                    s.maxTexel[0] = std::max(s.maxTexel[0], std::clamp(px.r, 0.0f, 1.0f));
                    s.maxTexel[1] = std::max(s.maxTexel[1], std::clamp(px.g, 0.0f, 1.0f));
                    s.maxTexel[2] = std::max(s.maxTexel[2], std::clamp(px.b, 0.0f, 1.0f));
                }
            }
            s.Finish(in_.materials[s.material]);
            mergeable_.push_back(&s);
        }
    }

    // One region per share, shared where the same picture is scaled the same way. Returns the
    // worst colour error.
    float PlaceRegions() {
        std::map<Region, size_t> index;
        float worst = 0;
        for (size_t g = 0; g < groups_.size(); ++g) {
            worst = std::max(worst, JoinShares(&groups_[g], in_.materials, settings_.tolerance));
            for (size_t i = 0; i < groups_[g].shares.size(); ++i) {
                const Share* s = groups_[g].shares[i];
                Region r = RegionFor(groups_[g], i);
                auto [it, fresh] = index.emplace(r, regions_.size());
                if (fresh) regions_.push_back(r);
                placed_[s] = {g, it->second};
            }
        }
        return worst;
    }

    Region RegionFor(const GroupFit& g, size_t i) {
        const Share* s = g.shares[i];
        const Material& m = in_.materials[s->material];
        Region r;
        r.texture = m.texture;
        for (int ch = 0; ch < 3; ++ch) r.k[ch] = g.channel[ch].k[i];
        if (const Image* pic = pictures_[s->material]) {
            r.width = pic->width;
            r.height = pic->height;
            r.block = NextPow2(2 * std::max(pic->width, pic->height));
            r.offsetX = (r.block - r.width) / 2;
            r.offsetY = (r.block - r.height) / 2;
        } else if (g.asRamp[i]) {
            r.rampOf = int(std::find(mergeable_.begin(), mergeable_.end(), s) - mergeable_.begin());
            r.curveE = {g.channel[0].e, g.channel[1].e, g.channel[2].e};
            r.curveD = {g.channel[0].d, g.channel[1].d, g.channel[2].d};
            r.own = m;
            r.block = r.width = r.height = kRampBlock;
        } else {
            r.offsetX = r.offsetY = kSolidBlock / 2;
        }
        return r;
    }

    // The merged materials first, then the kept ones in their old order.
    void WriteMaterials(Mesh* out) {
        for (size_t g = 0; g < groups_.size(); ++g) {
            Material m;
            m.name = "Atlas" + std::to_string(g);
            m.diffuse = {groups_[g].channel[0].d, groups_[g].channel[1].d, groups_[g].channel[2].d};
            m.emissive = {groups_[g].channel[0].e, groups_[g].channel[1].e, groups_[g].channel[2].e};
            m.texture = atlasPath_;
            out->materials.push_back(m);
        }
        std::vector<bool> used(in_.materials.size(), false);
        for (const Face& f : in_.faces) used[f.material] = true;
        keptIndex_.assign(in_.materials.size(), 0);
        for (size_t i = 0; i < in_.materials.size(); ++i)
            if (keep_[i] && used[i]) {
                keptIndex_[i] = uint32_t(out->materials.size());
                out->materials.push_back(in_.materials[i]);
            }
    }

    uint32_t Emit(Mesh* out, const Corner& c) {
        VertexKey key;
        float vals[8] = {c.p.x, c.p.y, c.p.z, c.n.x, c.n.y, c.n.z, c.u, c.v};
        std::memcpy(key.bits, vals, sizeof vals);
        auto [it, fresh] = vertexIndex_.emplace(key, uint32_t(out->vertices.size()));
        if (fresh) out->vertices.push_back({c.p, c.n, c.u, c.v});
        return it->second;
    }

    // A piece's corners pointed into its region: a picture's tile, a plain colour's middle, or a
    // ramp's column for the light each corner receives.
    void MapIntoRegion(const Region& r, std::vector<Corner>* piece) {
        float lowU = 1e30f, lowV = 1e30f;
        for (const Corner& c : *piece) {
            lowU = std::min(lowU, c.u);
            lowV = std::min(lowV, c.v);
        }
        float cellU = std::floor(lowU + kCutEpsilon), cellV = std::floor(lowV + kCutEpsilon);
        for (Corner& c : *piece) {
            float su = 0, sv = 0;
            if (r.rampOf >= 0) {
                su = 0.5f + LevelOf(c.n, settings_.toLight) * float(r.width - 1);
                sv = 0.5f * r.height;
            } else if (!r.texture.empty()) {
                float du = c.u - cellU, dv = c.v - cellV;
                if (du < -1e-3f || du > 1.001f || dv < -1e-3f || dv > 1.001f) ++uncut_;
                su = std::clamp(du, 0.0f, 1.0f) * r.width;
                sv = std::clamp(dv, 0.0f, 1.0f) * r.height;
            }
            c.u = (r.x + r.offsetX + su) / width_;
            c.v = (r.y + r.offsetY + sv) / height_;
        }
    }

    // Faces in their old order, a cut face's pieces in its place; parts follow their faces.
    void WriteFaces(Mesh* out) {
        std::vector<float> faceTile(in_.faces.size(), 0.0f);
        for (const MeshPart& p : in_.parts)
            for (size_t f = p.firstFace; f < p.firstFace + p.faceCount && f < in_.faces.size(); ++f)
                faceTile[f] = p.uvTile;
        std::vector<size_t> newStart(in_.faces.size() + 1, 0);
        for (size_t f = 0; f < in_.faces.size(); ++f) {
            newStart[f] = out->faces.size();
            const Face& fc = in_.faces[f];
            std::vector<Corner> tri;
            for (uint32_t v : {fc.a, fc.b, fc.c})
                tri.push_back({in_.vertices[v].p, in_.vertices[v].n, in_.vertices[v].u, in_.vertices[v].v});
            if (keep_[fc.material]) {
                out->faces.push_back(
                    {Emit(out, tri[0]), Emit(out, tri[1]), Emit(out, tri[2]), keptIndex_[fc.material]});
                continue;
            }
            auto [group, regionAt] = placed_.at(&shares_.at({fc.material, faceClass_[f]}));
            const Region& r = regions_[regionAt];
            bool picture = !r.texture.empty();
            std::vector<std::vector<Corner>> pieces =
                !picture || FitsOneTile(tri, faceTile[f]) ? std::vector<std::vector<Corner>>{tri}
                                                          : CutIntoTiles(tri, faceTile[f]);
            for (std::vector<Corner>& piece : pieces) {
                MapIntoRegion(r, &piece);
                uint32_t first = Emit(out, piece[0]);
                for (size_t i = 1; i + 1 < piece.size(); ++i)
                    out->faces.push_back(
                        {first, Emit(out, piece[i]), Emit(out, piece[i + 1]), uint32_t(group)});
            }
        }
        newStart[in_.faces.size()] = out->faces.size();
        for (const MeshPart& p : in_.parts) {
            MeshPart q = p;
            q.firstFace = newStart[std::min(p.firstFace, in_.faces.size())];
            q.faceCount = newStart[std::min(p.firstFace + p.faceCount, in_.faces.size())] - q.firstFace;
            out->parts.push_back(q);
        }
    }

    const Mesh& in_;
    std::string atlasPath_;
    const TextureSource& source_;
    AtlasSettings settings_;
    std::vector<bool> keep_;
    std::vector<const Image*> pictures_;
    std::vector<int> faceClass_;
    std::map<std::pair<uint32_t, int>, Share> shares_;
    std::vector<const Share*> mergeable_;
    std::vector<GroupFit> groups_;
    std::vector<Region> regions_;
    std::map<const Share*, std::pair<size_t, size_t>> placed_;  // share -> (group, region)
    std::vector<uint32_t> keptIndex_;
    std::map<VertexKey, uint32_t> vertexIndex_;
    int width_ = 0, height_ = 0;
    size_t uncut_ = 0;  // corners found outside their piece's tile
};

}  // namespace atlasdetail

// Merges the materials of `in` into as few as the colour tolerance allows, drawing from one atlas
// picture that the caller writes at `atlasPath`. Materials with transparency keep their own material
// and coordinates; materials no face uses are dropped. Positions, normals, winding and the parts'
// face ranges are kept (a cut face's pieces stand in its place). On a missing picture sets *error
// and returns false.
inline bool MergeMaterials(const Mesh& in, const std::string& atlasPath, const TextureSource& source,
                           const AtlasSettings& settings, Mesh* out, Image* atlas, MergeReport* report,
                           std::string* error) {
    return atlasdetail::Merger(in, atlasPath, source, settings).Run(out, atlas, report, error);
}

}  // namespace ag
