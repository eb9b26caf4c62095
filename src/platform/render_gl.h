// CRenderDeviceGL: the render device on OpenGL 3.3 core (through libepoxy). Every frame is drawn
// into an off-screen 640 x 480 frame buffer (RGBA8 + 24-bit depth) with one shader pair that
// behaves like the fixed-function pipeline for the states the game uses (one directional light,
// emissive + diffuse lighting, texture times colour, D3D culling, depth and blend states);
// Present copies it into the window letterboxed. There are two such frames: the next clear starts
// the other one, so the presented picture stays as it was for ReadFrame without being copied
// (drawing over it without a clear first copies it across, as the pause screen's veil does).
//
// Triangle fans are not drawn at once: consecutive fans made with the same state and texture are
// gathered and drawn as one list of triangles when the state of the next fan differs or anything
// else happens (another kind of draw, a clear, the end of the scene, presenting, reading the
// frame, releasing a texture). A blowing fan's hundreds of wind quads so cost a handful of draw
// calls, and the picture is the one the separate fans would give, in the same order.
//
// Made by CWindowSDL::CreateDevice, owned by CDirectX. The device owns its GL context and must
// be destroyed before the window it draws into. No SDL or GL header here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/render_state.h"

struct SDL_Window;

// Where the 640 x 480 frame sits inside a window of the given size: scaled by `scale` with its
// aspect kept, centred, black bars around it. The scale is a whole number when the window holds
// the frame at least once; a smaller window shrinks it to fit.
struct Letterbox {
    double scale = 1, offsetX = 0, offsetY = 0;
};
Letterbox FitFrame(int width, int height);

class CRenderDeviceGL : public IRenderDevice {
public:
    // Takes ownership of `context` (an SDL_GLContext, current on this thread). Returns nullptr with
    // *error when the GL version, the shaders or the frame buffers are not usable; the context is
    // deleted then too.
    static std::unique_ptr<CRenderDeviceGL> Create(SDL_Window* window, void* context, std::string* error);
    ~CRenderDeviceGL() override;

    void SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const override;
    void SetTextureStageState(uint32_t, D3DTEXTURESTAGESTATETYPE, uint32_t) override {}
    void SetSamplerState(uint32_t, D3DSAMPLERSTATETYPE, uint32_t) override {}
    void SetFVF(uint32_t) override {}
    void SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) override;
    D3DXMATRIX GetTransform(D3DTRANSFORMSTATETYPE which) const override;
    void SetLight(uint32_t index, const D3DLIGHT9& light) override;
    void LightEnable(uint32_t index, bool enable) override;
    void SetMaterial(const D3DMATERIAL9& material) override { state_.material = material; }
    void SetTexture(uint32_t stage, TextureId texture) override;
    void SetFaintLayer(bool on) override { state_.faintLayer = on; }

    TextureId CreateTexture(const Image& image) override;
    void ReleaseTexture(TextureId texture) override;
    bool GetTextureSize(TextureId texture, int* width, int* height) const override;

    void Clear(D3DCOLOR color, float z) override;
    void BeginScene() override;
    void EndScene() override { FlushFans(); }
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
    bool ReadFrame(Image* out) override;
    // The fans still waiting count as the one call they will be.
    uint32_t DrawCallsThisFrame() const override { return drawCalls_ + uint32_t(fanBatches_.Count()); }

    // "4.5 (Core Profile) Mesa 22.3.6" and the like, for the start-up log.
    std::string Describe() const;

    // Draws each state combination the game uses once, off screen, and makes the copy into the
    // window (render_gl_warmup.cpp): the driver's compiling is done before the first frame. Create
    // calls it; nothing it does shows, and the GL state is left as it was.
    void WarmUp();

