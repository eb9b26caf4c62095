// SceneTitle: scene 0, the title screen. A click starts the game (scene 1).
#pragma once

#include <cstdint>

#include "app/scene.h"

class SceneTitle : public SceneBase {
public:
    void Init(SceneContext* context) override;
    int Update(SceneContext* context) override;
    void Release(SceneContext* context) override;

    uint32_t lastFrameTime = 0;
    int fade = 0;
    int clicked = 0;
};
