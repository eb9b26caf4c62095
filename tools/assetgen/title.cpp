// The title pictures: the moonlit background, the ten letters of "SilverMoth" drawn from the
// DejaVu font (light letters on transparency, so the title's brown tint and black drop shadow
// colour them), the click prompt and the closing line.

#include "optimise.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

#include "assetgen.h"
#include "platform/file_read.h"
#include "resource/catalogue.h"

namespace ag {
namespace {

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

std::vector<std::string>& FontProblems() {
    static std::vector<std::string> problems;
    return problems;
}

namespace {

// A loaded font file; an empty one when it cannot be read (reported once by LoadFont).
struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// `file`: a DejaVu file's name, or an absolute path (the Japanese font).
const Font& LoadFont(const std::string& file) {
    static std::vector<std::pair<std::string, Font>> cache;
    for (auto& [name, font] : cache)
        if (name == file) return font;
    cache.emplace_back(file, Font{});
    Font& f = cache.back().second;
    std::string path = file.front() == '/' ? file : kFontDir + file;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    f.bytes = ss.str();
    f.ok = !f.bytes.empty() && stbtt_InitFont(&f.info, reinterpret_cast<const unsigned char*>(f.bytes.data()),
                                              stbtt_GetFontOffsetForIndex(
                                                  reinterpret_cast<const unsigned char*>(f.bytes.data()), 0));
    if (!f.ok && file == kJapaneseFont)
        FontProblems().push_back(path + ": cannot read the font (Debian package fonts-ipafont-gothic, which scripts/install-deps installs)");
    else if (!f.ok)
        FontProblems().push_back(path + ": cannot read the font (Debian packages fonts-dejavu-core and fonts-dejavu-extra, which scripts/install-deps installs)");
    return f;
}

// The font that draws `code`: `f` when it has the character, else the Japanese font when that
// has it, else `f` (whose missing-character box then stands in).
const Font& FontFor(const Font& f, int code) {
    if (!f.ok || stbtt_FindGlyphIndex(&f.info, code) != 0) return f;
    const Font& japanese = LoadFont(kJapaneseFont);
    if (japanese.ok && stbtt_FindGlyphIndex(&japanese.info, code) != 0) return japanese;
    return f;
}

// Coverage of a text line (0..1), laid out from its pen position; x0, y0 is the top-left of
// the coverage picture's box in the target, baseline the pen's y inside it.
struct Coverage {
    int width = 0, height = 0;
    std::vector<float> a;
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return a[size_t(y) * width + x];
    }
};

// Renders UTF-8 text at the given pixel height with its baseline at `baseline` and starting at pen
// x `penX` (or centred in the box when penX < 0). Characters the font lacks come from the
// Japanese font; kerning applies between two characters of one font.
Coverage TextCoverage(const Font& f, const std::string& text, float pixelHeight, int width, int height,
                      float baseline, float penX) {
    Coverage c;
    c.width = width;
    c.height = height;
    c.a.assign(size_t(width) * height, 0);
    if (!f.ok) return c;
    const std::vector<int> codes = CodePoints(text);
    std::vector<const Font*> fonts;
    for (int code : codes) fonts.push_back(&FontFor(f, code));
    auto scaleOf = [&](const Font* font) { return stbtt_ScaleForPixelHeight(&font->info, pixelHeight); };
    // The advance and the kerning are added one after the other, so the same text lands on the
    // same pixels as it always has.
    auto advance = [&](size_t i, float* pen) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&fonts[i]->info, codes[i], &adv, &lsb);
        *pen += adv * scaleOf(fonts[i]);
        if (i + 1 < codes.size() && fonts[i + 1] == fonts[i])
            *pen += scaleOf(fonts[i]) * stbtt_GetCodepointKernAdvance(&fonts[i]->info, codes[i], codes[i + 1]);
    };
    // Measure for centring.
    float total = 0;
    for (size_t i = 0; i < codes.size(); ++i) advance(i, &total);
    float x = penX >= 0 ? penX : (width - total) * 0.5f;
    for (size_t i = 0; i < codes.size(); ++i) {
        const float scale = scaleOf(fonts[i]);
        int gw, gh, xoff, yoff;
        float sx = x - std::floor(x);
        unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(&fonts[i]->info, scale, scale, sx, 0, codes[i], &gw,
                                                              &gh, &xoff, &yoff);
        int ox = int(std::floor(x)) + xoff, oy = int(std::lround(baseline)) + yoff;
        for (int y = 0; y < gh; ++y)
            for (int xx = 0; xx < gw; ++xx) {
                int tx = ox + xx, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                float& d = c.a[size_t(ty) * width + tx];
                d = std::min(1.0f, d + bmp[y * gw + xx] / 255.0f);
            }
        stbtt_FreeBitmap(bmp, nullptr);
        advance(i, &x);
    }
    return c;
}

