// What the room-file records build: the objects, their values and meshes, the order they take in
// the world list, the player's start and the room record handed to the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/directx.h"
#include "field/field_parser.h"
#include "field/field_population.h"
#include "object/object_manager.h"
#include "object/scenery.h"
#include "platform/render_recorder.h"
#include "resource/mesh_manager.h"
#include "unit/field/mesh_dir.h"

namespace {

// Feeds short room-file texts to ReadFieldText and checks the objects that land in the shared
// CObjectManager list, the meshes they carry, the values handed to the room and the exact stderr
// text. The fixture resets the object and mesh managers before and after each test, because both
// are shared by the whole process. A test calls Read first, then inspects World or All; an empty
// string from Read means that nothing was reported. For field records a RecordedRoom can stand in
// as the IFieldRoom, keeping a count of SetRoom calls and the arguments of the latest one.
struct RecordedRoom : IFieldRoom {
    void SetRoom(CMeshData* m, CMeshData* h, const D3DXVECTOR3& s) override {
        ++calls;
        mesh = m;
        hitMesh = h;
        fieldScale = s;
    }
    int calls = 0;
    CMeshData* mesh = nullptr;
    CMeshData* hitMesh = nullptr;
    D3DXVECTOR3 fieldScale;
};

// Turns a null mesh into text, so a missing mesh can be compared and printed like a file name; the
// collision table spells it the same way.
std::string MeshName(const CMeshData* mesh) { return mesh ? mesh->fileName : "(none)"; }

class FieldPopulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects hold pointers to meshes, so the object list is reset before the mesh manager,
        // here and in TearDown.
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        directX_.device = &device_;
    }
    void TearDown() override {
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        // The device is a member of the fixture that directX_ only borrows, so the pointer is
        // dropped before the members are destroyed.
        directX_.device = nullptr;
    }

    // Reads `text` as a room file; returns what it wrote on stderr.
    std::string Read(const std::string& text, IFieldRoom* room = nullptr) {
        // Each capture must be ended by GetCapturedStderr before the next begins, as gtest allows
        // one stderr capture at a time. The path given to the reader is only the label that starts
        // its messages; the records come from the string.
        testing::internal::CaptureStderr();
        ReadFieldText(&directX_, text, "Field/Test.txt", room);
        return testing::internal::GetCapturedStderr();
    }

    // The test never deletes this player: it goes into the manager's list, and the returned
    // pointer is used only until the next ResetForTests.
    CObjectBase* AddPlayer() {
        CObjectBase* player = new CObjectBase;
        player->kind = Kind::Player;
        CObjectManager::Instance()->AddObject(player);
        return player;
    }

    static std::vector<CObjectBase*>& World() { return CObjectManager::Instance()->objects; }

    // Keeps the order of the world list, so index i in the result is the i-th matching object
    // built. The cast also accepts classes derived from T.
    template <typename T>
    static std::vector<T*> All() {
        std::vector<T*> found;
        for (CObjectBase* o : World()) {
            if (T* t = dynamic_cast<T*>(o)) found.push_back(t);
        }
        return found;
    }

    TempMeshDir meshes_{"population",
                        {"xfile/Object/Book.x", "xfile/Object/Cage.x", "xfile/Collision/Cage.x", "xfile/Object/Dust.x",
                         "xfile/Collision/Dust.x", "xfile/Object/Desk.x", "xfile/Collision/Desk.x",
                         "xfile/Field/Room.x", "xfile/Field/Room_Hit.x"}};
    CRenderDeviceRecorder device_;
    CDirectX directX_;
};

TEST_F(FieldPopulationTest, BooksStack0Point7ApartTurningByTheirStep) {
    EXPECT_EQ(Read("books, num(3) rot(15) pos(2,0,-4) ang(0,30,0)\n"), "");
    const std::vector<CObject*> books = All<CObject>();
    ASSERT_EQ(books.size(), 3u);
    // Book i lies at 0 + i * 0.7 and turns to 30 + i * 15, so the third is at 1.4 and 60 degrees:
    // ang gives the first book's turn and rot the step between books.
    const float expectedY[] = {0.0f, 0.7f, 1.4f};
    const float expectedYaw[] = {30, 45, 60};
    for (size_t i = 0; i < 3; ++i) {
        // Multiples of 0.7 are inexact in float, so the height gets a tolerance of a few units in
        // the last place, while x and z must equal the line's numbers exactly.
        EXPECT_FLOAT_EQ(books[i]->position.y, expectedY[i]);
        EXPECT_EQ(books[i]->position.x, 2.0f);
        EXPECT_EQ(books[i]->position.z, -4.0f);
        EXPECT_EQ(books[i]->rotation, D3DXVECTOR3(0, expectedYaw[i], 0));
        EXPECT_EQ(MeshName(books[i]->mesh), "xfile/Object/Book.x");
        EXPECT_EQ(books[i]->viewMesh, books[i]->mesh);
        // The flag is on even though hitMesh is null, so hitCheck alone does not mean that an
        // object has a collision mesh.
        EXPECT_EQ(books[i]->hitCheck, 1);
        EXPECT_EQ(books[i]->hitMesh, nullptr);  // the player walks through books
        EXPECT_EQ(books[i]->kind, Kind::Object);
    }
}

