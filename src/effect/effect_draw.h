// The drawing recipe every effect shares (depth marks, dust, shadows, steam, wind): a quad of
// four corners drawn from memory as a triangle fan of two triangles, 24-byte vertices (position,
// colour, one texture coordinate pair). The corners are moved into the world by the effect's own
// matrix beforehand and the device's world transform is identity, so one effect never disturbs
// another's transform. Lighting (and, for most effects, depth writes) is off for the draw and on
// again after it: effects glow in their own colour and never hide what is drawn after them.
//
// Owned by the effect code; called from the Draw of every effect class. The effects differ only
// in the switches of EffectDrawStyle, the corners and the colour.
#pragma once

#include "platform/d3dx_math.h"
#include "platform/render_device.h"

struct CTextureData;

struct EffectDrawStyle {
    bool additive = false;  // destination blend one while drawing: the effect only brightens
    bool depthWrites = false;  // true: the effect writes depth like a mesh does (the blob shadow)
    bool noCulling = false;  // both faces of the quads are drawn (the wind's ribbons)
    // A faint layer of a stack (the depth marks): the device may draw these at half resolution
    // (IRenderDevice::SetFaintLayer). Only for the ordinary blend without depth writes.
    bool faintLayer = false;
};

// A corner of a quad in the effect's own space, with the texture coordinate it takes.
struct EffectCorner {
    D3DXVECTOR3 position;
    float u = 0, v = 0;
};

// White (or grey `shade`) with the effect's opacity in the top byte; both are clamped to 0..255,
// so an opacity that has run below zero draws invisible instead of wrapping round to opaque.
D3DCOLOR EffectColor(int alpha, int shade = 255);

// The texture of a cache entry, 0 when there is none (the quad is then drawn untextured).
TextureId EffectTexture(const CTextureData* texture);

// Vertex format, texture stage 0, lighting off, depth writes off, the style's blend, culling and
// faint layer, world transform identity.
void BeginEffectDraw(IRenderDevice* device, TextureId texture, const EffectDrawStyle& style);
// One quad: the corners in the order given, each moved by `transform`.
void DrawEffectQuad(IRenderDevice* device, const EffectCorner (&corners)[4], const D3DXMATRIX& transform,
                    D3DCOLOR color);
// Undoes BeginEffectDraw: destination blend inverse source alpha (when additive), depth writes on,
// lighting on, culling of counter-clockwise faces (when it was off), the faint layer off.
void EndEffectDraw(IRenderDevice* device, const EffectDrawStyle& style);

// Begin, one quad, end. Nothing happens without a device.
void DrawEffect(IRenderDevice* device, TextureId texture, const EffectDrawStyle& style,
                const EffectCorner (&corners)[4], const D3DXMATRIX& transform, D3DCOLOR color);
