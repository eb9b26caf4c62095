// The start-up steps that come before any device: the command line, the data folder (and the
// --check-data run that ends there) and the player's settings file.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"
#include "app/settings.h"

// Says what stopped the run on stderr ("silvermoth: ..."), and gives back the exit code.
int FailStartup(const std::string& message, int code);

// Reads the command line into *options. Answers --help and --version, and a bad flag, itself:
// then it returns the exit code and the program ends; otherwise nothing, and start-up goes on.
std::optional<int> ReadFlags(int argc, char** argv, const char* version, Options* options);

// Finds the game's data (--data, else $SILVERMOTH_DATA, else data/ beside the executable, else the
// installed share folder) and opens the game's files inside it. Returns an exit code when the run
// ends here: no data found, or --check-data done.
std::optional<int> OpenDataFolder(const Options& options);

// The player's settings: where they are kept, the file as it was read (so a save keeps what it
// does not understand) and the values this run starts from.
struct PlayerSettings {
    std::string path;
    LoadedSettings file;
    Settings values;
};

// Forgets the settings first for --reset-settings; the file's problems go to stderr.
PlayerSettings LoadPlayerSettings(const Options& options);

// Keeps the window's state for the next run (the start-up question's answer, F11's last choice).
void RememberScreen(PlayerSettings* settings, bool fullScreen);
