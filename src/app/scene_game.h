// SceneGame: scene 1, the playing scene. The 0 key returns to the title (scene 0).
#pragma once

#include <cstdint>

#include "app/scene.h"

class SceneGame : public SceneBase {
public:
    void Init(SceneContext* context) override;
    int Update(SceneContext* context) override;
    void Release(SceneContext* context) override;

    uint32_t lastFrameTime = 0;
    int fade = 0;
    int fadingOut = 0;
};
