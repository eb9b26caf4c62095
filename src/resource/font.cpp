/*
 * Turns a glyph table and its picture into text metrics and sprites. Load reads the table first,
 * then gets the picture from the texture cache, and takes the pair only when their sizes agree.
 * ReadTable fills the metrics and glyphs that LineHeight, Width and Draw later scale to the height
 * asked for. state_ gates them all: until Load succeeds, measuring gives 0 and drawing returns at
 * once, and a failed Load is not tried again before Reset. Width and Draw step through text the
 * same way, by NextCodePoint and GlyphFor, so measured and drawn advances agree.
 */
#include "resource/font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "draw/directx.h"
#include "platform/file_read.h"
#include "platform/image.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource/texture_manager.h"

namespace {

constexpr const char* kTableName = "font/Glyphs.txt";
constexpr const char* kPictureName = "font/Glyphs.png";
// A table of every character of several scripts stays far below this.
constexpr uint64_t kMaxTableBytes = uint64_t{4} << 20;
// Looked up like any other character: it draws as '?' unless the table gives U+FFFD a glyph of its
// own.
constexpr uint32_t kReplacement = 0xFFFD;

// The words are views into the line, valid only as long as its text. A run of blanks never gives
// an empty word, so a caller may take front() of each one.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be the number: "12px" fails because parsing stops at the 'p', short of the
// end. A value too large for T fails through r.ec.
template <typename T>
bool Number(std::string_view word, T* out, int base = 10) {
    const char* end = word.data() + word.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(word.data(), end, *out);
        // from_chars accepts "nan" and "inf". A NaN makes every range comparison in ReadTable
        // false, so it would pass them all if it were not refused here.
        if (r.ec == std::errc() && !std::isfinite(*out)) return false;
    } else {
        r = std::from_chars(word.data(), end, *out, base);
    }
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

uint32_t NextCodePoint(std::string_view text, size_t* at) { return DecodeUtf8(text, at).value_or(kReplacement); }

CFont* CFont::Instance() {
    static CFont font;
    return &font;
}

// glyphs_ must be emptied for the next Load, or ReadTable would find each character already there
// and call it given twice. question_ points into glyphs_, so it goes at the same time.
void CFont::Reset() {
    state_ = State::NotTried;
    texture_ = nullptr;
    pictureWidth_ = pictureHeight_ = 0;
    pixelHeight_ = ascent_ = lineHeight_ = 0;
    glyphs_.clear();
    question_ = nullptr;
}

// Writes straight into the members while parsing, so after a failure the metrics may be half
// filled; the glyphs are cleared and state_ keeps the rest from being used.
bool CFont::ReadTable(const std::string& file, const std::string& bytes) {
    bool atlasSeen = false;
    int problemLine = 0;
    std::string problem;
    auto fail = [&](int line, std::string what) {
        if (problem.empty()) {
            problemLine = line;
            problem = std::move(what);
        }
    };
    ForEachTextLine(bytes, [&](std::string_view line, int number) {
        // The callback cannot end the walk, so after a problem the remaining lines are passed over
        // here.
        if (!problem.empty()) return;
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].front() == '#') return;
        if (words[0] == "atlas") {
            if (atlasSeen) return fail(number, "a second atlas line");
            if (words.size() != 6 || !Number(words[1], &pictureWidth_) || !Number(words[2], &pictureHeight_) ||
                !Number(words[3], &pixelHeight_) || !Number(words[4], &ascent_) || !Number(words[5], &lineHeight_))
                return fail(number, "the atlas line is \"atlas WIDTH HEIGHT PIXELHEIGHT ASCENT LINEHEIGHT\"");
            if (pictureWidth_ < 1 || pictureHeight_ < 1 || pictureWidth_ > kMaxImageSide ||
                pictureHeight_ > kMaxImageSide)
                return fail(number, "the picture's size must be from 1 to " + std::to_string(kMaxImageSide) + " a side");
            // A pixel height of at least 1 matters beyond this check: LineHeight, Width and Draw
            // divide by it.
            if (pixelHeight_ < 1 || pixelHeight_ > 1024 || ascent_ < 0 || ascent_ > 4 * pixelHeight_ ||
                lineHeight_ < 1 || lineHeight_ > 4 * pixelHeight_)
                return fail(number, "the pixel height, ascent or line height is out of range");
            atlasSeen = true;
            return;
        }
        if (words[0].size() < 3 || words[0].substr(0, 2) != "U+")
            return fail(number, "\"" + Printable(words[0], 20) + "\" is neither \"atlas\" nor a character U+XXXX");
        // The checks below measure a character against the picture's size and the pixel height,
        // which are known only after the atlas line.
        if (!atlasSeen) return fail(number, "a character before the atlas line");
        uint32_t code = 0;
        Glyph g;
        // The digits after "U+" are hexadecimal: "U+0041" leaves "0041", which gives 65, the
        // letter A.
        if (!Number(words[0].substr(2), &code, 16) || code > 0x10FFFF)
            return fail(number, "\"" + Printable(words[0], 20) + "\" is not a character U+0 to U+10FFFF");
        if (words.size() != 8 || !Number(words[1], &g.x) || !Number(words[2], &g.y) || !Number(words[3], &g.w) ||
            !Number(words[4], &g.h) || !Number(words[5], &g.xoff) || !Number(words[6], &g.yoff) ||
            !Number(words[7], &g.advance))
            return fail(number, "a character's line is \"U+XXXX X Y W H XOFF YOFF ADVANCE\"");
        // Subtracting the width, rather than adding it to x, cannot overflow once w is known not
        // to be negative. In a picture 256 wide a box 10 wide may start at 246 at the most; 247 is
        // refused.
        if (g.x < 0 || g.y < 0 || g.w < 0 || g.h < 0 || g.x > pictureWidth_ - g.w || g.y > pictureHeight_ - g.h)
            return fail(number, "the box " + std::to_string(g.x) + "," + std::to_string(g.y) + " " +
                                    std::to_string(g.w) + " x " + std::to_string(g.h) + " lies outside the " +
                                    std::to_string(pictureWidth_) + " x " + std::to_string(pictureHeight_) +
                                    " picture");
        if (g.advance < 0 || g.advance > 8 * pixelHeight_ || std::abs(g.xoff) > 8 * pixelHeight_ ||
            std::abs(g.yoff) > 8 * pixelHeight_)
            return fail(number, "the advance or offsets are out of range");
        if (!glyphs_.emplace(code, g).second) return fail(number, "the character " + Printable(words[0], 20) + " is given twice");
    });
    if (problem.empty() && !atlasSeen) fail(0, "no atlas line");
    if (problem.empty() && !glyphs_.count('?')) fail(0, "no '?' (U+003F), which stands for every character it lacks");
    if (problem.empty()) return true;
    const std::string what = problem + "; the game draws no text";
    if (problemLine > 0) {
        ReportDataProblemAt(file, problemLine, what);
    } else {
        ReportDataProblem(file + ": " + what);
    }
    glyphs_.clear();
    return false;
}

