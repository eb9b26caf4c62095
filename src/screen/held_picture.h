// CHeldPicture: the last frame shown, kept as a texture so that what goes over it (the pause
// menu) can be drawn again as often as it changes without darkening the picture under it. Read
// back once from the device when taken; released with the device's texture when let go.
#pragma once

#include "platform/render_device.h"

class CHeldPicture {
public:
    CHeldPicture() = default;
    ~CHeldPicture();
    CHeldPicture(const CHeldPicture&) = delete;
    CHeldPicture& operator=(const CHeldPicture&) = delete;

    // Reads the frame on screen; false (holding nothing) where the device draws nothing.
    bool Take(IRenderDevice* device);
    // Draws it over the whole 640 x 480 frame; nothing when none is held.
    void Draw() const;
    void Release();
    bool Held() const { return texture_ != 0; }

private:
    IRenderDevice* device_ = nullptr;
    TextureId texture_ = 0;
    int width_ = 0, height_ = 0;
};
