/*
 * Runs the scene manager, the device setup and the frame pacing without a real window or real
 * time. The fixture installs a headless platform made of a virtual clock, an input script and
 * recorded dialogs, and takes it out again afterwards. Scenes that append their calls to one
 * shared string stand in for the real ones, so a test clears that string, runs a frame and
 * compares the exact order of calls. The pending scene request is a global, which is why it is put
 * back to -1 around each test.
 */
#include "app/scene_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input_script.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "resource/catalogue.h"
#include "resource/data_folder.h"

namespace {

// Answers the yes/no question with a preset value and keeps each text as "caption|text", caption
// first although the parameters come the other way round.
class RecordingDialogs : public IDialogs {
public:
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        asked.push_back(caption + "|" + text);
        return answer;
    }
    void ShowError(const std::string& text, const std::string& caption) override {
        errors.push_back(caption + "|" + text);
    }
    void SetYesNoCaptions(const std::string& yes, const std::string& no) override { buttons = yes + "/" + no; }
    bool answer = false;
    std::vector<std::string> asked, errors;
    std::string buttons;
};

// A scene that logs its calls and returns the index it is told to.
class LogScene : public SceneBase {
public:
    // The log is borrowed, so it must outlive the scene. Here it belongs to the fixture, while the
    // managers owning the scenes are locals of the test bodies.
    LogScene(std::string name, std::string* log) : name_(std::move(name)), log_(log) {}
    void Init(SceneContext*) override { *log_ += name_ + ".Init "; }
    int Update(SceneContext*) override {
        *log_ += name_ + ".Update ";
        // Scene 0 is a valid request, so a negative value means none. The request is cleared after
        // one use; otherwise each later Update would ask for the change again.
        if (requestNext >= 0) g_nextScene = requestNext;
        requestNext = -1;
        return next;
    }
    void Release(SceneContext*) override { *log_ += name_ + ".Release "; }
    int next = 0;
    int requestNext = -1;

private:
    std::string name_;
    std::string* log_;
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = CreateVirtualClock(1000);
        PlatformServices services;
        services.headless = true;
        services.clock = clock_.get();
        services.input = &input_;
        services.dialogs = &dialogs_;
        InstallPlatform(services);
        CSoundManager::ResetForTests();
        g_nextScene = -1;
    }
    void TearDown() override {
        // The installed services hold plain pointers to the fixture's members, so they are
        // replaced before those members are destroyed.
        InstallPlatform(PlatformServices{});
        CSoundManager::ResetForTests();
        g_nextScene = -1;
    }
    // A manager whose scenes log into log_; returns the two scenes.
    std::pair<LogScene*, LogScene*> UseLogScenes(SceneManager& manager) {
        auto title = std::make_unique<LogScene>("title", &log_);
        auto game = std::make_unique<LogScene>("game", &log_);
        // The plain pointers are taken before the moves below, which leave the unique_ptrs empty.
        // The manager owns the scenes from then on.
        auto pair = std::make_pair(title.get(), game.get());
        // A scene that returns its own index stays current. The title is scene 0 and returns 0 by
        // default; the game is scene 1 and needs this.
        pair.second->next = 1;
        manager.SetScene(0, std::move(title));
        manager.SetScene(1, std::move(game));
        return pair;
    }

    std::unique_ptr<IClock> clock_;
    CInputScript input_{{}};
    RecordingDialogs dialogs_;
    std::string log_;
};

TEST_F(SceneManagerTest, SwitchesByResultAndByPendingRequest) {
    SceneManager manager;
    auto [title, game] = UseLogScenes(manager);
    ASSERT_TRUE(manager.Startup(SceneManager::FullScreen::No));
    EXPECT_EQ(log_, "title.Init ");  // no Release before the first Init

    log_.clear();
    manager.RunFrame();  // returns its own index: nothing more
    EXPECT_EQ(log_, "title.Update ");

    log_.clear();
    // The change completes within the same frame: the old scene is released before the new one is
    // initialised, and the new one gets no Update until the next frame.
    title->next = 1;
    manager.RunFrame();
    EXPECT_EQ(log_, "title.Update title.Release game.Init ");
    EXPECT_EQ(manager.CurrentIndex(), 1);

    log_.clear();
    // The game still returns 1, its own index, so the request for 0 has to win over the result.
    // The manager then sets the request back to -1.
    game->requestNext = 0;  // the game-end event's way back
    manager.RunFrame();
    EXPECT_EQ(log_, "game.Update game.Release title.Init ");
    EXPECT_EQ(g_nextScene, -1);

    log_.clear();
    // The title still returns 1 from the earlier step. With its own index back, the request alone
    // can cause the release and Init expected below.
    title->next = 0;
    title->requestNext = 0;  // a request for the current scene still releases and re-initialises it
    manager.RunFrame();
    EXPECT_EQ(log_, "title.Update title.Release title.Init ");

    log_.clear();
    manager.Shutdown();
    EXPECT_EQ(log_, "title.Release ");
}

TEST_F(SceneManagerTest, AsksTheFullScreenQuestionOnlyWhenNotAnswered) {
    ResetLanguage();
    SetLanguage("en");
    {
        SceneManager manager;
        UseLogScenes(manager);
        ASSERT_TRUE(manager.Startup(SceneManager::FullScreen::Ask));
        EXPECT_TRUE(manager.context.directX->presentParams.windowed);
    }
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_EQ(dialogs_.asked[0], "Starting the game|Start in full screen?");
    EXPECT_EQ(dialogs_.buttons, "Yes/No");
    dialogs_.answer = true;
    SceneManager manager;
    UseLogScenes(manager);
    ASSERT_TRUE(manager.Startup(SceneManager::FullScreen::Ask));
    EXPECT_FALSE(manager.context.directX->presentParams.windowed);
    EXPECT_EQ(manager.context.directX->presentParams.backBufferWidth, 640);
    EXPECT_EQ(manager.context.directX->presentParams.backBufferHeight, 480);

    SceneManager silent;
    UseLogScenes(silent);
    ASSERT_TRUE(silent.Startup(SceneManager::FullScreen::No));
    // Still the two questions from the Ask startups above; a startup with No adds none.
    EXPECT_EQ(dialogs_.asked.size(), 2u);
}

