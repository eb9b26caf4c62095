// The event kinds one by one, driven as a scenario drives them: the fades and the overlay they
// delete, the bars, the camera swing with its 20 updates, the walk, the lock, and every event
// whose object is deleted while it still runs (under the sanitizers these are use-after-free
// checks: the update must notice and do nothing).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/scene.h"
#include "player/player.h"
#include "screen/title_objects.h"
#include "unit/event/event_fixture.h"

namespace {

// Steps single events by hand, without the event manager, and checks what each update does to the
// overlay, bars, camera or player it drives. Objects are added first, then the event is bound and
// reset, and then updated until done is set, with the updates counted. Events refer to their
// objects through handles, so a deleted object reads as null and the event stays idle with done
// still 0. Objects marked dead remain readable until the object manager's Update deletes them, and
// several checks rely on that.
class EventsTest : public EventFixture {
protected:
    // Whatever the event drives has to exist before this call. Fields such as a camera target or a
    // lock value are filled in afterwards by the case.
    template <typename T>
    std::unique_ptr<T> Bound() {
        auto event = std::make_unique<T>();
        event->Bind(0);
        event->Reset();
        return event;
    }
    // Updates until done (at most `limit` times); returns the number of updates.
    static int RunToDone(CEventBase* event, int limit = 1000) {
        int n = 0;
        // The limit turns an event that never finishes into a wrong count instead of a hang. Only
        // updates made here are counted, so a case that has already made one adds 1.
        while (!event->done && n < limit) {
            event->Update();
            ++n;
        }
        return n;
    }
    CPlayer* AddPlayer() {
        auto* player = new CPlayer;
        player->kind = Kind::Player;
        CObjectManager::Instance()->AddObject(player);
        return player;
    }
};

// Update n shows 255 - 5 * (n - 1): 255, 250 and so on, reaching 0 in update 52, after 51 steps of
// 5.
TEST_F(EventsTest, AFadeInShowsBlackAtOnceClearsInFiftyTwoUpdatesAndDeletesItsOverlay) {
    CBlackScreen* screen = AddScreen();
    auto fade = Bound<CEventFadeIn>();
    auto late = Bound<CEventFadeIn>();  // bound to the same overlay, updated after it is gone
    std::vector<int> shown;
    while (!fade->done) {
        fade->Update();
        shown.push_back(screen->alpha);
    }
    ASSERT_EQ(shown.size(), 52u);
    EXPECT_EQ(shown.front(), 255);
    EXPECT_EQ(shown[1], 250);
    EXPECT_EQ(shown.back(), 0);
    EXPECT_EQ(screen->dead, 1);
    // The fade only marked its overlay dead, which is why alpha could still be read in the loop.
    // This call deletes it and empties the second fade's handle.
    CObjectManager::Instance()->Update();
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(late->screen.Get(), nullptr);
    late->Update();  // no overlay: nothing happens
    EXPECT_EQ(late->done, 0);
}

// The reverse ramp, 5 * (n - 1), reaches 255 in update 52. The second overlay is there to show
// that the first one in the screen list is chosen; unlike a fade-in, the fade-out leaves its
// overlay alive.
TEST_F(EventsTest, AFadeOutBlackensTheOldestOverlayAndStaysBlack) {
    CBlackScreen* older = AddScreen();
    CBlackScreen* newer = AddScreen();
    auto fade = Bound<CEventFadeOut>();
    std::vector<int> shown;
    while (!fade->done) {
        fade->Update();
        shown.push_back(older->alpha);
    }
    ASSERT_EQ(shown.size(), 52u);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown[1], 5);
    EXPECT_EQ(shown.back(), 255);
    EXPECT_EQ(newer->alpha, 0);
    EXPECT_EQ(older->dead, 0);
}

TEST_F(EventsTest, BarsSlideFortyPixelsInTwentyUpdatesAtXThreeHundredAndTwenty) {
    AddBars();
    auto in = Bound<CEventFadeInBar>();
    EXPECT_EQ(UpperBar()->posY, -20.0f);  // bound and reset: out of sight
    EXPECT_EQ(LowerBar()->posY, 500.0f);
    for (int i = 0; i < 10; ++i) in->Update();
    EXPECT_EQ(UpperBar()->posY, 0.0f);  // half way
    EXPECT_EQ(LowerBar()->posY, 480.0f);
    EXPECT_EQ(RunToDone(in.get()), 10);
    EXPECT_EQ(UpperBar()->posY, 20.0f);
    EXPECT_EQ(LowerBar()->posY, 460.0f);
    auto out = Bound<CEventFadeOutBar>();
    EXPECT_EQ(UpperBar()->posY, 20.0f);  // the bars-out does not move them when bound
    // Moved off on purpose: the event must write x as well as y at every step, not only when
    // bound.
    UpperBar()->posX = 0;
    out->Update();
    EXPECT_EQ(UpperBar()->posX, 320.0f);
    EXPECT_EQ(RunToDone(out.get()) + 1, 20);
    EXPECT_EQ(UpperBar()->posY, -20.0f);
    EXPECT_EQ(LowerBar()->posY, 500.0f);
}

