// What the GL device draws once, off screen, as it is made: every combination of states the
// game's frames draw with, and the copy of the frame into the window. A software rasteriser
// (llvmpipe) compiles machine code for each new combination the first time a draw uses it, and
// the first copy into the window compiles its own; left to the first frame, that frame took three
// times as long as the others. Made here, the compiling is part of the start-up instead.
//
// The combinations are told apart as the driver tells them: how the vertices are laid out (the
// effects' and the screen's stream, or a mesh buffer), the depth and blend states, whether the
// texture is the device's white one or a picture, and for a picture whether each side is a power
// of two (the sampling code differs); sampling wraps, except on the screen where it clamps. The
// lighting, the transforms and the colours are uniforms: they need no code of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render_device.h"

// A texture as the driver's sampling code tells it apart.
enum class WarmUpTexture : uint8_t {
    White,            // the device's own 1 x 1 white texture: untextured draws
    PowerOfTwo,       // both sides powers of two
    OddWidth,         // the width not a power of two, the height one
    OddHeight,        // the height not, the width one
    OddBoth,          // neither side a power of two
};

// The class of a width x height picture.
WarmUpTexture WarmUpTextureOf(int width, int height);

struct WarmUpDraw {
    enum class Kind : uint8_t { Effect, Mesh, Screen };
    Kind kind = Kind::Effect;
    // Effect and Mesh only: the screen's draws have fixed states (no depth, the ordinary blend).
    bool depthTest = true, depthWrite = true, blend = false;
    uint32_t srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;  // when blending
    WarmUpTexture texture = WarmUpTexture::White;

    bool operator==(const WarmUpDraw& other) const;
};

// The combinations the game's scenes draw with.
const std::vector<WarmUpDraw>& WarmUpDraws();

// The combination a draw of `kind` with these render states and a texture of width x height
// (0 x 0: none) is drawn with; the states a kind does not use are left at their defaults, so equal
// combinations compare equal.
WarmUpDraw WarmUpDrawOf(WarmUpDraw::Kind kind, const RenderStates& states, int textureWidth, int textureHeight);
