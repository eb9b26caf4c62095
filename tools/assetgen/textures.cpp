// Painted textures: the tint picture, the effect sprites (shadows, depth marks, wind, dust
// puffs) and the surface textures the mesh materials name. Model textures stay light and
// nearly grey: the material colour gives the hue, the texture only its grain.

#include "optimise.h"

#include <cmath>

#include "assetgen.h"

namespace ag {
namespace {

// Tileable grain between lo and hi.
Image Grain(int size, int cells, int octaves, uint32_t seed, float lo, float hi, RGBA tint = {1, 1, 1, 1}) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Coordinates run from 0 to just under cells, and the same count is passed again as
            // the last argument so that the noise repeats exactly once per image. With 128 pixels
            // and 16 cells, x = 127 samples 15.875 and the next tile picks up at 16, which is 0
            // again. Change one and the other must follow.
            float n = Fbm(float(x) * cells / size, float(y) * cells / size, octaves, seed, cells);
            // Noise of 0 gives lo and noise of 1 gives hi, so the range is set here before the
            // tint scales it.
            float v = lo + (hi - lo) * n;
            img.At(x, y) = {v * tint.r, v * tint.g, v * tint.b, 1};
        }
    return img;
}

Image White() {
    return Image(4, 4, {1, 1, 1, 1});
}

// --- effects ------------------------------------------------------------------------------

// Soft round shadow, black, opaque in the middle and fading out well inside the edge.
Image Shadow() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Half a pixel is added so that samples sit at pixel centres: x = 0 gives -0.992 and x
            // = 127 gives 0.992, which keeps the shape symmetric.
            float dx = (x + 0.5f) / 64 - 1, dy = (y + 0.5f) / 64 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Alpha holds at 0.85 up to r = 0.25 and is zero from 0.95, short of the outermost
            // pixels at 0.992, so no hard border shows on the quad.
            img.At(x, y) = {0, 0, 0, 0.85f * (1 - SmoothStep(0.25f, 0.95f, r))};
        }
    return img;
}

// The crate's shadow: a rounded square with a soft edge.
Image BoxShadow() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The absolute values fold all four quadrants into one, so a single corner calculation
            // serves the whole square.
            float dx = std::fabs((x + 0.5f) / 64 - 1), dy = std::fabs((y + 0.5f) / 64 - 1);
            float qx = std::max(dx - 0.45f, 0.0f), qy = std::max(dy - 0.45f, 0.0f);
            // Signed distance to a square of half-width 0.45: the root is the distance outside it,
            // rounded at the corners, and the min term goes negative inside. In the middle of a
            // side the fade therefore runs from 0.5 to 0.9 of the half-size, while a corner point
            // at (0.7, 0.7) has d of about 0.35 and is nearly clear.
            float d = std::sqrt(qx * qx + qy * qy) + std::min(std::max(dx, dy) - 0.45f, 0.0f);
            img.At(x, y) = {0, 0, 0, 0.8f * (1 - SmoothStep(0.05f, 0.45f, d))};
        }
    return img;
}

// Depth mark: a faint ring of moonlight with a soft halo, black around it. The marks are blended
// at a low alpha over what is behind them, so the black darkens it a little: forty of them line up
// behind a check point like a tunnel, dark round a ring of light.
Image Depth() {
    Image img(128, 128, {0, 0, 0, 1});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float dx = (x + 0.5f) / 64 - 1, dy = (y + 0.5f) / 64 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // A bell curve centred on radius 0.72, down to about 0.37 of its peak 0.07 away on
            // either side. The halo below uses the same centre with roughly three times the width.
            float ring = std::exp(-std::pow((r - 0.72f) / 0.07f, 2.0f));
            float halo = std::exp(-std::pow((r - 0.72f) / 0.22f, 2.0f)) * 0.35f;
            float core = std::exp(-r * r / 0.08f) * 0.15f;
            float ang = std::atan2(dy, dx);
            // Six brighter spots around the ring, between 0.5 and 1. The multiplier has to be a
            // whole number, or a step would show where atan2 jumps from pi to -pi.
            float sparkle = 0.75f + 0.25f * std::cos(ang * 6);
            // The halo is still about 0.07 at r = 1, so the cut is what keeps the corners fully
            // black.
            float v = (ring * sparkle + halo + core) * (r < 1 ? 1 : 0);
            img.At(x, y) = {0.55f * v, 0.8f * v, 1.0f * v, 1};
        }
    return img;
}

