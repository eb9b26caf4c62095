// IRenderDevice: the 3D device the game draws with. It offers the fixed-function subset the
// game relies on: render states, world/view/projection transforms, one directional light,
// a material, texture stage 0, clear, begin/end scene, present, triangle fans drawn from
// memory, static mesh buffers drawn by subset, 2D sprites and one line of debug text.
//
// Two implementations: CRenderDeviceGL (OpenGL 3.3 core, draws into a 640 x 480 frame
// buffer that is presented letterboxed into the window) and CRenderDeviceRecorder (draws
// nothing, records every draw with the state in force, for tests and headless runs).
// CDirectX owns the device; everything else reaches it through CDirectX::device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render_types.h"

// An RGBA8 picture, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

using TextureId = uint32_t;  // 0 = no texture
using MeshBufferId = uint32_t;  // 0 = none

// One draw call's range within a mesh buffer: faces [faceStart, faceStart + faceCount).
struct MeshSubset {
    uint32_t attribId = 0;
    uint32_t faceStart = 0, faceCount = 0;
};

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;

    // State.
    virtual void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(D3DRENDERSTATETYPE state) const = 0;
    virtual void SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    virtual void SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    virtual void SetFVF(uint32_t fvf) = 0;
    virtual void SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) = 0;
    virtual D3DXMATRIX GetTransform(D3DTRANSFORMSTATETYPE which) const = 0;
    virtual void SetLight(uint32_t index, const D3DLIGHT9& light) = 0;
    virtual void LightEnable(uint32_t index, bool enable) = 0;
    virtual void SetMaterial(const D3DMATERIAL9& material) = 0;
    virtual void SetTexture(uint32_t stage, TextureId texture) = 0;
    // While on, the triangle fans drawn are faint layers (many see-through quads stacked over the
    // scene, drawn with the ordinary blend, depth tested, without depth writes): a device may draw
    // them at a lower resolution and blend the result over the frame in one pass, as long as the
    // picture stays the one they would give at full resolution. Off for every other draw.
    virtual void SetFaintLayer(bool on) = 0;

    // Textures. CreateTexture returns 0 when the picture is empty.
    virtual TextureId CreateTexture(const Image& image) = 0;
    virtual void ReleaseTexture(TextureId texture) = 0;
    virtual bool GetTextureSize(TextureId texture, int* width, int* height) const = 0;

    // Frame.
    virtual void Clear(D3DCOLOR color, float z) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // Shows the frame. Returns false when presenting failed (the caller then calls Reset).
    virtual bool Present() = 0;
    // Nothing can be lost on our devices; kept for the callers' recovery path.
    virtual bool Reset() = 0;

    // Drawing with the current state.
    virtual void DrawTriangleFan(const EffectVertex* vertices, uint32_t vertexCount) = 0;
    virtual MeshBufferId CreateMeshBuffer(const std::vector<MeshVertex>& vertices,
                                          const std::vector<uint16_t>& indices,
                                          const std::vector<MeshSubset>& subsets) = 0;
    virtual void ReleaseMeshBuffer(MeshBufferId mesh) = 0;
    virtual void DrawMeshSubset(MeshBufferId mesh, uint32_t subset) = 0;

    // 2D sprite, D3DX sprite semantics with alpha blending: the source rectangle of the texture
    // (texture pixels) is drawn with its point `center` at the origin, transformed by `transform`
    // into 640 x 480 screen pixels, and multiplied by `color`. No depth test, no lighting, no
    // culling; the device's own states are left as they were.
    virtual void DrawSprite(TextureId texture, const RECT& source, const D3DXVECTOR3& center,
                            const D3DXMATRIX& transform, D3DCOLOR color) = 0;

    // One line of debug text at (x, y) in screen pixels, top-left anchored, no clipping.
    virtual void DrawText(int x, int y, const std::string& text, D3DCOLOR color) = 0;

    // The last presented 640 x 480 frame; false where the device draws nothing.
    virtual bool ReadFrame(Image* out) = 0;

    // Draw calls (triangle fans, mesh subsets, sprites, text) issued since the last BeginScene.
    virtual uint32_t DrawCallsThisFrame() const = 0;
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
