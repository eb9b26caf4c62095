// Room files from arbitrary bytes: the parser must read every line, report what is wrong and
// never crash, loop or leak. Every record is built for real, in a data folder of its own that
// holds a small box mesh under each name the records load by themselves (the check point's, the
// books', the gimmicks') and under a few names a line may give ("a.x", "b.x", the laboratory's),
// so "field," records hand their meshes to a room, "object," records load theirs and "point,"
// records lay check points with their depth marks. A name the folder does not have is reported
// and builds an object without a mesh; the data folder keeps every name inside it. The values a
// record hands on must be finite, and the room must stop growing at its bound. The world and the
// mesh cache are emptied after each input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>
#include <utility>

#include "field/field_manager.h"
#include "field/field_parser.h"
#include "object/object_manager.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"

namespace {

namespace fs = std::filesystem;

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

// A small bound, so that the inputs reach it often and each stays quick.
constexpr size_t kFuzzRoomObjects = 512;
// What one record may add past the bound of its own (a wheel's boards, a check point's parts).
constexpr size_t kOneRecordsParts = 64;

const char* const kMeshNames[] = {
    "xfile/Field/CheckPoint.x", "xfile/Object/Book.x",      "xfile/Object/Cage.x",    "xfile/Collision/Cage.x",
    "xfile/Object/Dust.x",      "xfile/Collision/Dust.x",   "xfile/Object/FlyBox.x",  "xfile/Collision/FlyBox.x",
    "xfile/Object/Gate.x",      "xfile/Object/Rust.x",      "xfile/Item/Fan.x",       "xfile/Item/Motor.x",
    "xfile/Object/Wheel.x",     "xfile/Object/WheelBoard.x", "xfile/Collision/Wheel.x", "xfile/Object/BackBoard.x",
    "xfile/Object/UpStage.x",   "xfile/Object/Tank.x",      "xfile/Collision/Tank.x", "xfile/Field/Labo.x",
    "xfile/Field/Labo_Hit.x",   "a.x",                      "b.x",
};

const char* const kBox =
    "xof 0303txt 0032\nMesh {\n 8;\n -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;, -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;\n"
    " 12;\n 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;, 3;3,6,2;, 3;3,7,6;, 3;0,4,7;, 3;0,7,3;,"
    " 3;1,2,6;, 3;1,6,5;;\n}\n";

fs::path g_folder;
CFieldManager* g_room = nullptr;
FieldCreator g_creators[kFieldRecordKinds] = {};

void RemoveFolder() {
    std::error_code ec;
    fs::remove_all(g_folder, ec);
}

// Values the parser hands on must be usable: finite numbers, a flag that is 0 or 1.
void CheckRecord(const FieldRecord& record) {
    const float values[] = {record.pos.x, record.pos.y, record.pos.z, record.ang.x, record.ang.y,
                            record.ang.z, record.scale.x, record.scale.y, record.scale.z, record.rot};
    for (float v : values) {
        if (!std::isfinite(v)) __builtin_trap();
    }
    if (record.flg1 != 0 && record.flg1 != 1) __builtin_trap();
}

template <size_t I>
void Checked(FieldParse& parse, const FieldRecord& record) {
    CheckRecord(record);
    g_creators[I](parse, record);
}

template <size_t... I>
void CheckEveryCreator(std::index_sequence<I...>) {
    ((g_creators[I] = FieldRecordKinds()[I].create), ...);
    ((FieldRecordKinds()[I].create = g_creators[I] ? &Checked<I> : nullptr), ...);
}

bool Setup() {
    char pattern[] = "/tmp/silvermoth-fuzz-field-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_folder = pattern;
    std::atexit(RemoveFolder);
    for (const char* name : kMeshNames) {
        const fs::path path = g_folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << kBox;
    }
    SetDataFolder(g_folder.string());
    g_room = new CFieldManager();  // gives "point," records their check points
    CheckEveryCreator(std::make_index_sequence<kFieldRecordKinds>());
    // Messages about bad lines are expected by the thousand; drop them (libFuzzer and the sanitizers
    // still report on stderr itself). The lines the game writes on standard output go too.
    static NullBuffer sink;
    std::cerr.rdbuf(&sink);
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadFieldText(nullptr, text, "fuzz.txt", g_room, kFuzzRoomObjects);
    CObjectManager* objects = CObjectManager::Instance();
    if (objects->objects.size() > kFuzzRoomObjects + kOneRecordsParts) __builtin_trap();
    objects->ResetForTests();
    g_room->SetRoom(nullptr, nullptr, D3DXVECTOR3());
    CMeshManager::Instance()->Reset();
    return 0;
}