// The pixel height, at most `pixelHeight`, at which the text is no wider than `width`.
float FittingHeight(const Font& f, const std::string& text, float pixelHeight, int width) {
    if (!f.ok) return pixelHeight;
    float total = 0;
    for (int code : CodePoints(text)) {
        const Font& font = FontFor(f, code);
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&font.info, code, &adv, &lsb);
        total += adv * stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
    }
    return total <= width ? pixelHeight : std::floor(pixelHeight * width / total);
}

// Max coverage within radius r: a cheap dilation for outlines and glows.
Coverage Dilate(const Coverage& c, int r) {
    Coverage o = c;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float m = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (dx * dx + dy * dy <= r * r) m = std::max(m, c.At(x + dx, y + dy));
            o.a[size_t(y) * c.width + x] = m;
        }
    return o;
}

Coverage Blur(const Coverage& c, int r) {
    Coverage o = c;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float s = 0;
            int n = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    s += c.At(x + dx, y + dy);
                    ++n;
                }
            o.a[size_t(y) * c.width + x] = s / n;
        }
    return o;
}

// One title letter: light face with a soft top-to-bottom shading and a slightly darker rim,
// its baseline shared by all ten so that the word reads evenly.
Image Letter(char letter) {
    const Font& f = LoadFont("DejaVuSerif-Bold.ttf");
    std::string s(1, letter);
    Coverage face = TextCoverage(f, s, 92, 128, 128, 96, -1);
    Coverage rim = Dilate(face, 2);
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float a = face.At(x, y), ra = rim.At(x, y);
            float shade = 1.0f - 0.16f * SmoothStep(20, 100, float(y));
            RGBA inner{shade, shade, shade * 0.98f, 1};
            RGBA edge{0.72f, 0.72f, 0.74f, 1};
            RGBA c = Mix(edge, inner, a);
            img.At(x, y) = {c.r, c.g, c.b, ra};
        }
    return img;
}

// White text with a soft dark halo so it reads on light and dark ground alike.
Image Caption(const std::string& text, const std::string& font, int w, int h, float px, float baseline,
              int halo) {
    Coverage face = TextCoverage(LoadFont(font), text, px, w, h, baseline, -1);
    Coverage glow = Blur(Dilate(face, halo), halo);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            img.Over(x, y, {0.02f, 0.03f, 0.08f, 1}, glow.At(x, y) * 0.75f);
            img.Over(x, y, {1, 1, 1, 1}, face.At(x, y));
        }
    return img;
}

// A caption in another language keeps the picture's size: a longer text is drawn smaller.
Image PleaseClickIn(const std::string& text) {
    const float px = FittingHeight(LoadFont("DejaVuSans-Bold.ttf"), text, 34, 256 - 16);
    return Caption(text, "DejaVuSans-Bold.ttf", 256, 64, px, 44, 3);
}
Image PleaseClick() {
    return PleaseClickIn(N_("Please Click"));
}
// The pause picture: a dark band with the word and, below it, how to play on.
Image Paused() {
    constexpr int w = 512, h = 128;
    Coverage word = TextCoverage(LoadFont("DejaVuSans-Bold.ttf"), "PAUSED", 64, w, h, 70, -1);
    Coverage hint = TextCoverage(LoadFont("DejaVuSans.ttf"), "click, P or Start to play on", 20, w, h, 108, -1);
    Coverage glow = Blur(Dilate(word, 3), 3);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float edge = std::min({x, y, w - 1 - x, h - 1 - y}) / 12.0f;
            img.Over(x, y, {0.02f, 0.03f, 0.08f, 1}, std::min(1.0f, edge) * 0.7f);
            img.Over(x, y, {0.35f, 0.45f, 0.9f, 1}, glow.At(x, y) * 0.8f);
            img.Over(x, y, {1, 1, 1, 1}, word.At(x, y));
            img.Over(x, y, {0.85f, 0.87f, 0.95f, 1}, hint.At(x, y));
        }
    return img;
}
Image ToBeContinuedIn(const std::string& text) {
    const float px = FittingHeight(LoadFont("DejaVuSerif-BoldItalic.ttf"), text, 23, 256 - 12);
    return Caption(text, "DejaVuSerif-BoldItalic.ttf", 256, 32, px, 23, 2);
}
Image ToBeContinued() {
    return ToBeContinuedIn(N_("To be continued..."));
}

