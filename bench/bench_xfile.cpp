// Throughput of the text X reader on a large generated mesh: a 250 x 250 grid (62,500
// vertices, about 124,000 triangles) with normals, texture coordinates and four materials,
// written the way exporters write it. Reported in bytes per second of X text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xfile.h"

namespace {

// Vertices along each edge, giving 249 x 249 quads of two triangles, 124,002 in all. It must be at
// least 2, because kSide - 1 is used as a divisor.
constexpr int kSide = 250;

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Commas part the elements and a semicolon closes the last. Elements that end in their own
// semicolon therefore give ";," between them and ";;" at the end of the list.
void AppendList(std::string* text, int count, const auto& element) {
    *text += std::to_string(count) + ";\n";
    for (int i = 0; i < count; ++i) *text += element(i) + (i + 1 < count ? ",\n" : ";\n");
}

std::string GridText() {
    const int vertices = kSide * kSide, quads = (kSide - 1) * (kSide - 1);
    auto vertex = [](int i) { return std::pair<int, int>(i % kSide, i / kSide); };
    // A row has one quad fewer than vertices, so the row is counted in quads, then scaled by
    // vertices: quad 249 gives 1 * 250 + 0 = 250, the start of the second row.
    auto quadCorner = [](int q) { return (q / (kSide - 1)) * kSide + q % (kSide - 1); };
    std::string text =
        "xof 0303txt 0032\nFrame Grid {\nFrameTransformMatrix {\n1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,"
        "0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n}\nMesh GridMesh {\n";
    AppendList(&text, vertices, [&](int i) {
        const auto [x, z] = vertex(i);
        return Number(x * 0.1f) + ";" + Number(0.05f * ((x * 7 + z * 3) % 11)) + ";" + Number(z * 0.1f) + ";";
    });
    // Faces 2q and 2q + 1 split quad q along one diagonal and wind the same way: quad 0 becomes
    // 0,250,1 and 1,250,251.
    AppendList(&text, quads * 2, [&](int f) {
        const int c = quadCorner(f / 2);
        return f % 2 == 0 ? "3;" + std::to_string(c) + "," + std::to_string(c + kSide) + "," +
                                std::to_string(c + 1) + ";"
                          : "3;" + std::to_string(c + 1) + "," + std::to_string(c + kSide) + "," +
                                std::to_string(c + kSide + 1) + ";";
    });
    text += "MeshNormals {\n";
    AppendList(&text, vertices,
               [](int) { return Number(0.0f) + ";" + Number(1.0f) + ";" + Number(0.0f) + ";"; });
    // Normals are listed one per vertex in vertex order, so these faces repeat the position
    // indices.
    AppendList(&text, quads * 2, [&](int f) {
        const int c = quadCorner(f / 2);
        return f % 2 == 0 ? "3;" + std::to_string(c) + "," + std::to_string(c + kSide) + "," +
                                std::to_string(c + 1) + ";"
                          : "3;" + std::to_string(c + 1) + "," + std::to_string(c + kSide) + "," +
                                std::to_string(c + kSide + 1) + ";";
    });
    text += "}\nMeshTextureCoords {\n";
    AppendList(&text, vertices, [&](int i) {
        const auto [x, z] = vertex(i);
        return Number(x / float(kSide - 1)) + ";" + Number(z / float(kSide - 1)) + ";";
    });
    text += "}\nMeshMaterialList {\n4;\n";
    // The material changes every 64 faces and wraps after 256: faces 64 to 127 use 1, face 256
    // uses 0 again.
    AppendList(&text, quads * 2, [](int f) { return std::to_string((f / 64) % 4); });
    for (int m = 0; m < 4; ++m) {
        text += "Material {\n" + Number(m * 0.25f) +
                ";0.5;0.5;1.0;;\n10.0;\n0.0;0.0;0.0;;\n0.1;0.1;0.1;;\n"
                "TextureFilename {\"texture/Grid" +
                std::to_string(m) + ".png\";}\n}\n";
    }
    text += "}\n}\n}\n";
    return text;
}

// Built on the first call and kept; both benchmarks call it before their loops, so generation
// isn't timed.
const std::string& Grid() {
    static const std::string text = GridText();
    return text;
}

void BM_ReadXFileMemory(benchmark::State& state) {
    const std::string& text = Grid();
    for (auto _ : state) {
        XMeshData mesh;
        std::string error;
        if (!ReadXFileMemory(text.data(), text.size(), "grid.x", &mesh, &error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadXFileMemory)->Unit(benchmark::kMillisecond);

void BM_ReadXFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "sm_bench_grid.x").string();
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the first read. Binary mode keeps newlines unchanged, so the file matches the byte count
    // reported below.
    std::ofstream(path, std::ios::binary) << Grid();
    for (auto _ : state) {
        XMeshData mesh;
        std::string error;
        if (!ReadXFile(path, &mesh, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Grid().size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadXFile)->Unit(benchmark::kMillisecond);

}  // namespace
