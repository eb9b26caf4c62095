// The field manager: which file each room index reads, the last room read, the room record it
// takes, its matrix and drawing, the room change seen from the world list, and the puff maker
// it gives the dust piles.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "effect/effect_dust.h"
#include "field/check_point.h"
#include "field/field_manager.h"
#include "object/scenery.h"
#include "unit/effect/effect_fixture.h"

namespace {

// The room files by index, as the data folder holds them.
const char* const kRoomFileNames[] = {"Field/Labo.txt", "Field/Passage.txt", "Field/Loft.txt", "Field/Swing.txt",
                                      "Field/Boiler.txt"};

// The name must be the same wherever it is built: in the room text, in MeshNames and in the
// expected fileName. Room 2 gives xfile/Field/Room2.x.
std::string RoomMesh(int index) { return "xfile/Field/Room" + std::to_string(index) + ".x"; }
std::string RoomHitMesh(int index) { return "xfile/Field/Room" + std::to_string(index) + "_Hit.x"; }

// Writes the room files and puts the player and the fan in the world, but leaves the manager to
// each test. Some tests must check or change something before a manager exists: the last room
// read, the puff maker, or the first room's file.
class FieldManagerTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // The last room read and the puff maker are static and outlive a test, so both are put
        // back here. Otherwise the checks for -1 and for a null puff maker would depend on which
        // test ran before.
        CFieldManager::ResetLastRoomRead();
        CObjectDust::puffFactory = nullptr;
        // With no creator for "point," records at the start, a check point built later shows that
        // the entry was filled in after this line.
        SetFieldCreator("point,", nullptr);
        player_ = new CObjectBase;
        player_->kind = Kind::Player;
        fan_ = new CObjectBase;
        fan_->kind = Kind::PlayerFan;
        // Added before any manager, the player and the fan hold places 0 and 1 of the world list,
        // which the tests on order rely on.
        CObjectManager::Instance()->AddObject(player_);
        CObjectManager::Instance()->AddObject(fan_);
        // Every room has its own meshes and scale, puts the player at x = its index and holds
        // `index + 1` books, so what was read tells which file it was.
        for (int i = 0; i < CFieldManager::kRoomCount; ++i) {
            // Room 2, for example, gets scale (3,1,1), the player at x = 2 and three books at y =
            // 0, 1 and 2.
            const float k = static_cast<float>(i + 1);
            std::string text = "field, name(" + RoomMesh(i) + ") hitcheck(" + RoomHitMesh(i) + ") scale(" +
                               std::to_string(k) + ",1,1)\n";
            // This record moves the player already in the world and adds no object, so the world
            // counts grow by the books alone.
            text += "player, pos(" + std::to_string(i) + ",0,0) ang(0,0,0)\n";
            // The bound is inclusive, which gives i + 1 books. Each book's y is its place in the
            // file, so a test can check the order as well as the count.
            for (int b = 0; b <= i; ++b) text += "book, pos(0," + std::to_string(b) + ",0) ang(0,0,0)\n";
            WriteRoom(kRoomFileNames[i], text);
        }
    }
    void TearDown() override {
        CFieldManager::ResetLastRoomRead();
        EffectFixture::TearDown();
    }

    // Gives the base fixture the book mesh and both meshes of each room. Gone.x and Gone_Hit.x are
    // not listed, and the cases that name them expect "file not found".
    std::vector<std::string> MeshNames() const override {
        std::vector<std::string> all = {"xfile/Object/Book.x"};
        for (int i = 0; i < CFieldManager::kRoomCount; ++i) {
            all.push_back(RoomMesh(i));
            all.push_back(RoomHitMesh(i));
        }
        return all;
    }

    // Replaces the whole file if it exists, so a test can swap a room's text before loading it.
    // The temporary stream closes at the end of the statement, and the text is on disk when the
    // manager reads it.
    void WriteRoom(const std::string& name, const std::string& text) const {
        std::ofstream(DataFile(name), std::ios::binary) << text;
    }

    // Made as the game scene makes it: not listed while the first room is read.
    CFieldManager* MakeManager() {
        CFieldManager* manager = new CFieldManager;
        manager->device = &directX;
        manager->hitCheck = 1;
        // The first room is read by file name, not through LoadField, yet it still counts as room
        // 0 in LastRoomRead.
        manager->ReadFieldFile(&directX, kRoomFileNames[0]);
        manager->kind = Kind::FieldManager;
        // Listing the manager after the read puts it behind room 0's book: player, fan, book,
        // manager. Moving this line up would change the order that
        // ARoomChangeKeepsTheSurvivorsFirst expects.
        CObjectManager::Instance()->AddObject(manager);
        return manager;
    }

    // Returns the live list by reference, so each call shows the world as it is at that moment.
    static std::vector<CObjectBase*>& World() { return CObjectManager::Instance()->objects; }

    CObjectBase* player_ = nullptr;
    CObjectBase* fan_ = nullptr;
};

