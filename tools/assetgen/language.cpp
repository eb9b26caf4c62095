// The game's languages at build time: the catalogues of po/ read with the game's own reader, and
// the glyph atlas of every character the game may draw in any of them.

#include "optimise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "assetgen.h"
#include "platform/file_read.h"
#include "resource/catalogue.h"
#include "resource/data_report.h"

#ifndef SM_PO_DIR
#define SM_PO_DIR "po"
#endif

namespace ag {

std::string& PoFolder() {
    static std::string folder = SM_PO_DIR;
    return folder;
}

std::vector<PoFile> ReadPoFolder(const std::string& dir, std::vector<std::string>* problems) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".po") files.push_back(it->path());
    if (ec) problems->push_back(dir + ": cannot list the catalogues (" + ec.message() + ")");
    std::sort(files.begin(), files.end());
    std::vector<PoFile> out;
    for (const fs::path& path : files) {
        std::string bytes, error;
        if (!ReadDataFile(path.string(), &bytes, &error)) {
            problems->push_back(error);
            continue;
        }
        PoCatalogue catalogue;
        // The reader says what is wrong on stderr, with the file and line, as the game would.
        if (int bad = ParsePo(bytes, path.string(), &catalogue); bad > 0)
            problems->push_back(path.string() + ": " + std::to_string(bad) + " lines the game cannot read");
        PoFile po;
        po.code = path.stem().string();
        for (const auto& [key, text] : catalogue.messages) {
            po.allText += text;
            if (key.find('\x04') == std::string::npos) po.translations[key] = text;
        }
        // The header's text (the language's own name, shown in the language choice) is drawn too.
        po.allText += catalogue.languageName;
        out.push_back(std::move(po));
    }
    FlushDataReport();
    return out;
}

namespace {

// Shelves of glyphs, tallest first, a texel of clear space round each so that neighbours never
// bleed into one another when a line is drawn scaled.
constexpr int kAtlasWidth = 512;
constexpr int kGap = 1;

}  // namespace

Image GlyphAtlas(const std::vector<int>& extra, float pixelHeight, std::string* table, int* glyphCount) {
    std::set<int> codes;
    for (int c = 0x20; c <= 0x7E; ++c) codes.insert(c);
    for (int c = 0xA0; c <= 0xFF; ++c) codes.insert(c);
    for (int c : extra)
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) codes.insert(c);

    struct Placed {
        int code;
        GlyphPicture g;
        int x = 0, y = 0;
    };
    std::vector<Placed> glyphs;
    for (int c : codes) {
        GlyphPicture g = DrawGlyph(c, pixelHeight);
        if (g.found) glyphs.push_back({c, std::move(g)});
    }
    std::vector<Placed*> order;
    for (Placed& p : glyphs) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) { return a->g.height > b->g.height; });
    int x = kGap, y = kGap, shelf = 0;
    for (Placed* p : order) {
        if (p->g.width == 0 || p->g.height == 0) continue;
        if (x + p->g.width + kGap > kAtlasWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += p->g.width + kGap;
        shelf = std::max(shelf, p->g.height);
    }
    int height = y + shelf + kGap;
    height = (height + 7) / 8 * 8;

    Image img(kAtlasWidth, height, {1, 1, 1, 0});  // white throughout: a scaled edge blends to no dark rim
    for (const Placed& p : glyphs)
        for (int yy = 0; yy < p.g.height; ++yy)
            for (int xx = 0; xx < p.g.width; ++xx)
                img.At(p.x + xx, p.y + yy) = {1, 1, 1, p.g.coverage[size_t(yy) * p.g.width + xx] / 255.0f};

    float ascent = 0, lineHeight = 0;
    LineMetrics(pixelHeight, &ascent, &lineHeight);
    char line[160];
    std::snprintf(line, sizeof line, "atlas %d %d %g %g %g\n", kAtlasWidth, height, double(pixelHeight),
                  double(ascent), double(lineHeight));
    *table = "# The game's glyph atlas, font/Glyphs.png, drawn by the asset generator from DejaVu Sans\n"
             "# and IPA Gothic: the picture's size, the pixel height, ascent and line height; then\n"
             "# one character a line: U+code, its box X Y W H in the picture, the box's offset from\n"
             "# the pen on the baseline, and the advance.\n";
    *table += line;
    for (const Placed& p : glyphs) {
        std::snprintf(line, sizeof line, "U+%04X %d %d %d %d %d %d %.3f\n", unsigned(p.code), p.x, p.y, p.g.width,
                      p.g.height, p.g.xoff, p.g.yoff, double(p.g.advance));
        *table += line;
    }
    *glyphCount = int(glyphs.size());
    return img;
}

}  // namespace ag