// Wind ribbon: streaks running along v, brightest near the blade (v = 0) and fading to black
// at the far end and at both edges. Drawn additively.
Image Wind() {
    Image img(128, 128, {0, 0, 0, 1});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float u = (x + 0.5f) / 128, v = (y + 0.5f) / 128;
            // Zero at both long edges and 1 in the middle; squaring it makes the light leave the
            // edges gently.
            float edge = std::sin(kPi * u);
            edge *= edge;
            // The second factor climbs from zero over the first 8 percent, so the ribbon starts
            // black at v = 0, peaks shortly after and then dies away towards v = 1.
            float along = (1 - SmoothStep(0.0f, 1.0f, v)) * SmoothStep(0.0f, 0.08f, v);
            // Ten noise cells across u against one and a half along v stretch the grain into
            // streaks.
            float streak = 0.55f + 0.45f * Fbm(u * 10, v * 1.5f, 3, 71, 10, 0);
            // Five ridges across the ribbon, at u = 0.1, 0.3, 0.5, 0.7 and 0.9; the cube narrows
            // them, and the 0.6 floor keeps the gaps from going dark.
            float lines = 0.6f + 0.4f * std::pow(std::fabs(std::sin(u * kPi * 5)), 3.0f);
            float val = edge * along * streak * lines;
            img.At(x, y) = {0.75f * val, 0.9f * val, 1.0f * val, 1};
        }
    return img;
}

// Dust and steam puffs: white with a cloudy alpha that fades to nothing at the rim. The five
// differ in shape so that a crowd of them does not look stamped.
Image Puff(int variant) {
    const int size = 256;
    Image img(size, size);
    // Each variant gets its own noise, with seeds 200, 217, 234, 251 and 268.
    uint32_t seed = 200 + variant * 17;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / 128 - 1, dy = (y + 0.5f) / 128 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            // Adding 1 keeps the noise coordinates positive, from 0 to 7. No repeat count is
            // passed because a puff fades out before its border and is not tiled.
            float n = Fbm((dx + 1) * 3.5f, (dy + 1) * 3.5f, 5, seed);
            float shape = 1;
            switch (variant) {
                case 0:
                    shape = 1 - SmoothStep(0.2f, 0.95f, r);
                    break;  // round
                case 1:
                    // Noise shifts the radius by up to 0.25 either way: above 0.5 it pulls the rim
                    // in, below 0.5 it pushes it out.
                    shape = 1 - SmoothStep(0.15f, 0.9f, r + 0.25f * (n - 0.5f) * 2);
                    break;  // lumpy
                case 2: {   // three lobes
                    // The reach varies with angle between 0.55 and 0.95, and r is divided by it,
                    // so the puff ends at 0.95 along a lobe and at 0.55 between two.
                    float lobes = 0.75f + 0.2f * std::cos(ang * 3 + 0.5f);
                    shape = 1 - SmoothStep(0.1f, 1.0f, r / lobes);
                    break;
                }
                case 3:
                    // A ring with a thin centre: at r = 0 only the last term is left, giving 0.25.
                    // Past r = 1 that term turns negative, which the clamp after the switch
                    // removes.
                    shape = SmoothStep(0.0f, 0.45f, r) * (1 - SmoothStep(0.5f, 0.95f, r)) + 0.25f * (1 - r);
                    break;
                default: {  // wisp
                    // The sine bends the centre line, and weighting y by 2.2 against 0.6 for x
                    // flattens the puff into a long streak.
                    float sw = std::sqrt(dx * dx * 0.6f + (dy + 0.2f * std::sin(dx * 3)) *
                                                              (dy + 0.2f * std::sin(dx * 3)) * 2.2f);
                    shape = 1 - SmoothStep(0.1f, 0.9f, sw);
                    break;
                }
            }
            shape = std::clamp(shape, 0.0f, 1.0f);
            // The 1.25 gain makes everything from shape 0.8 upwards solid before the noise thins
            // it. The last factor closes the rim for every variant; the lumpy puff and the wisp
            // can otherwise still have some alpha at r = 1.
            float a = std::min(1.0f, shape * 1.25f) * (0.6f + 0.4f * n) * (1 - SmoothStep(0.9f, 1.0f, r));
            float shade = 0.88f + 0.12f * n;
            img.At(x, y) = {shade, shade, shade * 1.02f, std::clamp(a, 0.0f, 1.0f)};
        }
    return img;
}

