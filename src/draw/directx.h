// CDirectX: the graphics device wrapper. It makes the render device for the window, fixes
// the render states, the light and the texture stage every draw relies on, keeps the
// presentation settings for a reset, carries the simple orbit view the title scene uses and
// prints a labelled number on screen for debugging. Owned by the scene manager; everything
// else reaches it through SceneContext::directX and the device through `device`.
//
// CDiscardingDevice and CDirectX::DiscardDraws let objects draw without anything reaching the
// screen: what an object works out while drawing (a spin, a pose, where a shadow lies) still
// happens, only the pictures are dropped. The game scene draws the world this way behind a black
// screen that hides all of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/d3dx_math.h"
#include "platform/render_device.h"
#include "platform/render_forwarding.h"

struct PresentParams {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool windowed = true;
};

// Passes every state, transform, light, material, texture and mesh-buffer call through to the
// device it stands in for, so that device ends up in the state it would have had, and drops every
// draw (fans, mesh subsets, sprites, text) and clear. Begin, end and present are the frame's
// owner's business and are dropped too.
class CDiscardingDevice : public CForwardingDevice {
public:
    explicit CDiscardingDevice(IRenderDevice* target) : CForwardingDevice(target) {}

    void Clear(D3DCOLOR, float) override { ++dropped_; }
    void BeginScene() override {}
    void EndScene() override {}
    bool Present() override { return true; }
    bool Reset() override { return true; }

    void DrawTriangleFan(const EffectVertex*, uint32_t) override { ++dropped_; }
    void DrawMeshSubset(MeshBufferId, uint32_t) override { ++dropped_; }
    void DrawSprite(TextureId, const RECT&, const D3DXVECTOR3&, const D3DXMATRIX&, D3DCOLOR) override { ++dropped_; }
    void DrawText(int, int, const std::string&, D3DCOLOR) override { ++dropped_; }
    // The real device's count (inherited): nothing drawn here reaches it.

    // Draws and clears dropped so far.
    uint64_t Dropped() const { return dropped_; }

private:
    uint64_t dropped_ = 0;
};

class CDirectX {
public:
    // While one lives, `device` is a discarding stand-in for the device it held, and a sprite
    // made on that device (sprites keep the device they were made on) draws onto the stand-in too.
    // Scopes nest; each puts back what it found.
    class DiscardDraws {
    public:
        explicit DiscardDraws(CDirectX* directX);
        ~DiscardDraws();
        DiscardDraws(const DiscardDraws&) = delete;
        DiscardDraws& operator=(const DiscardDraws&) = delete;

        const CDiscardingDevice& Device() const { return standIn_; }

    private:
        friend class CDirectX;  // DrawTarget walks the scopes
        CDirectX* directX_;
        IRenderDevice* real_;
        CDiscardingDevice standIn_;
        DiscardDraws* outer_;
    };

    // Where a draw aimed at `device` goes now: the stand-in of the innermost DiscardDraws for that
    // device, else the device itself.
    static IRenderDevice* DrawTarget(IRenderDevice* device);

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
    // What the top of the program shows over every frame (the notices): each scene calls
    // DrawOverlay last, inside its scene, before presenting. Nothing is drawn while it is unset.
    std::function<void(CDirectX*)> overlay;
    void DrawOverlay() {
        if (overlay) overlay(this);
    }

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
