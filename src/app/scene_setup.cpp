// The first scene of a run and the screen it opens on.
#include "app/scene_setup.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/progress.h"
#include "app/scene_game.h"
#include "app/scene_title.h"
#include "app/scene_view_mesh.h"
#include "audio/sound_manager.h"
#include "screen/notices.h"

std::optional<int> StartScenes(const Options& options, const Platforms& platforms, PlayerSettings* settings,
                               Scenes* scenes) {
    using Screen = Settings::Screen;
    const Settings& values = settings->values;
    SceneManager::FullScreen answer = options.screen == Options::Screen::Windowed     ? SceneManager::FullScreen::No
                                      : options.screen == Options::Screen::FullScreen ? SceneManager::FullScreen::Yes
                                      : options.headless                              ? SceneManager::FullScreen::No
                                      : values.screen == Screen::Window               ? SceneManager::FullScreen::No
                                      : values.screen == Screen::FullScreen           ? SceneManager::FullScreen::Yes
                                                                                      : SceneManager::FullScreen::Ask;
    CSoundManager::Instance()->SetVolumes(values.musicVolume / 100.0f, values.effectsVolume / 100.0f);
    SceneManager& manager = scenes->manager;
    SceneViewMesh* viewMesh = nullptr;
    if (!options.viewMesh.empty()) {
        auto scene = std::make_unique<SceneViewMesh>(options.viewMesh);
        viewMesh = scene.get();
        manager.SetScene(0, std::move(scene));
    }
    if (options.room >= 0) SceneGame::SetStartRoom(options.room);
    // The player's progress, read once; the game scene keeps it up. An input file plays as it was
    // recorded, whatever this home's progress says, unless --progress asks for it.
    if (!viewMesh && (options.inputFile.empty() || options.keepProgress)) {
        std::vector<std::string> messages;
        CProgress::Instance().Load(ProgressPath(), &messages);
        for (const std::string& message : messages) {
            std::fprintf(stderr, "%s\n", message.c_str());
            CNotices::Instance().Post(message);
        }
    }
    if (!viewMesh) SceneTitle::menuHost = MenuHostFor(platforms, settings);
    if (!manager.Startup(answer, options.room >= 0 ? 1 : 0)) return 1;
    // The answer to the start-up question is kept, so it is asked once; so is F11's choice at the end.
    scenes->startedFullScreen = platforms.window && platforms.window->IsFullScreen();
    if (answer == SceneManager::FullScreen::Ask && platforms.window) RememberScreen(settings, scenes->startedFullScreen);
    if (viewMesh && !viewMesh->HasMesh()) {
        manager.Shutdown();
        return FailStartup(options.viewMesh + ": no mesh to show", 1);
    }
    return std::nullopt;
}

MenuHost MenuHostFor(const Platforms& platforms, PlayerSettings* settings) {
    MenuHost host;
    host.settings = settings;
    host.window = platforms.window.get();
    host.liveInput = platforms.scriptInput ? nullptr : platforms.liveInput.get();
    host.scripted = platforms.scriptInput != nullptr;
    return host;
}