bool CFont::Load(CDirectX* directX) {
    if (state_ != State::NotTried) return state_ == State::Loaded;
    // Set before anything is tried, so each early return below leaves the font failed, and a
    // caller that asks again gets false without a second read or message.
    state_ = State::Failed;
    std::string path;
    if (!DataPath(kTableName, &path)) return false;
    std::string bytes, error;
    if (!ReadDataFile(path, &bytes, &error, kMaxTableBytes)) {
        ReportDataProblem(error + "; the game draws no text");
        return false;
    }
    if (!ReadTable(path, bytes)) return false;
    // The texture cache says itself what is wrong with the picture.
    CTextureData* texture = CTextureManager::Instance()->GetTexture(directX, kPictureName);
    if (!texture || texture->texture == 0) {
        glyphs_.clear();
        return false;
    }
    // The boxes are in picture pixels and were checked only against the size the table states, so
    // a picture of another size could not be trusted to hold them.
    if (texture->width != pictureWidth_ || texture->height != pictureHeight_) {
        ReportDataProblem(DataPath(kPictureName) + ": the picture is " + std::to_string(texture->width) + " x " +
                          std::to_string(texture->height) + ", its table " + path + " says " +
                          std::to_string(pictureWidth_) + " x " + std::to_string(pictureHeight_) +
                          "; the game draws no text");
        glyphs_.clear();
        return false;
    }
    texture_ = texture;
    // Taken once the glyphs are complete. ReadTable has made sure '?' is there, and an
    // unordered_map's elements keep their address until they are erased.
    question_ = &glyphs_.at('?');
    state_ = State::Loaded;
    return true;
}

