#include "resource/sprite.h"

#include "draw/directx.h"
#include "resource/texture_manager.h"

void CSprite::Create(IRenderDevice* device) {
    sprite = device;
    alpha = red = green = blue = 255;
}

void CSprite::LoadTexture(CDirectX* directX, std::string fileName) {
    texture = CTextureManager::Instance()->GetTextureEx(
        directX, static_cast<uint32_t>(srcWidth), static_cast<uint32_t>(srcHeight), std::move(fileName));
}

RECT CSprite::SourceRect() const {
    return RECT{srcX, srcY, srcX + srcWidth, srcY + srcHeight};
}

D3DXVECTOR3 CSprite::Center() const {
    return D3DXVECTOR3(srcWidth * 0.5f, srcHeight * 0.5f, 0.0f);
}

D3DXMATRIX CSprite::Transform() const {
    // z is scaled by 1 rather than 0: the picture lies in z = 0 either way, and the matrix
    // stays invertible for the device.
    D3DXMATRIX scaling, turn, move, scaledTurn, out;
    D3DXMatrixScaling(&scaling, scaleX, scaleY, 1.0f);
    D3DXMatrixRotationZ(&turn, rotation * kDegToRad);
    D3DXMatrixTranslation(&move, posX, posY, 0.0f);
    D3DXMatrixMultiply(&scaledTurn, &scaling, &turn);
    D3DXMatrixMultiply(&out, &scaledTurn, &move);
    return out;
}

D3DCOLOR CSprite::Color() const {
    // Only the low 8 bits of each component count, alpha's included.
    return (static_cast<uint32_t>(alpha) & 0xFF) << 24 | (static_cast<uint32_t>(red) & 0xFF) << 16 |
           (static_cast<uint32_t>(green) & 0xFF) << 8 | (static_cast<uint32_t>(blue) & 0xFF);
}

void CSprite::Draw(IRenderDevice* device) const {
    // Without a texture there is nothing to draw, as with a sprite that has none.
    if (!device || !texture || texture->texture == 0) return;
    device = CDirectX::DrawTarget(device);  // a sprite keeps its device: follow a discarding stand-in
    device->DrawSprite(texture->texture, SourceRect(), Center(), Transform(), Color());
}

std::unique_ptr<CSprite> MakeScreenVeil(CDirectX* directX) {
    auto veil = std::make_unique<CSprite>();
    veil->Create(directX ? directX->device : nullptr);
    veil->posX = kScreenWidth * 0.5f;
    veil->posY = kScreenHeight * 0.5f;
    veil->srcX = 1;
    veil->srcY = 1;
    veil->srcWidth = 1;
    veil->srcHeight = 1;
    veil->LoadTexture(directX, "texture/White.bmp");
    veil->scaleX = static_cast<float>(kScreenWidth);
    veil->scaleY = static_cast<float>(kScreenHeight);
    return veil;
}
