// The object manager's pass, sweeps, room clearing and queries, on test objects that log what
// happens to them. Deletions are seen through the objects' destructors.
#include <gtest/gtest.h>

#include <functional>

#include "audio/sound_manager.h"
#include "object/object_manager.h"
#include "object/player_collision.h"
#include "resource/mesh_manager.h"
#include "unit/object/probe_object.h"

namespace {

using Names = std::vector<std::string>;

// The manager is a singleton, so its lists outlive a test; the fixture resets it on both sides to
// keep one test's objects out of the next. TearDown runs before the fixture's members are
// destroyed, so a probe deleted by that reset still has a live `log` to write to.
class ObjectManagerTest : public testing::Test {
protected:
    void SetUp() override { manager->ResetForTests(); }
    void TearDown() override { manager->ResetForTests(); }

    // Ownership passes to the manager with AddObject. The returned pointer holds only until a
    // sweep, ClearRoom, Release or a reset deletes the probe, so tests compare names after a
    // deletion instead of reading through it.
    Probe* World(const std::string& name, int kind = Kind::Object, D3DXVECTOR3 position = {}) {
        auto* probe = new Probe(&log, name, kind);
        probe->position = position;
        manager->AddObject(probe);
        return probe;
    }
    // The default kind is 0, the number the world list uses for the player. In the screen list it
    // stands for nothing special, which several tests below rely on.
    Probe* Screen(const std::string& name, int kind = 0) {
        auto* probe = new Probe(&log, name, kind);
        manager->AddScreenObject(probe);
        return probe;
    }
    Names WorldNames() const { return NamesOf(manager->objects); }
    Names ScreenNames() const { return NamesOf(manager->screenObjects); }
    static Names NamesOf(const std::vector<CObjectBase*>& list) {
        Names names;
        // The cast is unchecked: it holds because everything these tests put in the manager comes
        // from World or Screen and is therefore a Probe. A plain CObjectBase added here would
        // break it.
        for (const CObjectBase* object : list) names.push_back(static_cast<const Probe*>(object)->name);
        return names;
    }

