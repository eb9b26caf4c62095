// A whole room change run frame by frame as the game scene runs it (events, objects, the active
// camera), in two rooms of our own: the first room's check point runs the worked example, the
// second room's check point has a scenario of its own. The player touches the check point in
// game frame T, so scenario frame f runs in game frame T + 1 + f.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "field/field_manager.h"
#include "platform/input.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/player_camera.h"
#include "resource/data_folder.h"
#include "unit/event/event_fixture.h"

namespace {

// What one game frame left behind, read after the frame.
struct FrameState {
    float upperY = 0, lowerY = 0;
    int screens = 0;
    int alpha = -1;  // of the first fade overlay; -1 with none
    int activeCamera = -1;
    D3DXVECTOR3 eye, at;
    D3DXVECTOR3 player;
    int lock = 0;
    int room = -1;
    int scenarios = 0;
    std::string out;
};

// The cursor where the test puts it; the game puts it back to the centre, which is ignored here.
class ScriptedMouse : public IInput {
public:
    void BeginFrame(uint64_t) override {}
    int16_t GetKeyState(int) override { return 0; }
    void GetCursorPos(int* cx, int* cy) override {
        *cx = x;
        *cy = y;
    }
    void SetCursorPos(int, int) override {}
    void ShowCursor(bool) override {}
    int x = 320, y = 240;
};

class TimelineTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        CFieldManager::ResetLastRoomRead();
        WriteFile("Field/Labo.txt",
                  "field, name(xfile/Field/R0.x) hitcheck(xfile/Field/R0_Hit.x) scale(1,1,1)\n"
                  "point, pos(0,0,5) ang(0,90,0) scale(1,1,1) nextloom(1) event(Event/Go.txt)\n");
        WriteFile("Field/Passage.txt",
                  "field, name(xfile/Field/R1.x) hitcheck(xfile/Field/R1_Hit.x) scale(1,1,1)\n"
                  "point, pos(0,0,-5) ang(0,0,0) scale(1,1,1) nextloom(2) event(Event/Next.txt)\n"
                  "point, pos(9,0,-5) ang(0,0,0) scale(1,1,1) nextloom(3) event(none)\n");
        WriteFile("Event/Go.txt", kWorkedExample);
        WriteFile("Event/Next.txt", "end,frame(10)\n");

        CObjectManager* objects = CObjectManager::Instance();
        player_ = new CPlayer;
        player_->kind = Kind::Player;
        objects->AddObject(player_);
        auto* field = new CFieldManager;
        field->device = &directX;
        field->hitCheck = 1;
        field->ReadFieldFile(&directX, CFieldManager::kRoomFiles[0]);
        field->kind = Kind::FieldManager;
        objects->AddObject(field);
        CCameraManager* cameras = CCameraManager::Instance();
        cameras->Add(new CEventCamera);
        auto* playerCamera = new CPlayerCamera;
        cameras->Add(playerCamera);
        cameras->SetActive(0);
        player_->camera = playerCamera;
        playerCamera->Attach(objects);
        testing::internal::CaptureStdout();
        CEventManager::Instance().Initialise(&directX);
        startOut_ = testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        CFieldManager::ResetLastRoomRead();
        EventFixture::TearDown();
    }

    std::vector<std::string> MeshNames() const override {
        return {"xfile/Field/R0.x", "xfile/Field/R0_Hit.x", "xfile/Field/R1.x", "xfile/Field/R1_Hit.x"};
    }

    FrameState Frame() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        CEventManager::Instance().Update();
        CObjectManager::Instance()->Update();
        if (CCameraBase* camera = CCameraManager::Instance()->active) camera->Update();
        FrameState s;
        stderr_ += testing::internal::GetCapturedStderr();
        s.out = testing::internal::GetCapturedStdout();
        s.upperY = UpperBar()->posY;
        s.lowerY = LowerBar()->posY;
        s.screens = CountOverlays(Kind::BlackScreen);
        if (CBlackScreen* screen = Screen()) s.alpha = screen->alpha;
        CCameraBase* camera = CCameraManager::Instance()->active;
        s.activeCamera = camera->kind;
        s.eye = camera->eye;
        s.at = camera->at;
        s.player = player_->position;
        s.lock = player_->lock;
        s.room = CFieldManager::LastRoomRead();
        s.scenarios = static_cast<int>(CEventManager::Instance().scenarios.size());
        return s;
    }

    CPlayer* player_ = nullptr;
    std::string startOut_;
    std::string stderr_;
};

