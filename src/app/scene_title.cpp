#include "app/scene_title.h"

#include "app/directx.h"
#include "app/scene_manager.h"
#include "platform/input.h"
#include "platform/services.h"

void SceneTitle::Init(SceneContext*) {
    lastFrameTime = timeGetTime();
    fade = 0;
    clicked = 0;
}

int SceneTitle::Update(SceneContext* context) {
    IRenderDevice* device = context->directX->device;
    if (GetAsyncKeyState(VK_LBUTTON) & 1) clicked = 1;
    device->BeginScene();
    device->Clear(0xFF141414, 1.0f);
    device->EndScene();
    if (!device->Present()) device->Reset();
    PaceFrame(&lastFrameTime);
    return clicked ? 1 : 0;
}

void SceneTitle::Release(SceneContext*) {}
