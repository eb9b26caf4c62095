// The scenes a run starts with: the start-up question (full screen or a window), the sound
// volumes, the mesh viewer or the game (at --room's room), and the scene manager's start-up.
#pragma once

#include <optional>

#include "app/game_menus.h"
#include "app/options.h"
#include "app/platform_setup.h"
#include "app/scene_manager.h"
#include "app/startup.h"

struct Scenes {
    SceneManager manager;
    bool startedFullScreen = false;  // the window's state as play began, to tell F11's change at the end
};

// Starts the first scene. The answer to the start-up question is kept in the settings, so it is
// asked once. Returns an exit code when the run cannot start: the scene manager failed, or
// --view-mesh named no mesh to show.
std::optional<int> StartScenes(const Options& options, const Platforms& platforms, PlayerSettings* settings,
                               Scenes* scenes);

// What the menus work on in this run: the settings, the window, the live input (none when an input
// file plays). The menus' own actions (resume, to the title, quit...) are set by their owners.
MenuHost MenuHostFor(const Platforms& platforms, PlayerSettings* settings);
