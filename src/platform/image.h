// Reading and writing pictures: PNG and BMP files decoded to RGBA8 (rows top to bottom), and
// PNG writing for screenshots and the asset preview. The only place that uses stb_image.
#pragma once

#include <string>

#include "platform/render_device.h"

// Refuses files larger than kMaxImageSide on either side before decoding them.
constexpr int kMaxImageSide = 4096;

bool LoadImageFile(const std::string& path, Image* out, std::string* error);
bool LoadImageMemory(const unsigned char* data, size_t size, Image* out, std::string* error);
bool SavePng(const std::string& path, const Image& image, std::string* error);

// The next smaller level of a texture's mip chain: each side halved (not below 1), each texel
// the bilinear blend of the larger level at its own centre, with the weights rounded to 1/256
// and each blend rounded, edges clamped. That is the filter a GPU's mipmap generation applies
// (on Mesa's llvmpipe bit for bit), made here so that loading a texture needs no draw.
Image HalfSize(const Image& image);
