// CTextureManager: every texture of the game comes from here, loaded once per file name and
// kept until process exit. Mesh materials use the plain loader (the file's own size); sprites,
// shadows and effects use the sized loader, which cuts or pads the picture at its right and
// bottom edges to the requested size and never scales it. Whichever loader sees a name first
// decides the texture; later requests for that name get the same entry. Callers keep plain
// pointers to entries and read `texture` when they draw.
//
// Both loaders reach the device through CDirectX::device. A file that cannot be loaded gives
// one message on stderr and an entry with texture 0, which is never retried.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/render_device.h"

class CDirectX;

struct CTextureData {
    TextureId texture = 0;  // 0: the file failed to load (drawing goes on untextured)
    int width = 0, height = 0;
    bool opaque = false;  // every texel's alpha is 255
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

private:
    CTextureData* Load(CDirectX* directX, uint32_t width, uint32_t height, const std::string& fileName);

    std::map<std::string, std::unique_ptr<CTextureData>> entries_;
};
