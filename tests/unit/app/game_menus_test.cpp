// The game's menus worked through their pages as a player works them: each option applied to the
// running game and written to settings.ini at once, the mouse's steps, the language changed and
// the open pages built again in it, keys bound, swapped and refused, and back to the defaults.
#include "app/game_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "app/startup.h"
#include "audio/sound_manager.h"
#include "player/player_camera.h"
#include "resource/catalogue.h"
#include "resource/data_folder.h"
#include "screen/notices.h"

namespace {

namespace fs = std::filesystem;

class GameMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data" / "locale");
        fs::copy_file(fs::path(SM_SOURCE_DIR) / "po" / "ja.po", folder_ / "data" / "locale" / "ja.po");
        oldData_ = DataFolder();
        SetDataFolder((folder_ / "data").string());
        ResetLanguage();
        SetLanguage("en");
        CSoundManager::ResetForTests();
        CNotices::Instance().Clear();
        CPlayerCamera::invertPitch = false;
        settings_.path = (folder_ / "settings.ini").string();
        MenuHost host;
        host.settings = &settings_;
        host.languageChanged = [this] { menus_->Rebuild(); };
        menus_ = std::make_unique<CGameMenus>(host, &menu_);
    }
    void TearDown() override {
        menu_.Close();
        menus_.reset();
        ResetLanguage();
        SetDataFolder(oldData_);
        CPlayerCamera::invertPitch = false;
        CNotices::Instance().Clear();
        fs::remove_all(folder_);
    }

    // The item of the open page with this id; steps or activates it.
    MenuItem& Item(const std::string& id) {
        for (MenuItem& item : menu_.Top()->items)
            if (item.id == id) return item;
        ADD_FAILURE() << "no item " << id << " on page " << menu_.Top()->id;
        static MenuItem none;
        return none;
    }
    // As the menu runs an item: on a copy, since a step may build the page it sits on again.
    void Step(const std::string& id, int d) {
        auto step = Item(id).step;
        step(d);
    }
    std::string File() const {
        std::ifstream in(settings_.path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder_ = fs::temp_directory_path() / "sm_game_menus";
    std::string oldData_;
    PlayerSettings settings_;
    CMenu menu_;
    std::unique_ptr<CGameMenus> menus_;
};

TEST_F(GameMenusTest, EachOptionAppliesAtOnceAndIsSaved) {
    menu_.Open(menus_->OptionsPage());
    Step("music-volume", -1);
    Step("effects-volume", -1);
    Step("effects-volume", -1);
    Step("invert-camera", 1);
    EXPECT_EQ(settings_.values.musicVolume, 90);
    EXPECT_EQ(settings_.values.effectsVolume, 80);
    EXPECT_FLOAT_EQ(CSoundManager::Instance()->VolumeOf(SoundId::StageMusic), 0.9f);
    EXPECT_FLOAT_EQ(CSoundManager::Instance()->VolumeOf(SoundId::Click), 0.8f);
    EXPECT_TRUE(CPlayerCamera::invertPitch);
    const std::string file = File();
    for (const char* line : {"music-volume = 90", "effects-volume = 80", "invert-camera = on"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " not in\n" << file;
    EXPECT_EQ(Item("music-volume").value(), "90 %");
    // The volume stops at its ends.
    for (int i = 0; i < 12; ++i) Step("music-volume", 1);
    EXPECT_EQ(settings_.values.musicVolume, 100);
}

TEST_F(GameMenusTest, TheDepthMarksStepRoundTheirThreeWaysAndReachTheDevice) {
    SetEffectsOverride(std::nullopt);
    menu_.Open(menus_->OptionsPage());
    struct Case {
        int direction;
        EffectsMode to;
        const char* shown;
        const char* line;  // in settings.ini afterwards
    } const cases[] = {
        {1, EffectsMode::Fast, "Half size (faster)", "effects = fast"},
        {1, EffectsMode::Full, "Full size", "effects = full"},
        {1, EffectsMode::Auto, "Automatic", "effects = auto"},
        {-1, EffectsMode::Full, "Full size", "effects = full"},
    };
    for (const Case& c : cases) {
        Step("effects", c.direction);
        EXPECT_EQ(settings_.values.effects, c.to) << c.shown;
        EXPECT_EQ(EffectsChoice(), c.to) << c.shown;
        EXPECT_EQ(Item("effects").value(), c.shown);
        EXPECT_NE(File().find(c.line), std::string::npos) << c.line << " not in\n" << File();
    }
    // A choice for the run (--effects) stands above the menu's, which is still saved.
    SetEffectsOverride(EffectsMode::Fast);
    Step("effects", 1);
    EXPECT_EQ(settings_.values.effects, EffectsMode::Auto);
    EXPECT_EQ(EffectsChoice(), EffectsMode::Fast);
    SetEffectsOverride(std::nullopt);
    EXPECT_EQ(EffectsChoice(), EffectsMode::Auto);
    // Back to the defaults takes them back to automatic too.
    Step("effects", -1);
    Item("defaults").activate();
    EXPECT_EQ(EffectsChoice(), EffectsMode::Auto);
    SetLanguage("ja");
    menus_->Rebuild();
    EXPECT_EQ(Item("effects").label, "奥行きの印");
    EXPECT_EQ(Item("effects").value(), "自動");
}

TEST_F(GameMenusTest, TheMouseStepsThroughItsLadderFromAnyValue) {
    struct Case {
        double from;
        int direction;
        double to;
    } const cases[] = {{1.0, 1, 1.25}, {1.0, -1, 0.75}, {0.3, -1, 0.25}, {0.3, 1, 0.5},
                       {10.0, 1, 10.0}, {0.1, -1, 0.1}, {2.2, 1, 2.5},  {6.0, -1, 5.0}};
    menu_.Open(menus_->OptionsPage());
    for (const Case& c : cases) {
        settings_.values.mouseSensitivity = c.from;
        Step("mouse-sensitivity", c.direction);
        EXPECT_DOUBLE_EQ(settings_.values.mouseSensitivity, c.to) << c.from << " stepped " << c.direction;
    }
}

TEST_F(GameMenusTest, ChangingTheLanguageBuildsTheOpenPagesAgainInIt) {
    menu_.Open(menus_->PausePage(true));
    menu_.Push(menus_->OptionsPage());
    menu_.Top()->selected = 4;  // the language (no screen item without a window)
    ASSERT_EQ(menu_.Top()->items[4].id, "language");
    EXPECT_EQ(menu_.Top()->title, "Options");
    Step("language", 1);  // auto -> en -> ja
    EXPECT_EQ(settings_.values.language, "en");
    Step("language", 1);
    EXPECT_EQ(settings_.values.language, "ja");
    EXPECT_EQ(CurrentLanguage(), "ja");
    EXPECT_EQ(menu_.Top()->title, "オプション");
    EXPECT_EQ(menu_.Top()->selected, 4u);  // the player stays on the item
    EXPECT_EQ(menu_.Pages().front().items[0].label, "ゲームに戻る");
    EXPECT_NE(File().find("language = ja"), std::string::npos);
    Step("language", 1);  // and round to auto
    EXPECT_EQ(settings_.values.language, "auto");
}

TEST_F(GameMenusTest, AKeyIsBoundSwappedOrRefused) {
    menu_.Open(menus_->KeysPage());
    Item("key-jump").activate();  // no live input: nothing to wait for, but the wait is shown
    EXPECT_EQ(menus_->awaiting, Action::Jump);
    const PhysicalKey w = settings_.values.keys.Get(Action::WalkForward);
    const PhysicalKey space = settings_.values.keys.Get(Action::Jump);
    menus_->Bind(Action::Jump, w);
    EXPECT_FALSE(menus_->awaiting);
    EXPECT_EQ(settings_.values.keys.Get(Action::Jump), w);
    EXPECT_EQ(settings_.values.keys.Get(Action::WalkForward), space);  // swapped, so both still have a key
    EXPECT_NE(File().find("key-jump = W"), std::string::npos) << File();
    // Escape is not anyone's to take: a notice says why, nothing changes, nothing is written.
    const std::string before = File();
    menus_->Bind(Action::Jump, PhysicalKey::Key(Scancode::Escape));
    EXPECT_EQ(settings_.values.keys.Get(Action::Jump), w);
    EXPECT_EQ(File(), before);
    ASSERT_EQ(CNotices::Instance().Shown().size(), 1u);
    EXPECT_FALSE(CNotices::Instance().Shown().front().text.empty());
}

TEST_F(GameMenusTest, BackToDefaultsKeepsTheScreen) {
    settings_.values.screen = Settings::Screen::FullScreen;
    settings_.values.musicVolume = 10;
    settings_.values.invertCamera = true;
    settings_.values.keys.Set(Action::Jump, PhysicalKey::Key(Scancode::W));
    menu_.Open(menus_->OptionsPage());
    Item("defaults").activate();
    Settings expected;
    expected.screen = Settings::Screen::FullScreen;
    EXPECT_EQ(settings_.values, expected);
    EXPECT_FALSE(CPlayerCamera::invertPitch);
}

}  // namespace
