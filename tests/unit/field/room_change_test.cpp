// The room change with the next room read ahead: what the preloader read gives the same room,
// caches and messages as a change that reads everything itself; a change that comes while the
// preloader still works waits for it and reads nothing twice; a scene left before its change lets
// the preload go; and what only the old room used leaves the caches and the device while
// everything still pointing into them (the character, the room manager, the next room) stays.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "event/events.h"
#include "event/scenario.h"
#include "field/check_point.h"
#include "field/field_manager.h"
#include "field/field_parser.h"
#include "resource/data_folder.h"
#include "resource/room_preload.h"
#include "unit/effect/effect_fixture.h"

namespace {

const char* const kRooms[] = {"Field/Labo.txt", "Field/Passage.txt", "Field/Loft.txt", "Field/Swing.txt",
                              "Field/Boiler.txt"};

// A one-triangle mesh whose one material takes `texture` ("" for none).
std::string TexturedMesh(const std::string& texture, float size = 1.0f) {
    const std::string s = std::to_string(size);
    std::string material = " MeshMaterialList {\n 1;\n 1;\n 0;;\n  Material { 1;1;1;1;; 8; 0;0;0;; 0;0;0;;";
    if (!texture.empty()) material += " TextureFilename { \"" + texture + "\"; }";
    material += " }\n }\n";
    return "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n " + s + ";0;0;,\n 0;" + s + ";0;;\n 1;\n 3;0,1,2;;\n" +
           material + "}\n";
}

// What one room change left: the world list, the room manager's meshes, every cache entry, the
// live device objects, and what was said on stderr.
struct ChangeOutcome {
    std::vector<std::string> world;  // kind, place and mesh of each object
    std::string roomMesh, roomHitMesh;
    std::vector<std::string> meshes;  // name, faces and textures (size) of every cached mesh
    size_t textures = 0, liveTextures = 0, liveMeshes = 0;
    std::string messages;
};

class RoomChangeTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        CRoomPreload::Instance().Discard();
        CFieldManager::ResetLastRoomRead();
        // Room i: its own shell and atlas; rooms 0 and 1 share a shelf with its picture; room 1
        // has books (a mesh no line names, the book class's own).
        for (int i = 0; i < CFieldManager::kRoomCount; ++i) {
            const std::string room = "R" + std::to_string(i);
            WriteFile("xfile/Field/" + room + ".x", TexturedMesh("texture/Atlas/" + room + ".png", 1.0f + i));
            WriteFile("xfile/Field/" + room + "_Hit.x", TexturedMesh(""));
            WritePicture("texture/Atlas/" + room + ".png", 16 + i, 8);
            std::string text = "field, name(xfile/Field/" + room + ".x) hitcheck(xfile/Field/" + room +
                               "_Hit.x) scale(1,1,1)\nplayer, pos(0,0.7,0) ang(0,0,0)\n";
            if (i <= 1) text += "object, name(xfile/Object/Shelf.x) pos(1,0,0) ang(0,0,0) scale(1,1,1)\n";
            if (i == 1) text += "book, pos(2,0,0) ang(0,0,0)\nbook, pos(3,0,0) ang(0,90,0)\n";
            WriteFile(kRooms[i], text);
        }
        WriteFile("xfile/Object/Shelf.x", TexturedMesh("texture/Shelf.png"));
        WritePicture("texture/Shelf.png", 4, 4);
        WriteFile("xfile/Object/Book.x", TexturedMesh("texture/Book.png"));
        WritePicture("texture/Book.png", 2, 2);
        // The character's own mesh and picture, asked for outside any room.
        WriteFile("xfile/player/Body.x", TexturedMesh("texture/Body.png"));
        WritePicture("texture/Body.png", 2, 2);
        player_ = new CObjectBase;
        player_->kind = Kind::Player;
        playerMesh_ = CMeshManager::Instance()->GetMesh(&directX, "xfile/player/Body.x");
        player_->hitMesh = playerMesh_;
        CObjectManager::Instance()->AddObject(player_);
    }
    void TearDown() override {
        CRoomPreload::Instance().Discard();
        CFieldManager::ResetLastRoomRead();
        EffectFixture::TearDown();
    }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(DataFile(name), std::ios::binary) << text;
    }

    // Made as the game scene makes it: the first room read, then listed.
    CFieldManager* MakeManager(int firstRoom = 0) {
        auto* manager = new CFieldManager;
        manager->device = &directX;
        manager->hitCheck = 1;
        manager->ReadFieldFile(&directX, kRooms[firstRoom]);
        manager->kind = Kind::FieldManager;
        CObjectManager::Instance()->AddObject(manager);
        manager_ = manager;
        return manager;
    }

    // The change event as a scenario runs it, with the world as it stands.
    static void RunChangeEvent(int next) {
        CEventChangeField change;
        change.Bind(0);
        change.nextLoom = next;
        change.Update();
    }

    // Every object of the world and the screen drawn once, so that a freed entry anything still
    // points to is read (and found by the address sanitizer).
    void DrawEverything() {
        for (CObjectBase* object : CObjectManager::Instance()->objects) {
            object->Update();
            object->Draw(&context);
            if (object->hitMesh) (void)object->hitMesh->Bvh();
        }
    }

    ChangeOutcome Outcome(const std::string& messages) const {
        ChangeOutcome out;
        for (CObjectBase* object : CObjectManager::Instance()->objects) {
            std::string line = std::to_string(object->kind) + " " + std::to_string(object->position.x) + " " +
                               std::to_string(object->position.y);
            if (object->hitMesh) line += " hit " + object->hitMesh->fileName;
            if (const auto* scenery = dynamic_cast<const CObject*>(object); scenery && scenery->mesh)
                line += " mesh " + scenery->mesh->fileName;
            out.world.push_back(line);
        }
        out.roomMesh = manager_ && manager_->mesh ? manager_->mesh->fileName : "";
        out.roomHitMesh = manager_ && manager_->hitMesh ? manager_->hitMesh->fileName : "";
        std::set<std::string> names;
        CMeshManager::Instance()->AddNamesTo(&names);
        for (const std::string& name : names) {
            const CMeshData* mesh = CMeshManager::Instance()->Find(name);
            std::string line = name + " " + std::to_string(mesh->FaceCount());
            if (!mesh->vertices.empty()) line += " x1=" + std::to_string(mesh->vertices[1].x);
            for (const CTextureData* texture : mesh->textures) {
                line += texture ? " " + std::to_string(texture->width) + "x" + std::to_string(texture->height) +
                                      (texture->texture ? "" : " (none)")
                                : " null";
            }
            out.meshes.push_back(line);
        }
        out.textures = CTextureManager::Instance()->Count();
        out.liveTextures = recorder.LiveTextureCount() - baseTextures_;
        out.liveMeshes = recorder.LiveMeshBufferCount() - baseMeshes_;
        out.messages = messages;
        return out;
    }

    // From room 0, a change to `next` through the change event: read ahead first (and waited
    // for), or not at all.
    ChangeOutcome ChangeFromRoom0(int next, bool preload) {
        MakeManager();
        if (preload) {
            CFieldManager::PreloadRoom(next);
            CRoomPreload::Instance().Wait();
        }
        testing::internal::CaptureStderr();
        RunChangeEvent(next);
        const std::string said = testing::internal::GetCapturedStderr();
        DrawEverything();
        return Outcome(said);
    }

    // Back to a game that has not begun: world, caches and device empty but the character.
    void StartOver() {
        CRoomPreload::Instance().Discard();
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        baseTextures_ = recorder.LiveTextureCount();
        baseMeshes_ = recorder.LiveMeshBufferCount();
        manager_ = nullptr;
        player_ = new CObjectBase;
        player_->kind = Kind::Player;
        playerMesh_ = CMeshManager::Instance()->GetMesh(&directX, "xfile/player/Body.x");
        player_->hitMesh = playerMesh_;
        CObjectManager::Instance()->AddObject(player_);
    }

    static void ExpectSame(const ChangeOutcome& a, const ChangeOutcome& b) {
        EXPECT_EQ(a.world, b.world);
        EXPECT_EQ(a.roomMesh, b.roomMesh);
        EXPECT_EQ(a.roomHitMesh, b.roomHitMesh);
        EXPECT_EQ(a.meshes, b.meshes);
        EXPECT_EQ(a.textures, b.textures);
        EXPECT_EQ(a.liveTextures, b.liveTextures);
        EXPECT_EQ(a.liveMeshes, b.liveMeshes);
        EXPECT_EQ(a.messages, b.messages);
    }

    CObjectBase* player_ = nullptr;
    CMeshData* playerMesh_ = nullptr;
    CFieldManager* manager_ = nullptr;
    size_t baseTextures_ = 0, baseMeshes_ = 0;  // device objects left by an earlier run of the case
};

