// SceneManager: owns the two scenes (0 title, 1 game) and the CDirectX, runs one frame of
// the current scene and switches scenes by the scene's result and by g_nextScene.
// Created by main(); main() also runs the loop around RunFrame.
#pragma once

#include <memory>

#include "app/scene.h"
#include "draw/directx.h"

class SceneManager {
public:
    enum class FullScreen { Ask, No, Yes };

    SceneManager();
    ~SceneManager();

    // Start-up: device, sound, scenes, the first scene's Init (the title; the game for the
    // --room development flag). False when no device could be made (the error box has been
    // shown; the program should end).
    bool Startup(FullScreen answer, int firstScene = 0);
    // Runs the current scene's Update once and honours the scene switch it asks for.
    void RunFrame();
    // Releases the current scene, deletes both scenes and the device.
    void Shutdown();

    // Replaces a scene before Startup (tests, development flags).
    void SetScene(int index, std::unique_ptr<SceneBase> scene);
    int CurrentIndex() const;
    SceneBase* Current() const { return current; }

    SceneBase* scenes[2] = {nullptr, nullptr};
    SceneBase* current = nullptr;
    SceneContext context;

private:
    void Switch(int index);

    std::unique_ptr<SceneBase> owned_[2];
    std::unique_ptr<CDirectX> directX_;
    bool started_ = false;
};

// Holds a frame to at least 16 ms after *lastFrameTime and stores the time after any sleep.
void PaceFrame(uint32_t* lastFrameTime);
