// What render-state tracking costs on the recorder device, which headless runs and the tests draw
// on: an effect pass as the game draws one (per quad: states set, a four-vertex fan, states set
// back, so consecutive quads join one batch) and a run of mesh subsets with a state change
// between them. Reported per draw; the recorder copies the state into every record and compares
// it with the open batch's on every fan, so this is mostly that copy and that comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/render_recorder.h"

namespace {

constexpr int kQuadsPerFrame = 256;

void BM_RecorderEffectQuads(benchmark::State& state) {
    CRenderDeviceRecorder device;
    const EffectVertex quad[4] = {
        {0, 0, 0, 0xffffffff, 0, 0}, {1, 0, 0, 0xffffffff, 1, 0}, {1, 1, 0, 0xffffffff, 1, 1}, {0, 1, 0, 0xffffffff, 0, 1}};
    for (auto _ : state) {
        device.BeginScene();
        for (int q = 0; q < kQuadsPerFrame; ++q) {
            device.SetRenderState(D3DRS_LIGHTING, 0);
            device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
            device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            device.DrawTriangleFan(quad, 4);
            device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
            device.SetRenderState(D3DRS_LIGHTING, 1);
        }
        device.EndScene();
        device.Present();
        benchmark::DoNotOptimize(device.records.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
    state.counters["draw_calls"] = device.LastFrameDrawCalls();
}

void BM_RecorderMeshSubsets(benchmark::State& state) {
    CRenderDeviceRecorder device;
    const std::vector<MeshVertex> vertices = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}};
    const MeshBufferId mesh = device.CreateMeshBuffer(vertices, {0, 1, 2}, {{0, 1}});
    for (auto _ : state) {
        device.BeginScene();
        for (int q = 0; q < kQuadsPerFrame; ++q) {
            device.SetRenderState(D3DRS_CULLMODE, q % 2 ? D3DCULL_NONE : D3DCULL_CCW);
            device.DrawMeshSubset(mesh, 0);
        }
        device.EndScene();
        device.Present();
        benchmark::DoNotOptimize(device.records.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
}

BENCHMARK(BM_RecorderEffectQuads);
BENCHMARK(BM_RecorderMeshSubsets);

}  // namespace