// In Japanese the question is the shipped catalogue's, read from a data folder that holds it.
TEST_F(SceneManagerTest, AsksTheQuestionInTheChosenLanguage) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "sm_scene_manager_language";
    // Leftovers of an interrupted run go first, because copy_file without options fails when its
    // target exists.
    fs::remove_all(folder);
    fs::create_directories(folder / "locale");
    fs::copy_file(fs::path(SM_SOURCE_DIR) / "po" / "ja.po", folder / "locale" / "ja.po");
    const std::string before = DataFolder();
    SetDataFolder(folder.string());
    ResetLanguage();
    SetLanguage("ja");
    {
        SceneManager manager;
        UseLogScenes(manager);
        ASSERT_TRUE(manager.Startup(SceneManager::FullScreen::Ask));
    }
    // The language and the data folder outlast the test, so they are restored before the next
    // ASSERT, which would leave the function on failure. The recorded texts are copies and stay
    // readable.
    ResetLanguage();
    SetDataFolder(before);
    fs::remove_all(folder);
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_EQ(dialogs_.asked[0], "ゲーム起動確認|フルスクリーンで起動しますか？");
    EXPECT_EQ(dialogs_.buttons, "はい/いいえ");
}

TEST_F(SceneManagerTest, WithoutAWindowTheErrorBoxIsShownAndStartupFails) {
    // Starts from the fixture's services and changes one field, so the error box still reaches the
    // recorded dialogs.
    PlatformServices services = Platform();
    services.headless = false;  // a windowed run whose window could not be made
    InstallPlatform(services);
    SceneManager manager;
    UseLogScenes(manager);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.Startup(SceneManager::FullScreen::No));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DirectXのインスタンスを生成しました\n"), std::string::npos);
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(dialogs_.errors[0], "ERROR|Direct3D の作成に失敗しました。");
    EXPECT_EQ(log_, "");  // no scene was started
}

TEST_F(SceneManagerTest, DeviceStartsWithTheGamesStatesAndLight) {
    CDirectX directX;
    // The cast gives null for a missing device as well as for one of another kind, so the check
    // below covers both.
    auto* device = dynamic_cast<CRenderDeviceRecorder*>(directX.Init(false));
    ASSERT_NE(device, nullptr);
    const std::pair<D3DRENDERSTATETYPE, uint32_t> states[] = {
        {D3DRS_ZENABLE, 1},           {D3DRS_ZWRITEENABLE, 1},         {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, 1},
    };
    for (auto [state, value] : states) EXPECT_EQ(device->GetRenderState(state), value) << state;
    EXPECT_EQ(device->TextureStageState(D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(device->TextureStageState(D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    EXPECT_EQ(device->SamplerState(D3DSAMP_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_TRUE(device->LightEnabled(0));
    EXPECT_EQ(device->CurrentState().light.Direction, D3DXVECTOR3(1, -10, 1));
    EXPECT_EQ(directX.viewDistance, -5.0f);

    // With the start values the eye stands at (0, 0, -5) looking along +z.
    D3DXMATRIX view;
    directX.UpdateView(&view);
    D3DXVECTOR3 origin(0, 0, 0), ahead(0, 0, 1), seen;
    D3DXVec3TransformCoord(&seen, &origin, &view);
    // Depth is measured from the eye at z = -5: the origin lies at 0 + 5 = 5 and the point one
    // unit ahead at 1 + 5 = 6.
    EXPECT_NEAR(seen.z, 5.0f, 1e-5f);
    D3DXVec3TransformCoord(&seen, &ahead, &view);
    EXPECT_NEAR(seen.z, 6.0f, 1e-5f);
    EXPECT_TRUE(device->GetTransform(D3DTS_VIEW) == view);
}

TEST(DirectX, DebugLineIsFormattedAndBounded) {
    // The colon is doubled because the label brings its own and the format adds ": " after it.
    EXPECT_EQ(CDirectX::FormatDebugValue("FrameCount:", 1.5f), "FrameCount: : 1.50\n");
    std::string longLabel(500, 'x');
    EXPECT_EQ(CDirectX::FormatDebugValue(longLabel, 2.0f).size(), 127u);
}

TEST_F(SceneManagerTest, PacingHoldsFramesToSixteenMilliseconds) {
    struct Case {
        uint32_t frameCost;
        uint32_t expectedEnd;
    } cases[] = {{0, 1016}, {5, 1016}, {15, 1016}, {16, 1016}, {20, 1020}};
    for (const Case& c : cases) {
        // This destroys the clock the platform still points to, so nothing may read the time until
        // the new one is installed below.
        clock_ = CreateVirtualClock(1000);
        PlatformServices services = Platform();
        services.clock = clock_.get();
        InstallPlatform(services);
        uint32_t last = 1000;
        clock_->Sleep(c.frameCost);
        PaceFrame(&last);
        EXPECT_EQ(last, c.expectedEnd) << c.frameCost;
        EXPECT_EQ(timeGetTime(), c.expectedEnd) << c.frameCost;
    }
}

}  // namespace
