// The first room's file, data/Field/Labo.txt, read as the game reads it: every line is a record
// the game understands or a remark that holds no keyword, it furnishes the room as planned, and
// every mesh it names is one the asset generator writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "draw/directx.h"
#include "field/field_parser.h"
#include "field/field_population.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "platform/ray_mesh.h"
#include "platform/xfile.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"
#include "unit/field/mesh_dir.h"

namespace {

const std::string kLaboFile = std::string(SM_SOURCE_DIR) + "/data/Field/Labo.txt";

struct Room : IFieldRoom {
    void SetRoom(CMeshData* m, CMeshData* h, const D3DXVECTOR3& s) override {
        mesh = m;
        hitMesh = h;
        scale = s;
    }
    CMeshData* mesh = nullptr;
    CMeshData* hitMesh = nullptr;
    D3DXVECTOR3 scale;
};

template <typename T>
size_t CountOf() {
    size_t n = 0;
    for (CObjectBase* o : CObjectManager::Instance()->objects) n += dynamic_cast<T*>(o) ? 1 : 0;
    return n;
}

class LaboRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        player_ = new CObjectBase;
        player_->kind = Kind::Player;
        CObjectManager::Instance()->AddObject(player_);
    }
    void TearDown() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
    }

    // Reads the room with the record kinds that are not in the game yet; returns stderr.
    std::string ReadLabo() {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ReadFieldFile(&directX_, kLaboFile, &room_));
        return testing::internal::GetCapturedStderr();
    }

    CDirectX directX_;
    Room room_;
    CObjectBase* player_ = nullptr;
};

TEST_F(LaboRoomTest, EveryLineIsUnderstoodAndTheRoomIsFurnished) {
    const TempMeshDir meshes("labo", {"xfile/Field/Labo.x", "xfile/Field/Labo_Hit.x", "xfile/Object/Book.x",
                                      "xfile/Object/Cage.x", "xfile/Collision/Cage.x", "xfile/Object/Dust.x",
                                      "xfile/Collision/Dust.x", "xfile/Object/Tank.x", "xfile/Collision/Tank.x",
                                      "xfile/Object/FlyBox.x", "xfile/Collision/FlyBox.x",
                                      "xfile/Object/Rust.x", "xfile/Object/Gate.x", "xfile/Field/CheckPoint.x"});
    // Only the kinds whose classes are still missing may speak; once they exist, nothing may.
    std::vector<std::string> expected;
    for (const char* keyword : {"fan", "gate", "point,"}) {
        for (size_t i = 0; i < kFieldRecordKinds; ++i) {
            if (FieldRecordKinds()[i].keyword == std::string(keyword) && !FieldRecordKinds()[i].create) {
                expected.push_back(std::string("\"") + keyword + "\" records cannot be built yet");
            }
        }
    }
    std::istringstream err(ReadLabo());
    std::vector<std::string> said;
    for (std::string line; std::getline(err, line);) {
        const size_t at = line.find('"');
        said.push_back(at == std::string::npos ? line : line.substr(at, line.find(';') - at));
    }
    EXPECT_EQ(said, expected);

    EXPECT_EQ(room_.mesh ? room_.mesh->fileName : "", "xfile/Field/Labo.x");
    EXPECT_EQ(room_.hitMesh ? room_.hitMesh->fileName : "", "xfile/Field/Labo_Hit.x");
    EXPECT_EQ(room_.scale, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(player_->position, D3DXVECTOR3(0, 0.7f, -12));
    EXPECT_EQ(CountOf<CObjectDust>(), 7u);  // four in the arch of dust, three on the floor
    EXPECT_EQ(CountOf<CObjectCage>(), 4u);
    EXPECT_EQ(CountOf<CObject>(), 17u);  // fourteen books and three pieces of apparatus

    size_t solid = 0;
    for (CObjectBase* o : CObjectManager::Instance()->objects) {
        if (o->kind == Kind::Gate) {  // in the doorway of the north wall, which stands at z = 20.5
            EXPECT_LE(std::abs(o->position.x), 2.0f) << "not in the doorway";
            EXPECT_EQ(o->position.z, 20.5f) << "not in the doorway";
            continue;
        }
        EXPECT_LE(std::abs(o->position.x), 20.0f) << "outside the room";
        EXPECT_LE(std::abs(o->position.z), 20.0f) << "outside the room";
        solid += (o->kind == Kind::Object && o->hitMesh) ? 1 : 0;
    }
    EXPECT_EQ(solid, 6u);  // four cages, the boiler and one crate
}

// Needs the generated data (the gamedata target); without it there is nothing to check against.
TEST_F(LaboRoomTest, EveryMeshItNamesIsGenerated) {
    const std::filesystem::path data = SM_DATA_DIR;
    if (!std::filesystem::exists(data / "xfile/Field/Labo.x")) GTEST_SKIP() << "no generated data in " << data;
    const std::string old = DataFolder();
    SetDataFolder(data.string());
    ReadLabo();
    SetDataFolder(old);
    std::vector<CMeshData*> meshes = {room_.mesh, room_.hitMesh};
    for (CObjectBase* o : CObjectManager::Instance()->objects) {
        if (CObject* object = dynamic_cast<CObject*>(o)) meshes.push_back(object->mesh);
        if (CObjectCage* cage = dynamic_cast<CObjectCage*>(o)) meshes.push_back(cage->mesh);
        if (CObjectDust* dust = dynamic_cast<CObjectDust*>(o)) meshes.push_back(dust->mesh);
        if (o->hitMesh) meshes.push_back(o->hitMesh);
    }
    for (const CMeshData* mesh : meshes) {
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->loaded) << mesh->fileName;
    }
}