TEST_F(RoomChangeTest, ReadAheadOrNotTheChangeGivesTheSameRoomCachesAndDevice) {
    for (int next : {1, 2}) {
        SCOPED_TRACE("room " + std::to_string(next));
        const ChangeOutcome ahead = ChangeFromRoom0(next, true);
        StartOver();
        const ChangeOutcome atOnce = ChangeFromRoom0(next, false);
        StartOver();
        ExpectSame(ahead, atOnce);
        EXPECT_EQ(ahead.roomMesh, "xfile/Field/R" + std::to_string(next) + ".x");
        EXPECT_EQ(ahead.messages, "");
        // The same room as a change that reads every file itself on the spot.
        MakeManager();
        CObjectManager::Instance()->ClearRoom();
        manager_->LoadField(next);
        const ChangeOutcome read = Outcome("");
        EXPECT_EQ(ahead.world, read.world);
        EXPECT_EQ(ahead.roomMesh, read.roomMesh);
        EXPECT_EQ(ahead.roomHitMesh, read.roomHitMesh);
        StartOver();
    }
}

TEST_F(RoomChangeTest, WhatOnlyTheOldRoomUsedIsFreedAndWhatIsStillUsedStays) {
    CFieldManager* manager = MakeManager();
    CMeshData* shelf = CMeshManager::Instance()->Find("xfile/Object/Shelf.x");
    ASSERT_NE(shelf, nullptr);
    CMeshData* room0 = CMeshManager::Instance()->Find("xfile/Field/R0.x");
    ASSERT_NE(room0, nullptr);
    // A picture a room asked for first and the character later: kept for good.
    CTextureData* atlas0 = room0->textures[0];
    EXPECT_EQ(CTextureManager::Instance()->GetTexture(&directX, "texture/Atlas/R0.png"), atlas0);
    const size_t liveBefore = recorder.LiveTextureCount();

    CFieldManager::PreloadRoom(1);
    RunChangeEvent(1);
    DrawEverything();
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/Field/R0.x"), nullptr);
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/Field/R0_Hit.x"), nullptr);
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/Object/Shelf.x"), shelf);  // room 1 has it too
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/player/Body.x"), playerMesh_);
    EXPECT_TRUE(CTextureManager::Instance()->Holds("texture/Atlas/R0.png"));
    EXPECT_TRUE(CTextureManager::Instance()->Holds("texture/Body.png"));
    EXPECT_EQ(manager->mesh->fileName, "xfile/Field/R1.x");
    // Room 0's own shell and collision mesh went from the device; room 1's and the books came.
    EXPECT_EQ(recorder.LiveTextureCount(), liveBefore + 2);  // R1's atlas and the book's picture

    // On to room 2: the shelf, the books and room 1's atlas go; the character's stay.
    CFieldManager::PreloadRoom(2);
    RunChangeEvent(2);
    DrawEverything();
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/Object/Shelf.x"), nullptr);
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/Object/Book.x"), nullptr);
    EXPECT_FALSE(CTextureManager::Instance()->Holds("texture/Shelf.png"));
    EXPECT_FALSE(CTextureManager::Instance()->Holds("texture/Atlas/R1.png"));
    EXPECT_TRUE(CTextureManager::Instance()->Holds("texture/Atlas/R0.png"));
    EXPECT_EQ(CMeshManager::Instance()->Find("xfile/player/Body.x"), playerMesh_);
    std::set<std::string> names;
    CMeshManager::Instance()->AddNamesTo(&names);
    EXPECT_EQ(names, (std::set<std::string>{"xfile/Field/R2.x", "xfile/Field/R2_Hit.x", "xfile/player/Body.x"}));
    // Back to room 0: everything it needs is read again.
    CFieldManager::PreloadRoom(0);
    RunChangeEvent(0);
    DrawEverything();
    EXPECT_EQ(manager->mesh->fileName, "xfile/Field/R0.x");
    EXPECT_TRUE(manager->mesh->loaded);
    EXPECT_EQ(manager->mesh->textures[0], atlas0);
}