// --- the background --------------------------------------------------------------------------

struct MothShape {
    float x, y, size, angle;
};

// Distance-like coverage of a moth seen from above: two pairs of wings, a body, feelers.
float MothCoverage(const MothShape& m, float px, float py) {
    float c = std::cos(m.angle), s = std::sin(m.angle);
    float lx = ((px - m.x) * c + (py - m.y) * s) / m.size, ly = (-(px - m.x) * s + (py - m.y) * c) / m.size;
    auto ellipse = [](float x, float y, float cx, float cy, float rx, float ry, float rot) {
        float cr = std::cos(rot), sr = std::sin(rot);
        float ex = ((x - cx) * cr + (y - cy) * sr) / rx, ey = (-(x - cx) * sr + (y - cy) * cr) / ry;
        return 1 - SmoothStep(0.85f, 1.05f, std::sqrt(ex * ex + ey * ey));
    };
    float ax = std::fabs(lx);
    float v = 0;
    // Long, swept-back forewings over small round hindwings: a moth, not a butterfly.
    v = std::max(v, ellipse(ax, ly, 0.55f, -0.05f, 0.68f, 0.26f, -0.3f));  // forewings
    v = std::max(v, ellipse(ax, ly, 0.3f, 0.32f, 0.34f, 0.26f, 0.7f));     // hindwings
    v = std::max(v, ellipse(lx, ly, 0, 0.1f, 0.13f, 0.52f, 0));            // body
    v = std::max(v, ellipse(lx, ly, 0, -0.42f, 0.11f, 0.11f, 0));          // head
    // Feelers: two thin arcs.
    for (float side : {-1.0f, 1.0f}) {
        float fx = lx * side, fy = ly;
        if (fy < -0.48f && fy > -0.95f) {
            float along = (-0.48f - fy) / 0.47f;
            float want = 0.06f + along * 0.32f;
            float width = 0.025f + 0.05f * std::sin(kPi * along);  // feathery, widest midway
            v = std::max(v, 1 - SmoothStep(width * 0.6f, width, std::fabs(fx - want)));
        }
    }
    return v;
}