// Null only when nothing is loaded, which is why Width and Draw use the result unchecked after
// testing state_ themselves.
const CFont::Glyph* CFont::GlyphFor(uint32_t code) const {
    if (state_ != State::Loaded) return nullptr;
    const auto found = glyphs_.find(code);
    return found != glyphs_.end() ? &found->second : question_;
}

float CFont::LineHeight(float pixelHeight) const {
    if (state_ != State::Loaded) return 0;
    return lineHeight_ * pixelHeight / pixelHeight_;
}

// Adds up pen advances, not box edges, so trailing spaces count. With an advance of 10 for each
// letter and half the atlas height, "ab\nc" measures 10 for the first line and 5 for the second,
// and gives 10.
float CFont::Width(std::string_view utf8, float pixelHeight) const {
    if (state_ != State::Loaded) return 0;
    const float scale = pixelHeight / pixelHeight_;
    float widest = 0, line = 0;
    for (size_t at = 0; at < utf8.size();) {
        const uint32_t code = NextCodePoint(utf8, &at);
        if (code == '\n') {
            line = 0;
            continue;
        }
        line += GlyphFor(code)->advance * scale;
        widest = std::max(widest, line);
    }
    return widest;
}

void CFont::Draw(CDirectX* directX, float x, float y, std::string_view utf8, D3DCOLOR color, float pixelHeight) {
    if (state_ != State::Loaded || !directX || !directX->device || !texture_ || texture_->texture == 0) return;
    // Written as a negation so that a NaN height is refused along with zero and negative ones.
    if (!(pixelHeight > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    const float scale = pixelHeight / pixelHeight_;
    // At the atlas's own height a whole-pixel origin puts every texel on a pixel: no blur.
    const bool exact = std::fabs(scale - 1.0f) < 1e-6f;
    if (exact) {
        x = std::round(x);
        y = std::round(y);
    }
    IRenderDevice* device = directX->device;
    const D3DXVECTOR3 origin(0, 0, 0);
    // y is the line's top while glyph offsets count from the baseline, so the ascent is added
    // first. With y 100, ascent 24 and scale 0.5 the baseline is 112, and a glyph with yoff -20
    // has its top at 102.
    float penX = x, baseline = y + ascent_ * scale;
    for (size_t at = 0; at < utf8.size();) {
        const uint32_t code = NextCodePoint(utf8, &at);
        if (code == '\n') {
            penX = x;
            baseline += lineHeight_ * scale;
            continue;
        }
        const Glyph& g = *GlyphFor(code);
        // A glyph with an empty box, as a space may have, draws nothing but still moves the pen
        // below.
        if (g.w > 0 && g.h > 0) {
            float left = penX + g.xoff * scale, top = baseline + g.yoff * scale;
            // Only the sprite's place is rounded; penX keeps its fraction so errors do not pile
            // up. Advances of 7.4 from 0 put the glyphs at 0, 7 and 15, not at 0, 7 and 14.
            if (exact) left = std::round(left);
            D3DXMATRIX scaling, move, transform;
            D3DXMatrixScaling(&scaling, scale, scale, 1.0f);
            D3DXMatrixTranslation(&move, left, top, 0.0f);
            // D3DX matrices apply the left factor first: the glyph is scaled about its own corner
            // and then moved. The other order would scale left and top as well.
            D3DXMatrixMultiply(&transform, &scaling, &move);
            // Right and bottom lie one past the box: x 10 and w 8 give 10 to 18, which covers
            // columns 10 to 17.
            const RECT source{g.x, g.y, g.x + g.w, g.y + g.h};
            device->DrawSprite(texture_->texture, source, origin, transform, color);
        }
        penX += g.advance * scale;
    }
}