// Zero and negative counts are dropped silently, but a count above 1000 is reported and drops the
// whole line instead of being cut to 1000.
TEST_F(FieldPopulationTest, StacksOfNoBooksOrTooManyMakeNothing) {
    EXPECT_EQ(Read("books, num(0) rot(15) pos(0,0,0) ang(0,0,0)\n"
                   "books, num(-2) rot(15) pos(0,0,0) ang(0,0,0)\n"),
              "");
    EXPECT_EQ(Read("books, num(1001) rot(15) pos(0,0,0) ang(0,0,0)\n"),
              "Field/Test.txt:1: \"books,\" record: num(1001) is more than 1000 books; line skipped\n");
    EXPECT_TRUE(World().empty());
}

TEST_F(FieldPopulationTest, ObjectsJoinTheWorldListInFileOrder) {
    AddPlayer();
    EXPECT_EQ(Read("book, pos(1,0,0) ang(0,0,0)\n"
                   "dust, pos(2,0,0) ang(0,0,0)\n"
                   "books, num(2) rot(10) pos(3,0,0) ang(0,0,0)\n"
                   "cage pos(4,0,0) ang(0,0,0) scale(1,1,1)\n"
                   "object, name(xfile/Object/Desk.x) pos(5,0,0) ang(0,0,0) scale(1,1,1)\n"),
              "");
    std::vector<std::string> order;
    // Every line has its own x, so the label shows which record an object came from; the stack of
    // two books gives object@3 twice.
    for (CObjectBase* o : World()) {
        const char* type = dynamic_cast<CObjectDust*>(o) ? "dust"
                           : dynamic_cast<CObjectCage*>(o) ? "cage"
                           : dynamic_cast<CObject*>(o)     ? "object"
                                                           : "player";
        order.push_back(std::string(type) + "@" + std::to_string(static_cast<int>(o->position.x)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"player@0", "object@1", "dust@2", "object@3", "object@3", "cage@4",
                                               "object@5"}));
}

TEST_F(FieldPopulationTest, DustPilesAndCagesTakeTheirLineValues) {
    Read("dust, pos(1,0,2) ang(0,45,0)\ncage pos(4,0,4) ang(0,90,0) scale(1,2,3)\n");
    const std::vector<CObjectDust*> piles = All<CObjectDust>();
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0]->position, D3DXVECTOR3(1, 0, 2));
    EXPECT_EQ(piles[0]->rotation, D3DXVECTOR3(0, 45, 0));
    // The record has no height value, so a new pile starts at 1.
    EXPECT_EQ(piles[0]->height, 1.0f);
    EXPECT_EQ(piles[0]->device, &directX_);
    const std::vector<CObjectCage*> cages = All<CObjectCage>();
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->scale, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(cages[0]->rotation, D3DXVECTOR3(0, 90, 0));
    EXPECT_EQ(MeshName(cages[0]->hitMesh), "xfile/Collision/Cage.x");
}

struct CollisionCase {
    const char* attributes;
    int hitCheck;
    const char* hitMesh;
};