TEST_F(RoomChangeTest, ANextRoomWithoutARoomRecordKeepsTheOldRoomDrawn) {
    CFieldManager* manager = MakeManager();
    WriteFile(kRooms[3], "book, pos(0,0,0) ang(0,0,0)\n");
    testing::internal::CaptureStderr();
    CFieldManager::PreloadRoom(3);
    RunChangeEvent(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              DataPath("Field/Swing.txt") + ": no \"field,\" record could be read; the room has no mesh of its own\n");
    DrawEverything();
    ASSERT_NE(manager->mesh, nullptr);
    EXPECT_EQ(manager->mesh->fileName, "xfile/Field/R0.x");
    EXPECT_TRUE(manager->mesh->loaded);
    EXPECT_EQ(manager->viewMesh, manager->mesh);
    ASSERT_NE(manager->hitMesh, nullptr);
    EXPECT_EQ(manager->hitMesh->fileName, "xfile/Field/R0_Hit.x");
    ASSERT_EQ(manager->mesh->textures.size(), 1u);
    EXPECT_NE(manager->mesh->textures[0]->texture, 0u);
}

// Each broken file of the next room is said once, at the change, as a change without the
// preloader says it.
TEST_F(RoomChangeTest, MissingAndBrokenFilesOfTheNextRoomAreSaidOnceAtTheChange) {
    struct Case {
        const char* what;
        std::string roomText;
    };
    const std::vector<Case> cases = {
        {"a missing mesh", "field, name(xfile/Field/Gone.x) hitcheck(xfile/Field/R4_Hit.x) scale(1,1,1)\n"},
        {"a broken mesh", "field, name(xfile/Field/Broken.x) hitcheck(xfile/Field/R4_Hit.x) scale(1,1,1)\n"},
        {"a missing picture", "field, name(xfile/Field/NoPicture.x) scale(1,1,1)\n"},
        {"a broken picture", "field, name(xfile/Field/BadPicture.x) scale(1,1,1)\n"},
        {"a name out of the folder", "field, name(../Outside.x) scale(1,1,1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said[2];
        for (int preload = 0; preload < 2; ++preload) {
            WriteFile(kRooms[4], c.roomText);
            WriteFile("xfile/Field/Broken.x", "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n");
            WriteFile("xfile/Field/NoPicture.x", TexturedMesh("texture/Gone.png"));
            WriteFile("xfile/Field/BadPicture.x", TexturedMesh("texture/Bad.png"));
            WriteFile("texture/Bad.png", "\x89PNG\r\n\x1a\n not really");
            MakeManager();
            if (preload) {
                CFieldManager::PreloadRoom(4);
                CRoomPreload::Instance().Wait();
            }
            testing::internal::CaptureStderr();
            RunChangeEvent(4);
            said[preload] = testing::internal::GetCapturedStderr();
            DrawEverything();
            StartOver();
        }
        EXPECT_EQ(said[1], said[0]);
        EXPECT_NE(said[1], "");
        // Each line once.
        std::set<std::string> lines;
        size_t count = 0;
        for (size_t at = 0, end; (end = said[1].find('\n', at)) != std::string::npos; at = end + 1, ++count)
            lines.insert(said[1].substr(at, end - at));
        EXPECT_EQ(lines.size(), count) << said[1];
    }
}

// The preloader held at a gate: the room file read, the rest waiting until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Arrive() {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void WaitForArrival() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return arrived_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false, arrived_ = false;
};

