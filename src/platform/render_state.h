// What the render devices share, so that the OpenGL device and the recorder cannot drift apart:
// the state a draw is made with (render states, the three transforms, material, stage 0's
// texture, light 0) and how it is set and read; the rule that gathers consecutive triangle fans
// into batches (one draw call each); the render states a fresh device starts with; and the checks
// made before taking a picture or a mesh buffer. Each device keeps only what is its own: GL calls
// on one, the records on the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render_device.h"

// The render states a fresh device starts with (Direct3D's defaults).
const RenderStates& DefaultRenderStates();
// A picture with a size and exactly width x height RGBA pixels.
bool ImageValid(const Image& image);
// Mesh buffers: whole triangles, every index names a vertex, every subset's faces lie inside
// the index list.
bool MeshBufferValid(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                     const std::vector<MeshSubset>& subsets);

// Everything a draw's picture depends on besides its vertices, as the device's setters leave it.
struct DeviceState {
    RenderStates renderStates = DefaultRenderStates();
    D3DXMATRIX world, view, projection;
    D3DMATERIAL9 material;
    TextureId texture = 0;  // stage 0
    bool lightEnabled = false;  // light 0
    D3DLIGHT9 light;  // light 0
    bool faintLayer = false;  // SetFaintLayer: fans the device may draw at half resolution

    uint32_t RenderState(D3DRENDERSTATETYPE state) const { return renderStates.Get(state); }
    void SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m);
    // The identity for a transform the device does not keep.
    D3DXMATRIX GetTransform(D3DTRANSFORMSTATETYPE which) const;
    // Only stage 0 and light 0 take part in drawing; other indices leave the state as it is.
    void SetLight(uint32_t index, const D3DLIGHT9& value);
    void LightEnable(uint32_t index, bool enable);
    void SetTexture(uint32_t stage, TextureId value);
    // A released texture no longer draws: stage 0 falls back to none.
    void TextureReleased(TextureId released);
    // Model space to clip space: world first, then view, then projection (row vectors).
    D3DXMATRIX WorldViewProjection() const { return world * view * projection; }
    // The colour records bytewise: equal bytes draw alike; a difference that does not show (a -0
    // for a 0) only splits a batch.
    bool operator==(const DeviceState& other) const;
};

// How the GL device draws the faint layers (SetFaintLayer): Full at the frame's own resolution
// like everything else; Fast into a half-resolution target composited once; Auto is Fast on a
// software rasteriser and Full on graphics hardware. The player's choice (the settings) is held
// for the whole process, and a choice for one run (a command-line flag) stands above it; the
// device reads it as it draws, so a change shows on the next frame.
enum class EffectsMode : uint8_t { Auto, Full, Fast };
void SetEffectsChoice(EffectsMode mode);
void SetEffectsOverride(std::optional<EffectsMode> mode);
// The override when there is one, else the choice.
EffectsMode EffectsChoice();

// The triangle fans waiting to be drawn, gathered into batches by the state they were made in.
// A fan joins the open batch made in its state. Failing that, while the open batches and the fan
// are all order-free (see OrderFree) and fewer than kMaxOrderFreeBatches are open, it opens a
// new batch beside them: the order they are drawn in cannot show. Otherwise the open batches are
// drawn first and the fan starts afresh. Anything else the device does (another kind of draw, a
// clear, the scene's begin or end, presenting, reading the frame, releasing a texture) draws the
// open batches too. `State` needs a `renderStates` member and ==; each batch carries a `Payload`
// (the GL device's triangles, the recorder's draw call number). Closed batches keep their
// payloads' memory for the next ones.
template <class State, class Payload>
class FanBatches {
public:
    struct Batch {
        State state;
        Payload payload{};
    };

    // The open batch made in `state`, or null.
    Batch* Find(const State& state) {
        for (size_t i = 0; i < open_; ++i)
            if (batches_[i].state == state) return &batches_[i];
        return nullptr;
    }
    // Whether a fan in `state`, matching no open batch, may open one beside the open batches.
    bool FitsBeside(const State& state) const {
        return open_ != 0 && open_ < kMaxOrderFreeBatches && OrderFree(state.renderStates) &&
               OrderFree(batches_[0].state.renderStates);
    }
    // A new batch after the open ones; its payload is as the last batch in that place left it.
    Batch& Open(const State& state) {
        if (open_ == batches_.size()) batches_.emplace_back();
        Batch& batch = batches_[open_++];
        batch.state = state;
        return batch;
    }
    // The batch a fan in `state` goes into, by the rule above; *opened tells whether it is a new
    // one. When the fan cannot join or sit beside the open batches, `drawOpen()` is called to draw
    // them (if there are any) before they are closed.
    template <class DrawOpen>
    Batch& Place(const State& state, bool* opened, DrawOpen&& drawOpen) {
        if (Batch* batch = Find(state)) {
            *opened = false;
            return *batch;
        }
        *opened = true;
        if (!FitsBeside(state)) {
            if (open_ != 0) drawOpen();
            Close();
        }
        return Open(state);
    }
    size_t Count() const { return open_; }
    Batch* begin() { return batches_.data(); }
    Batch* end() { return batches_.data() + open_; }
    // Forgets the open batches (after drawing them).
    void Close() { open_ = 0; }

private:
    std::vector<Batch> batches_;
    size_t open_ = 0;
};
