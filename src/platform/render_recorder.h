// CRenderDeviceRecorder: a render device that draws nothing and writes down every draw call
// together with the state in force when it was made. Headless runs draw on it, and unit tests
// read its records to check what the game drew and with which render states, transforms,
// material, texture and light. Textures keep their pictures and mesh buffers their data, so a
// test can look at what was uploaded. Made by main() for --headless and by the tests.
//
// Draw calls are counted as the GL device makes them: consecutive triangle fans with the same
// state count as one call (it draws them together) until the state of a fan differs or anything
// else happens (another kind of draw, a clear, begin or end of scene, presenting, reading the
// frame, releasing a texture). Every fan is still recorded on its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/render_state.h"

// The state a draw call was made with: the device's state and the vertex format last set.
struct DrawState : DeviceState {
    uint32_t fvf = 0;

    bool operator==(const DrawState& other) const;
};

struct DrawRecord {
    enum class Kind { Fan, MeshSubset, Sprite, Text };
    Kind kind = Kind::Fan;
    DrawState state;
    // Which draw call of its frame this went into, from 0: fans drawn together share it.
    uint32_t drawCall = 0;

    // Fan: a copy of the vertices.
    std::vector<EffectVertex> vertices;
    // MeshSubset.
    MeshBufferId mesh = 0;
    uint32_t subset = 0;
    // Sprite (the texture is spriteTexture, not state.texture).
    TextureId spriteTexture = 0;
    RECT source;
    D3DXVECTOR3 center;
    D3DXMATRIX transform;
    // Sprite and Text.
    D3DCOLOR color = 0;
    // Text.
    int x = 0, y = 0;
    std::string text;
};

struct MeshBufferData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<MeshSubset> subsets;
};

class CRenderDeviceRecorder : public IRenderDevice {
public:
    CRenderDeviceRecorder();

    void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const override;
    void SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    void SetFVF(uint32_t fvf) override;
    void SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) override;
    D3DXMATRIX GetTransform(D3DTRANSFORMSTATETYPE which) const override;
    void SetLight(uint32_t index, const D3DLIGHT9& light) override;
    void LightEnable(uint32_t index, bool enable) override;
    void SetMaterial(const D3DMATERIAL9& material) override;
    void SetTexture(uint32_t stage, TextureId texture) override;
    void SetFaintLayer(bool on) override { state_.faintLayer = on; }

    TextureId CreateTexture(const Image& image) override;
    void ReleaseTexture(TextureId texture) override;
    bool GetTextureSize(TextureId texture, int* width, int* height) const override;

    void Clear(D3DCOLOR color, float z) override;
    void BeginScene() override;
    void EndScene() override;
    bool Present() override;
    bool Reset() override { return true; }

    void DrawTriangleFan(const EffectVertex* vertices, uint32_t vertexCount) override;
    MeshBufferId CreateMeshBuffer(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                                  const std::vector<MeshSubset>& subsets) override;
    void ReleaseMeshBuffer(MeshBufferId mesh) override;
    void DrawMeshSubset(MeshBufferId mesh, uint32_t subset) override;
    void DrawSprite(TextureId texture, const RECT& source, const D3DXVECTOR3& center, const D3DXMATRIX& transform,
                    D3DCOLOR color) override;
    void DrawText(int x, int y, const std::string& text, D3DCOLOR color) override;
    bool ReadFrame(Image*) override {
        fanBatches_.Close();
        return false;
    }
    uint32_t DrawCallsThisFrame() const override { return drawCallsThisFrame_; }

    // --- for tests ---------------------------------------------------------------------------
    // The picture a live texture was made from; nullptr for 0 or a released texture.
    const Image* TextureImage(TextureId texture) const;
    const MeshBufferData* MeshBuffer(MeshBufferId mesh) const;
    size_t LiveTextureCount() const { return textures_.size(); }
    size_t LiveMeshBufferCount() const { return meshes_.size(); }
    // Stage 0 and sampler 0 settings as last set; 0 when never set.
    uint32_t TextureStageState(D3DTEXTURESTAGESTATETYPE type) const;
    uint32_t SamplerState(D3DSAMPLERSTATETYPE type) const;
    bool LightEnabled(uint32_t index) const;
    const DrawState& CurrentState() const { return state_; }
    uint32_t LastFrameDrawCalls() const { return lastFrameDrawCalls_; }
    uint64_t FramesPresented() const { return framesPresented_; }
    // Draws naming a mesh, subset or texture that does not exist: dropped, and counted here.
    uint32_t RejectedDraws() const { return rejectedDraws_; }
    // Forgets the records (the state stays).
    void ClearRecords() { records.clear(); }

    std::vector<DrawRecord> records;  // the draws since the last BeginScene
    D3DCOLOR lastClearColor = 0;
    float lastClearZ = 0;
    uint32_t clearCount = 0;
    bool inScene = false;

private:
    // Appends the record; a fan that continues the open batch of fans is not a new draw call.
    void Record(DrawRecord record);

    DrawState state_;
    std::map<uint32_t, D3DLIGHT9> lights_;
    std::map<uint32_t, bool> lightOn_;
    std::map<uint32_t, uint32_t> stageStates_;
    std::map<uint32_t, uint32_t> samplerStates_;
    std::map<TextureId, Image> textures_;
    std::map<MeshBufferId, MeshBufferData> meshes_;
    TextureId nextTexture_ = 1;
    MeshBufferId nextMesh_ = 1;
    uint32_t drawCallsThisFrame_ = 0;
    uint32_t lastFrameDrawCalls_ = 0;
    uint64_t framesPresented_ = 0;
    uint32_t rejectedDraws_ = 0;
    // The open fan batches, each with its draw call, batched as on the GL device.
    FanBatches<DrawState, uint32_t> fanBatches_;
};

std::unique_ptr<IRenderDevice> CreateRenderDeviceRecorder();

