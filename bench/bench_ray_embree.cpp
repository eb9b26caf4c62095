// The game's ray query against Embree 3's single-ray query (rtcIntersect1), in the same process on
// the same rays. Built only when Embree is installed; the game never links it.
//
// BM_RayVsEmbree/<case>: every iteration casts the case's whole ray set through our hierarchy and
// then through Embree, timing each separately, so both see the same rays, caches and clock speed.
// The time reported is ours; the counters give both rates and their ratio (ours_vs_embree), what
// one of our queries costs (nodes visited and triangles tested per ray) and how often the two name
// the same face (same_face: they settle ties and grazing edges differently, so a little under 1).
// BM_BuildVsEmbree/<case>: building each structure once, one thread for both.
//
// Cases: terrain grids and random triangle soups of about 100k and 1M triangles, and every room's
// collision mesh (<build>/data/xfile/Field/*_Hit.x, or $SILVERMOTH_DATA/xfile/Field).
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ray_bvh.h"
#include "platform/ray_mesh.h"
#include "platform/xfile.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Ray {
    D3DXVECTOR3 pos, dir;
};

struct Case {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Ray> rays;
    size_t Faces() const { return indices.size() / 3; }
};

std::mt19937 Rng(unsigned seed) { return std::mt19937(seed); }

// cells x cells quads over [0, cells] in x and z with rolling hills; rays from above, slanting down.
Case Grid(int cells) {
    Case c;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float y = 0.8f * std::sin(i * 0.37f) * std::cos(j * 0.29f);
            c.vertices.push_back({static_cast<float>(i), y, static_cast<float>(j), 0, 1, 0, 0, 0});
        }
    }
    const auto row = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            const uint32_t a = j * row + i, b = a + 1, d = a + row, e = d + 1;
            c.indices.insert(c.indices.end(), {a, b, e, a, e, d});
        }
    }
    auto rng = Rng(12345);
    const auto size = static_cast<float>(cells);
    std::uniform_real_distribution<float> across(0.05f * size, 0.95f * size), tilt(-0.3f, 0.3f);
    for (int k = 0; k < 8192; ++k) c.rays.push_back({{across(rng), 5, across(rng)}, {tilt(rng), -1, tilt(rng)}});
    return c;
}

D3DXVECTOR3 RandomDirection(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1, 1);
    D3DXVECTOR3 d;
    do {
        d = {unit(rng), unit(rng), unit(rng)};
    } while (D3DXVec3LengthSq(&d) < 1e-2f || D3DXVec3LengthSq(&d) > 1);
    return d;
}

// Random triangles in a 100-unit cube, about two mean spacings across; rays from anywhere inside
// it in every direction.
Case Soup(size_t faces) {
    Case c;
    auto rng = Rng(4242);
    const float side = 100, spread = 2 * side / std::cbrt(static_cast<float>(faces));
    std::uniform_real_distribution<float> inside(0, side), near(-spread / 2, spread / 2);
    for (size_t f = 0; f < faces; ++f) {
        const D3DXVECTOR3 centre(inside(rng), inside(rng), inside(rng));
        for (int k = 0; k < 3; ++k) {
            c.vertices.push_back({centre.x + near(rng), centre.y + near(rng), centre.z + near(rng), 0, 1, 0, 0, 0});
            c.indices.push_back(static_cast<uint32_t>(c.vertices.size() - 1));
        }
    }
    for (int k = 0; k < 8192; ++k) c.rays.push_back({{inside(rng), inside(rng), inside(rng)}, RandomDirection(rng)});
    return c;
}

// A room's collision mesh, with rays as the camera and the player cast them: from points inside
// the room's bounds in every direction.
Case Room(const std::filesystem::path& path) {
    Case c;
    XMeshData data;
    std::string error;
    if (!ReadXFile(path.string(), &data, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.c_str());
        return c;
    }
    c.vertices = std::move(data.vertices);
    c.indices.assign(data.indices.begin(), data.indices.end());
    D3DXVECTOR3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const MeshVertex& v : c.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    auto rng = Rng(777);
    std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y), z(lo.z, hi.z);
    for (int k = 0; k < 8192; ++k) c.rays.push_back({{x(rng), y(rng), z(rng)}, RandomDirection(rng)});
    return c;
}

std::filesystem::path FieldDir() {
    if (const char* env = std::getenv("SILVERMOTH_DATA")) return std::filesystem::path(env) / "xfile/Field";
    return std::filesystem::path(SM_DATA_DIR) / "xfile/Field";
}

// Cases are made once, on first use: the 1M ones take a while.
const Case& GetCase(const std::string& name, const std::function<Case()>& make) {
    static std::map<std::string, std::unique_ptr<Case>> cases;
    auto& slot = cases[name];
    if (!slot) slot = std::make_unique<Case>(make());
    return *slot;
}

RTCDevice Device() {
    static RTCDevice device = rtcNewDevice("threads=1");
    return device;
}

