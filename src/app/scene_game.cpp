#include "app/scene_game.h"

#include "app/directx.h"
#include "app/scene_manager.h"
#include "platform/services.h"

void SceneGame::Init(SceneContext*) {
    ShowCursor(false);
    lastFrameTime = timeGetTime();
    fade = 0;
    fadingOut = 0;
}

int SceneGame::Update(SceneContext* context) {
    IRenderDevice* device = context->directX->device;
    if (GetAsyncKeyState(0x30) & 1) fadingOut = 1;
    if (fadingOut) return 0;
    device->BeginScene();
    device->Clear(0xFF141414, 1.0f);
    device->EndScene();
    if (!device->Present()) device->Reset();
    PaceFrame(&lastFrameTime);
    return 1;
}

void SceneGame::Release(SceneContext*) { ShowCursor(true); }