TEST_F(FieldManagerTest, EachIndexReadsItsRoomFile) {
    CFieldManager* manager = MakeManager();
    EXPECT_EQ(CFieldManager::LastRoomRead(), 0);
    // Ending with 0 reaches the first room through LoadField too, and checks a change to a lower
    // index.
    for (int i : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(kRoomFileNames[i]);
        // Takes the previous room's books out of the list and keeps the player, the fan and the
        // manager, as a room change does before it loads.
        CObjectManager::Instance()->ClearRoom();
        manager->LoadField(i);
        EXPECT_EQ(CFieldManager::LastRoomRead(), i);
        ASSERT_NE(manager->mesh, nullptr);
        EXPECT_EQ(manager->mesh->fileName, RoomMesh(i));
        // A view mesh still pointing at the previous room's mesh would fail here.
        EXPECT_EQ(manager->viewMesh, manager->mesh);
        ASSERT_NE(manager->hitMesh, nullptr);
        EXPECT_EQ(manager->hitMesh->fileName, RoomHitMesh(i));
        EXPECT_EQ(manager->fieldScale, D3DXVECTOR3(static_cast<float>(i + 1), 1, 1));
        EXPECT_EQ(player_->position.x, static_cast<float>(i));
        // Three survivors plus the room's books: room 2 gives 3 + 3 = 6.
        EXPECT_EQ(World().size(), 3u + static_cast<size_t>(i + 1));
    }
}

TEST_F(FieldManagerTest, AnIndexOutsideTheListReadsNothing) {
    CFieldManager* manager = MakeManager();
    CObjectManager::Instance()->ClearRoom();
    // Room 2 is loaded first so that "unchanged" differs from the state MakeManager leaves, which
    // is room 0.
    manager->LoadField(2);
    // 5 is the first index past the last room, -1 lies just below the first, and 100 is far
    // outside.
    for (int index : {5, -1, 100}) {
        SCOPED_TRACE(index);
        CObjectManager::Instance()->ClearRoom();
        // No room file puts the player here, so a "player," record read by mistake would show.
        player_->position = {7, 7, 7};
        testing::internal::CaptureStderr();
        manager->LoadField(index);
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the index has to appear in the message; its wording is left free.
        EXPECT_NE(said.find(std::to_string(index)), std::string::npos) << said;
        // The room stays emptied by the change, drawn with the old room's meshes.
        EXPECT_EQ(World(), (std::vector<CObjectBase*>{player_, fan_, manager}));
        EXPECT_EQ(manager->mesh->fileName, RoomMesh(2));
        EXPECT_EQ(manager->fieldScale, D3DXVECTOR3(3, 1, 1));
        EXPECT_EQ(player_->position, D3DXVECTOR3(7, 7, 7));
        EXPECT_EQ(CFieldManager::LastRoomRead(), 2);
    }
}

