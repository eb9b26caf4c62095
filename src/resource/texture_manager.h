// CTextureManager: every texture of the game comes from here, loaded once per file name and
// kept until process exit. Mesh materials use the plain loader (the file's own size); sprites,
// shadows and effects use the sized loader, which cuts or pads the picture at its right and
// bottom edges to the requested size and never scales it. Whichever loader sees a name first
// decides the texture; later requests for that name get the same entry. Callers keep plain
// pointers to entries and read `texture` when they draw.
//
// Both loaders reach the device through CDirectX::device. A file that cannot be loaded gives
// one message on stderr and an entry with texture 0, which is never retried.
//
// An entry asked for only while room files were read (RoomReadScope: a room's meshes' materials,
// its objects' effects) belongs to the rooms; one asked for at any other time (the character, its
// fan and shadow, the title, effects made while playing) is kept for good. At a room change, once
// the old room's objects are gone, ReleaseRoomEntries frees the rooms' entries the next room does
// not name and no mesh left points to.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/render_device.h"

class CDirectX;

struct CTextureData {
    TextureId texture = 0;  // 0: the file failed to load (drawing goes on untextured)
    int width = 0, height = 0;
    bool opaque = false;  // every texel's alpha is 255
    bool roomOnly = false;  // asked for only while room files were read
};

// While one lives, what the mesh and texture caches are asked for counts as a room's own.
class RoomReadScope {
public:
    RoomReadScope() { ++depth_; }
    ~RoomReadScope() { --depth_; }
    RoomReadScope(const RoomReadScope&) = delete;
    RoomReadScope& operator=(const RoomReadScope&) = delete;
    static bool Active() { return depth_ > 0; }

private:
    inline static int depth_ = 0;
};

class CTextureManager {
public:
    static CTextureManager* Instance();

    CTextureData* GetTexture(CDirectX* directX, std::string fileName);
    // width or height 0: the file's own size on that side.
    CTextureData* GetTextureEx(CDirectX* directX, uint32_t width, uint32_t height, std::string fileName);

    // Process exit: forgets every entry. The device owns the textures it made and frees them
    // when it goes, which may already have happened, so the device is not called here.
    void ReleaseAll();
    // Tests: the same, so the next case starts with an empty cache.
    void Reset() { ReleaseAll(); }
    size_t Count() const { return entries_.size(); }
    // Frees (on the device too) every entry only rooms asked for, but those named in `keep` and those
    // in `inUse`; returns how many. Whatever still points to a freed entry must be gone already.
    size_t ReleaseRoomEntries(CDirectX* directX, const std::set<std::string>& keep,
                              const std::set<const CTextureData*>& inUse);
    // Whether the cache holds an entry of that name (as asked for, before any language's version).
    bool Holds(const std::string& fileName) const;
    void AddNamesTo(std::set<std::string>* names) const;

private:
    CTextureData* Load(CDirectX* directX, uint32_t width, uint32_t height, const std::string& fileName);

    std::map<std::string, std::unique_ptr<CTextureData>> entries_;
};
