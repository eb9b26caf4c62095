/*
 * Draws textured quads by transforming the corners on the CPU and submitting them under an
 * identity world matrix. DrawEffect is the whole path for a single quad: set the states, submit,
 * put the states back. The begin and end steps must be paired and given the same style, since the
 * style alone tells the end step which optional states were changed.
 */
#include "effect/effect_draw.h"

#include <algorithm>

#include "resource/texture_manager.h"

namespace {

constexpr uint32_t kEffectFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

}  // namespace

D3DCOLOR EffectColor(int alpha, int shade) {
    // Without the clamp, -5 would end up as 251 in its byte after the cast.
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    const uint32_t c = static_cast<uint32_t>(std::clamp(shade, 0, 255));
    return D3DCOLOR_ARGB(a, c, c, c);
}

TextureId EffectTexture(const CTextureData* texture) { return texture ? texture->texture : 0; }

void BeginEffectDraw(IRenderDevice* device, TextureId texture, const EffectDrawStyle& style) {
    device->SetFVF(kEffectFvf);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    // Only depth writing is switched off; depth testing is left as it stands.
    if (!style.depthWrites) device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    if (style.additive) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    if (style.noCulling) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (style.faintLayer) device->SetFaintLayer(true);
    device->SetTransform(D3DTS_WORLD, Identity());
}

void DrawEffectQuad(IRenderDevice* device, const EffectCorner (&corners)[4], const D3DXMATRIX& transform,
                    D3DCOLOR color) {
    EffectVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corners[i].position, &transform);
        vertices[i] = {p.x, p.y, p.z, color, corners[i].u, corners[i].v};
    }
    // The fan forms triangles 0-1-2 and 0-2-3, so the corners must run round the outline in order;
    // a zigzag order would make the triangles overlap and leave part of the quad empty.
    device->DrawTriangleFan(vertices, 4);
}

// Writes fixed values, not the ones found on entry, so a caller that had other states set before
// the draw must set them again afterwards.
void EndEffectDraw(IRenderDevice* device, const EffectDrawStyle& style) {
    if (style.additive) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (!style.depthWrites) device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    if (style.noCulling) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (style.faintLayer) device->SetFaintLayer(false);
}

void DrawEffect(IRenderDevice* device, TextureId texture, const EffectDrawStyle& style,
                const EffectCorner (&corners)[4], const D3DXMATRIX& transform, D3DCOLOR color) {
    if (!device) return;
    BeginEffectDraw(device, texture, style);
    DrawEffectQuad(device, corners, transform, color);
    EndEffectDraw(device, style);
}
