// The game for the benches and the tests that play it through the scene manager: headless on the
// recorder device with the virtual clock, no sound and dialogs that answer nothing, seeded, started
// in one room of a data folder (or on the title). Its destructor undoes it all, so the next one
// starts afresh.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/scene_game.h"
#include "app/scene_manager.h"
#include "audio/sound_manager.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/sound_device.h"
#include "resource/data_folder.h"
#include "resource/mesh_manager.h"
#include "resource/texture_manager.h"

class QuietDialogs : public IDialogs {
public:
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowError(const std::string&, const std::string&) override {}
};

class HeadlessGame {
public:
    static constexpr int kTitle = -1;  // as `room`: the title first, as the program starts

    HeadlessGame(const std::string& data, IInput* input, int room, uint32_t seed = 1) {
        std::error_code ec;
        if (data.empty() || !std::filesystem::is_directory(std::filesystem::path(data) / "xfile", ec)) {
            problem = "no generated data";
            return;
        }
        SetDataFolder(data);
        services_.headless = true;
        services_.input = input;
        services_.clock = clock_.get();
        services_.sound = sound_.get();
        services_.dialogs = &dialogs_;
        services_.hasSeed = true;
        services_.seed = seed;
        InstallPlatform(services_);
        SceneGame::SetStartRoom(room < 0 ? 0 : room);
        if (!manager.Startup(SceneManager::FullScreen::No, room < 0 ? 0 : 1)) problem = "no device";
    }
    ~HeadlessGame() {
        if (!shutDown_) Shutdown();
        // The next run makes a new device: the caches must not hand it the old device's buffers.
        CMeshManager::Instance()->Reset();
        CTextureManager::Instance()->Reset();
        CSoundManager::ResetForTests();
        InstallPlatform(PlatformServices{});
        SceneGame::SetStartRoom(0);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Ends the scene now (a bench that times the shutdown); the destructor then only tidies up.
    void Shutdown() {
        manager.Shutdown();
        shutDown_ = true;
    }

    const char* problem = nullptr;
    SceneManager manager;

private:
    std::unique_ptr<IClock> clock_ = CreateVirtualClock();
    std::unique_ptr<ISoundDevice> sound_ = CreateSoundDeviceNull(clock_.get());
    QuietDialogs dialogs_;
    PlatformServices services_;
    bool shutDown_ = false;
};