TEST_F(RoomChangeTest, AChangeBeforeThePreloaderIsDoneWaitsForItAndReadsNothingTwice) {
    MakeManager();
    Gate gate;
    CRoomPreload::Instance().Start(
        kRooms[2],
        [&gate](const std::string& text) {
            gate.Arrive();
            return RoomMeshNames(text);
        },
        {});
    gate.WaitForArrival();
    // The room file is read: gone from the disk now, the change still builds the room from what the
    // preloader read, and the preloader's meshes once it is let go on.
    std::filesystem::remove(DataFile(kRooms[2]));
    std::thread opener([&gate] { gate.Open(); });
    testing::internal::CaptureStderr();
    RunChangeEvent(2);
    const std::string said = testing::internal::GetCapturedStderr();
    opener.join();
    EXPECT_EQ(said, "");
    EXPECT_EQ(manager_->mesh->fileName, "xfile/Field/R2.x");
    EXPECT_TRUE(manager_->mesh->loaded);
    EXPECT_FALSE(CRoomPreload::Instance().Started());  // what was not taken is forgotten
    DrawEverything();
}

// The check point's scene starts reading its room at its first frame; leaving the game before the
// change (the scenario deleted) stops the preload and forgets it.
TEST_F(RoomChangeTest, TheScenarioReadsItsRoomAheadAndLetsItGoWhenLeftBeforeTheChange) {
    MakeManager();
    auto* point = new CFieldChangeCheckPoint;
    point->nextLoom = 3;
    CObjectManager::Instance()->AddObject(point);
    {
        CScenario scenario;
        scenario.owner.Set(point);
        scenario.LoadText("scene.txt", "end,frame(200)\nchange,frame(140)\n");
        EXPECT_FALSE(CRoomPreload::Instance().Started());
        scenario.RunFrame();
        EXPECT_TRUE(CRoomPreload::Instance().IsFor(kRooms[3]));
        EXPECT_GT(CRoomPreload::Instance().PendingCount(), 0u);
        for (int i = 1; i < 100; ++i) scenario.RunFrame();
        EXPECT_TRUE(CRoomPreload::Instance().IsFor(kRooms[3]));
    }
    EXPECT_FALSE(CRoomPreload::Instance().Started());
    EXPECT_EQ(CRoomPreload::Instance().PendingCount(), 0u);
    // The same, left while the preloader still runs: nothing waits on it for ever, nothing leaks.
    {
        CScenario scenario;
        scenario.owner.Set(point);
        scenario.LoadText("scene.txt", "end,frame(200)\nchange,frame(140)\n");
        scenario.RunFrame();
    }
    EXPECT_FALSE(CRoomPreload::Instance().Started());
    // A scene that runs its change takes the preload, and the room is the one it read.
    {
        CScenario scenario;
        scenario.owner.Set(point);
        scenario.LoadText("scene.txt", "end,frame(3)\nchange,frame(1)\n");
        scenario.RunFrame();
        EXPECT_TRUE(CRoomPreload::Instance().IsFor(kRooms[3]));
        scenario.RunFrame();
        EXPECT_TRUE(scenario.RanRoomChange());
    }
    EXPECT_EQ(manager_->mesh->fileName, "xfile/Field/R3.x");
    EXPECT_FALSE(CRoomPreload::Instance().Started());
    DrawEverything();
}

