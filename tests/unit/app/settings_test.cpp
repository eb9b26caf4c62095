/*
 * Tests the settings text format, the file around it and the rule that picks its path. Settings go
 * out through FormatSettings or SaveSettings and come back through ParseSettings or LoadSettings,
 * where equality with the original or with the defaults decides. The path test changes the
 * environment of the whole process, so it keeps the old values and puts them back.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

Settings Make(Settings::Screen screen, int music, int effects, double sensitivity) {
    Settings s;
    s.screen = screen;
    s.musicVolume = music;
    s.effectsVolume = effects;
    s.mouseSensitivity = sensitivity;
    return s;
}

// What is written is read back the same, through the text and through the file.
TEST(Settings, RoundTrip) {
    using S = Settings::Screen;
    // The values sit on the limits the parser accepts: volumes 0 and 100, sensitivity 0.1 and 10.
    // An unset screen has to survive the trip too.
    const Settings cases[] = {Settings(), Make(S::Window, 0, 100, 0.1), Make(S::FullScreen, 35, 7, 2.75),
                              Make(S::Unset, 100, 0, 10)};
    // The test makes none of these folders, so on a clean machine SaveSettings has to. Later cases
    // overwrite the same file.
    const std::string path = testing::TempDir() + "/settings_rt/silvermoth/settings.ini";
    for (const Settings& s : cases) {
        // A fresh object for each case, so a value left out of the text cannot be covered by the
        // case before.
        Settings back;
        std::string error;
        ASSERT_TRUE(ParseSettings(FormatSettings(s), "s.ini", &back, &error)) << error;
        EXPECT_EQ(back, s) << FormatSettings(s);
        ASSERT_TRUE(SaveSettings(path, s, &error)) << error;
        std::string message;
        EXPECT_EQ(LoadSettings(path, &message), s);
        EXPECT_EQ(message, "");
    }
}

// A broken file gives the defaults (nothing of it half-taken) and one message with file and line.
TEST(Settings, BrokenFileGivesDefaultsAndOneMessage) {
    struct Case {
        const char* text;
        const char* message;
    } const cases[] = {
        {"music-volume = 20\nscreen = sideways\n", "line 2: screen is window or fullscreen"},
        {"music-volume = 101\n", "line 1: music-volume is a whole number from 0 to 100"},
        {"effects-volume = -1\n", "effects-volume is a whole number"},
        {"effects-volume = 5x\n", "not \"5x\""},
        {"# fine\n\nmouse-sensitivity = 0\n", "line 3: mouse-sensitivity is a number from 0.1 to 10"},
        {"mouse-sensitivity = nan\n", "mouse-sensitivity"},
        {"volume = 3\n", "unknown setting \"volume\""},
        {"music-volume 3\n", "expected \"name = value\""},
    };
    const std::string path = testing::TempDir() + "/settings_broken.ini";
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(path) << c.text;
        std::string message;
        EXPECT_EQ(LoadSettings(path, &message), Settings()) << c.text;
        EXPECT_EQ(message.find(path + ": "), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " -> " << message;
        EXPECT_NE(message.find("using the default settings"), std::string::npos) << message;
    }
    std::string message;
    EXPECT_EQ(LoadSettings(testing::TempDir() + "/no_such_settings.ini", &message), Settings());
    EXPECT_EQ(message, "");  // no file yet is no fault
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
TEST(Settings, PathFollowsTheBaseDirectoryRules) {
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(SettingsPath(), "/cfg/silvermoth/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    EXPECT_EQ(SettingsPath(), "/home/player/.config/silvermoth/settings.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPath(), "/home/player/.config/silvermoth/settings.ini");
    unsetenv("HOME");
    // With both variables gone there is no base folder, and the path is empty.
    EXPECT_EQ(SettingsPath(), "");
    setenv("HOME", savedHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

}  // namespace
