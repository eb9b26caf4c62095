// The collision queries' cost.
//
// BM_RayQueryBvh/cells: rays per second of the hierarchy on terrain grids of about 1k, 10k, 100k and
// 1M triangles, with the brute-force loop timed on the same rays in the same process beforehand:
// brute_rays_per_s is its rate and speedup the hierarchy's rate divided by it.
// BM_BvhBuild/cells: what the first query of a mesh record costs (the hierarchy is built then).
// BM_PlayerRaysPerFrame: one frame of the player's collision (three rays, the response) in a room:
// the generated laboratory's collision mesh when <build>/data holds it (or $SILVERMOTH_DATA),
// otherwise a generated room-sized grid; the _BruteForce variant casts the same rays with the loop
// and runs the same response.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "object/object_manager.h"
#include "object/player_collision.h"
#include "platform/ray_bvh.h"
#include "platform/ray_mesh.h"
#include "platform/xfile.h"
#include "player/player.h"
#include "resource/mesh_manager.h"

namespace {

struct Terrain {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    float size = 0;
    size_t Faces() const { return indices.size() / 3; }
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
    const auto row = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            const uint32_t a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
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
    for (size_t k = 0; k < count; ++k)
        rays.push_back({{across(rng), 5, across(rng)}, {tilt(rng), -1, tilt(rng)}});
    return rays;
}

// Rays per second of the loop over the first rays, for about a quarter of a second.
double BruteForceRate(const Terrain& t, const std::vector<Ray>& rays) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    size_t cast = 0;
    double seconds = 0;
    while (cast < rays.size() && (cast < 8 || seconds < 0.25)) {
        const Ray& ray = rays[cast++];
        benchmark::DoNotOptimize(IntersectMeshBruteForce32(t.vertices.data(), t.vertices.size(),
                                                           t.indices.data(), t.Faces(), ray.pos, ray.dir));
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return static_cast<double>(cast) / seconds;
}

void BM_RayQueryBvh(benchmark::State& state) {
    const Terrain terrain = MakeTerrain(static_cast<int>(state.range(0)));
    const CRayBvh bvh(terrain.vertices.data(), terrain.vertices.size(), terrain.indices.data(),
                      terrain.Faces());
    const std::vector<Ray> rays = MakeRays(terrain, 4096);
    const double bruteRate = BruteForceRate(terrain, rays);
    size_t next = 0, hits = 0, tested = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const Ray& ray = rays[next++ % rays.size()];
        RayBvhStats stats;
        const RayHit hit = bvh.Intersect(ray.pos, ray.dir, &stats);
        hits += hit.hit;
        tested += stats.trianglesTested;
        benchmark::DoNotOptimize(hit);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = static_cast<double>(terrain.Faces());
    state.counters["hit_rate"] = static_cast<double>(hits) / iterations;
    state.counters["tested_per_ray"] = static_cast<double>(tested) / iterations;
    state.counters["brute_rays_per_s"] = bruteRate;
    // A ratio of two wall-clock rates, the hierarchy's over the loop's.
    state.counters["speedup"] = iterations / seconds / bruteRate;
}

void BM_BvhBuild(benchmark::State& state) {
    const Terrain terrain = MakeTerrain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const CRayBvh bvh(terrain.vertices.data(), terrain.vertices.size(), terrain.indices.data(),
                          terrain.Faces());
        benchmark::DoNotOptimize(bvh.NodeCount());
    }
    state.counters["triangles"] = static_cast<double>(terrain.Faces());
}

// 22 -> 968 triangles, 71 -> 10,082, 224 -> 100,352, 708 -> 1,002,528.
BENCHMARK(BM_RayQueryBvh)->Arg(22)->Arg(71)->Arg(224)->Arg(708);
BENCHMARK(BM_BvhBuild)->Arg(22)->Arg(71)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);

// --- one frame of the player's rays ------------------------------------------------------------

std::filesystem::path DataDir() {
    if (const char* env = std::getenv("SILVERMOTH_DATA")) return env;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("data") : exe.parent_path().parent_path() / "data";
}

// The laboratory's collision mesh, or a 40 x 40 grid with its 16-bit indices.
CMeshData LoadRoom(std::string* source) {
    CMeshData room;
    const std::filesystem::path path = DataDir() / "xfile/Field/Labo_Hit.x";
    XMeshData data;
    std::string error;
    if (ReadXFile(path.string(), &data, &error)) {
        room.vertices = std::move(data.vertices);
        room.indices = std::move(data.indices);
        *source = path.string();
    } else {
        const Terrain grid = MakeTerrain(40);
        room.vertices = grid.vertices;
        for (uint32_t index : grid.indices) room.indices.push_back(static_cast<uint16_t>(index));
        *source = "generated 40 x 40 grid (" + error + ")";
    }
    room.loaded = true;
    room.faceMaterial.assign(room.FaceCount(), 0);
    return room;
}

