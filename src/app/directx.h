// CDirectX: the graphics device wrapper. It makes the render device for the window, fixes
// the render states, the light and the texture stage every draw relies on, keeps the
// presentation settings for a reset, carries the simple orbit view the title scene uses and
// prints a labelled number on screen for debugging. Owned by the scene manager; everything
// else reaches it through SceneContext::directX and the device through `device`.
#pragma once

#include <memory>
#include <string>

#include "platform/d3dx_math.h"
#include "platform/render_device.h"

struct PresentParams {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool windowed = true;
};

class CDirectX {
public:
    CDirectX();
    ~CDirectX();

    // Makes the device (through the installed platform) and sets its states. Returns the
    // device, or nullptr after showing the error box.
    IRenderDevice* Init(bool fullScreen);
    // Builds the view from the view fields, sets it on the device and copies it to *out.
    void UpdateView(D3DXMATRIX* out);
    void DrawDebugValue(const std::string& label, int x, int y, float value);
    // Releases the device (the debug font goes with it).
    void ReleaseDevice();

    // The text DrawDebugValue prints, without drawing it.
    static std::string FormatDebugValue(const std::string& label, float value);

    IRenderDevice* device = nullptr;
    uint32_t adapter = 0;
    PresentParams presentParams;
    float viewPitch = 0, viewYaw = 0, viewRoll = 0;
    float viewDistance = 0;
    D3DXVECTOR3 viewTarget;
    D3DXMATRIX cameraWorld, view, projection;

private:
    std::unique_ptr<IRenderDevice> ownedDevice_;
};
