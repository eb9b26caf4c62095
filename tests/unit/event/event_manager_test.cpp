// The event manager with real check points and overlays: what Initialise makes and prints,
// triggering, a one-frame scenario, a reload from inside a running scenario, a scenario whose
// owner is deleted, the view given back after a scenario that only moved the camera, and Release.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "player/player.h"
#include "unit/event/event_fixture.h"

namespace {

// Runs the shared event manager on small scenario files and judges it by its printed text, its
// scenario list, the overlays and the active camera. A typical case writes the files, adds objects
// whose eventName names them, calls Initialise, raises an owner's flg1, calls StartTriggered and
// then counts Updates. The order matters: Initialise reads the files and looks for owners at that
// moment, and StartTriggered starts only what is already loaded. The helpers return the manager's
// stdout so that a case can compare the whole text. Googletest allows one stdout capture at a
// time, so neither helper may be called inside another.
class EventManagerTest : public EventFixture {
protected:
    CEventManager& Events() { return CEventManager::Instance(); }

    std::string Initialise() {
        testing::internal::CaptureStdout();
        Events().Initialise(&directX);
        return testing::internal::GetCapturedStdout();
    }
    std::string Update() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Events().Update();
        testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }
};

// The report a scenario load prints after its allocation lines. The capacity is part of the
// expected text, so a change in how the scenario list grows, such as reserving room early, breaks
// these comparisons even with the right number of scenarios.
std::string Dump(int size, int capacity) {
    const std::string bar(48, '=');
    return bar + "\nSize:" + std::to_string(size) + "\n" + bar + "\nCapacity:" + std::to_string(capacity) + "\n" + bar +
           "\n";
}

TEST_F(EventManagerTest, InitialiseMakesBarsAScreenAScenarioPerOwnerAndArmsTheCheckPoints) {
    WriteFile("Event/A.txt", "end,frame(3)\ninbar,frame(0)\n");
    CFieldChangeCheckPoint* a = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    CFieldChangeCheckPoint* plain = AddCheckPoint({9, 0, 0}, 0, 1, "none");
    CFieldChangeCheckPoint* b = AddCheckPoint({5, 0, 0}, 0, 1, "Event/A.txt");
    EXPECT_EQ(Initialise(), "シナリオを確保\nシナリオを確保\n" + Dump(2, 2));
    EXPECT_EQ(CountOverlays(Kind::UpperBar), 1);
    EXPECT_EQ(CountOverlays(Kind::LowerBar), 1);
    EXPECT_EQ(CountOverlays(Kind::BlackScreen), 1);
    EXPECT_EQ(Screen()->alpha, 0);
    EXPECT_EQ(UpperBar()->posY, -20.0f);  // read from the scenarios' bars-in
    ASSERT_EQ(Events().scenarios.size(), 2u);
    EXPECT_EQ(Events().scenarios[0]->owner.Get(), a);
    EXPECT_EQ(Events().scenarios[1]->owner.Get(), b);
    EXPECT_EQ(Events().scenarios[1]->index, 1);
    // Each armed point adds 1, so the sum also proves that the point named "none", which gets no
    // scenario, is armed.
    EXPECT_EQ(a->active + plain->active + b->active, 3);
}

// A missing file does not drop its owner's entry: the list gets a scenario without events, so
// indices 0 to 3 follow the four check points in the order they were added.
TEST_F(EventManagerTest, AFileNamedByManyObjectsGivesEachItsOwnScenarioAndAMissingOneIsSaidForEach) {
    WriteFile("Event/A.txt", "end,frame(9)\ninbar,frame(1)\ncamera,frame(2)\n");
    CFieldChangeCheckPoint* a = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    AddCheckPoint({1, 0, 0}, 0, 1, "Event/Gone.txt");
    CFieldChangeCheckPoint* b = AddCheckPoint({2, 0, 0}, 0, 1, "Event/A.txt");
    AddCheckPoint({3, 0, 0}, 0, 1, "Event/Gone.txt");
    testing::internal::CaptureStderr();
    Initialise();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Events().scenarios.size(), 4u);
    for (size_t i : {0u, 2u}) {
        const CScenario& s = *Events().scenarios[i];
        EXPECT_EQ(s.endFrame, 9);
        ASSERT_EQ(s.events.size(), 2u);
        // Event 1 is the camera line; the end line only sets endFrame and is not in the list. The
        // target must be the owner of this very scenario, which one parsed copy shared by both
        // owners could not give.
        EXPECT_EQ(dynamic_cast<CEventCameraWork&>(*s.events[1]).target.Get(), i == 0 ? a : b);
    }
    EXPECT_TRUE(Events().scenarios[1]->events.empty());
    EXPECT_TRUE(Events().scenarios[3]->events.empty());
    size_t missing = 0;
    for (size_t at = said.find("Gone.txt: file not found"); at != std::string::npos;
         at = said.find("Gone.txt: file not found", at + 1))
        ++missing;
    EXPECT_EQ(missing, 2u) << said;
}