// --- surfaces -------------------------------------------------------------------------------

Image Fur() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Cells are 8 pixels wide and 32 tall. The closing 16 and 4 are the cell counts across
            // and down, and must match those divisors for the fur to tile.
            float n = Fbm(x / 8.0f, y / 32.0f, 4, 11, 16, 4);  // fibres run along v
            float f = Fbm(x / 16.0f, y / 16.0f, 3, 12, 8);
            float v = 0.82f + 0.18f * (0.6f * n + 0.4f * f);
            img.At(x, y) = {v, v, v * 1.02f, 1};
        }
    return img;
}

// Wings: soft scalloped bands across the lathe's v coordinate and a sprinkle of darker
// scales.
Image Wing() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float u = x / 128.0f, v = y / 128.0f;
            // The wobble makes four whole waves over u, so the scalloped bands meet where the
            // lathe closes on itself.
            float band = 0.5f + 0.5f * std::sin(v * kPi * 7 + std::sin(u * kPi * 8) * 0.8f);
            float scales = Fbm(x * 16 / 128.0f, y * 16 / 128.0f, 3, 21, 16);
            float vlt = 0.8f + 0.12f * band + 0.08f * scales;
            img.At(x, y) = {vlt * 0.97f, vlt * 0.98f, vlt, 1};
        }
    return img;
}

Image RustTex() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float n = Fbm(x / 16.0f, y / 16.0f, 5, 31, 8);
            // Only noise above 0.55 starts a spot and 0.7 makes it full, which leaves separate
            // patches instead of an even stain.
            float spots = SmoothStep(0.55f, 0.7f, Fbm(x * 12 / 128.0f, y * 12 / 128.0f, 3, 32, 12));
            float v = 0.7f + 0.3f * n;
            RGBA c = {v, v * 0.95f, v * 0.9f, 1};
            RGBA dark = {0.55f, 0.38f, 0.3f, 1};
            // The spot weight stops at 0.7, so some of the base grain still shows through the
            // darkest rust.
            img.At(x, y) = Mix(c, dark, spots * 0.7f);
        }
    return img;
}

Image Metal() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Cells 64 pixels long and 2 high give the brushed look along x. GateTex and Plate
            // paint over this picture, so a change here alters them too.
            float brushed = Fbm(x / 64.0f, y / 2.0f, 3, 41, 2, 64);
            float mottle = Fbm(x / 16.0f, y / 16.0f, 3, 42, 8);
            float v = 0.82f + 0.1f * brushed + 0.08f * mottle;
            img.At(x, y) = {v, v, v, 1};
        }
    return img;
}

Image WoodTex(uint32_t seed) {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Grain runs along x: rings across y, gently warped, with fine fibres.
            float warp = (Fbm(x / 64.0f, y / 32.0f, 3, seed, 2, 4) - 0.5f) * 1.6f;
            // Ten whole rings fit the height, so they meet again at the top and bottom; the warp
            // moves them by at most 0.8 of a ring.
            float ring = 0.5f + 0.5f * std::sin((y / 128.0f * 10 + warp) * kPi * 2);
            // Cubing narrows the rings: a middle value of 0.5 drops to 0.125, leaving thin dark
            // lines with wide light wood between.
            ring = std::pow(ring, 3.0f);
            float fibre = Fbm(x / 32.0f, y / 1.5f, 2, seed + 5, 4, 85);
            float v = 0.8f - 0.16f * ring + 0.12f * (fibre - 0.5f);
            img.At(x, y) = {v, v * 0.94f, v * 0.86f, 1};
        }
    return img;
}

Image Cover() {
    return Grain(128, 16, 4, 51, 0.78f, 1.0f);
}

// The pages' edges: fine horizontal lines.
Image Pages() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // One dark row in four makes 32 lines, and as 128 divides by 4 the spacing holds
            // across a repeat.
            float line = (y % 4 == 0) ? 0.84f : 1.0f;
            float n = 0.95f + 0.05f * Fbm(x / 16.0f, y / 16.0f, 2, 61, 8);
            img.At(x, y) = {line * n, line * n, line * n * 0.97f, 1};
        }
    return img;
}

