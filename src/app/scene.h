// Scenes and the record handed to every scene operation and every object's Draw.
// The scene manager owns the two scenes (0 title, 1 game) and the CDirectX.
#pragma once

#include <cstdint>

class CDirectX;
class CPlayerCamera;
class SceneManager;

struct SceneContext {
    CDirectX* directX = nullptr;
    CPlayerCamera* camera = nullptr;  // the player camera, set by the game scene's Init
    SceneManager* sceneManager = nullptr;
};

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
