// Internal interface of the asset generator: the tables of meshes, textures and sounds that
// main.cpp walks to write the game's data folder, and the helpers the generators share.
// Owned by tools/assetgen; nothing outside the generator includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/shared_data.h"
#include "image.h"
#include "xwriter.h"

namespace ag {

struct MeshAsset {
    const char* path;  // relative to the data folder
    std::function<Mesh()> build;
    bool collision;    // collision meshes must be closed throughout
    float tilt = 0;    // degrees the game tilts it about level axes (180: it spins); see atlas.h
};
const std::vector<MeshAsset>& ModelMeshes();  // models.cpp

// Material merging for the game (atlas.cpp). Each drawn mesh's materials become as few as its
// looks allow, over one atlas picture named after the mesh (texture/Atlas/<folder>/<name>.png).
// The pictures wait in AtlasPictures() until main.cpp writes them; failures are listed in
// AtlasProblems(), one line of what merged where in AtlasReports().
std::vector<MeshAsset> WithAtlases(std::vector<MeshAsset> raw);  // builds return the merged mesh
bool MergeForGame(const std::string& meshPath, const Mesh& raw, float tilt, Mesh* out, std::string* error);
std::string AtlasPathFor(const std::string& meshPath);
std::map<std::string, Image>& AtlasPictures();
std::vector<std::string>& AtlasProblems();
std::vector<std::string>& AtlasReports();

// A room description compiled into its display and collision meshes (rooms.cpp).
struct RoomOutput {
    std::string displayPath, collisionPath;
    Mesh display, collision;
};
// Reads every tools/assetgen/rooms/*.room compiled into the generator. On a bad description
// writes "<file>: line N: <what>" to *error and returns false.
bool BuildRooms(std::vector<RoomOutput>* rooms, std::string* error);
std::string& RoomsFolder();  // where the descriptions are read from (--rooms sets it)

struct TextureAsset {
    const char* path;
    std::function<Image()> build;
};
const std::vector<TextureAsset>& Textures();  // textures.cpp and title.cpp
std::vector<TextureAsset> TitleTextures();    // title.cpp (the pictures drawn from the font)

struct SoundAsset {
    int id;  // the game's sound id: its file and flags are in kGameSounds (content/shared_data.h)
    int channels;
    std::function<std::vector<int16_t>()> build;  // interleaved samples at 44100 Hz
};
const std::vector<SoundAsset>& Sounds();  // sounds.cpp

// The game's scene light (direction it travels), used by the preview renderer.
inline Vec3 SceneLightDirection() {
    return Normalize(Vec3{1, -10, 1});
}

// Writers with error reporting (main.cpp).
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string* error);
bool WritePng(const std::string& path, const Image& img, std::string* error);

// Software preview (render.cpp): flat-shaded with the scene light and the emissive part.
struct RenderItem {
    const Mesh* mesh;
    Mat4 world;
};
using TextureLookup = std::function<const Image*(const std::string&)>;
Image RenderMeshes(const std::vector<RenderItem>& items, const TextureLookup& textures, int width, int height,
                   Vec3 eye, Vec3 at, RGBA background = {0.08f, 0.08f, 0.1f, 1});
// Four views (front, back, left, above) of the items framed to their bounds, 2 x 2.
Image RenderViews(const std::vector<RenderItem>& items, const TextureLookup& textures, int cell);
// The sphere round every vertex of the items as placed (centre of their box, half its diagonal).
void BoundingSphere(const std::vector<RenderItem>& items, Vec3* centre, float* radius);
bool ReadXForPreview(const std::string& path, Mesh* out, std::string* error);

// The player's nine parts assembled in a pose (models.cpp): pose names "stand", "fan",
// "walk", "jump", "fly".
// Fonts that could not be read while drawing text (title.cpp); a picture drawn without its
// font is blank, so the generator fails when this is not empty.
std::vector<std::string>& FontProblems();

// The Japanese font (fonts-ipafont-gothic): what DejaVu lacks is drawn from it (title.cpp).
inline constexpr const char kJapaneseFont[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// UTF-8 text as code points; a byte that starts no well-formed character is '?' (title.cpp).
std::vector<int> CodePoints(const std::string& utf8);

// One character drawn at a pixel height from DejaVu Sans, or from the Japanese font when DejaVu
// lacks it (title.cpp): its coverage (0..255, width x height), the box's offset from the pen on the
// baseline (yoff < 0 above it) and the pen's advance. found: some font has the character.
struct GlyphPicture {
    bool found = false;
    int width = 0, height = 0, xoff = 0, yoff = 0;
    float advance = 0;
    std::vector<unsigned char> coverage;
};
GlyphPicture DrawGlyph(int code, float pixelHeight);
// Whole pixels from a line's top to the baseline, and from one line's top to the next, that hold
// both fonts' characters at that height.
void LineMetrics(float pixelHeight, float* ascent, float* lineHeight);

// The title pictures that have words, drawn in another language: one for each of their English
// texts (the msgids) that `translations` gives, at the same size and in the same look.
std::vector<TextureAsset> LocalisedTitleTextures(const std::map<std::string, std::string>& translations);

// The game's catalogues (language.cpp): the .po files of the po folder, each read as its code and
// its translations (msgid -> msgstr; fuzzy and empty ones left out). A file that cannot be read
// or parsed adds a line to *problems.
struct PoFile {
    std::string code;  // the file's name without ".po"
    std::map<std::string, std::string> translations;
    std::string allText;  // every msgstr, the header's included: the characters the game may draw
};
std::vector<PoFile> ReadPoFolder(const std::string& dir, std::vector<std::string>* problems);
std::string& PoFolder();  // where the catalogues are read from (--po sets it)

// The glyph atlas of every character the game may draw (language.cpp): printable ASCII, Latin-1 and
// every character of `extra`. *table is font/Glyphs.txt (see src/resource/font.h).
Image GlyphAtlas(const std::vector<int>& extra, float pixelHeight, std::string* table, int* glyphCount);

// Draws a line of text (DejaVu Sans) onto a picture, its top-left at x, y (title.cpp).
void DrawLabel(Image* img, int x, int y, const std::string& text, float pixelHeight, RGBA colour);

// The contact sheet of every texture, and pictures of every mesh (preview.cpp).
bool WritePreview(const std::string& dir, std::string* error);
// Texture pictures by file name, generated on first use, then the atlas pictures made so far (for
// the preview renderer and for baking atlases).
const Image* TextureByName(const std::string& name);

// The desktop icons (icons.cpp): the character on a rounded square, `size` pixels a side.
Image AppIcon(int size);
// Writes DIR/hicolor/<N>x<N>/apps/<id>.png for every icon size; false with *error on failure.
bool WriteIcons(const std::string& dir, const std::string& id, std::string* error);

bool PlayerPose(const std::string& pose, std::vector<RenderItem>* items, std::vector<Mesh>* storage);

}  // namespace ag