    ProbeLog log;
    CObjectManager* manager = CObjectManager::Instance();
};

// The spawner adds to the world list while that list is being walked. The new object lands at the
// end and is still reached in the same pass, so the walk must cope with a vector that grows, and
// may reallocate, under it.
TEST_F(ObjectManagerTest, PassUpdatesWorldInOrderIncludingSpawnsThenScreen) {
    World("player", Kind::Player);
    Probe* spawner = World("spawner");
    World("last");
    Screen("overlay");
    int spawns = 0;
    // The counter limits the spawner to a single dust, however often it is updated. It is captured
    // by reference, so the callback may run only while this test body is active.
    spawner->onUpdate = [this, &spawns](Probe&) {
        if (spawns++ == 0) World("dust", Kind::EffectDust);
    };

    manager->Update();

    // "dust" was added after "overlay" but is updated before it: the whole world list, spawns
    // included, is finished before the screen list starts.
    EXPECT_EQ(log.Lines("update"), (Names{"player", "spawner", "last", "dust", "overlay"}));
    EXPECT_EQ(WorldNames(), (Names{"player", "spawner", "last", "dust"}));
}

TEST_F(ObjectManagerTest, DeadWorldObjectGoesInTheSamePassAndIsNeverDrawn) {
    World("player", Kind::Player);
    // Dying during its own update does not cut the object's turn short: the log below still has
    // "near dying" before the sweep deletes it.
    World("dying")->onUpdate = [](Probe& self) { self.dead = 1; };
    World("other")->dead = 2;  // only exactly 1 means dead
    Screen("overlay");

    manager->Update();

    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(WorldNames(), (Names{"player", "other"}));
    // Deleted after every world update and before the screen list runs.
    EXPECT_EQ(log.lines, (Names{"update player", "near player", "update dying", "near dying", "update other",
                                "near other", "deleted dying", "update overlay"}));
    log.lines.clear();
    // Without a context there is no device to read the lighting state from, and the probes log it
    // as -1.
    manager->Draw(nullptr);
    EXPECT_EQ(log.Lines("draw"), (Names{"player lighting=-1", "other lighting=-1", "overlay lighting=-1"}));
}

// The screen list is swept before its updates, the world list after them. A screen object that
// dies in its update therefore survives until the next pass, is drawn once more, and goes without
// a second update.
TEST_F(ObjectManagerTest, DeadScreenObjectIsDrawnThatFrameAndDeletedNextFrameWithoutUpdate) {
    Screen("fade")->onUpdate = [](Probe& self) { self.dead = 1; };
    Screen("bar");

    manager->Update();
    manager->Draw(nullptr);
    EXPECT_EQ(log.destroyed, 0);
    EXPECT_EQ(log.Lines("draw"), (Names{"fade lighting=-1", "bar lighting=-1"}));

    log.lines.clear();
    manager->Update();
    EXPECT_EQ(log.lines, (Names{"deleted fade", "update bar"}));
    EXPECT_EQ(ScreenNames(), (Names{"bar"}));
}

// The limit is inclusive and measured in a straight line. (2, 2, 2) is sqrt(12) = 3.46 away and
// near, though its axes add up to 6; (3, 0, 3) is sqrt(18) = 4.24 away and not near, though no
// axis exceeds 3.
TEST_F(ObjectManagerTest, OnNearPlayerUpToTrueDistanceFour) {
    struct Case {
        const char* name;
        D3DXVECTOR3 offset;
        bool near;
    };
    const Case cases[] = {
        {"x4", {4, 0, 0}, true},
        {"down4", {0, -4, 0}, true},
        {"x4.0001", {4.0001f, 0, 0}, false},
        {"z4.0001", {0, 0, -4.0001f}, false},
        {"diag3.46", {2, 2, 2}, true},  // far by the sum of the axes
        {"diag4.24", {3, 0, 3}, false},  // near by the largest axis alone
    };
    // The player stands off the origin so that a distance taken from the origin would show: "x4"
    // ends at (5, 2, 3), about 6.2 from the origin but 4 from the player.
    const D3DXVECTOR3 playerAt(1, 2, 3);
    World("player", Kind::Player, playerAt);
    // The player is at distance 0 from itself and gets the call too, first because it was added
    // first.
    Names expected{"player"};
    for (const Case& c : cases) {
        World(c.name, Kind::Object, playerAt + c.offset);
        if (c.near) expected.push_back(c.name);
    }

    manager->Update();

    EXPECT_EQ(log.Lines("near"), expected);
}

// Each object is checked right after its own update, against where the player is by then. The
// player has moved to x = 10, so the objects at x = 1 are 9 away, while "moved in" comes from x =
// 30 to 3 away and counts. The second object of kind 0 would be at distance 0 if it were measured
// against itself.
TEST_F(ObjectManagerTest, OnNearPlayerReadsPositionsAsEachObjectIsReached) {
    World("player", Kind::Player)->onUpdate = [](Probe& self) { self.position = {10, 0, 0}; };
    World("by the old place", Kind::Object, {1, 0, 0});
    World("moved in", Kind::Object, {30, 0, 0})->onUpdate = [](Probe& self) { self.position = {10, 0, 3}; };
    World("second kind 0", Kind::Player, {1, 0, 0});  // only the first object of kind 0 is the player

    manager->Update();

    EXPECT_EQ(log.Lines("near"), (Names{"player", "moved in"}));
}

TEST_F(ObjectManagerTest, WithoutPlayerNobodyIsNear) {
    World("room", Kind::FieldManager);
    Screen("title picture", 0);  // kind 0 in the screen list is not the player

    manager->Update();

    EXPECT_TRUE(log.Lines("near").empty());
    EXPECT_EQ(manager->GetPlayer(), nullptr);
}

// An object sees the mark in its update and loses it straight afterwards. A mark set later in the
// same pass, by another object or by the collision step, therefore lasts until the object's next
// update.
TEST_F(ObjectManagerTest, RiddenIsClearedRightAfterEachObjectsOwnUpdate) {
    Probe* board = World("board");
    Probe* selfMarking = World("self marking");
    Probe* marker = World("marker");
    board->ridden = 1;  // as the collision pass of the last frame left it
    selfMarking->onUpdate = [](Probe& self) { self.ridden = 1; };
    marker->onUpdate = [board](Probe&) { board->ridden = 1; };  // after the board's own update

    manager->Update();

    EXPECT_EQ(board->riddenSeen, 1);
    EXPECT_EQ(selfMarking->ridden, 0);
    EXPECT_EQ(board->ridden, 1);
    // The board sees the marker's 1, loses it, and is marked again later in this pass. Only when
    // the marker stops does the third pass leave it at 0.
    manager->Update();
    EXPECT_EQ(board->riddenSeen, 1);
    EXPECT_EQ(board->ridden, 1);
    marker->onUpdate = nullptr;
    manager->Update();
    EXPECT_EQ(board->ridden, 0);
}

// The kinds that stay differ by list: kind 0 is kept in the world list as the player, but "depth",
// of kind 0 in the screen list, is deleted. "check" and "box" stand side by side so that a sweep
// which skips the element after an erased one would leave "box" behind.
TEST_F(ObjectManagerTest, ClearRoomKeepsThePlayerItsFanTheFieldManagerAndTheOverlaysInOrder) {
    const std::pair<const char*, int> world[] = {{"field", 3},  {"gate", 9}, {"fan", 1},  {"dust", 19},
                                                 {"player", 0}, {"check", 11}, {"box", 10}};
    const std::pair<const char*, int> screen[] = {{"steam", 16}, {"lower", 14}, {"fade", 12},
                                                  {"depth", 0},  {"upper", 13}, {"shadow", 20}};
    for (const auto& [name, kind] : world) World(name, kind);
    for (const auto& [name, kind] : screen) Screen(name, kind);

    manager->ClearRoom();

    EXPECT_EQ(WorldNames(), (Names{"field", "fan", "player"}));
    EXPECT_EQ(ScreenNames(), (Names{"lower", "fade", "upper"}));
    EXPECT_EQ(log.Lines("deleted"), (Names{"gate", "dust", "check", "box", "steam", "depth", "shadow"}));
}

// Deletion goes list by list, not by order of adding: "room" was added after "fade" but goes
// before it. The last Release finds both lists empty, and the count staying at 3 shows that
// nothing is deleted twice.
TEST_F(ObjectManagerTest, ReleaseDeletesWorldListFirstAndCopesWithEmptyLists) {
    manager->Release();
    EXPECT_EQ(log.destroyed, 0);

    World("player", Kind::Player);
    Screen("fade", Kind::BlackScreen);
    World("room", Kind::FieldManager);
    manager->Release();

    EXPECT_EQ(log.Lines("deleted"), (Names{"player", "room", "fade"}));
    EXPECT_TRUE(manager->objects.empty());
    EXPECT_TRUE(manager->screenObjects.empty());
    manager->Release();
    EXPECT_EQ(log.destroyed, 3);
}

// The first screen object of a kind, as a walk of the screen list finds it: the answer the
// manager's noted index must give after every addition and deletion.
const char* FirstByWalk(const std::vector<CObjectBase*>& list, int kind) {
    // The returned text belongs to the probe, so it must be used before that object is deleted.
    // "none" stands for no match, so no probe in the steps may bear that name.
    for (const CObjectBase* object : list)
        if (object->kind == kind) return static_cast<const Probe*>(object)->name.c_str();
    return "none";
}

TEST_F(ObjectManagerTest, TheFirstScreenObjectOfAKindFollowsAdditionsAndEveryWayOfDeleting) {
    constexpr int kMark = 0, kScreen = Kind::BlackScreen, kUpper = Kind::UpperBar, kLower = Kind::LowerBar;
    // Gives the manager's answer in the same form as FirstByWalk, so that a null result and a
    // failed walk compare equal as strings.
    auto first = [this](int kind) {
        const CObjectBase* found = manager->FirstScreenObject(kind);
        return found ? static_cast<const Probe*>(found)->name.c_str() : "none";
    };
    auto dies = [](Probe& self) { self.dead = 1; };
    // Each step changes the lists; after it the first of every kind is asked, and asked again
    // (an answer kept must stay right), and compared with a walk and with what the step expects.
    struct Step { const char* what; std::function<void()> change; const char* mark; const char* screen;
                  const char* upper; };
    // The steps build on each other and cannot be reordered. After the third, the list is mark1,
    // mark2, upper, lower, screenA, screenB, mark3, so index 4 is screenA; once that is deleted,
    // index 4 is screenB. screenB dies in its own update, hence two passes there: one to mark it
    // and one to sweep it.
    const Step steps[] = {
        {"nothing yet", [] {}, "none", "none", "none"},
        {"marks, then the overlays after them",
         [&] {
             Screen("mark1", kMark);
             Screen("mark2", kMark);
             Screen("upper", kUpper);
             Screen("lower", kLower);
             Screen("screenA", kScreen);
         },
         "mark1", "screenA", "upper"},
        {"a later screen and more marks", [&] { Screen("screenB", kScreen); Screen("mark3", kMark); },
         "mark1", "screenA", "upper"},
        {"the first screen dies", [&] { first(kScreen); manager->screenObjects[4]->dead = 1; manager->Update(); },
         "mark1", "screenB", "upper"},
        {"the only screen dies", [&] { static_cast<Probe*>(manager->screenObjects[4])->onUpdate = dies; manager->Update(); manager->Update(); },
         "mark1", "none", "upper"},
        {"a screen once there was none", [&] { Screen("screenC", kScreen); }, "mark1", "screenC", "upper"},
        {"a room change takes the marks", [&] { manager->ClearRoom(); }, "none", "screenC", "upper"},
        {"the next room's marks", [&] { Screen("mark4", kMark); Screen("screenD", kScreen); },
         "mark4", "screenC", "upper"},
        {"a release takes everything", [&] { manager->Release(); }, "none", "none", "none"},
        {"a fresh start", [&] { Screen("screenE", kScreen); Screen("upper2", kUpper); }, "none", "screenE", "upper2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (int again = 0; again < 2; ++again) {
            // No step adds an EffectDust to the screen list, so this kind checks that a lookup
            // without a match keeps answering "none" as the list changes.
            for (int kind : {kMark, kScreen, kUpper, kLower, Kind::EffectDust})
                EXPECT_STREQ(first(kind), FirstByWalk(manager->screenObjects, kind)) << kind;
            EXPECT_STREQ(first(kMark), step.mark);
            EXPECT_STREQ(first(kScreen), step.screen);
            EXPECT_STREQ(first(kUpper), step.upper);
        }
    }
}

// Case, a trailing space and a shorter prefix each make a different name. An object whose
// ondriveName was left alone is not found under "none"; only the one literally given that name is.
TEST_F(ObjectManagerTest, FindByNameComparesExactBytes) {
    World("unnamed");
    for (const char* name : {"gate", "Gate", "gate ", "none"}) World(name)->ondriveName = name;
    World("also unnamed");
    Screen("screen unnamed");  // queries look at the world list only

    // The last query is five bytes long, its length passed explicitly so that the zero byte is
    // kept. A comparison that stopped at the zero would wrongly find "gate".
    const struct {
        std::string query;
        Names found;
    } cases[] = {
        {"", {"unnamed", "also unnamed"}},
        {"gate", {"gate"}},
        {"none", {"none"}},
        {"gat", {}},
        {std::string("gate\0", 5), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamesOf(manager->FindByName(c.query)), c.found) << "query '" << c.query << "'";
    }
}

// An eventName left at its default is skipped just like one set to "none", while the empty string,
// another case or a trailing space all count as events.
TEST_F(ObjectManagerTest, FindWithEventSkipsOnlyTheExactNone) {
    World("default");
    for (const char* name : {"None", "scenario", "", "none "}) World(name)->eventName = name;
    World("plain none")->eventName = "none";

    EXPECT_EQ(NamesOf(manager->FindWithEvent()), (Names{"None", "scenario", "", "none "}));
}

TEST_F(ObjectManagerTest, FindCheckPointsInListOrder) {
    World("first", Kind::CheckPoint);
    World("gate", Kind::Gate);
    World("second", Kind::CheckPoint);
    Screen("screen", Kind::CheckPoint);

    EXPECT_EQ(NamesOf(manager->FindCheckPoints()), (Names{"first", "second"}));
}

TEST_F(ObjectManagerTest, SendToDrivenReachesTheNamedObjectsInOrderWithAnEmptyMessage) {
    Probe* fan = World("fan", Kind::GimmickFan);
    fan->driveName = "door";
    World("gate A", Kind::Gate)->ondriveName = "door";
    World("steam", Kind::Steam)->ondriveName = "pipe";
    World("gate B", Kind::Gate)->ondriveName = "door";
    World("never named");

    // The driver's driveName is matched against the ondriveName of the world objects, so "steam",
    // listening to "pipe", hears nothing. The quotes in the log line enclose the message and show
    // that it is empty.
    fan->SendToDriven();
    EXPECT_EQ(log.Lines("receive"), (Names{"gate A from fan ''", "gate B from fan ''"}));

    // An unnamed driver only reaches objects literally called "none".
    log.lines.clear();
    Probe* quiet = World("quiet", Kind::GimmickFan);
    World("literal", Kind::Gate)->ondriveName = "none";
    quiet->SendToDriven();
    EXPECT_EQ(log.Lines("receive"), (Names{"literal from quiet ''"}));
}

// The fan's presence is what lets the collision step do its work, but the collision object exists
// only after Init, which is not called here. The pass has to check for it and still update
// everything.
TEST_F(ObjectManagerTest, UpdateWithFanButWithoutCollisionObjectRuns) {
    World("player", Kind::Player);
    World("fan", Kind::PlayerFan);
    ASSERT_EQ(manager->Collision(), nullptr);

    manager->Update();

    EXPECT_EQ(log.Lines("update"), (Names{"player", "fan"}));
}

// One face in the plane y = 0. Its faceNormals are left empty, so a test can tell whether the
// manager filled them in.
CMeshData Triangle() {
    CMeshData mesh;
    mesh.loaded = true;
    mesh.vertices = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 0}};
    mesh.indices = {0, 1, 2};
    return mesh;
}