TEST_F(EventManagerTest, ARoomWithoutScenariosPrintsTheSupersededOnesStillWaiting) {
    EXPECT_EQ(Initialise(), Dump(0, 0));
    WriteFile("Event/A.txt", "end,frame(3)\n");
    AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    testing::internal::CaptureStdout();
    Events().LoadScenarios();
    testing::internal::GetCapturedStdout();
    // Deletes the only owner, so the next load prints no allocation line, yet the old scenario
    // still counts in the size until an Update sweeps it. The overlays are screen objects and
    // stay: one from Initialise and one from each direct load make 3.
    CObjectManager::Instance()->ClearRoom();
    testing::internal::CaptureStdout();
    Events().LoadScenarios();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Dump(1, 1));
    EXPECT_EQ(CountOverlays(Kind::BlackScreen), 3);  // one more at every load
    EXPECT_EQ(Update(), "シナリオを破棄\n");
    EXPECT_TRUE(Events().scenarios.empty());
}

// With end,frame(1) only frame 0 runs. The fade-out gets its single update and the scenario is
// swept in that same Update, before the fade-in at frame 1 has its turn. The untriggered B stays
// and moves up to index 0.
TEST_F(EventManagerTest, ATriggeredScenarioRunsEndFrameFramesAndIsSweptInItsLastUpdate) {
    WriteFile("Event/A.txt", "end,frame(1)\nfadeout,frame(0)\nfadein,frame(1)\n");
    WriteFile("Event/B.txt", "end,frame(2)\n");
    CFieldChangeCheckPoint* a = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    AddCheckPoint({5, 0, 0}, 0, 1, "Event/B.txt");
    Initialise();
    Events().StartTriggered();
    EXPECT_EQ(Events().scenarios[0]->running, 0);  // nobody triggered
    a->flg1 = 1;
    Events().StartTriggered();
    Events().StartTriggered();  // triggering again changes nothing
    EXPECT_EQ(Events().scenarios[0]->running, 1);
    EXPECT_EQ(Events().scenarios[1]->running, 0);
    EXPECT_EQ(Update(), "シナリオを破棄\n");
    EXPECT_EQ(Screen()->alpha, 0);  // the fade-out ran once (alpha 0), the fade-in never
    EXPECT_EQ(Screen()->dead, 0);
    ASSERT_EQ(Events().scenarios.size(), 1u);
    EXPECT_EQ(Events().scenarios[0]->owner.Get()->eventName, "Event/B.txt");
}

TEST_F(EventManagerTest, AScenarioWithoutAnEndLineFinishesInItsFirstFrameWithoutRunningAnything) {
    WriteFile("Event/A.txt", "fadein,frame(0)\n");
    CFieldChangeCheckPoint* a = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    Initialise();
    a->flg1 = 1;
    Events().StartTriggered();
    EXPECT_EQ(Update(), "シナリオを破棄\n");
    EXPECT_EQ(Screen()->alpha, 0);  // a fade-in that ran once would have shown 255
    EXPECT_EQ(Screen()->dead, 0);
    EXPECT_TRUE(Events().scenarios.empty());
}

