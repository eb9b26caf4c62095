// Scenes: the scene manager owns the two (0 title, 1 game) and the CDirectX, and hands each
// operation the SceneContext (draw/scene_context.h).
#pragma once

#include <cstdint>

#include "draw/scene_context.h"

class SceneBase {
public:
    virtual ~SceneBase() = default;
    virtual void Init(SceneContext* context) = 0;
    // Runs one whole frame; returns the index of the scene that shall run next.
    virtual int Update(SceneContext* context) = 0;
    virtual void Release(SceneContext* context) = 0;
};

// Pending scene request, -1 = none. The main loop honours it after the current frame.
extern int32_t g_nextScene;
// Set by a menu's Quit: the main loop ends the program after the current frame, as closing the
// window does.
extern bool g_quitRequested;