struct Spot {
    D3DXVECTOR3 position;
    float yaw;
};

// Places 0.7 above the floor across the room, each with a heading: the floor is found with the loop
// from a little above the lowest point, under any ceiling.
std::vector<Spot> StandingSpots(const CMeshData& room) {
    D3DXVECTOR3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const MeshVertex& v : room.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> x(lo.x, hi.x), z(lo.z, hi.z), yaw(0, 360);
    std::vector<Spot> spots;
    for (int tries = 0; tries < 4096 && spots.size() < 256; ++tries) {
        const D3DXVECTOR3 top(x(rng), lo.y + 2.5f, z(rng));
        const RayHit floor = IntersectMeshBruteForce(room.vertices.data(), room.vertices.size(),
                                                     room.indices.data(), room.FaceCount(), top, {0, -1, 0});
        if (floor.hit) spots.push_back({{top.x, top.y - floor.distance + 0.7f, top.z}, yaw(rng)});
    }
    return spots;
}

// The game scene's world as the collision sees it: the player, its fan, the room.
class CollisionRoom {
public:
    CollisionRoom() {
        room_ = LoadRoom(&source);
        spots = StandingSpots(room_);
        CObjectManager* manager = CObjectManager::Instance();
        manager->ResetForTests();
        player = new CPlayer;
        manager->AddObject(player);
        auto* fan = new CObjectBase;
        fan->kind = Kind::PlayerFan;
        manager->AddObject(fan);
        auto* field = new CObjectBase;
        field->kind = Kind::FieldManager;
        field->hitCheck = 1;
        field->hitMesh = &room_;
        manager->AddObject(field);
        manager->Init(nullptr);
    }
    ~CollisionRoom() {
        CObjectManager::Instance()->ResetForTests();
    }
    const CMeshData& Room() const { return room_; }

    CPlayer* player = nullptr;
    std::vector<Spot> spots;
    std::string source;

private:
    CMeshData room_;
};

void BM_PlayerRaysPerFrame(benchmark::State& state) {
    CollisionRoom world;
    CPlayerCollision* collision = CObjectManager::Instance()->Collision();
    if (world.spots.empty()) return state.SkipWithError("no floor found in the room mesh");
    size_t next = 0;
    for (auto _ : state) {
        const Spot& spot = world.spots[next++ % world.spots.size()];
        world.player->position = spot.position;
        world.player->rotation.y = spot.yaw;
        collision->CastRays();
        collision->ResolvePlayer();
        benchmark::DoNotOptimize(world.player->position);
    }
    state.SetLabel(world.source);
    state.counters["triangles"] = static_cast<double>(world.Room().FaceCount());
}

// The same frame with the three rays cast through the loop instead of the hierarchy: each ray
// carried into the room's space and kept as TestRay does, then the same response.
void BM_PlayerRaysPerFrame_BruteForce(benchmark::State& state) {
    CollisionRoom world;
    CPlayerCollision* collision = CObjectManager::Instance()->Collision();
    if (world.spots.empty()) return state.SkipWithError("no floor found in the room mesh");
    const CMeshData& room = world.Room();
    CObjectBase* field = collision->hitList.empty() ? nullptr : collision->hitList.front();
    if (!field || collision->hitList.size() != 1) return state.SkipWithError("the room is not the one candidate");
    size_t next = 0;
    for (auto _ : state) {
        const Spot& spot = world.spots[next++ % world.spots.size()];
        world.player->position = spot.position;
        world.player->rotation.y = spot.yaw;
        collision->ResetRays();
        for (HitRay& ray : collision->rays) {
            D3DXMATRIX inverse;
            D3DXMatrixInverse(&inverse, nullptr, &field->world);
            D3DXVECTOR3 origin, dir;
            D3DXVec3TransformCoord(&origin, &spot.position, &inverse);
            const D3DXVECTOR3 turned = TurnedByYaw(ray.direction, spot.yaw);
            D3DXVec3TransformNormal(&dir, &turned, &inverse);
            const RayHit hit = IntersectMeshBruteForce(room.vertices.data(), room.vertices.size(),
                                                       room.indices.data(), room.FaceCount(), origin, dir);
            if (!hit.hit) continue;
            ray.hitObject = field;
            ray.distance = hit.distance;
            ray.faceIndex = hit.face;
        }
        collision->ResolvePlayer();
        benchmark::DoNotOptimize(world.player->position);
    }
    state.SetLabel(world.source);
    state.counters["triangles"] = static_cast<double>(room.FaceCount());
}

BENCHMARK(BM_PlayerRaysPerFrame);
BENCHMARK(BM_PlayerRaysPerFrame_BruteForce);

}  // namespace