// A candidate needs hitCheck of exactly 1 and a mesh, so 2 does not qualify. "room" and "wall"
// share one mesh whose single face must end up with one normal, not two, and the mesh of the
// rejected objects must stay without any.
TEST_F(ObjectManagerTest, HitListHoldsCheckedObjectsWithAMeshWithTheirNormalsMade) {
    CMeshData shared = Triangle(), unused = Triangle();
    const struct {
        const char* name;
        int hitCheck;
        CMeshData* mesh;
    } objects[] = {
        {"room", 1, &shared}, {"no mesh", 1, nullptr}, {"unchecked", 0, &unused},
        {"checked 2", 2, &unused}, {"wall", 1, &shared},
    };
    for (const auto& o : objects) {
        Probe* probe = World(o.name);
        probe->hitCheck = o.hitCheck;
        probe->hitMesh = o.mesh;
    }
    manager->RebuildHitList();  // the title scene has no collision object: nothing to fill
    ASSERT_EQ(manager->Collision(), nullptr);

    manager->Init(nullptr);

    ASSERT_NE(manager->Collision(), nullptr);
    EXPECT_EQ(NamesOf(manager->Collision()->hitList), (Names{"room", "wall"}));
    EXPECT_EQ(shared.faceNormals.size(), 1u);
    EXPECT_TRUE(unused.faceNormals.empty());

    // A second Init starts from a fresh collision object (the sanitizer build checks the first is freed).
    manager->objects[0]->hitCheck = 0;
    // "room" has just been taken out of the running, and "box" joins with the mesh that had been
    // left alone. The new list shows that Init evaluates all the objects again, and that mesh gets
    // its normal only now.
    World("box")->hitCheck = 1;
    manager->objects.back()->hitMesh = &unused;
    manager->Init(nullptr);
    EXPECT_EQ(NamesOf(manager->Collision()->hitList), (Names{"wall", "box"}));
    EXPECT_EQ(unused.faceNormals.size(), 1u);
}