// --- layout: everything stands on the room's floor, gallery, benches or shelves ---------------

std::vector<std::pair<std::string, FieldRecord>> g_placed;

template <size_t I>
void Place(FieldParse&, const FieldRecord& record) {
    g_placed.emplace_back(FieldRecordKinds()[I].keyword, record);
}

template <size_t... I>
void InstallPlacers(std::index_sequence<I...>) {
    ((FieldRecordKinds()[I].create = &Place<I>), ...);
}

// How far above what it stands on a record's position is.
float BaseOffset(const std::string& keyword, const FieldRecord& r) {
    if (keyword == "dust,") return 0.7f;  // the pile's origin is at its middle
    if (keyword == "point,") return 1.2f;  // hovers at the height of the character's centre
    if (keyword == "fan") return 1.8f;  // the rotor's hub, its blades clear of the gallery
    if (keyword == "object," && r.name == "xfile/Object/FlyBox.x") return 0.08f * r.scale.y;  // the crate's mount
    return 0.0f;
}

TEST(LaboRoomLayout, EverythingStandsOnASurfaceOfTheRoom) {
    const std::string meshFile = std::string(SM_DATA_DIR) + "/xfile/Field/Labo.x";
    if (!std::filesystem::exists(meshFile)) GTEST_SKIP() << "no generated data: " << meshFile;
    XMeshData room;
    std::string error;
    ASSERT_TRUE(ReadXFile(meshFile, &room, &error)) << error;

    FieldCreator saved[kFieldRecordKinds];
    for (size_t i = 0; i < kFieldRecordKinds; ++i) saved[i] = FieldRecordKinds()[i].create;
    InstallPlacers(std::make_index_sequence<kFieldRecordKinds>());
    g_placed.clear();
    ReadFieldFile(nullptr, kLaboFile, nullptr);
    for (size_t i = 0; i < kFieldRecordKinds; ++i) FieldRecordKinds()[i].create = saved[i];

    size_t checked = 0;
    for (const auto& [keyword, r] : g_placed) {
        if (keyword == "field," || keyword == "player,") continue;
        constexpr float kAbove = 0.3f;
        const D3DXVECTOR3 from(r.pos.x, r.pos.y - BaseOffset(keyword, r) + kAbove, r.pos.z);
        const RayHit hit = IntersectMeshBruteForce(room.vertices.data(), room.vertices.size(), room.indices.data(),
                                                   room.indices.size() / 3, from, D3DXVECTOR3(0, -1, 0));
        EXPECT_TRUE(hit.hit && std::abs(hit.distance - kAbove) < 0.02f)
            << keyword << " at (" << r.pos.x << ", " << r.pos.y << ", " << r.pos.z << ") stands "
            << (hit.hit ? hit.distance - kAbove : -1.0f) << " above the surface below it";
        ++checked;
    }
    EXPECT_EQ(checked, 25u);  // every record but the room and the player start
}

}  // namespace
