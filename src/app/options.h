// Command-line flags of the game. ParseOptions never exits; main() prints the usage line and
// ends with code 2 when it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render_state.h"

struct Options {
    enum class Screen { Ask, Windowed, FullScreen };
    Screen screen = Screen::Ask;
    std::string dataDir;
    std::optional<uint32_t> seed;
    bool headless = false;
    std::string inputFile;
    std::string recordFile;
    uint64_t frames = 0;  // 0 = run until the player quits
    std::string traceFile;
    std::vector<std::pair<uint64_t, std::string>> screenshots;  // frame, PNG file
    int room = -1;  // start the game scene directly in this room
    std::string viewMesh;  // show one mesh instead of the game
    bool resetSettings = false;  // forget the settings file before starting
    bool keepProgress = false;  // --progress: an input file's run reads and saves the player's progress too
    bool checkData = false;  // check the data folder instead of playing
    bool frameStats = false;  // time each frame's work and print a summary at the end
    // --effects: how the depth marks are drawn this run, above the settings' choice.
    std::optional<EffectsMode> effects;
    bool help = false;
    bool version = false;
};

extern const char* const kUsage;
extern const char* const kHelp;  // a line for every flag, printed by --help after kUsage

bool ParseOptions(const std::vector<std::string>& args, Options* out, std::string* error);