private:
    struct Texture {
        uint32_t name = 0;
        int width = 0, height = 0;
    };
    struct MeshBuffer {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        std::vector<MeshSubset> subsets;
    };
    // How a draw takes its colour; everything else comes from the device's state.
    enum class Source { Effect, Mesh, Screen };

    CRenderDeviceGL(SDL_Window* window, void* context);
    bool Init(std::string* error);
    bool MakeProgram(std::string* error);
    bool MakeFrameBuffers(std::string* error);
    void MakeStreamBuffer();
    void ApplyStates(const DeviceState& state);
    void ApplyScreenStates();
    void SetShaderState(Source source, const DeviceState& state, const D3DXMATRIX& matrix, TextureId texture,
                        bool clampTexture);
    void DrawStream(const EffectVertex* vertices, uint32_t count, uint32_t mode);
    // Draws the gathered fans, if any, with the state they were made with.
    void FlushFans();
    void DrawScreenTriangles(const std::vector<EffectVertex>& vertices, TextureId texture, bool clamp);
    // Drains GL's error flags; each kind of error is reported on stderr once. False if any was set.
    bool CheckErrors();

    SDL_Window* window_;
    void* context_;
    bool clipControl_ = false;
    bool texStorage_ = false;  // glTexStorage2D: a texture's levels allocated once, together

    DeviceState state_;
    // Fans waiting to be drawn, as triangles, with the state they were made in (batched as
    // FanBatches says: the puffs' several pictures and the wind's two-sided ribbons sit side by side).
    FanBatches<DeviceState, std::vector<EffectVertex>> fanBatches_;

    std::map<TextureId, Texture> textures_;
    std::map<MeshBufferId, MeshBuffer> meshes_;
    TextureId nextTexture_ = 1;
    MeshBufferId nextMesh_ = 1;
    uint32_t drawCalls_ = 0;

    uint32_t program_ = 0;
    std::array<int, 16> uniforms_{};
    uint32_t white_ = 0;  // 1 x 1 white texture for untextured draws
    uint32_t wrapSampler_ = 0, clampSampler_ = 0;
    uint32_t streamVao_ = 0, streamVbo_ = 0;
    // The two frames, sharing one depth buffer; `drawing_` receives the draws, `presented_` is the
    // one last shown (-1 before the first Present). They are the same frame until the next clear.
    struct Frame {
        uint32_t fbo = 0, color = 0;
    };
    void DrawOnNewFrame(bool keepPicture);
    void CountDraw();  // one more draw call; every so often the queued ones are flushed
    std::array<Frame, 2> frames_{};
    uint32_t frameDepth_ = 0;  // a depth texture, so the faint layers' composite can read it
    int drawing_ = 0, presented_ = -1;
    std::set<uint32_t> reportedErrors_;

    // Faint layers (SetFaintLayer) on a software rasteriser, where their fill is most of a frame's
    // time: the batch is drawn into a half-resolution target, depth tested against a half-size copy
    // of the frame's depth and accumulated so the target holds the stack's premultiplied colour and
    // what shows through it; one pass then blends it over the frame, each pixel taking the nearby
    // half-size samples whose depth matches its own, so no dark edge forms round a nearer object.
    // The target and its programs are made the first time they are needed and kept.
    struct HalfLayer {
        bool tried = false, ready = false;
        uint32_t fbo = 0, color = 0, depth = 0;
        std::array<uint32_t, 2> frameColorOnly{};  // each frame's colour alone: the composite's target
        uint32_t depthProgram = 0, program = 0, vao = 0;  // the depth at half size; the composite
        int boundsUniform = -1;
    };
    // Whether this batch is drawn at half resolution (the effects choice, the renderer, its blend).
    bool FaintAtHalf(const DeviceState& state) const;
    bool MakeHalfLayer();
    void DrawFaintAtHalf(const DeviceState& state, const std::vector<EffectVertex>& triangles);
    void ReleaseHalfLayer();
    bool softwareRenderer_ = false;  // llvmpipe, softpipe or swrast draws the frames
    HalfLayer half_;
};
