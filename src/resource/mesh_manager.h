// CMeshManager: the cache of X meshes. Each file is read once, on the first GetMesh for its
// name (names compared bytewise, so case matters), and the same CMeshData goes to every later
// requester: rooms entered again, the instances of one gimmick, the collision meshes. Entries
// live until process exit; callers keep plain pointers and never delete them.
//
// A CMeshData holds the device's mesh buffer (one subset per material, faces grouped by
// material), the materials with their textures from CTextureManager, and a CPU copy of the
// vertices and indices that the collision and camera ray queries read. CreateNormal adds one
// unit normal per face for the collision queries.
//
// As with textures, an entry asked for only while room files were read belongs to the rooms, and a
// room change frees those the next room does not name (ReleaseRoomEntries) once the old room's
// objects are gone; one asked for at any other time is kept, and so are its textures.
//
// GetMesh reaches the device through CDirectX::device. A missing or broken X file gives one
// message on stderr naming the file and the reason; its entry has no mesh (Draw draws nothing,
// there are no faces to collide with) and the file is not read again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/ray_bvh.h"
#include "platform/render_device.h"

class CDirectX;
struct CTextureData;

struct CMeshData {
    std::string fileName;
    bool loaded = false;  // the X file was read: the CPU copy below is filled
    // CPU copy, for the ray queries.
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;       // 3 per face
    std::vector<uint32_t> faceMaterial;  // one per face, non-decreasing
    // On the device.
    MeshBufferId mesh = 0;            // 0: nothing to draw
    std::vector<MeshSubset> subsets;  // subset i draws material i
    uint32_t materialCount = 0;
    std::vector<D3DMATERIAL9> materials;   // ambient equal to diffuse
    std::vector<CTextureData*> textures;   // one per material, owned by the texture cache
    std::vector<D3DXVECTOR3> faceNormals;  // empty until CreateNormal
    bool roomOnly = false;  // asked for only while room files were read

    size_t FaceCount() const { return indices.size() / 3; }
    // Every subset with its material and texture; the caller sets the world transform first.
    void Draw(IRenderDevice* device) const;
    // Fills faceNormals on the first call; later calls, and calls on an entry without faces, do
    // nothing. Works on a CMeshData filled by hand too (tests build small meshes that way).
    void CreateNormal();
    // The bounding volume hierarchy the ray queries walk, built from the CPU copy on first use.
    // Loaded meshes never change; code that refills a record by hand calls InvalidateBvh after.
    const CRayBvh& Bvh() const;
    void InvalidateBvh() { bvh_.reset(); }

private:
    bool normalsCreated_ = false;
    mutable std::unique_ptr<CRayBvh> bvh_;
};

class CMeshManager {
public:
    static CMeshManager* Instance();

    CMeshData* GetMesh(CDirectX* directX, std::string fileName);

    // Process exit: prints "通過" for every entry that has a mesh and forgets them all. The
    // device owns its mesh buffers and frees them when it goes, which may already have
    // happened, so the device is not called here.
    void ReleaseAll();
    // Tests: forgets every entry without output, so the next case starts with an empty cache.
    void Reset() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    // Frees (on the device too) every entry only rooms asked for but those named in `keep`, then
    // the textures only rooms asked for that no mesh left uses and `keep` does not name. Returns
    // the meshes and textures freed. Whatever pointed to a freed entry must be gone already.
    size_t ReleaseRoomEntries(CDirectX* directX, const std::set<std::string>& keep);
    CMeshData* Find(const std::string& fileName) const;
    void AddNamesTo(std::set<std::string>* names) const;

private:
    std::map<std::string, std::unique_ptr<CMeshData>> entries_;
};
