#include "resource/texture_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "draw/directx.h"
#include "platform/image.h"
#include "resource/catalogue.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/room_preload.h"

namespace {

// The picture's top-left corner at the requested size; what lies outside the file is
// transparent black. A picture already that size is handed on as it is, not copied: a room's
// atlas is large, and it is held only until the device has it.
Image CropOrPad(Image image, int width, int height) {
    if (width == image.width && height == image.height) return image;
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    const int copyWidth = std::min(width, image.width);
    const int copyHeight = std::min(height, image.height);
    for (int y = 0; y < copyHeight; ++y) {
        std::memcpy(&out.rgba[static_cast<size_t>(y) * width * 4],
                    &image.rgba[static_cast<size_t>(y) * image.width * 4],
                    static_cast<size_t>(copyWidth) * 4);
    }
    return out;
}

bool SizeAllowed(uint32_t side) {
    return side <= static_cast<uint32_t>(kMaxImageSide);
}

void Report(const std::string& text) { ReportDataProblem(text); }

}  // namespace

CTextureManager* CTextureManager::Instance() {
    static CTextureManager instance;
    return &instance;
}

CTextureData* CTextureManager::GetTexture(CDirectX* directX, std::string fileName) {
    return GetTextureEx(directX, 0, 0, std::move(fileName));
}

CTextureData* CTextureManager::GetTextureEx(CDirectX* directX, uint32_t width, uint32_t height,
                                            std::string fileName) {
    // A picture with words in it may have a version drawn for the player's language.
    fileName = LocalisedDataName(fileName);
    const auto found = entries_.find(fileName);
    if (found != entries_.end()) {
        if (!RoomReadScope::Active()) found->second->roomOnly = false;
        return found->second.get();
    }
    return Load(directX, width, height, fileName);
}

CTextureData* CTextureManager::Load(CDirectX* directX, uint32_t width, uint32_t height,
                                    const std::string& fileName) {
    CTextureData* entry = entries_.emplace(fileName, std::make_unique<CTextureData>()).first->second.get();
    entry->roomOnly = RoomReadScope::Active();
    // Materials without a texture ask for the empty name: no texture, and nothing wrong.
    if (fileName.empty()) return entry;
    IRenderDevice* device = directX ? directX->device : nullptr;
    if (!device) {
        Report(fileName + ": no device to make the texture on");
        return entry;
    }
    if (!SizeAllowed(width) || !SizeAllowed(height)) {
        Report(fileName + ": requested texture size " + std::to_string(width) + " x " +
               std::to_string(height) + " is larger than " + std::to_string(kMaxImageSide));
        return entry;
    }
    std::string path;
    if (!DataPath(fileName, &path)) return entry;
    Image image;
    std::string error;
    bool read = false;
    // A room change takes the picture the room preloader decoded, else it is read here.
    if (!CRoomPreload::Instance().TakeImage(path, &image, &error, &read)) read = LoadImageFile(path, &image, &error);
    if (!read) {
        Report(error);
        return entry;
    }
    const int w = width ? static_cast<int>(width) : image.width;
    const int h = height ? static_cast<int>(height) : image.height;
    const Image sized = CropOrPad(std::move(image), w, h);
    entry->texture = device->CreateTexture(sized);
    if (entry->texture == 0) {
        Report(fileName + ": the device refused the texture");
        return entry;
    }
    entry->width = w;
    entry->height = h;
    entry->opaque = true;
    for (size_t i = 3; i < sized.rgba.size() && entry->opaque; i += 4) entry->opaque = sized.rgba[i] == 255;
    return entry;
}

size_t CTextureManager::ReleaseRoomEntries(CDirectX* directX, const std::set<std::string>& keep,
                                           const std::set<const CTextureData*>& inUse) {
    IRenderDevice* device = directX ? directX->device : nullptr;
    size_t freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const CTextureData* entry = it->second.get();
        if (!entry->roomOnly || keep.count(it->first) || inUse.count(entry)) {
            ++it;
            continue;
        }
        if (device && entry->texture != 0) device->ReleaseTexture(entry->texture);
        it = entries_.erase(it);
        ++freed;
    }
    return freed;
}

bool CTextureManager::Holds(const std::string& fileName) const {
    return entries_.count(LocalisedDataName(fileName)) > 0;
}

void CTextureManager::AddNamesTo(std::set<std::string>* names) const {
    for (const auto& entry : entries_) names->insert(entry.first);
}

void CTextureManager::ReleaseAll() {
    entries_.clear();
}
