/*
 * Owns both scenes and the device, and turns each frame's result into a scene change. Startup
 * makes the device, prepares the sound and runs the first scene's Init; RunFrame updates the
 * current scene, and Switch releases it before the next one's Init; Shutdown takes it all down.
 * One SceneContext is lent to the scenes in turn.
 */
#include "app/scene_manager.h"

#include "app/scene_game.h"
#include "app/scene_title.h"
#include "audio/sound_manager.h"
#include "platform/dialogs.h"
#include "platform/services.h"
#include "resource/catalogue.h"

int32_t g_nextScene = -1;
bool g_quitRequested = false;

SceneManager::SceneManager() {
    SetScene(0, std::make_unique<SceneTitle>());
    SetScene(1, std::make_unique<SceneGame>());
}

SceneManager::~SceneManager() { Shutdown(); }

void SceneManager::SetScene(int index, std::unique_ptr<SceneBase> scene) {
    owned_[index] = std::move(scene);
    scenes[index] = owned_[index].get();
}

int SceneManager::CurrentIndex() const { return current == scenes[1] ? 1 : 0; }

bool SceneManager::Startup(FullScreen answer, int firstScene) {
    directX_ = std::make_unique<CDirectX>();
    context.directX = directX_.get();
    ConsoleLine("DirectXのインスタンスを生成しました");

    bool fullScreen = answer == FullScreen::Yes;
    if (answer == FullScreen::Ask && Platform().dialogs) {
        Platform().dialogs->SetYesNoCaptions(Tr("Yes"), Tr("No"));
        fullScreen = Platform().dialogs->AskYesNo(Tr("Start in full screen?"), Tr("Starting the game"));
    }

    // Drawing without a device is impossible: end here, after the error box.
    if (!directX_->Init(fullScreen)) return false;

    context.sceneManager = this;
    CSoundManager::Instance()->Init(Platform().sound);

    current = scenes[firstScene == 1 ? 1 : 0];
    current->Init(&context);
    started_ = true;
    return true;
}

void SceneManager::Switch(int index) {
    current->Release(&context);
    current = scenes[index];
    current->Init(&context);
}

void SceneManager::RunFrame() {
    int next = current->Update(&context);
    if (next >= 0 && next <= 1 && scenes[next] != current) Switch(next);
    // Unlike the scene's own result, a request naming the current scene restarts it. It is cleared
    // before Switch, so a request made during the new scene's Init is kept for the next frame.
    if (g_nextScene != -1) {
        int requested = g_nextScene;
        g_nextScene = -1;
        if (requested >= 0 && requested <= 1) Switch(requested);
    }
}

void SceneManager::Shutdown() {
    // When Startup failed for want of a device, current is still null and started_ keeps it from
    // being used. A second call, such as the destructor's, finds everything already empty.
    if (started_) current->Release(&context);
    started_ = false;
    current = nullptr;
    for (int i = 0; i < 2; ++i) {
        owned_[i].reset();
        scenes[i] = nullptr;
    }
    if (directX_) directX_->ReleaseDevice();
    directX_.reset();
    context.directX = nullptr;
}

void PaceFrame(uint32_t* lastFrameTime) {
    uint32_t now = timeGetTime();
    // The unsigned difference survives the clock's wrap: from 0xFFFFFFF8 to 4 is 12 ms, so it
    // sleeps 4.
    if (now - *lastFrameTime < 16) {
        Sleep(16 - (now - *lastFrameTime));
        now = timeGetTime();
    }
    *lastFrameTime = now;
}
