// A render device that hands every call to another device, for devices that change only a few
// calls on their way: one that drops the pictures and keeps the states, a test's device that ends
// the batch after every fan. A subclass overrides what it changes; the rest reaches `target`.
#pragma once

#include <string>
#include <vector>

#include "platform/render_device.h"

// Each override makes the same call on one wrapped device and hands its result straight back,
// keeping no copy of any state, picture or count. What the getters report is therefore what the
// target holds, so a call that a subclass swallows leaves them at their earlier values. The only
// shared state is the pointer to the target, set once on construction, and wrappers can be stacked
// because the target is itself just an IRenderDevice.
class CForwardingDevice : public IRenderDevice {
public:
    // The target must be non-null and outlive this object: every call dereferences it, and nothing
    // here deletes it.
    explicit CForwardingDevice(IRenderDevice* target) : target_(target) {}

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
    void SetFaintLayer(bool on) override { target_->SetFaintLayer(on); }

    // Ids are the target's own, passed through untranslated, so an id made here also works on the
    // target directly. A subclass that makes up ids must also override the calls that take them.
    TextureId CreateTexture(const Image& image) override { return target_->CreateTexture(image); }
    void ReleaseTexture(TextureId texture) override { target_->ReleaseTexture(texture); }
    bool GetTextureSize(TextureId texture, int* width, int* height) const override {
        return target_->GetTextureSize(texture, width, height);
    }

    void Clear(D3DCOLOR color, float z) override { target_->Clear(color, z); }
    void BeginScene() override { target_->BeginScene(); }
    void EndScene() override { target_->EndScene(); }
    // A false result passes up unchanged, and the caller's Reset then goes to the same target.
    bool Present() override { return target_->Present(); }
    bool Reset() override { return target_->Reset(); }

    void DrawTriangleFan(const EffectVertex* vertices, uint32_t vertexCount) override {
        target_->DrawTriangleFan(vertices, vertexCount);
    }
    // Subset numbers given later to DrawMeshSubset reach the target unchanged, so a subclass that
    // reorders subsets here must remap them there.
    MeshBufferId CreateMeshBuffer(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                                  const std::vector<MeshSubset>& subsets) override {
        return target_->CreateMeshBuffer(vertices, indices, subsets);
    }
    void ReleaseMeshBuffer(MeshBufferId mesh) override { target_->ReleaseMeshBuffer(mesh); }
    void DrawMeshSubset(MeshBufferId mesh, uint32_t subset) override { target_->DrawMeshSubset(mesh, subset); }
    void DrawSprite(TextureId texture, const RECT& source, const D3DXVECTOR3& center, const D3DXMATRIX& transform,
                    D3DCOLOR color) override {
        target_->DrawSprite(texture, source, center, transform, color);
    }
    void DrawText(int x, int y, const std::string& text, D3DCOLOR color) override {
        target_->DrawText(x, y, text, color);
    }

    bool ReadFrame(Image* out) override { return target_->ReadFrame(out); }
    // Counts what reached the target: a fan dropped by a subclass is missing, and one forwarded
    // twice counts as two.
    uint32_t DrawCallsThisFrame() const override { return target_->DrawCallsThisFrame(); }

    IRenderDevice* Target() const { return target_; }

protected:
    // Protected so that an override can still forward to it, before or after its own work.
    IRenderDevice* target_;
};
