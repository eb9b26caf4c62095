/*
 * Reads a room file, and the meshes and pictures it leads to, on a worker thread, then hands each
 * result over by its path. Start launches Run, which fills the maps and the name set; Names and
 * PendingCount join the thread before they look, while the Take functions refuse until it has been
 * joined. No lock guards the maps: the join is what passes them from the worker to the caller.
 */
#include "resource/room_preload.h"

#include <utility>

#include "platform/file_read.h"
#include "platform/image.h"
#include "resource/data_folder.h"

CRoomPreload& CRoomPreload::Instance() {
    static CRoomPreload instance;
    return instance;
}

CRoomPreload::~CRoomPreload() { Discard(); }

void CRoomPreload::Start(const std::string& roomFile, MeshNames meshNamesOf, std::set<std::string> skip) {
    // Assigning to a std::thread that is still joinable ends the program, so the old worker must
    // be joined before worker_ is set below.
    Discard();
    started_ = true;
    roomFile_ = roomFile;
    stop_ = false;
    worker_ = std::thread(&CRoomPreload::Run, this, roomFile, std::move(meshNamesOf), std::move(skip));
}

void CRoomPreload::Wait() {
    // A thread that has finished stays joinable until it is joined, so the Take functions find
    // nothing before this has run, even when Run is long done.
    if (worker_.joinable()) worker_.join();
}

void CRoomPreload::Discard() {
    // The flag goes up before the join so that Run leaves at its next check; the maps are cleared
    // only after it, when the worker can no longer write to them.
    stop_ = true;
    Wait();
    started_ = false;
    roomFile_.clear();
    texts_.clear();
    meshes_.clear();
    images_.clear();
    names_.clear();
}

const std::set<std::string>& CRoomPreload::Names() {
    Wait();
    return names_;
}

size_t CRoomPreload::PendingCount() {
    Wait();
    return texts_.size() + meshes_.size() + images_.size();
}

// The same steps the room reader and the caches take, in their order, without a word: a name the
// data folder refuses is left to them, and so is whatever the caches hold already.
void CRoomPreload::Run(std::string roomFile, MeshNames meshNamesOf, std::set<std::string> skip) {
    std::string roomPath;
    if (!DataPathQuiet(roomFile, &roomPath)) return;
    // The entry is made before the read, so a failed file is kept too, with its error for Take to
    // pass on.
    Result<std::string>& room = texts_[roomPath];
    room.ok = ReadDataFile(roomPath, &room.value, &room.error);
    if (!room.ok || stop_) return;
    const std::vector<std::string> meshNames = meshNamesOf ? meshNamesOf(room.value) : std::vector<std::string>();
    for (const std::string& meshName : meshNames) {
        if (stop_) return;
        // Recorded before the skip test, so a mesh the caches hold already still counts as one the
        // room uses.
        if (!names_.insert(meshName).second) continue;
        std::string meshPath;
        if (skip.count(meshName) || !DataPathQuiet(meshName, &meshPath) || meshes_.count(meshPath)) continue;
        Result<XMeshData>& mesh = meshes_[meshPath];
        mesh.ok = ReadXFile(meshPath, &mesh.value, &mesh.error);
        if (!mesh.ok) continue;
        for (const XMaterial& material : mesh.value.materials) {
            if (stop_) return;
            const std::string& texture = material.textureFileName;
            if (texture.empty() || texture.size() > 1023) continue;  // the cache's own cut is its business
            names_.insert(texture);
            std::string texturePath;
            if (skip.count(texture) || !DataPathQuiet(texture, &texturePath) || images_.count(texturePath)) continue;
            Result<Image>& image = images_[texturePath];
            image.ok = LoadImageFile(texturePath, &image.value, &image.error);
        }
    }
}

template <typename T>
bool CRoomPreload::Take(std::map<std::string, Result<T>>& from, const std::string& path, T* value,
                        std::string* error, bool* ok) {
    // While the thread runs its results are its own; a read then goes to the file as always.
    if (worker_.joinable()) return false;
    const auto found = from.find(path);
    if (found == from.end()) return false;
    *ok = found->second.ok;
    if (*ok) {
        *value = std::move(found->second.value);
    } else if (error) {
        *error = found->second.error;
    }
    // Failures are erased as well, so asking again for the path sends the caller to the file.
    from.erase(found);
    return true;
}

bool CRoomPreload::TakeText(const std::string& path, std::string* text, std::string* error, bool* ok) {
    return Take(texts_, path, text, error, ok);
}

bool CRoomPreload::TakeMesh(const std::string& path, XMeshData* mesh, std::string* error, bool* ok) {
    return Take(meshes_, path, mesh, error, ok);
}

bool CRoomPreload::TakeImage(const std::string& path, Image* image, std::string* error, bool* ok) {
    return Take(images_, path, image, error, ok);
}