// The player stands one unit from the point, z 7 against z 8, which counts as a touch. Initialise
// has to come before the point's Update because it arms the point; the touch disarms it again.
TEST_F(EventManagerTest, TheCheckPointStartsItsScenarioWhenThePlayerTouchesIt) {
    WriteFile("Event/A.txt", "end,frame(5)\n");
    auto* player = new CPlayer;
    CObjectManager::Instance()->AddObject(player);
    CFieldChangeCheckPoint* point = AddCheckPoint({0, 0, 8}, 0, 1, "Event/A.txt");
    Initialise();
    player->position = {0, 0, 7};
    testing::internal::CaptureStdout();
    point->Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "部屋の切り替えイベント発生\n");
    EXPECT_EQ(point->flg1, 1);  // and it stays 1
    EXPECT_EQ(point->active, 0);
    EXPECT_EQ(Events().scenarios[0]->running, 1);
    EXPECT_EQ(Events().scenarios[0]->frame, 0);  // its frame 0 runs in the next Update
}

// The changecheck loads the scenarios again while the manager is still stepping through the old
// one. The old entry has to outlive the load, since its fade-out comes later in the same frame, so
// the report counts old and new together: Dump(2, 2). The sweep comes after that frame's events,
// and the fade-in at frame 1 is never reached.
TEST_F(EventManagerTest, AReloadFromInsideARunningScenarioFinishesItsFrameAndSweepsItInTheSameUpdate) {
    WriteFile("Event/A.txt", "end,frame(9)\nchangecheck,frame(0)\nfadeout,frame(0)\nfadein,frame(1)\n");
    CFieldChangeCheckPoint* point = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    Initialise();
    point->flg1 = 1;  // still 1 after the reload: the new scenario starts at the next trigger
    Events().StartTriggered();
    CBlackScreen* first = Screen();
    const std::string said = Update();
    EXPECT_EQ(said, "シナリオを確保\n" + Dump(2, 2) + "シナリオを破棄\n");
    EXPECT_EQ(CountOverlays(Kind::BlackScreen), 2);
    EXPECT_EQ(first->alpha, 0);  // the fade-out listed after the reload still ran in that frame
    ASSERT_EQ(Events().scenarios.size(), 1u);
    CScenario* fresh = Events().scenarios[0].get();
    EXPECT_EQ(fresh->running, 0);
    EXPECT_EQ(fresh->frame, 0);
    Events().StartTriggered();
    EXPECT_EQ(fresh->running, 1);
}

// The owner is held by a handle that turns null when ClearRoom deletes the check point.
// StartTriggered has to test the handle before it reads flg1, because the flag raised here is gone
// with the object.
TEST_F(EventManagerTest, AScenarioWhoseOwnerIsDeletedIsNeverStartedAndItsCameraWorkDoesNothing) {
    WriteFile("Event/A.txt", "end,frame(5)\ncamera,frame(0)\n");
    AddCameras();
    CFieldChangeCheckPoint* point = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    Initialise();
    point->flg1 = 1;
    CObjectManager::Instance()->ClearRoom();
    EXPECT_EQ(Events().scenarios[0]->owner.Get(), nullptr);
    Events().StartTriggered();
    EXPECT_EQ(Events().scenarios[0]->running, 0);
    Events().scenarios[0]->running = true;  // even when running, its camera work has no target
    // Five updates are the whole length set by end,frame(5): a scenario without an owner still
    // counts its frames and is swept.
    for (int i = 0; i < 5; ++i) Update();
    EXPECT_EQ(CCameraManager::Instance()->active->kind, 0);
    EXPECT_TRUE(Events().scenarios.empty());
}

// Kind 0 is the player camera, kind 1 the event camera. The swing at frame 0 holds the view
// through update 29; update 30 runs the last frame, 29, and hands the view back with a single
// Attach.
TEST_F(EventManagerTest, AfterAScenarioThatOnlyMovedTheCameraThePlayerCameraTakesOver) {
    WriteFile("Event/A.txt", "end,frame(30)\ncamera,frame(0)\n");
    AddCameras();
    auto* standIn = static_cast<CPlayerCameraStandIn*>(CCameraManager::Instance()->Find(0));
    CFieldChangeCheckPoint* point = AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    Initialise();
    point->flg1 = 1;
    Events().StartTriggered();
    for (int i = 0; i < 29; ++i) Update();
    EXPECT_EQ(CCameraManager::Instance()->active->kind, 1);
    Update();
    EXPECT_EQ(CCameraManager::Instance()->active->kind, 0);
    EXPECT_EQ(standIn->attached, 1);
}