TEST_F(FieldManagerTest, LastRoomReadIsMinusOneBeforeAnyAndIgnoresFilesOutsideTheList) {
    EXPECT_EQ(CFieldManager::LastRoomRead(), -1);
    CFieldManager* manager = MakeManager();
    manager->LoadField(3);
    WriteRoom("Field/Other.txt", "book, pos(0,0,0) ang(0,0,0)\n");
    // A file whose name is not in the list leaves the value at 3. It neither becomes a new index
    // nor goes back to -1.
    manager->ReadFieldFile(&directX, "Field/Other.txt");
    EXPECT_EQ(CFieldManager::LastRoomRead(), 3);
}

// After a change the new room's objects follow the player, the fan and the room, in file order.
TEST_F(FieldManagerTest, ARoomChangeKeepsTheSurvivorsFirst) {
    CFieldManager* manager = MakeManager();
    ASSERT_EQ(World().size(), 4u);  // room 0's book was listed before the manager
    EXPECT_EQ(World()[2]->kind, Kind::Object);
    EXPECT_EQ(World()[3], manager);
    CObjectManager::Instance()->ClearRoom();
    manager->LoadField(2);
    ASSERT_EQ(World().size(), 6u);
    EXPECT_EQ(World()[0], player_);
    EXPECT_EQ(World()[1], fan_);
    EXPECT_EQ(World()[2], manager);
    // Places 3, 4 and 5 hold the books at y = 0, 1 and 2, so i - 3 is the book's place in the
    // file.
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(World()[i]->position.y, static_cast<float>(i - 3)) << i;
}

TEST_F(FieldManagerTest, AFileWithoutARoomRecordKeepsTheRoom) {
    CFieldManager* manager = MakeManager();
    manager->LoadField(1);
    // Replaces room 4's text with a lone book before the load, so the file can be read but
    // describes no room.
    WriteRoom(kRoomFileNames[4], "book, pos(0,0,0) ang(0,0,0)\n");
    testing::internal::CaptureStderr();
    manager->LoadField(4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              DataPath("Field/Boiler.txt") + ": no \"field,\" record could be read; the room has no mesh of its own\n");
    // Both meshes and the scale x of 2 come from room 1, the last file that had a room record.
    EXPECT_EQ(manager->mesh->fileName, RoomMesh(1));
    EXPECT_EQ(manager->hitMesh->fileName, RoomHitMesh(1));
    EXPECT_EQ(manager->fieldScale, D3DXVECTOR3(2, 1, 1));
}

// Without a room that loads, the player drops out of the world at once: the file says why.
TEST_F(FieldManagerTest, ARoomFileWithoutARoomThatLoadsSaysSo) {
    const std::string good = "field, name(" + RoomMesh(2) + ") hitcheck(" + RoomHitMesh(2) + ") scale(1,1,1)\n";
    const std::string loft = DataPath("Field/Loft.txt");
    // Each case pairs the text of room 2's file with the whole stderr output it must give. A bad
    // "field," line gives two messages, one for the line and one for what the room lacks as a
    // result.
    const std::pair<std::string, std::string> cases[] = {
        {good, ""},
        {"player, pos(0,0,0) ang(0,0,0)\n",
         loft + ": no \"field,\" record could be read; the room has no mesh of its own\n"},
        {"field, name(" + RoomMesh(2) + ") hitcheck(" + RoomHitMesh(2) + ") scale(1,1)\n",
         loft + ":1: \"field,\" record: scale: needs three numbers x,y,z, not 2 in \"1,1\"; line skipped\n" +
             loft + ": no \"field,\" record could be read; the room has no mesh of its own\n"},
        {"field, name(xfile/Field/Gone.x) hitcheck(" + RoomHitMesh(2) + ") scale(1,1,1)\n",
         loft + ":1: " + DataPath("xfile/Field/Gone.x") + ": file not found\n" + loft +
             ": the room's mesh did not load; the room is not drawn\n"},
        {"field, name(" + RoomMesh(2) + ") hitcheck(xfile/Field/Gone_Hit.x) scale(1,1,1)\n",
         loft + ":1: " + DataPath("xfile/Field/Gone_Hit.x") + ": file not found\n" + loft +
             ": the room's collision mesh did not load; nothing in the room stops the player\n"},
    };
    // One manager runs through all cases. After the first case it holds room 2's meshes, yet the
    // second must still report a missing record: the message depends on the file just read, not on
    // meshes kept from before.
    CFieldManager* manager = MakeManager();
    for (const auto& [text, said] : cases) {
        SCOPED_TRACE(text);
        WriteRoom(kRoomFileNames[2], text);
        CObjectManager::Instance()->ClearRoom();
        testing::internal::CaptureStderr();
        manager->LoadField(2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
    }
}

TEST_F(FieldManagerTest, AGameWithoutAFirstRoomDrawsNothing) {
    // SetUp has already written this file, so it has to go before MakeManager reads it.
    std::filesystem::remove(DataFile(kRoomFileNames[0]));
    testing::internal::CaptureStderr();
    CFieldManager* manager = MakeManager();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(kRoomFileNames[0]), std::string::npos) << said;
    EXPECT_EQ(manager->mesh, nullptr);
    // Update and Draw must both cope with a null mesh, since the game loop calls them whether or
    // not a room was loaded.
    manager->Update();
    manager->Draw(&context);
    EXPECT_TRUE(recorder.records.empty());
}

