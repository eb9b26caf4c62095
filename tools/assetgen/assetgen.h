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
