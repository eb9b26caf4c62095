// Reads the room descriptions (tools/assetgen/rooms/*.room, or the folder given with
// --rooms) and compiles each into xfile/Field/<Name>.x and xfile/Field/<Name>_Hit.x; the display
// mesh's materials are merged over an atlas (atlas.cpp), the collision mesh is left as built.

#include "optimise.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assetgen.h"
#include "room_kit.h"

namespace ag {

std::string& RoomsFolder() {
    // The build names the source tree's folder (a compiler cache may make __FILE__ relative);
    // --rooms overrides it.
    static std::string folder = SM_ROOMS_DIR;
    return folder;
}

bool BuildRooms(std::vector<RoomOutput>* rooms, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(RoomsFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".room") files.push_back(it->path());
    if (ec) {
        *error = RoomsFolder() + ": cannot read the room descriptions (" + ec.message() + ")";
        return false;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        *error = RoomsFolder() + ": no .room files";
        return false;
    }
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (!in) {
            *error = f.string() + ": cannot read";
            return false;
        }
        RoomDesc desc;
        if (!ParseRoom(ss.str(), f.string(), &desc, error)) return false;
        RoomOutput out;
        out.displayPath = "xfile/Field/" + desc.name + ".x";
        out.collisionPath = "xfile/Field/" + desc.name + "_Hit.x";
        if (!BuildRoomMeshes(desc, f.string(), &out.display, &out.collision, error)) return false;
        Mesh merged;
        if (!MergeForGame(out.displayPath, out.display, 0, &merged, error)) {
            *error = f.string() + ": " + *error;
            return false;
        }
        out.display = std::move(merged);
        rooms->push_back(std::move(out));
    }
    return true;
}

}  // namespace ag
