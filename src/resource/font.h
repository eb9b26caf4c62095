// CFont: the game's drawn text. The asset generator draws every character the game may show (printable
// ASCII, Latin-1 and every character of every catalogue's translations) once, at one pixel height,
// into a glyph atlas, font/Glyphs.png, and writes each character's place and metrics beside it in
// font/Glyphs.txt:
//
//   atlas WIDTH HEIGHT PIXELHEIGHT ASCENT LINEHEIGHT     once, first: the picture's size and the
//                                                        line's metrics at PIXELHEIGHT
//   U+XXXX X Y W H XOFF YOFF ADVANCE                     a character: its box in the picture, the
//                                                        box's offset from the pen on the baseline
//                                                        (YOFF < 0 above it) and the pen's advance
//   # a remark
//
// Text is drawn as one sprite a character through the render device, scaled from the atlas's
// height to the height asked for. A character the atlas lacks (or bytes that are not UTF-8) draws
// as '?', which every atlas must hold. A missing or broken table or picture gives one message
// naming the file; then nothing is drawn and widths are 0, and the game goes on without text.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/render_device.h"

class CDirectX;
struct CTextureData;

class CFont {
public:
    static CFont* Instance();

    // Reads the table and the picture the first time; false (after one message naming the file)
    // when either cannot be used, then and on every later call until Reset.
    bool Load(CDirectX* directX);
    // (x, y): the top-left of the first line, in 640 x 480 frame pixels. A '\n' starts a new line
    // below the last at x.
    void Draw(CDirectX* directX, float x, float y, std::string_view utf8, D3DCOLOR color, float pixelHeight);
    // The widest line's advance at that height.
    float Width(std::string_view utf8, float pixelHeight) const;
    // From one line's top to the next one's.
    float LineHeight(float pixelHeight) const;
    // Forget the atlas (tests, device loss): the next Load reads it again.
    void Reset();

    bool Loaded() const { return state_ == State::Loaded; }
    // The atlas's own height in pixels (0 before a successful Load).
    float AtlasPixelHeight() const { return Loaded() ? pixelHeight_ : 0; }

    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // the box in the picture
        int xoff = 0, yoff = 0;          // from the pen on the baseline to the box's top-left
        float advance = 0;
    };
    // The glyph that stands for `code` (the '?' one for a character the atlas lacks), or null when
    // nothing is loaded.
    const Glyph* GlyphFor(uint32_t code) const;

private:
    enum class State { NotTried, Loaded, Failed };
    bool ReadTable(const std::string& file, const std::string& bytes);

    State state_ = State::NotTried;
    CTextureData* texture_ = nullptr;  // the texture cache's entry
    int pictureWidth_ = 0, pictureHeight_ = 0;
    float pixelHeight_ = 0, ascent_ = 0, lineHeight_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    const Glyph* question_ = nullptr;
};

// The next code point of UTF-8 text from *at, which it moves past it; a byte that does not
// start a well-formed character gives U+FFFD and moves on by one byte.
uint32_t NextCodePoint(std::string_view text, size_t* at);