// An Embree scene over the same triangles, released on destruction.
class EmbreeScene {
public:
    explicit EmbreeScene(const Case& c) {
        scene_ = rtcNewScene(Device());
        RTCGeometry geometry = rtcNewGeometry(Device(), RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                              3 * sizeof(float), c.vertices.size()));
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            v[3 * i] = c.vertices[i].x;
            v[3 * i + 1] = c.vertices[i].y;
            v[3 * i + 2] = c.vertices[i].z;
        }
        auto* index = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), c.Faces()));
        std::copy(c.indices.begin(), c.indices.end(), index);
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene_, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene_);
    }
    ~EmbreeScene() { rtcReleaseScene(scene_); }
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    // The face hit, or -1.
    int64_t Intersect(const Ray& ray, float* distance) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rh;
        rh.ray.org_x = ray.pos.x;
        rh.ray.org_y = ray.pos.y;
        rh.ray.org_z = ray.pos.z;
        rh.ray.dir_x = ray.dir.x;
        rh.ray.dir_y = ray.dir.y;
        rh.ray.dir_z = ray.dir.z;
        rh.ray.tnear = 0;
        rh.ray.tfar = std::numeric_limits<float>::infinity();
        rh.ray.mask = ~0u;
        rh.ray.flags = 0;
        rh.ray.time = 0;
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene_, &context, &rh);
        *distance = rh.ray.tfar;
        return rh.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1 : static_cast<int64_t>(rh.hit.primID);
    }

private:
    RTCScene scene_ = nullptr;
};

void RayVsEmbree(benchmark::State& state, const std::string& name, const std::function<Case()>& make) {
    const Case& c = GetCase(name, make);
    if (c.Faces() == 0) {
        state.SkipWithError("no triangles");
        return;
    }
    const CRayBvh bvh(c.vertices.data(), c.vertices.size(), c.indices.data(), c.Faces());
    const EmbreeScene embree(c);

    // What our queries cost, and how often the two agree: one pass outside the timing.
    size_t nodes = 0, tested = 0, hits = 0, same = 0;
    for (const Ray& ray : c.rays) {
        RayBvhStats stats;
        const RayHit ours = bvh.Intersect(ray.pos, ray.dir, &stats);
        nodes += stats.nodesVisited;
        tested += stats.trianglesTested;
        hits += ours.hit;
        float distance;
        const int64_t theirs = embree.Intersect(ray, &distance);
        same += ours.hit ? theirs == static_cast<int64_t>(ours.face) : theirs < 0;
    }

    double oursSeconds = 0, embreeSeconds = 0;
    size_t cast = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const Ray& ray : c.rays) benchmark::DoNotOptimize(bvh.Intersect(ray.pos, ray.dir));
        const auto t1 = Clock::now();
        for (const Ray& ray : c.rays) {
            float distance;
            benchmark::DoNotOptimize(embree.Intersect(ray, &distance));
            benchmark::DoNotOptimize(distance);
        }
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        embreeSeconds += std::chrono::duration<double>(t2 - t1).count();
        cast += c.rays.size();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const auto rays = static_cast<double>(c.rays.size());
    state.SetItemsProcessed(static_cast<int64_t>(cast));
    state.counters["triangles"] = static_cast<double>(c.Faces());
    state.counters["ours_rays_per_s"] = static_cast<double>(cast) / oursSeconds;
    state.counters["embree_rays_per_s"] = static_cast<double>(cast) / embreeSeconds;
    state.counters["ours_vs_embree"] = embreeSeconds / oursSeconds;
    state.counters["nodes_per_ray"] = static_cast<double>(nodes) / rays;
    state.counters["tris_per_ray"] = static_cast<double>(tested) / rays;
    state.counters["hit_rate"] = static_cast<double>(hits) / rays;
    state.counters["same_face"] = static_cast<double>(same) / rays;
}

void BuildVsEmbree(benchmark::State& state, const std::string& name, const std::function<Case()>& make) {
    const Case& c = GetCase(name, make);
    double oursSeconds = 0, embreeSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const CRayBvh bvh(c.vertices.data(), c.vertices.size(), c.indices.data(), c.Faces());
        benchmark::DoNotOptimize(bvh.NodeCount());
        const auto t1 = Clock::now();
        { const EmbreeScene embree(c); }
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        embreeSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(c.Faces());
    state.counters["ours_ms"] = 1e3 * oursSeconds / n;
    state.counters["embree_ms"] = 1e3 * embreeSeconds / n;
}

void Register(const std::string& name, std::function<Case()> make) {
    benchmark::RegisterBenchmark(("BM_RayVsEmbree/" + name).c_str(), RayVsEmbree, name, make)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("BM_BuildVsEmbree/" + name).c_str(), BuildVsEmbree, name, make)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(name.find("1M") != std::string::npos ? 2 : 5);
}

// 224 cells -> 100,352 triangles, 708 -> 1,002,528.
const bool kRegistered = [] {
    Register("grid_100k", [] { return Grid(224); });
    Register("grid_1M", [] { return Grid(708); });
    Register("soup_100k", [] { return Soup(100000); });
    Register("soup_1M", [] { return Soup(1000000); });
    std::error_code error;
    std::vector<std::filesystem::path> rooms;
    for (const auto& entry : std::filesystem::directory_iterator(FieldDir(), error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > 6 && file.compare(file.size() - 6, 6, "_Hit.x") == 0) rooms.push_back(entry.path());
    }
    std::sort(rooms.begin(), rooms.end());
    for (const auto& path : rooms) {
        Register("room_" + path.stem().string(), [path] { return Room(path); });
    }
    return true;
}();

}  // namespace