TEST_F(TimelineTest, TheWorkedExampleCarriesThePlayerIntoTheNextRoom) {
    // Loading the scenario already put the bars out of sight.
    EXPECT_EQ(UpperBar()->posY, -20.0f);
    EXPECT_EQ(LowerBar()->posY, 500.0f);
    EXPECT_NE(startOut_.find("Size:1"), std::string::npos) << startOut_;
    CObjectBase* point = CObjectManager::Instance()->FindCheckPoints().at(0);
    const CScenario* scenario = CEventManager::Instance().scenarios.at(0).get();

    for (int i = 0; i < 5; ++i) Frame();  // nothing is triggered yet
    EXPECT_EQ(scenario->running, 0);
    player_->position = point->position;  // frame T: the touch
    const FrameState touch = Frame();
    EXPECT_EQ(touch.out, "部屋の切り替えイベント発生\n");
    EXPECT_EQ(scenario->running, 1);

    std::vector<FrameState> f;  // f[k]: after scenario frame k
    bool ownerKeptAfterTheChange = true;
    for (int k = 0; k < 200; ++k) {
        f.push_back(Frame());
        // The scenario itself is gone after frame 199.
        if (k == 140) ownerKeptAfterTheChange = scenario->owner.Get() != nullptr;
    }

    // Frame 0: locked, bars start in, the event camera takes over.
    EXPECT_EQ(f[0].lock, 1);
    EXPECT_EQ(f[0].upperY, -18.0f);
    EXPECT_EQ(f[0].lowerY, 498.0f);
    EXPECT_EQ(f[0].activeCamera, 1);
    // Bars in on frame 19, the swing ends there: 6 units along +x (the check point faces +x)
    // from the point the player camera looked at.
    EXPECT_EQ(f[18].upperY, 18.0f);
    EXPECT_EQ(f[19].upperY, 20.0f);
    EXPECT_EQ(f[19].lowerY, 460.0f);
    const D3DXVECTOR3 at = touch.at;
    ExpectNear(f[19].at, at);
    ExpectNear(f[19].eye, at + D3DXVECTOR3(6, 0, 0), "end of the swing");
    EXPECT_GT(std::fabs(f[18].eye.x - (at.x + 6)), 0.01f);
    ExpectNear(f[60].eye, f[19].eye, "held");
    // The walk: 3 units along +x over frames 20 to 79.
    EXPECT_NEAR(f[20].player.x - f[19].player.x, 0.05f, 1e-5);
    EXPECT_NEAR(f[79].player.x - f[19].player.x, 3.0f, 1e-4);
    EXPECT_EQ(f[80].player.x, f[79].player.x);
    EXPECT_NEAR(f[79].player.z, f[19].player.z, 1e-4);
    // Fade-out 0 to 255 over frames 80 to 131.
    EXPECT_EQ(f[79].alpha, 0);
    for (int k = 80; k <= 131; ++k) EXPECT_EQ(f[k].alpha, 5 * (k - 80)) << k;
    EXPECT_EQ(f[139].alpha, 255);
    // Frame 140: the room is replaced, the player camera is back.
    EXPECT_EQ(f[139].room, 0);
    EXPECT_EQ(f[139].activeCamera, 1);
    EXPECT_EQ(f[140].room, 1);
    EXPECT_EQ(f[140].activeCamera, 0);
    EXPECT_FALSE(ownerKeptAfterTheChange);  // its check point went with the room
    EXPECT_EQ(CObjectManager::Instance()->FindCheckPoints().size(), 2u);
    EXPECT_EQ(f[140].alpha, 255);  // still black in the new room
    // Fade-in 255 to 0 over frames 141 to 192, then the overlay is gone.
    for (int k = 141; k <= 192; ++k) {
        if (k < 192) EXPECT_EQ(f[k].alpha, 255 - 5 * (k - 141)) << k;
    }
    EXPECT_EQ(f[191].alpha, 5);
    EXPECT_EQ(f[191].screens, 1);
    EXPECT_EQ(f[192].screens, 0);
    // Bars out over frames 160 to 179.
    EXPECT_EQ(f[159].upperY, 20.0f);
    EXPECT_EQ(f[160].upperY, 18.0f);
    EXPECT_EQ(f[179].upperY, -20.0f);
    EXPECT_EQ(f[179].lowerY, 500.0f);
    // Control comes back at 190.
    EXPECT_EQ(f[189].lock, 1);
    EXPECT_EQ(f[190].lock, 0);
    // Frame 199: the new room is armed, its scenario loaded with a fresh overlay, this one discarded.
    for (int k = 0; k < 199; ++k) EXPECT_EQ(f[k].out, "") << k;
    EXPECT_EQ(f[199].out, "シナリオを確保\n================================================\nSize:2\n"
                          "================================================\nCapacity:2\n"
                          "================================================\nシナリオを破棄\n");
    EXPECT_EQ(f[199].scenarios, 1);
    EXPECT_EQ(f[199].screens, 1);
    EXPECT_EQ(f[199].alpha, 0);
    for (CObjectBase* o : CObjectManager::Instance()->FindCheckPoints())
        EXPECT_EQ(static_cast<CFieldChangeCheckPoint*>(o)->active, 1);
    EXPECT_EQ(CEventManager::Instance().scenarios[0]->fileName, DataPath("Event/Next.txt"));
    EXPECT_EQ(CEventManager::Instance().scenarios[0]->running, 0);
    EXPECT_EQ(stderr_, "");
}

// A scenario that only swings the camera (as a fan's would): once it ends the mouse steers the
// view again.
TEST_F(TimelineTest, AfterACameraOnlyScenarioTheMouseTurnsTheViewAgain) {
    WriteFile("Event/Go.txt", "end,frame(30)\ncamera,frame(0)\n");
    testing::internal::CaptureStdout();
    CEventManager::Instance().LoadScenarios();
    testing::internal::GetCapturedStdout();
    Frame();  // the sweep drops the superseded worked example
    CObjectBase* point = CObjectManager::Instance()->FindCheckPoints().at(0);
    point->flg1 = 1;
    CEventManager::Instance().StartTriggered();
    for (int k = 0; k < 30; ++k) Frame();
    auto* camera = dynamic_cast<CPlayerCamera*>(CCameraManager::Instance()->active);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->target, player_);
    ScriptedMouse mouse;
    const PlatformServices saved = Platform();
    PlatformServices services = saved;
    services.input = &mouse;
    InstallPlatform(services);
    const float yaw = camera->yaw;
    mouse.x = 360;  // 40 pixels right of the centre
    mouse.y = 250;
    Frame();
    InstallPlatform(saved);
    EXPECT_NE(camera->yaw, yaw);
}

}  // namespace
