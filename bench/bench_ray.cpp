// Rays per second of the brute-force nearest-hit query on generated terrain grids of about
// 1k, 10k and 100k triangles, the sizes of a small room, a large room and a worst case.
// Rays start above the terrain and point down at a slant, so nearly every one hits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/ray_mesh.h"

namespace {

struct Terrain {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    float size = 0;
};

// cells x cells quads, two triangles each, over [0, size] in x and z with rolling hills.
Terrain MakeTerrain(int cells) {
    Terrain t;
    t.size = static_cast<float>(cells);
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float y = 0.8f * std::sin(i * 0.37f) * std::cos(j * 0.29f);
            t.vertices.push_back({static_cast<float>(i), y, static_cast<float>(j), 0, 1, 0, 0, 0});
        }
    }
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const auto a = static_cast<uint16_t>(j * row + i), b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + row + 1), d = static_cast<uint16_t>(a + row);
            t.indices.insert(t.indices.end(), {a, b, c, a, c, d});
        }
    }
    return t;
}

struct Ray {
    D3DXVECTOR3 pos, dir;
};

std::vector<Ray> MakeRays(const Terrain& t, size_t count) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> across(0.05f * t.size, 0.95f * t.size), tilt(-0.3f, 0.3f);
    std::vector<Ray> rays;
    for (size_t k = 0; k < count; ++k) {
        rays.push_back({{across(rng), 5, across(rng)}, {tilt(rng), -1, tilt(rng)}});
    }
    return rays;
}

void BM_RayMeshBruteForce(benchmark::State& state) {
    const Terrain terrain = MakeTerrain(static_cast<int>(state.range(0)));
    const size_t faces = terrain.indices.size() / 3;
    const std::vector<Ray> rays = MakeRays(terrain, 256);
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        const Ray& ray = rays[next++ % rays.size()];
        const RayHit hit = IntersectMeshBruteForce(terrain.vertices.data(), terrain.vertices.size(),
                                                   terrain.indices.data(), faces, ray.pos, ray.dir);
        hits += hit.hit;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = static_cast<double>(faces);
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// 22 -> 968 triangles, 71 -> 10,082, 224 -> 100,352 (225^2 vertices still fit 16-bit indices).
BENCHMARK(BM_RayMeshBruteForce)->Arg(22)->Arg(71)->Arg(224);

}  // namespace
