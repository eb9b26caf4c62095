// Plain data shared by the render device and the game's drawing code: colours, materials,
// render-state identifiers and the two vertex layouts the game draws with. The numeric
// values of the state identifiers are the ones the game's data and debug output use.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3dx_math.h"

using D3DCOLOR = uint32_t;  // 0xAARRGGBB

constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
};

// Render states the game sets.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_LIGHTING = 137,
};

// The render states a device holds: one slot for each state above, in a flat array, so that a
// draw copies the whole set and a batch compares two sets in a few machine words. States outside
// the list are not kept (reading one gives 0, as for a state never set).
class RenderStates {
public:
    uint32_t Get(D3DRENDERSTATETYPE state) const {
        const int slot = Slot(state);
        return slot < 0 ? 0 : values_[slot];
    }
    void Set(D3DRENDERSTATETYPE state, uint32_t value) {
        const int slot = Slot(state);
        if (slot >= 0) values_[slot] = value;
    }
    bool operator==(const RenderStates& other) const = default;

private:
    static constexpr int Slot(D3DRENDERSTATETYPE state) {
        switch (state) {
            case D3DRS_ZENABLE: return 0;
            case D3DRS_ZWRITEENABLE: return 1;
            case D3DRS_SRCBLEND: return 2;
            case D3DRS_DESTBLEND: return 3;
            case D3DRS_CULLMODE: return 4;
            case D3DRS_ALPHABLENDENABLE: return 5;
            case D3DRS_LIGHTING: return 6;
        }
        return -1;
    }
    static constexpr int kCount = 7;
    std::array<uint32_t, kCount> values_{};
};

enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
};

// Added blending with depth writes off: each fragment's contribution is added to what is there
// (and clamped), so draws in these states give the same picture in any order. The devices use it
// to gather such effect quads by state (steam and dust puffs pick one of several pictures each, the
// wind's ribbons are two-sided) into one draw call per state instead of one for every change.
// At most this many such batches wait side by side.
constexpr size_t kMaxOrderFreeBatches = 8;
inline bool OrderFree(const RenderStates& states) {
    return states.Get(D3DRS_ALPHABLENDENABLE) != 0 && states.Get(D3DRS_DESTBLEND) == D3DBLEND_ONE &&
           states.Get(D3DRS_ZWRITEENABLE) == 0;
}


enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

// Texture stage 0 and sampler 0 settings. The device always modulates texture by diffuse
// (colour and alpha) and filters linearly; these are recorded so tests can see them set.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
};
enum D3DTEXTUREOP : uint32_t { D3DTOP_MODULATE = 4 };
enum D3DTA : uint32_t { D3DTA_DIFFUSE = 0, D3DTA_TEXTURE = 2 };
enum D3DSAMPLERSTATETYPE : uint32_t { D3DSAMP_MAGFILTER = 5, D3DSAMP_MINFILTER = 6, D3DSAMP_MIPFILTER = 7 };
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_LINEAR = 2 };

// Vertex-format bits (recorded; the device draws the two layouts below).
enum : uint32_t { D3DFVF_XYZ = 0x002, D3DFVF_NORMAL = 0x010, D3DFVF_DIFFUSE = 0x040, D3DFVF_TEX1 = 0x100 };

// 24 bytes: what effects draw from memory as triangle fans.
struct EffectVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(EffectVertex) == 24);

// 32 bytes: the fixed layout every loaded mesh is converted to.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 32);

struct D3DLIGHT9 {
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DXVECTOR3 Direction;
};

// Screen rectangle in pixels (right and bottom exclusive).
struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
