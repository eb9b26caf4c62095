/*
 * Implements the state and checks the render devices share, and the process-wide effects setting.
 * A DeviceState starts from DefaultRenderStates, is changed by its setters and is compared as a
 * whole to decide whether fans may share a batch. The effects mode lives in atomics apart from any
 * device, read through EffectsChoice.
 */
#include "platform/render_state.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<EffectsMode> g_effectsChoice{EffectsMode::Auto};
std::atomic<bool> g_overridden{false};
std::atomic<EffectsMode> g_effectsOverride{EffectsMode::Auto};

}  // namespace

void SetEffectsChoice(EffectsMode mode) { g_effectsChoice = mode; }

void SetEffectsOverride(std::optional<EffectsMode> mode) {
    // The mode is stored before the flag, so a reader that sees a first override raised also finds
    // its mode.
    g_effectsOverride = mode.value_or(EffectsMode::Auto);
    g_overridden = mode.has_value();
}

EffectsMode EffectsChoice() { return g_overridden ? g_effectsOverride.load() : g_effectsChoice.load(); }

// Built once, on the first call, so it is ready even for a device constructed during static
// initialisation.
const RenderStates& DefaultRenderStates() {
    // The values a fresh Direct3D 9 device starts with, for the states the game touches.
    static const RenderStates states = [] {
        RenderStates d;
        d.Set(D3DRS_ZENABLE, 1);
        d.Set(D3DRS_ZWRITEENABLE, 1);
        d.Set(D3DRS_ALPHABLENDENABLE, 0);
        d.Set(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d.Set(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d.Set(D3DRS_CULLMODE, D3DCULL_CCW);
        d.Set(D3DRS_LIGHTING, 1);
        return d;
    }();
    return states;
}

bool ImageValid(const Image& image) {
    // The signs are checked before the casts, which would turn a negative side into a huge one.
    // Casting before multiplying keeps the product out of int, where 65536 x 65536 overflows. A 2
    // x 3 picture needs 24 bytes.
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

bool MeshBufferValid(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices,
                     const std::vector<MeshSubset>& subsets) {
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) return false;
    for (uint16_t index : indices) {
        if (index >= vertices.size()) return false;
    }
    const uint64_t faces = indices.size() / 3;
    for (const MeshSubset& subset : subsets) {
        // Summed in 64 bits so that a large start cannot wrap round to a small end. With 12
        // indices there are 4 faces: start 2, count 2 passes; start 3, count 2 fails. An empty
        // subset list passes.
        if (uint64_t{subset.faceStart} + subset.faceCount > faces) return false;
    }
    return true;
}

void DeviceState::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DXMATRIX& m) {
    switch (which) {
        case D3DTS_WORLD: world = m; break;
        case D3DTS_VIEW: view = m; break;
        case D3DTS_PROJECTION: projection = m; break;
    }
}

D3DXMATRIX DeviceState::GetTransform(D3DTRANSFORMSTATETYPE which) const {
    switch (which) {
        case D3DTS_WORLD: return world;
        case D3DTS_VIEW: return view;
        case D3DTS_PROJECTION: return projection;
    }
    return D3DXMATRIX();
}

void DeviceState::SetLight(uint32_t index, const D3DLIGHT9& value) {
    if (index == 0) light = value;
}

void DeviceState::LightEnable(uint32_t index, bool enable) {
    if (index == 0) lightEnabled = enable;
}

void DeviceState::SetTexture(uint32_t stage, TextureId value) {
    if (stage == 0) texture = value;
}

void DeviceState::TextureReleased(TextureId released) {
    if (texture == released) texture = 0;
}

// A field added to DeviceState must be compared here too, or fans that differ in it would be drawn
// as one batch. memcmp needs records without padding, whose stray bytes could make equal states
// differ. The light is compared even while it is disabled.
bool DeviceState::operator==(const DeviceState& other) const {
    return renderStates == other.renderStates && world == other.world && view == other.view &&
           projection == other.projection && std::memcmp(&material, &other.material, sizeof material) == 0 &&
           texture == other.texture && lightEnabled == other.lightEnabled &&
           std::memcmp(&light, &other.light, sizeof light) == 0 && faintLayer == other.faintLayer;
}