// Crate sides: three planks with dark seams and a frame.
Image Crate() {
    Image img = WoodTex(71);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Seams fall on rows 0, 43 and 86 and the row after each, giving planks of 43, 43 and
            // 42 rows.
            bool seam = (y % 43 == 0) || (y % 43 == 1);
            bool frame = x < 9 || x > 118 || y < 9 || y > 118;
            // A reference into the image, so the steps below build on each other: where a seam
            // crosses the frame, red is scaled by 0.78 and then 0.55, about 0.43 in all. Nails
            // come last because they replace the colour outright.
            RGBA& p = img.At(x, y);
            if (frame) p = {p.r * 0.78f, p.g * 0.76f, p.b * 0.72f, 1};
            if (seam) p = {p.r * 0.55f, p.g * 0.55f, p.b * 0.55f, 1};
            // Nail centres lie 4 pixels in from each corner (123 is 127 - 4), and a squared
            // distance under 6 gives a radius of about 2.4 pixels.
            bool nail = frame && ((x - 4) * (x - 4) + (y - 4) * (y - 4) < 6 ||
                                  (x - 123) * (x - 123) + (y - 4) * (y - 4) < 6 ||
                                  (x - 4) * (x - 4) + (y - 123) * (y - 123) < 6 ||
                                  (x - 123) * (x - 123) + (y - 123) * (y - 123) < 6);
            if (nail) p = {0.5f, 0.5f, 0.52f, 1};
        }
    return img;
}

// Riveted steel panel.
Image GateTex() {
    Image img = Metal();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            RGBA& p = img.At(x, y);
            int cx = x % 32, cy = y % 32;
            // One rivet per 32-pixel cell, centred at (16, 4), so sixteen in all. It reaches no
            // higher than row 1 of its cell and stays off the dark seam on row 0.
            float d = std::sqrt(float((cx - 16) * (cx - 16) + (cy - 4) * (cy - 4)));
            if (d < 3.2f) {
                // Brightens the centre by 1.1 and falls to about 0.78 at the rim, which makes the
                // rivet look domed.
                float hl = 1.1f - 0.1f * d;
                p = {p.r * hl, p.g * hl, p.b * hl, 1};
            }
            if (cy == 0) p = {p.r * 0.7f, p.g * 0.7f, p.b * 0.7f, 1};
        }
    return img;
}

Image Hazard() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Integer division turns the diagonal sum into bands 32 pixels wide. A dark and light
            // pair takes 64, so two pairs fill the image and the stripes continue across a repeat.
            bool dark = ((x + y) / 32) % 2 == 0;
            float n = 0.92f + 0.08f * Fbm(x / 16.0f, y / 16.0f, 2, 81, 8);
            float v = dark ? 0.22f : 1.0f;
            img.At(x, y) = {v * n, v * n, v * n, 1};
        }
    return img;
}

// Tread plate: raised diamonds.
Image Plate() {
    Image img = Metal();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int cx = x % 16, cy = y % 16;
            // Neighbouring cells alternate like a chessboard; eight cells per side is even, so the
            // pattern also alternates across a repeat.
            bool odd = ((x / 16) + (y / 16)) % 2;
            float dx = cx - 8.0f, dy = cy - 8.0f;
            // a runs along the diamond and b across it, swapped between the two diagonals in
            // alternate cells. For example dx = dy = 2 gives a = 4, b = 0 in an odd cell, which is
            // raised, but a = 0, b = 4 in an even one, which is bare plate.
            float a = odd ? (dx + dy) : (dx - dy), b = odd ? (dx - dy) : (dx + dy);
            RGBA& p = img.At(x, y);
            // The raised part must be tested first: the wider test after it also covers this area
            // and would darken it, when it should only leave a shadowed outline.
            if (std::fabs(a) < 5.5f && std::fabs(b) < 1.4f)
                p = {p.r * 1.12f, p.g * 1.12f, p.b * 1.12f, 1};
            else if (std::fabs(a) < 6.5f && std::fabs(b) < 2.4f)
                p = {p.r * 0.8f, p.g * 0.8f, p.b * 0.8f, 1};
        }
    return img;
}

Image DustTex() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float n = Fbm(x / 8.0f, y / 8.0f, 5, 91, 16);
            // A second, much finer grain with cells of about 3 pixels, weighted lightly so that it
            // only roughens the broad clumps.
            float fluff = Fbm(x * 42 / 128.0f, y * 42 / 128.0f, 2, 92, 42);
            float v = 0.72f + 0.22f * n + 0.06f * fluff;
            img.At(x, y) = {v, v * 0.98f, v * 0.95f, 1};
        }
    return img;
}

