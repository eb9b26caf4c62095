// libFuzzer target for the text X reader. Besides not crashing, every accepted file must
// give a mesh the device and the ray queries can use as it is, and every refusal a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/xfile.h"

namespace {

bool Consistent(const XMeshData& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) return false;
    if (mesh.vertices.size() > kMaxXVertices || mesh.faceMaterial.size() != mesh.indices.size() / 3)
        return false;
    for (uint16_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) return false;
    }
    for (size_t f = 0; f < mesh.faceMaterial.size(); ++f) {
        if (mesh.faceMaterial[f] >= mesh.materials.size()) return false;
        if (f > 0 && mesh.faceMaterial[f] < mesh.faceMaterial[f - 1]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XMeshData mesh;
    std::string error;
    const bool ok = ReadXFileMemory(reinterpret_cast<const char*>(data), size, "fuzz.x", &mesh, &error);
    if (ok && !Consistent(mesh)) __builtin_trap();
    if (!ok && (error.rfind("fuzz.x:", 0) != 0 || !mesh.vertices.empty())) __builtin_trap();
    return 0;
}