Image TitleBack() {
    const int W = 640, H = 480;
    Image img(W, H);
    const float mx = 318, my = 212, mr = 150;  // the moon sits behind the title's letters
    const MothShape moths[] = {{92, 96, 26, 0.5f},   {560, 84, 20, -0.4f}, {575, 292, 30, -0.9f},
                               {64, 318, 18, 0.9f},  {505, 420, 14, 0.2f}, {150, 440, 12, -0.3f},
                               {612, 190, 11, 1.2f}, {28, 200, 10, -1.0f}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float t = fy / H;
            // Night sky: deep blue at the top to a misty blue-grey near the hills.
            RGBA top{0.02f, 0.035f, 0.11f, 1}, mid{0.07f, 0.11f, 0.25f, 1}, low{0.2f, 0.25f, 0.4f, 1};
            RGBA sky = t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
            // Brush strokes: stretched noise gives the sky a painted grain.
            float stroke = Fbm(fx / 90.0f, fy / 14.0f, 4, 301);
            sky = Mix(sky, {sky.r * 1.35f, sky.g * 1.3f, sky.b * 1.2f, 1}, (stroke - 0.45f) * 0.9f);
            float d = std::sqrt((fx - mx) * (fx - mx) + (fy - my) * (fy - my));
            // Halo of moonlight.
            float halo = std::exp(-std::pow(std::max(0.0f, d - mr) / 120.0f, 1.4f));
            sky = Mix(sky, {0.55f, 0.62f, 0.78f, 1}, halo * 0.55f);
            // Stars away from the moon.
            float star = Hash2(x, y, 302);
            if (star > 0.9975f && halo < 0.3f && t < 0.7f) {
                float b = (star - 0.9975f) / 0.0025f;
                sky = Mix(sky, {0.9f, 0.92f, 1.0f, 1}, 0.4f + 0.6f * b);
            }
            // The moon: pale silver with soft grey seas, a bright rim and a little glow.
            if (d < mr + 2) {
                float seas = Fbm(fx / 60.0f, fy / 60.0f, 5, 303);
                float craters = Fbm(fx / 16.0f, fy / 16.0f, 3, 304);
                float limb = std::sqrt(std::max(0.0f, 1 - (d / mr) * (d / mr)));
                RGBA moon{0.93f, 0.94f, 0.97f, 1};
                moon = Mix(moon, {0.72f, 0.76f, 0.86f, 1}, SmoothStep(0.45f, 0.7f, seas) * 0.7f);
                moon = Mix(moon, {0.8f, 0.83f, 0.9f, 1}, (craters - 0.5f) * 0.4f);
                moon = Mix({0.75f, 0.8f, 0.92f, 1}, moon, 0.55f + 0.45f * limb);
                float edge = 1 - SmoothStep(mr - 1.5f, mr + 1.5f, d);
                sky = Mix(sky, moon, edge);
            }
            // Drifting clouds across the lower moon, lit silver on their upper sides.
            float cloudBand = std::exp(-std::pow((fy - 300) / 55.0f, 2.0f)) +
                              0.6f * std::exp(-std::pow((fy - 120) / 30.0f, 2.0f));
            float cl = Fbm(fx / 120.0f + 3, fy / 28.0f, 5, 305);
            float cloud = SmoothStep(0.5f, 0.72f, cl) * cloudBand;
            float lit = 0.35f + 0.65f * std::exp(-std::max(0.0f, d - mr * 0.6f) / 160.0f);
            sky = Mix(sky, {0.32f * lit + 0.12f, 0.36f * lit + 0.14f, 0.5f * lit + 0.2f, 1}, cloud * 0.75f);
            // Hills and a meadow at the bottom, dark blue with a silver rim where the moon
            // catches the grass.
            float hill1 = 395 + 22 * std::sin(fx / 97.0f + 1.3f) + 12 * std::sin(fx / 41.0f) +
                          8 * (Fbm(fx / 30.0f, 0.5f, 3, 306) - 0.5f);
            float hill2 =
                425 + 16 * std::sin(fx / 70.0f + 4.0f) + 10 * (Fbm(fx / 18.0f, 2.5f, 3, 307) - 0.5f);
            if (fy > hill1) {
                float rim = std::exp(-(fy - hill1) / 2.5f) * 0.5f;
                RGBA far{0.06f, 0.08f, 0.17f, 1};
                sky = Mix(far, {0.45f, 0.52f, 0.68f, 1}, rim);
            }
            if (fy > hill2) {
                float rim = std::exp(-(fy - hill2) / 2.0f) * 0.45f;
                float grass = Fbm(fx / 3.0f, fy / 20.0f, 2, 308);
                RGBA nearC{0.025f, 0.035f, 0.08f, 1};
                nearC = Mix(nearC, {0.05f, 0.07f, 0.14f, 1}, grass * 0.6f);
                sky = Mix(nearC, {0.5f, 0.56f, 0.72f, 1}, rim);
            }
            // Moths: dark silhouettes with a faint silver edge.
            for (const MothShape& m : moths) {
                if (std::fabs(fx - m.x) > m.size * 1.5f || std::fabs(fy - m.y) > m.size * 1.5f) continue;
                float cov = MothCoverage(m, fx, fy);
                float around = MothCoverage({m.x, m.y, m.size * 1.08f, m.angle}, fx, fy);
                sky = Mix(sky, {0.5f, 0.56f, 0.7f, 1}, (around - cov) * 0.5f);
                sky = Mix(sky, {0.03f, 0.04f, 0.09f, 1}, cov * 0.92f);
            }
            // Glowing motes drifting around the moon.
            float mote = Hash2(x / 3, y / 3, 309);
            if (mote > 0.9985f && d > mr + 10 && d < mr + 170) sky = Mix(sky, {0.85f, 0.9f, 1.0f, 1}, 0.6f);
            // Vignette.
            float vx = (fx / W - 0.5f) * 2, vy = (fy / H - 0.5f) * 2;
            float vig = 1 - 0.35f * SmoothStep(0.5f, 1.6f, vx * vx + vy * vy);
            img.At(x, y) = {sky.r * vig, sky.g * vig, sky.b * vig, 1};
        }
    return img;
}

}  // namespace

