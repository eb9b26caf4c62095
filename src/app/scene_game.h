// SceneGame: scene 1, the playing scene. Init builds the world (player, fan, shadow, the
// field manager with the first room, both cameras, the stage music, the fade-in, and the event
// manager with the room's scenarios); Update runs one frame in the fixed order below, scripted
// events first, and returns 0 once the player has faded out with the 0 key, which sends the
// program back to the title (a game-end event asks for the title through g_nextScene instead).
// Release deletes what Init made.
#pragma once

#include <cstdint>
#include <memory>

#include "app/scene.h"
#include "resource/sprite.h"

class SceneGame : public SceneBase {
public:
    void Init(SceneContext* context) override;
    int Update(SceneContext* context) override;
    void Release(SceneContext* context) override;

    // The room the game starts in (the --room development flag); 0 is the laboratory.
    static void SetStartRoom(int index) { startRoom_ = index; }

    uint32_t lastFrameTime = 0;
    std::unique_ptr<CSprite> fadeSprite;
    int fade = 0;
    bool fadingOut = false;

private:
    void CreatePlayerAndFan(SceneContext* context);
    void CreateCameras(SceneContext* context);
    void CreateFadeSprite(SceneContext* context);
    void ViewFromActiveCamera(SceneContext* context);

    static int startRoom_;
};
