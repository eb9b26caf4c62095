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

#include <memory>
#include <string>

#include "platform/d3dx_math.h"
#include "platform/render_device.h"

struct PresentParams {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool windowed = true;
};

// Passes every state, transform, light, material, texture and mesh-buffer call through to the
// device it stands in for, so that device ends up in the state it would have had, and drops every
// draw (fans, mesh subsets, sprites, text) and clear. Begin, end and present are the frame's
// owner's business and are dropped too.
class CDiscardingDevice : public IRenderDevice {
public:
    explicit CDiscardingDevice(IRenderDevice* target) : target_(target) {}

    void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override { target_->SetRenderState(state, value); }
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const override { return target_->GetRenderState(state); }
    void SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override {
        target_->SetTextureStageState(stage, type, value);
    }
    void SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override {
        target_->SetSamplerState(sampler, type, value);
    }
    void SetFVF(uint32_t fvf) override { target_->SetFVF(fvf); }
    void SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) override { target_->SetTransform(which, m); }
    D3DXMATRIX GetTransform(D3DTRANSFORMSTATETYPE which) const override { return target_->GetTransform(which); }
    void SetLight(uint32_t index, const D3DLIGHT9& light) override { target_->SetLight(index, light); }
    void LightEnable(uint32_t index, bool enable) override { target_->LightEnable(index, enable); }
    void SetMaterial(const D3DMATERIAL9& material) override { target_->SetMaterial(material); }
    void SetTexture(uint32_t stage, TextureId texture) override { target_->SetTexture(stage, texture); }

    TextureId CreateTexture(const Image& image) override { return target_->CreateTexture(image); }
    void ReleaseTexture(TextureId texture) override { target_->ReleaseTexture(texture); }
    bool GetTextureSize(TextureId texture, int* width, int* height) const override {
        return target_->GetTextureSize(texture, width, height);
    }

    void Clear(D3DCOLOR, float) override { ++dropped_; }
    void BeginScene() override {}
    void EndScene() override {}
    bool Present() override { return true; }
    bool Reset() override { return true; }

    void DrawTriangleFan(const EffectVertex*, uint32_t) override { ++dropped_; }
    MeshBufferId CreateMeshBuffer(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                                  const std::vector<MeshSubset>& subsets) override {
        return target_->CreateMeshBuffer(vertices, indices, subsets);
    }
    void ReleaseMeshBuffer(MeshBufferId mesh) override { target_->ReleaseMeshBuffer(mesh); }
    void DrawMeshSubset(MeshBufferId, uint32_t) override { ++dropped_; }
    void DrawSprite(TextureId, const RECT&, const D3DXVECTOR3&, const D3DXMATRIX&, D3DCOLOR) override { ++dropped_; }
    void DrawText(int, int, const std::string&, D3DCOLOR) override { ++dropped_; }

    bool ReadFrame(Image* out) override { return target_->ReadFrame(out); }
    // The real device's count: nothing drawn here reaches it.
    uint32_t DrawCallsThisFrame() const override { return target_->DrawCallsThisFrame(); }

    IRenderDevice* Target() const { return target_; }
    // Draws and clears dropped so far.
    uint64_t Dropped() const { return dropped_; }

private:
    IRenderDevice* target_;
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
