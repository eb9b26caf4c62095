/*
 * Caches meshes by file name and readies them for drawing and for ray tests. GetMesh returns the
 * entry for a name, and on first use Load fills it from the room preloader or the X file, then
 * fetches its textures and creates the device buffer. An entry made during a room read is marked
 * roomOnly, and ReleaseRoomEntries may drop it later; a request from outside such a read clears
 * the mark for good. Face normals and the ray tree are built only when asked for.
 */
#include "resource/mesh_manager.h"

#include <cmath>
#include <cstdio>

#include "draw/directx.h"
#include "platform/file_read.h"
#include "platform/services.h"
#include "platform/xfile.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/room_preload.h"
#include "resource/texture_manager.h"

namespace {

// Material texture names are relative to this folder, which the game leaves empty: the names
// are used exactly as the X file gives them, and the texture cache finds them in the data folder.
constexpr char kTextureFolder[] = "";
constexpr size_t kMaxTexturePath = 1023;

const std::string kRule(48, '=');

// A name longer than kMaxTexturePath is cut to that length, not refused.
std::string TexturePath(const std::string& name) {
    std::string path = std::string(kTextureFolder) + name;
    if (path.size() > kMaxTexturePath) path.resize(kMaxTexturePath);
    return path;
}

// Counts the faces of each material, then lays the ranges end to end. Face materials 0, 0, 2 with
// three materials give counts 2, 0, 1 and starts 0, 2, 2. No face is moved, and each face's
// material must be below materialCount, since it is used as an index.
std::vector<MeshSubset> SubsetsByMaterial(const std::vector<uint32_t>& faceMaterial, uint32_t materialCount) {
    std::vector<MeshSubset> subsets(materialCount);
    for (uint32_t m = 0; m < materialCount; ++m) subsets[m].attribId = m;
    for (uint32_t material : faceMaterial) ++subsets[material].faceCount;
    uint32_t start = 0;
    for (MeshSubset& subset : subsets) {
        subset.faceStart = start;
        start += subset.faceCount;
    }
    return subsets;
}

// A texture name the data folder refuses is this X file's problem, said with the file's name; the
// material is drawn without a texture.
void LoadMaterials(CDirectX* directX, const std::string& path, const std::vector<XMaterial>& from, CMeshData* mesh) {
    mesh->materialCount = static_cast<uint32_t>(from.size());
    for (const XMaterial& x : from) {
        D3DMATERIAL9 material = x.material;
        material.Ambient = material.Diffuse;
        mesh->materials.push_back(material);
        std::string texture = TexturePath(x.textureFileName);
        const std::string problem = DataNameProblem(texture);
        if (!problem.empty()) {
            ReportDataProblem(path + ": the texture name \"" + Printable(texture) + "\" " + problem +
                              "; the material has no texture");
            // The emptied name is still passed on, so that textures gets one element for each
            // material; Draw uses one index for both lists.
            texture.clear();
        }
        mesh->textures.push_back(CTextureManager::Instance()->GetTexture(directX, texture));
    }
}

// A refused name or failed read returns early, leaving an entry with loaded false and no faces.
void Load(CDirectX* directX, const std::string& fileName, CMeshData* mesh) {
    mesh->fileName = fileName;
    XMeshData data;
    std::string path, error;
    if (!DataPath(fileName, &path)) return;
    bool read = false;
    // A room change takes the mesh the room preloader read, else it is read here.
    if (!CRoomPreload::Instance().TakeMesh(path, &data, &error, &read)) read = ReadXFile(path, &data, &error);
    // The preloader may hand over a read that failed, with its error; it is reported here just
    // like a failed read made on the spot.
    if (!read) {
        ReportDataProblem(error);
        return;
    }
    mesh->loaded = true;
    mesh->vertices = std::move(data.vertices);
    mesh->indices = std::move(data.indices);
    mesh->faceMaterial = std::move(data.faceMaterial);
    LoadMaterials(directX, path, data.materials, mesh);
    mesh->subsets = SubsetsByMaterial(mesh->faceMaterial, mesh->materialCount);
    IRenderDevice* device = directX ? directX->device : nullptr;
    if (!device) return;  // collision-only use: nothing to draw on
    mesh->mesh = device->CreateMeshBuffer(mesh->vertices, mesh->indices, mesh->subsets);
    if (mesh->mesh == 0)
        ReportDataProblem(fileName + ": the device refused the mesh; it is not drawn");
}

// The normal is (q - p) x (r - p) at unit length, so the corner order decides its side: (0,0,0),
// (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two gives (0,0,-1).
D3DXVECTOR3 FaceNormal(const D3DXVECTOR3& p, const D3DXVECTOR3& q, const D3DXVECTOR3& r) {
    const D3DXVECTOR3 a = q - p, b = r - p;
    const D3DXVECTOR3 cross(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const float length = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
    // A degenerate face has no direction: zero, never NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) return D3DXVECTOR3(0, 0, 0);
    return cross / length;
}

D3DXVECTOR3 Position(const MeshVertex& v) {
    return D3DXVECTOR3(v.x, v.y, v.z);
}

}  // namespace

void CMeshData::Draw(IRenderDevice* device) const {
    if (!device || mesh == 0) return;
    for (uint32_t i = 0; i < materialCount; ++i) {
        // A material without faces keeps its subset, so that i stays the index for materials,
        // textures and subsets alike.
        if (subsets[i].faceCount == 0) continue;
        device->SetMaterial(materials[i]);
        device->SetTexture(0, textures[i] ? textures[i]->texture : 0);
        device->DrawMeshSubset(mesh, i);
    }
}

// Built on the first call and kept, so later changes to vertices or indices would not reach it.
// Nothing locks the building, so first calls must not come from two threads at once.
const CRayBvh& CMeshData::Bvh() const {
    if (!bvh_) bvh_ = std::make_unique<CRayBvh>(vertices.data(), vertices.size(), indices.data(), FaceCount());
    return *bvh_;
}

// Gives one normal for each face, in index order: face f uses indices f * 3 to f * 3 + 2. A second
// call does nothing.
void CMeshData::CreateNormal() {
    if (normalsCreated_ || FaceCount() == 0) return;  // an entry without a mesh has nothing to do
    normalsCreated_ = true;
    faceNormals.resize(FaceCount());
    for (size_t f = 0; f < FaceCount(); ++f) {
        faceNormals[f] =
            FaceNormal(Position(vertices[indices[f * 3]]), Position(vertices[indices[f * 3 + 1]]),
                       Position(vertices[indices[f * 3 + 2]]));
    }
    ConsoleLine(kRule);
    ConsoleLine("Create Normal");
    ConsoleLine(kRule);
}

CMeshManager* CMeshManager::Instance() {
    static CMeshManager instance;
    return &instance;
}

// The name is the key exactly as given, so two spellings of one file make two entries. A mesh that
// failed to load is cached too, and asking again neither reads nor reports it again.
CMeshData* CMeshManager::GetMesh(CDirectX* directX, std::string fileName) {
    const auto found = entries_.find(fileName);
    if (found != entries_.end()) {
        CMeshData* mesh = found->second.get();
        // The change goes one way only: an entry already kept for good stays so when a room asks
        // for it later.
        if (!RoomReadScope::Active() && mesh->roomOnly) {
            // Kept for good from now on, and its textures with it.
            mesh->roomOnly = false;
            for (CTextureData* texture : mesh->textures) {
                if (texture) texture->roomOnly = false;
            }
        }
        return mesh;
    }
    auto entry = std::make_unique<CMeshData>();
    entry->roomOnly = RoomReadScope::Active();
    Load(directX, fileName, entry.get());
    // The map holds the entry through a unique_ptr, so the returned pointer stays good while other
    // entries come and go, until this one is released.
    return entries_.emplace(fileName, std::move(entry)).first->second.get();
}

// Meshes go first, because the textures still in use can be gathered only from the entries that
// remain. The result counts meshes and textures together.
size_t CMeshManager::ReleaseRoomEntries(CDirectX* directX, const std::set<std::string>& keep) {
    IRenderDevice* device = directX ? directX->device : nullptr;
    size_t freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const CMeshData* mesh = it->second.get();
        if (!mesh->roomOnly || keep.count(it->first)) {
            ++it;
            continue;
        }
        // The buffer's handle is held only by the entry, so it is released before the entry is
        // erased.
        if (device && mesh->mesh != 0) device->ReleaseMeshBuffer(mesh->mesh);
        it = entries_.erase(it);
        ++freed;
    }
    std::set<const CTextureData*> inUse;
    for (const auto& entry : entries_) inUse.insert(entry.second->textures.begin(), entry.second->textures.end());
    return freed + CTextureManager::Instance()->ReleaseRoomEntries(directX, keep, inUse);
}

// Only looks: a name not cached gives null without a load, and roomOnly is left as it is.
CMeshData* CMeshManager::Find(const std::string& fileName) const {
    const auto found = entries_.find(fileName);
    return found == entries_.end() ? nullptr : found->second.get();
}

void CMeshManager::AddNamesTo(std::set<std::string>* names) const {
    for (const auto& entry : entries_) names->insert(entry.first);
}

// Ends the life of every entry, so no pointer from GetMesh or Find may be used afterwards.
void CMeshManager::ReleaseAll() {
    for (const auto& [name, entry] : entries_) {
        if (entry->loaded) ConsoleLine("通過");
    }
    entries_.clear();
}
