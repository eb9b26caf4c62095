// Reader of text X mesh files ("xof 0302txt" / "xof 0303txt"), our stand-in for the D3DX mesh
// loader. It turns every Mesh of the file, with the Frame transforms baked in, into one
// triangle list in the game's fixed 32-byte vertex layout with 16-bit indices, faces sorted
// by material so that each material is one contiguous run. Binary and compressed files are
// refused. The mesh cache (src/resource/mesh_manager) calls it; the fuzzer and the benchmark
// call the from-memory variant.
//
// Every failure gives one message "<file>:N: <what>" and leaves *out empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render_types.h"

struct XMaterial {
    D3DMATERIAL9 material;        // Diffuse = faceColor, Specular, Emissive, Power; Ambient left 0
    std::string textureFileName;  // as the file gives it; empty when the material has none
};

struct XMeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;       // 3 per face
    std::vector<uint32_t> faceMaterial;  // one per face, non-decreasing
    std::vector<XMaterial> materials;
    bool hadNormals = false;  // every mesh of the file carried MeshNormals
};

// Vertices a file may produce (after splitting vertices that carry two normals).
constexpr size_t kMaxXVertices = 65535;
// Frames and other objects may nest no deeper than this.
constexpr int kMaxXNesting = 64;

bool ReadXFile(const std::string& path, XMeshData* out, std::string* error);
// `name` stands for the file in messages.
bool ReadXFileMemory(const char* data, size_t size, const std::string& name, XMeshData* out,
                     std::string* error);