void DrawLabel(Image* img, int x, int y, const std::string& text, float pixelHeight, RGBA colour) {
    int w = int(text.size() * pixelHeight) + 4, h = int(pixelHeight * 1.4f);
    Coverage c = TextCoverage(LoadFont("DejaVuSans.ttf"), text, pixelHeight, w, h, pixelHeight, 0);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (c.At(xx, yy) > 0) img->Over(x + xx, y + yy, colour, c.At(xx, yy));
}

std::vector<int> CodePoints(const std::string& utf8) {
    std::vector<int> codes;
    for (size_t i = 0; i < utf8.size();) codes.push_back(int(DecodeUtf8(utf8, &i).value_or('?')));
    return codes;
}

GlyphPicture DrawGlyph(int code, float pixelHeight) {
    GlyphPicture g;
    const Font& f = FontFor(LoadFont("DejaVuSans.ttf"), code);
    if (!f.ok || stbtt_FindGlyphIndex(&f.info, code) == 0) return g;
    g.found = true;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&f.info, code, &adv, &lsb);
    g.advance = adv * scale;
    stbtt_GetCodepointBitmapBox(&f.info, code, scale, scale, &x0, &y0, &x1, &y1);
    g.xoff = x0;
    g.yoff = y0;
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
    if (g.width > 0 && g.height > 0)
        stbtt_MakeCodepointBitmap(&f.info, g.coverage.data(), g.width, g.height, g.width, scale, scale, code);
    return g;
}

void LineMetrics(float pixelHeight, float* ascent, float* lineHeight) {
    *ascent = 0;
    *lineHeight = 0;
    for (const char* file : {"DejaVuSans.ttf", kJapaneseFont}) {
        const Font& f = LoadFont(file);
        if (!f.ok) continue;
        int a, d, gap;
        stbtt_GetFontVMetrics(&f.info, &a, &d, &gap);
        const float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
        *ascent = std::max(*ascent, std::ceil(a * scale));
        *lineHeight = std::max(*lineHeight, std::ceil((a - d + gap) * scale));
    }
}

std::vector<TextureAsset> LocalisedTitleTextures(const std::map<std::string, std::string>& translations) {
    std::vector<TextureAsset> t;
    if (auto it = translations.find("Please Click"); it != translations.end())
        t.push_back({"texture/Tittle/PleaseClick.png", [text = it->second] { return PleaseClickIn(text); }});
    if (auto it = translations.find("To be continued..."); it != translations.end())
        t.push_back({"texture/Tittle/C_ToBeContinued.png", [text = it->second] { return ToBeContinuedIn(text); }});
    return t;
}

std::vector<TextureAsset> TitleTextures() {
    static const char kWord[] = "SilverMoth";
    static std::vector<std::string> letterPaths;
    std::vector<TextureAsset> t = {
        {"texture/Tittle/TittleBack.png", TitleBack},
        {"texture/Tittle/PleaseClick.png", PleaseClick},
        {"texture/Tittle/C_ToBeContinued.png", ToBeContinued},
        {"texture/Screen/Paused.png", Paused},
    };
    if (letterPaths.empty())
        for (const char* c = kWord; *c; ++c)
            letterPaths.push_back(std::string("texture/Tittle/Chara/Chara_") + *c + ".png");
    for (size_t i = 0; i + 1 < sizeof kWord; ++i) {
        char letter = kWord[i];
        t.push_back({letterPaths[i].c_str(), [letter] { return Letter(letter); }});
    }
    return t;
}

}  // namespace ag