// Two scenes at once, as a standing fan's and a check point's overlap: the fan's scenario swings
// the camera in update 1 and ends in update 30; the check point is triggered after update 5, so
// its frame f runs in update 6 + f. The view goes back to the player camera only when no scene
// still running has swung the event camera. Each case lists the updates in which the active
// camera changed and to which kind; every change back to the player camera attaches it once.
TEST_F(EventManagerTest, TheViewGoesBackOnlyWhenNoRunningSceneStillHoldsTheEventCamera) {
    struct Case { const char* what; const char* pointText; std::vector<std::pair<int, int>> changes; };
    // A point with end,frame(60) runs frames 0 to 59 and so ends in update 6 + 59 = 65; camera
    // lines at frames 4 and 40 fall in updates 10 and 46. In the first case the swing in update 10
    // comes before the fan's end in 30, so the view is kept until 65. In the last case the point
    // ends in update 6 + 9 = 15, and the fan keeps the view until 30.
    const Case cases[] = {
        {"the check point's camera work goes on past the fan's end", "end,frame(60)\ncamera,frame(4)\n",
         {{1, 1}, {65, 0}}},
        {"the check point's camera work begins after the fan's end", "end,frame(60)\ncamera,frame(40)\n",
         {{1, 1}, {30, 0}, {46, 1}, {65, 0}}},
        {"the check point's scene has no camera work", "end,frame(60)\nfadeout,frame(0)\n", {{1, 1}, {30, 0}}},
        {"the check point's scene ends while the fan's still shows", "end,frame(10)\ncamera,frame(2)\n",
         {{1, 1}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one SetUp, so the scenarios, objects and cameras of the case before are
        // dropped here. Owners left over would be loaded again and spoil the count of two
        // scenarios.
        Events().Release();
        CObjectManager::Instance()->ResetForTests();
        CCameraManager::Instance()->ReleaseAll();
        WriteFile("Event/Fan.txt", "end,frame(30)\ncamera,frame(0)\n");
        WriteFile("Event/Point.txt", c.pointText);
        AddCameras();
        auto* standIn = static_cast<CPlayerCameraStandIn*>(CCameraManager::Instance()->Find(0));
        // An owner need not be a check point: this plain object gets its scenario through
        // eventName and starts it through flg1.
        auto* fan = new CObjectBase;
        fan->kind = Kind::GimmickFan;
        fan->eventName = "Event/Fan.txt";
        CObjectManager::Instance()->AddObject(fan);
        CFieldChangeCheckPoint* point = AddCheckPoint({0, 0, 0}, 0, 1, "Event/Point.txt");
        Initialise();
        ASSERT_EQ(Events().scenarios.size(), 2u);
        fan->flg1 = 1;
        Events().StartTriggered();
        std::vector<std::pair<int, int>> changes;
        // Only a kind that differs from the last one seen is recorded, so a second swing while the
        // event camera is already active leaves no entry.
        int kind = CCameraManager::Instance()->active->kind;
        for (int update = 1; update <= 80; ++update) {
            if (update == 6) {
                point->flg1 = 1;
                Events().StartTriggered();
            }
            Update();
            if (CCameraManager::Instance()->active->kind != kind) {
                kind = CCameraManager::Instance()->active->kind;
                changes.emplace_back(update, kind);
            }
        }
        EXPECT_EQ(changes, c.changes);
        int backs = 0;
        for (const auto& change : c.changes) backs += change.second == 0;
        EXPECT_EQ(standIn->attached, backs);
        EXPECT_TRUE(Events().scenarios.empty());
    }
}

TEST_F(EventManagerTest, ReleaseDropsEveryScenarioFinishedOrNot) {
    WriteFile("Event/A.txt", "end,frame(5)\nfadein,frame(0)\n");
    AddCheckPoint({0, 0, 0}, 0, 1, "Event/A.txt");
    AddCheckPoint({1, 0, 0}, 0, 1, "Event/A.txt");
    Initialise();
    // One scenario finished and one still waiting: a Release that skipped either kind would print
    // one line instead of two.
    Events().scenarios[0]->finished = true;
    testing::internal::CaptureStdout();
    Events().Release();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "シナリオを破棄\nシナリオを破棄\n");
    EXPECT_TRUE(Events().scenarios.empty());
    // The overlays and check points still exist here. What must be gone are the handles to them,
    // which the scenarios and their events held.
    EXPECT_EQ(CObjectHandle::LiveCount(), 0);
}

}  // namespace