// The flag decides first: without flg1(TRUE), in capitals, a hitcheck mesh is ignored and hitMesh
// stays null. With it, hitcheck(none) or no hitcheck still sets hitCheck to 1 but leaves no mesh.
TEST_F(FieldPopulationTest, ASceneryObjectCollidesOnlyWithFlg1On) {
    const CollisionCase cases[] = {
        {"", 0, "(none)"},
        {"hitcheck(xfile/Collision/Desk.x)", 0, "(none)"},
        {"flg1(TRUE)", 1, "(none)"},
        {"flg1(TRUE) hitcheck(none)", 1, "(none)"},
        {"flg1(TRUE) hitcheck(xfile/Collision/Desk.x)", 1, "xfile/Collision/Desk.x"},
        {"flg1(true) hitcheck(xfile/Collision/Desk.x)", 0, "(none)"},
    };
    for (const CollisionCase& c : cases) {
        // Desks from the previous case would still be in the list and break the check for exactly
        // one object.
        CObjectManager::Instance()->ResetForTests();
        Read(std::string("object, name(xfile/Object/Desk.x) pos(0,0,3) ang(0,10,0) scale(2,2,2) ") + c.attributes);
        const std::vector<CObject*> objects = All<CObject>();
        ASSERT_EQ(objects.size(), 1u) << c.attributes;
        EXPECT_EQ(objects[0]->hitCheck, c.hitCheck) << c.attributes;
        EXPECT_EQ(MeshName(objects[0]->hitMesh), c.hitMesh) << c.attributes;
        EXPECT_EQ(MeshName(objects[0]->mesh), "xfile/Object/Desk.x");
        EXPECT_EQ(objects[0]->scale, D3DXVECTOR3(2, 2, 2));
    }
}

TEST_F(FieldPopulationTest, PlayerRecordsPlaceThePlayerAndTheLastOneWins) {
    CObjectBase* player = AddPlayer();
    // Set beforehand so that a start record which cleared the lock would be noticed; the record
    // may change only position and rotation here.
    player->lock = 1;
    Read("player, pos(0,1,-10) ang(0,180,0)\nplayer, pos(3,0.7,4) ang(0,90,0)\n");
    EXPECT_EQ(player->position, D3DXVECTOR3(3, 0.7f, 4));
    EXPECT_EQ(player->rotation, D3DXVECTOR3(0, 90, 0));
    EXPECT_EQ(player->lock, 1);
    EXPECT_EQ(World().size(), 1u);
}

// The record moves a player that is already in the world list, so tests that expect a start
// position call AddPlayer before Read.
TEST_F(FieldPopulationTest, APlayerRecordWithoutAPlayerIsReported) {
    EXPECT_EQ(Read("player, pos(0,1,-10) ang(0,180,0)\n"),
              "Field/Test.txt:1: \"player,\" record but no player in the world; skipped\n");
}

TEST_F(FieldPopulationTest, TheRoomRecordHandsOverMeshesAndScale) {
    RecordedRoom room;
    EXPECT_EQ(Read("field, name(xfile/Field/Room.x) hitcheck(xfile/Field/Room_Hit.x) scale(2,1,2)\n", &room), "");
    EXPECT_EQ(room.calls, 1);
    EXPECT_EQ(MeshName(room.mesh), "xfile/Field/Room.x");
    EXPECT_EQ(MeshName(room.hitMesh), "xfile/Field/Room_Hit.x");
    EXPECT_EQ(room.fieldScale, D3DXVECTOR3(2, 1, 2));
    // The room travels through SetRoom alone and adds no entry to the world list.
    EXPECT_TRUE(World().empty());
}

TEST_F(FieldPopulationTest, ARoomRecordWithoutCollisionMeshSaysSo) {
    RecordedRoom room;
    EXPECT_EQ(Read("\nfield, name(xfile/Field/Room.x) scale(1,1,1)\n", &room),
              "Field/Test.txt:2: \"field,\" record names no collision mesh (hitcheck(...)); nothing in the "
              "room stops the player\n");
    EXPECT_EQ(room.calls, 1);
    EXPECT_EQ(MeshName(room.mesh), "xfile/Field/Room.x");
    EXPECT_EQ(room.hitMesh, nullptr);
}

struct RoomScaleCase {
    const char* scale;
    D3DXVECTOR3 expected;
    const char* shown;  // the scale as the message prints it; null: nothing to say
};