// A voice or the listener that still pointed at a deleted object would be read after the object is
// gone. The test goes through all four ways of deleting: the world sweep, the screen sweep,
// ClearRoom and Release.
TEST_F(ObjectManagerTest, EveryDeletionFirstDetachesTheObjectFromTheSounds) {
    // The fixture resets only the object manager. The sound manager is shared between tests as
    // well, so this test clears it before and after use.
    CSoundManager::ResetForTests();
    CSoundManager* sounds = CSoundManager::Instance();
    Probe* dying = World("dying");
    Probe* fading = Screen("fading");
    Probe* gate = World("gate", Kind::Gate);
    Probe* player = World("player", Kind::Player);
    dying->onUpdate = fading->onUpdate = [](Probe& self) { self.dead = 1; };
    const std::vector<CObjectBase*> owners{dying, fading, gate, player};
    for (int id = 0; id < 4; ++id) sounds->Load(1, id, owners[id], "sound/none.wav");
    sounds->listenerObject = player;
    // Reads the voices afresh at each call, in the order they were loaded, so position i in the
    // result belongs to owners[i].
    auto attached = [sounds] {
        std::vector<CObjectBase*> objects;
        for (const SoundVoice& voice : sounds->Voices()) objects.push_back(voice.attachedObject);
        return objects;
    };

    manager->Update();  // the world sweep
    // Both objects died in this pass, but only the world one is deleted yet; "fading" waits for
    // the next pass and keeps its voice until then.
    EXPECT_EQ(attached(), (std::vector<CObjectBase*>{nullptr, fading, gate, player}));
    manager->Update();  // the screen sweep
    manager->ClearRoom();
    // The second pass detached "fading" and ClearRoom detached "gate". The player outlives a room
    // change, so its voice must stay attached.
    EXPECT_EQ(attached(), (std::vector<CObjectBase*>{nullptr, nullptr, nullptr, player}));
    manager->Release();
    EXPECT_EQ(attached(), (std::vector<CObjectBase*>(4, nullptr)));
    EXPECT_EQ(sounds->listenerObject, nullptr);
    EXPECT_EQ(log.destroyed, 4);
    CSoundManager::ResetForTests();
}

}  // namespace
