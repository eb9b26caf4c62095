/*
 * Copies the device's current frame into a texture it owns and redraws it stretched to the screen,
 * until Release or the next Take.
 */
#include "screen/held_picture.h"

#include "platform/image.h"

CHeldPicture::~CHeldPicture() { Release(); }

bool CHeldPicture::Take(IRenderDevice* device) {
    Release();
    Image frame;
    if (!device || !device->ReadFrame(&frame) || frame.width <= 0 || frame.height <= 0) return false;
    texture_ = device->CreateTexture(frame);
    if (texture_ == 0) return false;
    device_ = device;
    width_ = frame.width;
    height_ = frame.height;
    return true;
}

void CHeldPicture::Draw() const {
    if (!device_ || texture_ == 0) return;
    D3DXMATRIX scale;
    // A 1280 x 960 frame is scaled by 0.5 both ways, so it fills 640 x 480.
    D3DXMatrixScaling(&scale, float(kScreenWidth) / float(width_), float(kScreenHeight) / float(height_), 1.0f);
    device_->DrawSprite(texture_, RECT{0, 0, width_, height_}, D3DXVECTOR3(0, 0, 0), scale, 0xFFFFFFFF);
}

void CHeldPicture::Release() {
    if (device_ && texture_ != 0) device_->ReleaseTexture(texture_);
    device_ = nullptr;
    texture_ = 0;
}