TEST(RoomMeshNames, NamesWhatTheRecordsAndTheirClassesAskFor) {
    const std::string text =
        "field, name(xfile/Field/A.x) hitcheck(xfile/Field/A_Hit.x) scale(1,1,1)\r\n"
        "object, name(xfile/Object/Lamp.x) hitcheck(none) pos(0,0,0) ang(0,0,0) scale(1,1,1)\n"
        "book, pos(0,0,0) ang(0,0,0)\rdust, pos(0,0,0) ang(0,0,0)\n"
        "object, name(xfile/Object/Lamp.x) pos(1,0,0) ang(0,0,0) scale(1,1,1)\n"
        "point, pos(0,0,0) ang(0,0,0) scale(1,1,1) nextloom(1) event(Event/A.txt)\n";
    EXPECT_EQ(RoomMeshNames(text),
              (std::vector<std::string>{"xfile/Field/A.x", "xfile/Field/A_Hit.x", "xfile/Object/Lamp.x",
                                        "xfile/Object/Book.x", "xfile/Object/Dust.x", "xfile/Collision/Dust.x",
                                        "xfile/Field/CheckPoint.x"}));
    EXPECT_TRUE(RoomMeshNames("").empty());
    EXPECT_TRUE(RoomMeshNames(std::string(5000, 'x') + " name(xfile/Long.x)\n").empty());
}

}  // namespace