// The swing ends six units from the point the player camera looks at, not from the target, which
// only lends its yaw. For yaw 90 the eye goes from (1, 5, -8) to (1 + 6, 2, 0) = (7, 2, 0) and
// passes (4, 3.5, -4) after 10 of 20 updates. The event itself is done after one update; the
// camera carries on alone with a step of 1/20.
TEST_F(EventsTest, TheCameraSwingsInTwentyUpdatesToSixUnitsOnTheSideTheTargetFaces) {
    AddCameras();
    CCameraManager* cameras = CCameraManager::Instance();
    struct Case { float yaw; D3DXVECTOR3 offset; };
    const Case cases[] = {{0, {0, 0, 6}}, {90, {6, 0, 0}}, {180, {0, 0, -6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        // The case before left the event camera active, and the swing starts from the active
        // camera's pose.
        cameras->SetActive(0);
        CCameraBase* player = cameras->active;
        player->eye = {1, 5, -8};
        player->at = {1, 2, 0};
        CObjectBase* target = AddCheckPoint({0, 0, 0}, c.yaw, 1, "none");
        auto work = Bound<CEventCameraWork>();
        work->target.Set(target);
        work->Update();
        EXPECT_EQ(work->done, 1);
        auto* camera = dynamic_cast<CEventCamera*>(cameras->active);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->step, 0.05f);
        int updates = 0;
        while (!camera->finished) {
            camera->Update();
            ++updates;
            if (updates == 10) ExpectNear(camera->eye, {1 + c.offset.x * 0.5f, 3.5f, -4 + c.offset.z * 0.5f});
        }
        EXPECT_EQ(updates, 20);
        ExpectNear(camera->eye, player->at + c.offset);
        ExpectNear(camera->at, player->at);
        const D3DXVECTOR3 held = camera->eye;
        camera->Update();
        EXPECT_EQ(camera->eye, held);
    }
}

TEST_F(EventsTest, ASecondCameraWorkStartsFromThePoseTheEventCameraHolds) {
    AddCameras();
    CCameraManager* cameras = CCameraManager::Instance();
    cameras->active->eye = {0, 4, -10};
    cameras->active->at = {0, 1, 0};
    CObjectBase* target = AddCheckPoint({0, 0, 0}, 0, 1, "none");
    // Round 0 swings from the player camera's pose. Round 1 starts with the event camera already
    // active at (0, 1, 6), so start and end are the same, yet t goes back to 0 and the swing runs
    // its full 20 updates.
    for (int round = 0; round < 2; ++round) {
        auto work = Bound<CEventCameraWork>();
        work->target.Set(target);
        work->Update();
        auto* camera = static_cast<CEventCamera*>(cameras->active);
        EXPECT_EQ(camera->t, 0.0f);
        for (int i = 0; i < 20; ++i) camera->Update();
        ExpectNear(camera->eye, {0, 1, 6});
        if (round == 1) ExpectNear(work->eyeFrom, {0, 1, 6});  // still all the way
    }
}

TEST_F(EventsTest, AWalkCoversThreeUnitsInSixtyUpdatesAlongItsYaw) {
    CPlayer* player = AddPlayer();
    struct Case { float angle; D3DXVECTOR3 distance; };
    // Sixty steps of 0.05 make 3 units. The factor 0.017453292 is one degree in radians: an angle
    // of -1 is a plain yaw, giving about (-0.052, 0, 2.9995).
    const Case cases[] = {{90, {3, 0, 0}}, {0, {0, 0, 3}}, {-1, {-3 * std::sin(0.017453292f), 0, 3 * std::cos(0.017453292f)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        player->position = {1, 0, 1};
        auto walk = std::make_unique<CEventPlayerWalk>();
        walk->Bind(0);
        // Set between Bind and Reset, which the Bound helper would not allow.
        walk->angle = c.angle;
        walk->Reset();
        walk->Update();
        EXPECT_EQ(player->rotation.y, c.angle);
        EXPECT_EQ(player->isMoving, 1);
        EXPECT_EQ(RunToDone(walk.get()) + 1, 60);
        EXPECT_EQ(player->isMoving, 0);
        ExpectNear(player->position, D3DXVECTOR3(1, 0, 1) + c.distance);
    }
}

// A lock that nobody lifts gives itself up: the first update locks the player and clears the
// motion flags, and the 220th unlocks.
TEST_F(EventsTest, ALockHoldsThePlayerForTwoHundredAndTwentyUpdatesAndClearsItsMotion) {
    CPlayer* player = AddPlayer();
    player->isMoving = player->isAirborne = player->isGliding = true;
    auto lock = std::make_unique<CEventPlayerLock>();
    lock->Bind(0);
    lock->lockValue = 1;
    lock->Update();
    EXPECT_EQ(player->lock, 1);
    EXPECT_EQ(player->isMoving + player->isAirborne + player->isGliding, 0);
    EXPECT_EQ(RunToDone(lock.get()) + 1, 220);
    EXPECT_EQ(player->lock, 0);
}

TEST_F(EventsTest, TheGameEndShowsTheClosingPictureAtUpdate120AndAsksForTheTitleAfter301) {
    WritePicture("texture/Tittle/C_ToBeContinued.png", 256, 32);
    // The value for no scene change asked. It is a global, so it is put back at the end for later
    // cases.
    g_nextScene = -1;
    CEventGameEnd end;
    end.sceneContext = &context;
    end.Bind(0);
    end.Reset();
    for (int i = 0; i < 119; ++i) end.Update();
    EXPECT_TRUE(CObjectManager::Instance()->screenObjects.empty());
    end.Update();
    ASSERT_EQ(CObjectManager::Instance()->screenObjects.size(), 1u);
    auto* picture = dynamic_cast<CTobeContinued*>(CObjectManager::Instance()->screenObjects[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->alpha, 0);
    EXPECT_EQ(picture->red + picture->green + picture->blue, 3 * 255);
    picture->Draw(&context);
    picture->Draw(&context);
    EXPECT_EQ(picture->alpha, 40);  // it fades itself in as it is drawn
    // 180 more updates bring the total to 300, the last one before the request. The picture must
    // not be added a second time on the way.
    for (int i = 120; i < 300; ++i) end.Update();
    EXPECT_EQ(end.done, 0);
    EXPECT_EQ(g_nextScene, -1);
    end.Update();  // the 301st
    EXPECT_EQ(end.done, 1);
    EXPECT_EQ(g_nextScene, 0);
    EXPECT_EQ(CObjectManager::Instance()->screenObjects.size(), 1u);
    g_nextScene = -1;
}

// Every object an event drives, deleted while the event still runs, the way the game deletes it.
TEST_F(EventsTest, EventsWhoseObjectsAreDeletedDoNothing) {
    AddBars();
    AddScreen();
    AddCameras();
    CPlayer* player = AddPlayer();
    CObjectBase* target = AddCheckPoint({0, 0, 0}, 0, 1, "none");
    auto in = Bound<CEventFadeInBar>();
    auto out = Bound<CEventFadeOutBar>();
    auto fadeOut = Bound<CEventFadeOut>();
    auto work = Bound<CEventCameraWork>();
    work->target.Set(target);
    auto walk = Bound<CEventPlayerWalk>();
    auto lock = Bound<CEventPlayerLock>();
    lock->lockValue = 1;
    // The camera work is left out because its first update would finish it; it gets that update
    // only once its target is gone.
    CEventBase* all[] = {in.get(), out.get(), fadeOut.get(), walk.get(), lock.get()};
    for (CEventBase* e : all) e->Update();

    CObjectManager* objects = CObjectManager::Instance();
    // The player and the overlays outlive this call, so they are marked dead separately below.
    objects->ClearRoom();  // the room change takes the camera's target
    work->Update();
    EXPECT_EQ(work->done, 0);
    EXPECT_EQ(CCameraManager::Instance()->active->kind, 0);
    for (CObjectBase* o : objects->screenObjects) o->dead = 1;  // the overlays go
    player->dead = 1;  // and the player
    objects->Update();
    ASSERT_TRUE(objects->screenObjects.empty());
    ASSERT_EQ(objects->GetPlayer(), nullptr);
    for (CEventBase* e : all) {
        e->Update();
        EXPECT_EQ(e->done, 0);
    }
    // The events themselves still exist, so this shows that a handle stops counting once its
    // object is deleted.
    EXPECT_EQ(CObjectHandle::LiveCount(), 0);
}

}  // namespace