// A scale that leaves nothing to collide with is said; the room is still built as written.
TEST_F(FieldPopulationTest, ARoomScaleWithoutCollisionLeftIsSaid) {
    // The limits 0.01 and 100 are themselves accepted and the sign is ignored, so -100 passes and
    // -101 does not. One part out of range is enough for the message.
    const RoomScaleCase cases[] = {
        {"1,1,1", {1, 1, 1}, nullptr},
        {"-1,0.5,2", {-1, 0.5f, 2}, nullptr},
        {"0.01,100,-100", {0.01f, 100, -100}, nullptr},
        {"0,0,0", {0, 0, 0}, "0,0,0"},
        {"1,0,1", {1, 0, 1}, "1,0,1"},
        {"1e30,1e30,1e30", {1e30f, 1e30f, 1e30f}, "1e+30,1e+30,1e+30"},
        {"0.001,1,1", {0.001f, 1, 1}, "0.001,1,1"},
        {"1,1,-101", {1, 1, -101}, "1,1,-101"},
    };
    for (const RoomScaleCase& c : cases) {
        RecordedRoom room;
        const std::string line =
            std::string("field, name(xfile/Field/Room.x) hitcheck(xfile/Field/Room_Hit.x) scale(") + c.scale + ")\n";
        // The message prints the parsed numbers, not the text of the line, so 1e30 comes back as
        // 1e+30 and needs its own column in the table.
        const std::string said = c.shown ? std::string("Field/Test.txt:1: \"field,\" record: scale(") + c.shown +
                                               ") leaves the room no collision a player can meet (each part must be "
                                               "0.01 to 100 either way)\n"
                                         : "";
        EXPECT_EQ(Read(line, &room), said) << c.scale;
        EXPECT_EQ(room.calls, 1) << c.scale;
        EXPECT_EQ(room.fieldScale, c.expected) << c.scale;
    }
}

TEST_F(FieldPopulationTest, ASecondRoomRecordIsSaidAndReplacesTheFirst) {
    const std::string room1 = "field, name(xfile/Field/Room.x) hitcheck(xfile/Field/Room_Hit.x) scale(1,1,1)\n";
    const std::string room2 = "field, name(xfile/Field/Room.x) hitcheck(xfile/Field/Room_Hit.x) scale(2,2,2)\n";
    RecordedRoom twice;
    EXPECT_EQ(Read(room1 + "cage pos(4,0,4) ang(0,0,0) scale(1,1,1)\n\n" + room2, &twice),
              "Field/Test.txt:4: a second \"field,\" record (the first is on line 1): it replaces that room\n");
    EXPECT_EQ(twice.calls, 2);
    EXPECT_EQ(twice.fieldScale, D3DXVECTOR3(2, 2, 2));
    // A record that could not be read made no room: the one after it is the first.
    RecordedRoom once;
    EXPECT_EQ(Read("field, name(xfile/Field/Room.x) scale(1,1)\n" + room2, &once),
              "Field/Test.txt:1: \"field,\" record: scale: needs three numbers x,y,z, not 2 in \"1,1\"; line skipped\n");
    EXPECT_EQ(once.calls, 1);
}

// The room stops growing at 16,384 objects: a stack of books stops there, the records after it
// build nothing, and one message names the line where it was reached. The player's start, which
// adds nothing, still counts.
TEST_F(FieldPopulationTest, ARoomHoldsAtMost16384ObjectsAndSaysWhereItFilled) {
    CObjectBase* player = AddPlayer();
    std::string text;
    for (int i = 0; i < 17; ++i) text += "books, num(1000) rot(1) pos(0,0,0) ang(0,0,0)\n";
    text += "dust, pos(1,0,2) ang(0,45,0)\n"
            "book, pos(1,0,0) ang(0,0,0)\n"
            "player, pos(3,0.7,4) ang(0,90,0)\n";
    EXPECT_EQ(Read(text),
              "Field/Test.txt:17: the room reaches 16384 objects, the most one room may hold: nothing past them is "
              "built, from this line to the end of the file\n");
    // The player was in the list before the file was read and does not count towards the limit,
    // hence one more than 16384.
    EXPECT_EQ(World().size(), 1u + 16384u);
    EXPECT_TRUE(All<CObjectDust>().empty());
    EXPECT_EQ(player->position, D3DXVECTOR3(3, 0.7f, 4));
    // The count is the file's own: the next file starts afresh.
    CObjectManager::Instance()->ResetForTests();
    EXPECT_EQ(Read("books, num(3) rot(1) pos(0,0,0) ang(0,0,0)\n"), "");
    EXPECT_EQ(World().size(), 3u);
}

TEST_F(FieldPopulationTest, ARoomRecordWithNoRoomToTakeItIsReported) {
    // Read passes a null room by default, so the record has no receiver and is skipped with a
    // message.
    EXPECT_EQ(Read("field, name(xfile/Field/Room.x) hitcheck(xfile/Field/Room_Hit.x) scale(1,1,1)\n"),
              "Field/Test.txt:1: \"field,\" records cannot be built yet; skipped (said once per file)\n");
}

}  // namespace