TEST_F(FieldManagerTest, DrawsTheRoomAtItsScaleFromTheOrigin) {
    CFieldManager* manager = MakeManager();
    manager->LoadField(2);  // scale (3, 1, 1)
    // Update builds the matrices from fieldScale, so it has to run after the load and before Draw.
    manager->Update();
    D3DXMATRIX scaled;
    D3DXMatrixScaling(&scaled, 3, 1, 1);
    EXPECT_EQ(manager->drawMatrix, scaled);
    // Equality with the bare scaling matrix also rules out any rotation or offset.
    EXPECT_EQ(manager->world, scaled);

    // A second CDirectX shows that Draw takes its device from the context and replaces the one set
    // in MakeManager.
    CDirectX other;
    other.device = &recorder;
    context.directX = &other;
    manager->Draw(&context);
    EXPECT_EQ(manager->device, &other);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(recorder.records.empty());
    for (const DrawRecord& r : recorder.records) {
        EXPECT_EQ(r.kind, DrawRecord::Kind::MeshSubset);
        EXPECT_EQ(r.mesh, manager->mesh->mesh);
        EXPECT_EQ(r.state.world, scaled);
    }
}

// Piles blow CEffectDust puffs and "point," records make check points once a field manager exists.
TEST_F(FieldManagerTest, TheManagerGivesTheRoomRecordsTheirClasses) {
    WriteRoom(kRoomFileNames[1],
              "point, pos(0,1,9) ang(0,0,0) scale(1,1,1) nextloom(2) event(e.txt)\n");
    EXPECT_EQ(CObjectDust::puffFactory, nullptr);
    CFieldManager* manager = MakeManager();
    // Must stop the test on failure, because the next statement calls through this pointer.
    ASSERT_EQ(CObjectDust::puffFactory, &MakeDustPuff);
    CObjectBase* puff = CObjectDust::puffFactory(&directX, {1, 0, 1}, 45);
    EXPECT_NE(dynamic_cast<CEffectDust*>(puff), nullptr);
    // The puff was not added to the object manager, so the test frees it itself.
    delete puff;

    CObjectManager::Instance()->ClearRoom();
    manager->LoadField(1);
    // Player, fan, manager and the check point, which is therefore at place 3.
    ASSERT_EQ(World().size(), 4u);
    EXPECT_NE(dynamic_cast<CFieldChangeCheckPoint*>(World()[3]), nullptr);
    EXPECT_EQ(CObjectManager::Instance()->screenObjects.size(), 40u);
}

}  // namespace