// --- the laboratory -------------------------------------------------------------------------

// Floor tiles: large pale squares with grout and a little wear.
Image LaboFloor() {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int tx = x / 64, ty = y / 64;
            // Grout takes the first two pixels of each 64-pixel tile. Only the low sides are
            // drawn, as the next tile, or the next repeat, supplies the other side.
            bool grout = x % 64 < 2 || y % 64 < 2;
            float checker = ((tx + ty) % 2) ? 0.92f : 1.0f;
            float wear = 0.9f + 0.1f * Fbm(x / 32.0f, y / 32.0f, 4, 101, 8);
            float v = grout ? 0.55f : checker * wear;
            img.At(x, y) = {v, v * 0.98f, v * 0.95f, 1};
        }
    return img;
}

// Wall panels: tall plates with seams and a faint mottling.
Image LaboWall() {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Panels are 128 pixels on a side, so the image holds two each way, with 3-pixel lines
            // on their low edges.
            bool seam = x % 128 < 3;
            bool rail = y % 128 < 3;
            float m = 0.86f + 0.14f * Fbm(x / 32.0f, y / 32.0f, 4, 111, 8);
            float v = seam || rail ? 0.62f : m;
            img.At(x, y) = {v * 0.96f, v, v * 1.0f, 1};
        }
    return img;
}

Image Brick() {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int row = y / 32;
            // Odd rows shift by half a 64-pixel brick, so their joints fall mid-brick: in row 1, x
            // = 32 gives xo = 0. Eight rows is an even number, which keeps the bond going across a
            // repeat.
            int xo = (x + (row % 2) * 32) % 64;
            bool mortar = y % 32 < 3 || xo < 3;
            // A separate seed for each row breaks up the grain between courses; the jump in the
            // noise falls on the mortar line.
            float n = 0.8f + 0.2f * Fbm(x / 16.0f, y / 16.0f, 4, 121 + row, 16);
            float v = mortar ? 0.6f : n;
            img.At(x, y) = {v, v * 0.95f, v * 0.9f, 1};
        }
    return img;
}

}  // namespace

// Pairs each output path with the function that paints it. The list is built on the first call,
// and later calls return the same one.
const std::vector<TextureAsset>& Textures() {
    static const std::vector<TextureAsset> kTextures = [] {
        std::vector<TextureAsset> t = {
            {"texture/White.bmp", White},
            {"texture/Effect/Shadow.png", Shadow},
            {"texture/Effect/BoxShadow.png", BoxShadow},
            {"texture/Effect/Depth.bmp", Depth},
            {"texture/Effect/Wind.bmp", Wind},
            {"texture/Effect/Dust_00.png", [] { return Puff(0); }},
            {"texture/Effect/Dust_01.png", [] { return Puff(1); }},
            {"texture/Effect/Dust_02.png", [] { return Puff(2); }},
            {"texture/Effect/Dust_03.png", [] { return Puff(3); }},
            {"texture/Effect/Dust_04.png", [] { return Puff(4); }},
            {"texture/Model/Moth/Fur.png", Fur},
            {"texture/Model/Moth/Wing.png", Wing},
            {"texture/Model/Rust.png", RustTex},
            {"texture/Model/Metal.png", Metal},
            {"texture/Model/Wood.png", [] { return WoodTex(7); }},
            {"texture/Model/Cover.png", Cover},
            {"texture/Model/Pages.png", Pages},
            {"texture/Model/Crate.png", Crate},
            {"texture/Model/Gate.png", GateTex},
            {"texture/Model/Hazard.png", Hazard},
            {"texture/Model/Plate.png", Plate},
            {"texture/Model/Dust.png", DustTex},
            {"texture/Model/Room/LaboFloor.png", LaboFloor},
            {"texture/Model/Room/LaboWall.png", LaboWall},
            {"texture/Model/Room/Brick.png", Brick},
        };
        // The title's textures are copied in after the fixed entries, so they come last in the
        // list.
        for (auto& title : TitleTextures()) t.push_back(title);
        return t;
    }();
    // The reference stays valid for the rest of the run because the list is static.
    return kTextures;
}

}  // namespace ag
