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

    // Draws both object lists as a frame of this scene does. Behind a screen object that hides the
    // whole frame (the black screen at the end of a fade) the object manager draws nothing of what
    // lies under it; those objects are first drawn here onto a device that drops the pictures, so
    // what they work out while drawing (the dust's spin, the hand fan's pose that a new wind ribbon
    // starts from, where a shadow lies and how big) goes on under the black screen as it would in
    // sight.
    static void DrawObjects(SceneContext* context);

    // The room the game starts in (the --room development flag); 0 is the laboratory.
    static void SetStartRoom(int index) { startRoom_ = index; }

    uint32_t lastFrameTime = 0;
    std::unique_ptr<CSprite> fadeSprite;
    int fade = 0;
    int fadingOut = 0;

private:
    void CreatePlayerAndFan(SceneContext* context);
    void CreateCameras(SceneContext* context);
    void CreateFadeSprite(SceneContext* context);
    void ViewFromActiveCamera(SceneContext* context);

    static int startRoom_;
};
