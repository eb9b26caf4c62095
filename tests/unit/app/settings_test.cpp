#include "app/settings.h"
#include "unit/scratch_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using S = Settings::Screen;

Settings Make(Settings::Screen screen, int music, int effects, double sensitivity) {
    Settings s;
    s.screen = screen;
    s.musicVolume = music;
    s.effectsVolume = effects;
    s.mouseSensitivity = sensitivity;
    return s;
}

// `s` (else the defaults) with these keys bound (each Set checked to have bound or swapped).
Settings WithKeys(std::initializer_list<std::pair<Action, PhysicalKey>> keys, bool invert = false,
                  const std::string& language = "auto", Settings s = Settings()) {
    for (const auto& [action, key] : keys) EXPECT_NE(s.keys.Set(action, key).outcome, Bindings::Outcome::Refused);
    s.invertCamera = invert;
    s.language = language;
    return s;
}

Settings WithEffects(EffectsMode mode, Settings s = Settings()) {
    s.effects = mode;
    return s;
}

PhysicalKey K(const char* name) {
    const std::optional<PhysicalKey> key = PhysicalKeyByName(name);
    EXPECT_TRUE(key) << name;
    return key.value_or(PhysicalKey());
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

bool HasControlBytes(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F) return true;
    return false;
}

// A zero device for a test to point a link at: a node of its own in the scratch folder where the
// system lets us make one (as root), so that a fault that writes through the link replaces that
// node and never the system's /dev/zero; else the system's, which a user cannot replace.
std::string ZeroDevice(const std::string& scratchPath) {
    if (::mknod(scratchPath.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) return scratchPath;
    return "/dev/zero";
}

// A folder of its own for each test, under the process's scratch folder.
std::string Folder(const std::string& name) {
    const std::string dir = testing::TempDir() + "/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// What is written is read back the same, through the text and through the file.
TEST(Settings, RoundTrip) {
    const Settings cases[] = {Settings(), Make(S::Window, 0, 100, 0.1), Make(S::FullScreen, 35, 7, 2.75),
                              Make(S::Unset, 100, 0, 10), Make(S::Window, 50, 50, 0.30000000000000004),
                              WithKeys({{Action::Jump, K("W")}, {Action::Camera, K("Right Ctrl")}}, true,
                                       "ja"),
                              WithKeys({{Action::Fan, K("mouse-x2")}, {Action::Pause, K("Keypad Enter")}}, false,
                                       "en"),
                              WithEffects(EffectsMode::Full), WithEffects(EffectsMode::Fast, Make(S::Window, 3, 4, 5))};
    const std::string path = Folder("settings_rt") + "/silvermoth/settings.ini";
    for (const Settings& s : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(ParseSettings(FormatSettings(s), "s.ini", &problems), s) << FormatSettings(s);
        EXPECT_EQ(Joined(problems), "");
        fs::remove(path);
        LoadedSettings fresh;
        std::string error;
        ASSERT_TRUE(SaveSettings(path, &fresh, s, &error)) << error;
        std::vector<std::string> messages;
        const LoadedSettings back = LoadSettings(path, &messages);
        EXPECT_EQ(back.values, s);
        EXPECT_TRUE(back.exists);
        EXPECT_EQ(Joined(messages), "");
    }
}

// A bad or unknown line is reported with the file and line and ignored; every other line holds.
TEST(Settings, BadLinesAreIgnoredOnTheirOwn) {
    struct Case {
        std::string text;
        Settings expected;
        std::vector<std::string> messages;  // each the start of one message, in order
    } const cases[] = {
        {"screen = window\nmusic-volume = 40\neffects-volume = 150\nmouse-sensitivity = 2.5\n",
         Make(S::Window, 40, 100, 2.5),
         {"s.ini:3: effects-volume is a whole number from 0 to 100, not \"150\"; the line is ignored"}},
        {"music-volume = 20\nscreen = sideways\n", Make(S::Unset, 20, 100, 1),
         {"s.ini:2: screen is window or fullscreen, not \"sideways\""}},
        {"music-volume = 101\neffects-volume = -1\neffects-volume = 5x\nmusic-volume = 30\n",
         Make(S::Unset, 30, 100, 1),
         {"s.ini:1: music-volume is a whole number from 0 to 100, not \"101\"",
          "s.ini:2: effects-volume is a whole number from 0 to 100, not \"-1\"",
          "s.ini:3: effects-volume is a whole number from 0 to 100, not \"5x\""}},
        {"# fine\n\nmouse-sensitivity = 0\nmouse-sensitivity = nan\nmusic-volume = 7\n", Make(S::Unset, 7, 100, 1),
         {"s.ini:3: mouse-sensitivity is a number from 0.1 to 10, not \"0\"",
          "s.ini:4: mouse-sensitivity is a number from 0.1 to 10, not \"nan\""}},
        // A newer version's setting, a line without '=', one without a name.
        {"volume = 3\nmusic-volume 3\n = 4\neffects-volume = 9\n", Make(S::Unset, 100, 9, 1),
         {"s.ini:1: unknown setting \"volume\"", "s.ini:2: expected \"name = value\", not \"music-volume 3\"",
          "s.ini:3: expected \"name = value\", not \"= 4\""}},
        // The last good line of a setting holds; a bad one after it takes nothing away.
        {"music-volume = 10\nmusic-volume = 20 # louder\nmusic-volume = loud\n", Make(S::Unset, 20, 100, 1),
         {"s.ini:3: music-volume is a whole number from 0 to 100, not \"loud\""}},
        // A byte-order mark is not part of the first name.
        {"\xEF\xBB\xBFscreen = fullscreen\nmusic-volume = 5\n", Make(S::FullScreen, 5, 100, 1), {}},
        // CR LF and a lone CR end lines as LF does.
        {"screen = window\r\nmusic-volume = 40\r\n", Make(S::Window, 40, 100, 1), {}},
        {"screen = window\rmusic-volume = 40\reffects-volume = 3\r", Make(S::Window, 40, 3, 1), {}},
        {"music-volume = 60\r\rbogus\r\neffects-volume = 1", Make(S::Unset, 60, 1, 1),
         {"s.ini:3: expected \"name = value\", not \"bogus\""}},
        // Control bytes are masked in the message.
        {"screen = \x1b[2Jwindow\x07\nmusic-volume = 1\n", Make(S::Unset, 1, 100, 1),
         {"s.ini:1: screen is window or fullscreen, not \"?[2Jwindow?\""}},
        {std::string("music-volume = 4\0 2\nmouse-sensitivity = 3\n", 41), Make(S::Unset, 100, 100, 3),
         {"s.ini:1: music-volume is a whole number from 0 to 100, not \"4? 2\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(ParseSettings(c.text, "s.ini", &problems), c.expected) << c.text;
        ASSERT_EQ(problems.size(), c.messages.size()) << c.text << "\n" << Joined(problems);
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].rfind(c.messages[i], 0), 0u) << problems[i] << "\nnot " << c.messages[i];
            EXPECT_FALSE(HasControlBytes(problems[i])) << problems[i];
        }
    }
}

// The camera, the language and the keys: good lines, bad names, keys that cannot be bound, a key
// given to two actions, and actions whose default key a line took.
TEST(Settings, KeyAndCameraLines) {
    struct Case {
        std::string text;
        Settings expected;
        std::vector<std::string> messages;  // each the start of one message, in order
    } const cases[] = {
        {"invert-camera = on\nlanguage = ja\n", WithKeys({}, true, "ja"), {}},
        {"invert-camera = off\nlanguage = en\nlanguage = auto\n", WithKeys({}, false, "auto"), {}},
        {"invert-camera = yes\nlanguage = French\n", Settings(),
         {"s.ini:1: invert-camera is on or off, not \"yes\"",
          "s.ini:2: language is auto or a language code (en, ja...), not \"French\""}},
        // How the depth marks are drawn: three words, the last good line holding.
        {"effects = full\n", WithEffects(EffectsMode::Full), {}},
        {"effects = fast\neffects = auto   # as the machine suits\n", Settings(), {}},
        {"effects=fast\neffects = half\neffects = FULL\neffects =\n", WithEffects(EffectsMode::Fast),
         {"s.ini:2: effects is full, fast or auto, not \"half\"", "s.ini:3: effects is full, fast or auto, not \"FULL\"",
          "s.ini:4: effects is full, fast or auto, not \"\""}},
        // A well-made code is kept even without its catalogue (it then shows English).
        {"language = pt_BR\n", WithKeys({}, false, "pt_BR"), {}},
        {"language = e\nlanguage = ja_jp\nlanguage = jpn_JP1\n", Settings(),
         {"s.ini:1: language is", "s.ini:2: language is", "s.ini:3: language is"}},
        // Names as SDL gives them, in any case; the mouse's buttons by ours.
        {"key-walk-forward = Up\nkey-jump = return\nkey-fan = mouse-right\nkey-camera-behind = Left Ctrl  # mine\n",
         WithKeys({{Action::WalkForward, K("Up")},
                   {Action::Jump, K("Return")},
                   {Action::Fan, K("mouse-right")},
                   {Action::Camera, K("Left Ctrl")}}),
         {}},
        {"key-walk-forward = Upp\nkey-jump =\nkey-fan = mouse-x9\nkey-pause = Keypad #\nkey-jump = W\n",
         // The last line gives jump W: walk forward, whose default that is, takes jump's Space.
         WithKeys({{Action::Jump, K("W")}}),
         {"s.ini:1: key-walk-forward is a key's name (as \"W\", \"Space\", \"Left Shift\") or mouse-left, "
          "mouse-middle, mouse-right, mouse-x1, mouse-x2, not \"Upp\"",
          "s.ini:2: key-jump is a key's name", "s.ini:3: key-fan is a key's name",
          "s.ini:4: key-pause is a key's name (as \"W\", \"Space\", \"Left Shift\") or mouse-left, mouse-middle, "
          "mouse-right, mouse-x1, mouse-x2, not \"Keypad\""}},
        {"key-pause = Escape\nkey-jump = F11\nkey-fan = F12\n", Settings(),
         {"s.ini:1: key-pause cannot be \"Escape\": Escape always ends the game",
          "s.ini:2: key-jump cannot be \"F11\"", "s.ini:3: key-fan cannot be \"F12\""}},
        {"key-unknown-action = W\n", Settings(), {"s.ini:1: unknown setting \"key-unknown-action\""}},
        // One key given to two actions: the earlier line holds, the later is reported.
        {"key-jump = Up\nkey-pause = up\n", WithKeys({{Action::Jump, K("Up")}}),
         {"s.ini:2: \"Up\" is already key-jump's key (line 1); the line is ignored"}},
        // The later line dropped, an earlier line of the same action holds again.
        {"key-pause = X\nkey-jump = Up\nkey-pause = Up\n", WithKeys({{Action::Jump, K("Up")}, {Action::Pause, K("X")}}),
         {"s.ini:3: \"Up\" is already key-jump's key (line 2)"}},
        // The last line of an action holds, and the key its earlier line gave is free again.
        {"key-jump = Up\nkey-jump = X\nkey-pause = Up\n",
         WithKeys({{Action::Jump, K("X")}, {Action::Pause, K("Up")}}), {}},
        // Two lines swap two actions.
        {"key-walk-forward = S\nkey-walk-back = W\n",
         WithKeys({{Action::WalkForward, K("S")}}), {}},
        // Lines take three defaults: the displaced actions get the defaults left free, in order.
        {"key-pause = W\nkey-fade-to-title = A\nkey-fan = Space\n",
         [] {
             Settings s;
             s.keys.Assign(Action::Pause, K("W"));
             s.keys.Assign(Action::FadeToTitle, K("A"));
             s.keys.Assign(Action::Fan, K("Space"));
             s.keys.Assign(Action::WalkForward, K("mouse-left"));
             s.keys.Assign(Action::WalkLeft, K("0"));
             s.keys.Assign(Action::Jump, K("P"));
             return s;
         }(),
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const Settings got = ParseSettings(c.text, "s.ini", &problems);
        EXPECT_EQ(got, c.expected) << c.text << FormatSettings(got);
        ASSERT_EQ(problems.size(), c.messages.size()) << c.text << "\n" << Joined(problems);
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(problems[i].rfind(c.messages[i], 0), 0u) << problems[i] << "\nnot " << c.messages[i];
        // Whatever the lines say, no two actions share a key and every action has one.
        std::set<std::string> names;
        for (const ActionInfo& info : Actions()) {
            const std::string name = PhysicalKeyName(got.keys.Get(info.action));
            EXPECT_NE(name, "") << c.text;
            EXPECT_TRUE(names.insert(name).second) << name << " twice from\n" << c.text;
        }
    }
}

// A line past the longest a line may have is reported by its length, not echoed; many bad lines
// give a bounded number of messages and one that counts the rest.
TEST(Settings, LongAndManyBadLinesGiveShortMessages) {
    std::vector<std::string> problems;
    const std::string longLine = "screen = " + std::string(50000, 'x');
    EXPECT_EQ(ParseSettings("music-volume = 3\n" + longLine + "\neffects-volume = 4\n", "s.ini", &problems),
              Make(S::Unset, 3, 4, 1));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("s.ini:2: the line is 50009 characters long", 0), 0u) << problems[0];
    EXPECT_LT(problems[0].size(), 200u);

    // An unknown name and a bad value are shown cut short too.
    problems.clear();
    ParseSettings(std::string(4000, 'k') + " = 1\nmusic-volume = " + std::string(4000, '9') + "\n", "s.ini",
                  &problems);
    ASSERT_EQ(problems.size(), 2u);
    for (const std::string& p : problems) EXPECT_LT(p.size(), 200u) << p.substr(0, 100);

    problems.clear();
    std::string many;
    for (int i = 0; i < 100; ++i) many += "junk\n";
    EXPECT_EQ(ParseSettings(many + "music-volume = 8\n", "s.ini", &problems), Make(S::Unset, 8, 100, 1));
    ASSERT_EQ(problems.size(), kMaxSettingsMessages + 1);
    EXPECT_EQ(problems.back(), "s.ini: " + std::to_string(100 - kMaxSettingsMessages) +
                                   " more bad lines like these are ignored");
}

// A rewrite changes the values that changed in the lines that gave them and appends what the
// file does not give; every other byte stays.
TEST(Settings, RewriteKeepsThePlayersText) {
    const std::string longValueLine = "music-volume = 1" + std::string(size_t(4096 - 16), ' ');
    struct Case {
        const char* what;
        std::string before;
        Settings settings;
        std::string after;
    } const cases[] = {
        {"one value changed, remarks, blank lines, unknown and bad lines kept",
         "# mine\nscreen = window   # asked once\n\nfuture-thing = on\nmusic-volume = 40\neffects-volume = 150\n"
         "mouse-sensitivity=2.5\n",
         Make(S::FullScreen, 40, 100, 2.5),
         "# mine\nscreen = fullscreen   # asked once\n\nfuture-thing = on\nmusic-volume = 40\neffects-volume = 150\n"
         "mouse-sensitivity=2.5\n"},
        {"nothing changed: the same bytes, a bad line and odd spacing too",
         "\tscreen\t=\twindow\nmusic-volume = 040\neffects-volume = 5\nmouse-sensitivity = 1.50\n#x\n",
         Make(S::Window, 40, 5, 1.5),
         "\tscreen\t=\twindow\nmusic-volume = 040\neffects-volume = 5\nmouse-sensitivity = 1.50\n#x\n"},
        {"missing settings appended with the file's CR LF",
         "# remark\r\nmusic-volume = 40\r\n", Make(S::Window, 40, 100, 2.5),
         "# remark\r\nmusic-volume = 40\r\nscreen = window    # window or fullscreen (F11 or Alt+Enter switches "
         "while playing)\r\neffects-volume = 100    # 0 to 100\r\nmouse-sensitivity = 2.5    # 0.1 to 10\r\n"},
        {"values changed in place, lone CR ends kept",
         "screen = window\rmusic-volume = 3\reffects-volume = 4\rmouse-sensitivity = 2", Make(S::Window, 3, 9, 0.5),
         "screen = window\rmusic-volume = 3\reffects-volume = 9\rmouse-sensitivity = 0.5"},
        {"a last line without an end gets one before what is appended",
         "screen = window\rmusic-volume = 3", Make(S::Window, 3, 100, 1),
         "screen = window\rmusic-volume = 3\reffects-volume = 100    # 0 to 100\rmouse-sensitivity = 1    # 0.1 to "
         "10\r"},
        {"an unanswered screen writes no line",
         "music-volume = 1\neffects-volume = 2\nmouse-sensitivity = 3", Make(S::Unset, 1, 2, 4),
         "music-volume = 1\neffects-volume = 2\nmouse-sensitivity = 4"},
        {"the line that holds the value is the one changed; a setting only bad lines name, the last of them",
         "\xEF\xBB\xBFmusic-volume = 10\nmusic-volume = 20\nscreen = sideways\nscreen = 3 # which?\n"
         "effects-volume = 1\nmouse-sensitivity = 1\n",
         Make(S::Window, 30, 1, 1),
         "\xEF\xBB\xBFmusic-volume = 10\nmusic-volume = 30\nscreen = sideways\nscreen = window # which?\n"
         "effects-volume = 1\nmouse-sensitivity = 1\n"},
        {"an empty value gets one",
         "screen =\nmusic-volume=  # none\neffects-volume = 1\nmouse-sensitivity = 1\n", Make(S::FullScreen, 9, 1, 1),
         "screen = fullscreen\nmusic-volume= 9  # none\neffects-volume = 1\nmouse-sensitivity = 1\n"},
        {"a line the new value would make too long is left and a later line given",
         longValueLine + "\nscreen = window\neffects-volume = 1\nmouse-sensitivity = 1\n", Make(S::Window, 100, 1, 1),
         longValueLine + "\nscreen = window\neffects-volume = 1\nmouse-sensitivity = 1\nmusic-volume = 100    # 0 to "
                         "100\n"},
        {"no file yet", "", Make(S::FullScreen, 1, 2, 3), FormatSettings(Make(S::FullScreen, 1, 2, 3))},
        {"a file of before the keys: an unchanged camera, language and keys add nothing",
         "screen = window\nmusic-volume = 3\n", Make(S::Window, 4, 100, 1),
         "screen = window\nmusic-volume = 4\neffects-volume = 100    # 0 to 100\nmouse-sensitivity = 1    # 0.1 to "
         "10\n"},
        {"a key changed in its line, a swapped one and the camera appended",
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = Space # mine\n",
         WithKeys({{Action::Jump, K("W")}}, true, "auto", Make(S::Window, 3, 1, 1)),
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = W # mine\n"
         "invert-camera = on    # on or off (on: the mouse turns the camera up and down the other way)\n"
         "key-walk-forward = Space    # Walk forward\n"},
        {"the effects changed in their line, and back to auto there",
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\neffects = full # mine\n",
         WithEffects(EffectsMode::Fast, Make(S::Window, 3, 1, 1)),
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\neffects = fast # mine\n"},
        {"effects set back to auto keep their line", "screen = window\neffects = fast\n",
         Make(S::Window, 100, 100, 1),
         "screen = window\neffects = auto\nmusic-volume = 100    # 0 to 100\neffects-volume = 100    # 0 to "
         "100\nmouse-sensitivity = 1    # 0.1 to 10\n"},
        {"effects other than auto appended to a file without them, after the language",
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\n",
         WithEffects(EffectsMode::Full, WithKeys({}, false, "ja", Make(S::Window, 3, 1, 1))),
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\n"
         "language = ja    # auto (from the locale) or a language: en, ja...\n"
         "effects = full    # full, fast or auto (fast: the depth marks drawn at half size; auto: fast on a "
         "software renderer)\n"},
        {"a key back to its default keeps its line",
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = W\n"
         "key-walk-forward = Space\nlanguage = ja\n",
         WithKeys({}, false, "ja", Make(S::Window, 3, 1, 1)),
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = Space\n"
         "key-walk-forward = W\nlanguage = ja\n"},
        {"a key only a bad line names is stated there when it is not the default",
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = W\n"
         "key-walk-forward = Upp\n",
         WithKeys({{Action::Jump, K("W")}}, false, "auto", Make(S::Window, 3, 1, 1)),
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = W\n"
         "key-walk-forward = Space\n"},
        {"a line dropped for a key given twice gets the key its action has",
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = Up\n"
         "key-pause = Up\n",
         WithKeys({{Action::Jump, K("Up")}, {Action::Pause, K("X")}}, false, "auto",
                  Make(S::Window, 3, 1, 1)),
         "screen = window\nmusic-volume = 3\neffects-volume = 1\nmouse-sensitivity = 1\nkey-jump = Up\n"
         "key-pause = X\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewriteSettings(c.before, c.settings), c.after) << c.what;
        std::vector<std::string> problems;
        EXPECT_EQ(ParseSettings(c.after, "s.ini", &problems), c.settings) << c.what;
    }
}

// What cannot be read as a settings file (a pipe, a device, far too large, a folder) is refused
// with one message naming it: the defaults are played with and the thing is never overwritten.
TEST(Settings, UnreadableFileGivesDefaultsAndIsLeftAlone) {
    const std::string dir = Folder("settings_unreadable");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* why;
    } const cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file (a pipe)"},
        {"a link to a zero device", [](const std::string& p) { fs::create_symlink(ZeroDevice(p + ".zero"), p); },
         "is not a regular file (a device)"},
        {"1 GB", [](const std::string& p) {
             std::ofstream(p) << "music-volume = 5\n";
             fs::resize_file(p, uintmax_t{1} << 30);
         }, "is 1073741824 bytes, more than the 65536"},
        {"a settings file of many remarks past the limit",
         [](const std::string& p) { Spit(p, "music-volume = 5\n" + std::string(70000, '#')); },
         "is 70017 bytes, more than the 65536"},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }, "is a folder"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/settings.ini";
        fs::remove_all(path);
        c.make(path);
        const fs::file_status before = fs::symlink_status(path);
        const uintmax_t sizeBefore = fs::is_regular_file(before) ? fs::file_size(path) : 0;
        std::vector<std::string> messages;
        LoadedSettings loaded = LoadSettings(path, &messages);
        EXPECT_EQ(loaded.values, Settings()) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what << "\n" << Joined(messages);
        EXPECT_EQ(messages[0].rfind(path + ": ", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("default settings"), std::string::npos) << messages[0];

        // The start-up question's answer is not saved over it.
        std::string error;
        EXPECT_FALSE(SaveSettings(path, &loaded, Make(S::Window, 100, 100, 1), &error)) << c.what;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_EQ(fs::symlink_status(path).type(), before.type()) << c.what;
        if (fs::is_regular_file(before)) EXPECT_EQ(fs::file_size(path), sizeBefore) << c.what;
        fs::remove_all(path);
        fs::remove(path + ".zero");
    }
    EXPECT_EQ(fs::directory_iterator(dir), fs::directory_iterator()) << "a temporary file was left";
    // No file yet is no fault, and may be written.
    std::vector<std::string> messages;
    LoadedSettings none = LoadSettings(dir + "/no_such_settings.ini", &messages);
    EXPECT_EQ(none.values, Settings());
    EXPECT_TRUE(none.writable);
    EXPECT_FALSE(none.exists);
    EXPECT_EQ(Joined(messages), "");
}

// Saving after a change: through a temporary file renamed over the old one (its permissions and a
// link to it kept), only when something changed, and a failed write leaves the old file whole.
TEST(Settings, SaveReplacesTheFileWhole) {
    const std::string dir = Folder("settings_save");
    const std::string path = dir + "/settings.ini";
    const std::string mine = "# my settings\nmusic-volume = 40\neffects-volume = 150\nmouse-sensitivity = 2.5\n";
    Spit(path, mine);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> messages;
    LoadedSettings loaded = LoadSettings(path, &messages);
    EXPECT_EQ(messages.size(), 1u);

    // Nothing changed: nothing written (the file changed behind our back shows it was not touched).
    Spit(path, "edited meanwhile\n");
    std::string error;
    EXPECT_TRUE(SaveSettings(path, &loaded, loaded.values, &error)) << error;
    EXPECT_EQ(Slurp(path), "edited meanwhile\n");
    Spit(path, mine);

    // The start-up question answered: one line added, the rest as it was.
    Settings answered = loaded.values;
    answered.screen = S::Window;
    ASSERT_TRUE(SaveSettings(path, &loaded, answered, &error)) << error;
    const std::string expected =
        mine + "screen = window    # window or fullscreen (F11 or Alt+Enter switches while playing)\n";
    EXPECT_EQ(Slurp(path), expected);
    EXPECT_EQ(loaded.text, expected);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a temporary file was left";

    // A link to the settings stays a link; the file it names is replaced.
    const std::string real = dir + "/real.ini";
    fs::rename(path, real);
    fs::create_symlink("real.ini", path);
    loaded = LoadSettings(path, &messages);
    answered.screen = S::FullScreen;
    ASSERT_TRUE(SaveSettings(path, &loaded, answered, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_NE(Slurp(real).find("screen = fullscreen"), std::string::npos) << Slurp(real);

    // Read as a file, then made a link to a pipe before the save: what the link leads to is not
    // a file to replace.
    fs::remove(path);
    Spit(path, mine);
    loaded = LoadSettings(path, &messages);
    fs::remove(path);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", path);
    EXPECT_FALSE(SaveSettings(path, &loaded, Make(S::Window, 1, 1, 1), &error));
    EXPECT_NE(error.find("is not a plain file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(dir + "/pipe"));
    EXPECT_TRUE(fs::is_symlink(path));
}

// A write that fails (here the file size limit, which holds for root too) leaves the old file as
// it was and says so, naming the file; so does a folder that cannot be made.
TEST(Settings, FailedWriteLeavesTheOldFile) {
    const std::string dir = Folder("settings_fail");
    const std::string path = dir + "/settings.ini";
    const std::string mine = "# my settings\nmusic-volume = 40\n";
    Spit(path, mine);
    std::vector<std::string> messages;
    LoadedSettings loaded = LoadSettings(path, &messages);
    const LoadedSettings before = loaded;

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved_ok = SaveSettings(path, &loaded, Make(S::Window, 40, 100, 1), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(error.rfind(path + ": the settings cannot be written (", 0), 0u) << error;
    EXPECT_NE(error.find("the old file is left as it was"), std::string::npos) << error;
    EXPECT_EQ(Slurp(path), mine);
    EXPECT_EQ(loaded.text, before.text);
    EXPECT_EQ(loaded.values, before.values);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a temporary file was left";

    // Where the folder should be there is a file.
    Spit(dir + "/blocked", "x");
    LoadedSettings none;
    EXPECT_FALSE(SaveSettings(dir + "/blocked/silvermoth/settings.ini", &none, Make(S::Window, 1, 1, 1), &error));
    EXPECT_EQ(error.rfind(dir + "/blocked/silvermoth/settings.ini: the settings cannot be written (", 0), 0u) << error;

    // A rewrite too large to be read back is not written.
    const std::string big = std::string(kMaxSettingsFileBytes - 10, '#') + "\n";
    Spit(path, big);
    loaded = LoadSettings(path, &messages);
    EXPECT_FALSE(SaveSettings(path, &loaded, Make(S::Window, 40, 100, 1), &error));
    EXPECT_NE(error.find("more than the 65536 a settings file may have"), std::string::npos) << error;
    EXPECT_EQ(Slurp(path), big);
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
