// The record handed to every scene operation, every object's Draw and the event manager: the
// graphics device wrapper, the camera the world is drawn through and the scene manager. The scene
// manager fills it; the game scene sets the camera while it runs.
#pragma once

class CCameraBase;
class CDirectX;
class SceneManager;

struct SceneContext {
    CDirectX* directX = nullptr;
    // The player camera, set by the game scene's Init. Drawers only read what every camera has
    // (the billboards turn to its heading and elevation), so it is held as the base.
    CCameraBase* camera = nullptr;
    SceneManager* sceneManager = nullptr;
};
