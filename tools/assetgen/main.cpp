// assetgen: writes every mesh, texture and sound the game loads into a data folder, checking
// each as it goes (closed, outward-facing collision shapes; texture sizes the game asks for;
// mono positional sounds; loops that join). Same input, same bytes: nothing depends on the
// clock or on unseeded randomness.
//
//   assetgen --out DIR [--rooms DIR]        generate the game data into DIR
//            [--po DIR]                     with the languages of DIR/*.po (else the source's po/)
//            [--report]                     and say how each mesh's materials merged
//   assetgen --preview DIR [--rooms DIR]    DIR/contact_sheet.png and pictures of the meshes
//   assetgen --render-mesh FILE.x OUT.png   four views of one text X file
//   assetgen --render-pose POSE OUT.png     the character in a pose: stand, fan, walk, jump, fly
//   assetgen --icons DIR ID                 the desktop icons, DIR/hicolor/<N>x<N>/apps/ID.png

#include "optimise.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

#include "assetgen.h"
#include "bmpwriter.h"
#include "manifest.h"
#include "pngwriter.h"
#include "wavwriter.h"

namespace ag {

// Shared by the generator and the preview modes. Fills *error only on failure, so callers can keep
// one string across several writes and read it just when false comes back.
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string* error) {
    std::error_code ec;
    // The error_code overload keeps this from throwing, and its result is dropped on purpose: if
    // the folder could not be made, opening the stream fails too and is caught below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a full disk sets the stream's fail state before
    // the test. A failed open is caught by the same test, since its fail state persists through
    // write and close.
    out.close();
    if (!out) {
        *error = path + ": cannot write";
        return false;
    }
    return true;
}

// Compressed PNG through stb, used for the rendered pictures; the game's own textures go through
// WriteTexturePng instead.
bool WritePng(const std::string& path, const Image& img, std::string* error) {
    std::vector<uint8_t> px = img.Bytes(4);
    std::string bytes;
    // Captures nothing, so it converts to the plain function pointer stb wants; the string to fill
    // travels through ctx. stb may hand over the file in pieces, hence append and not assign.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
    };
    // The last argument is the row stride in bytes: rows are packed, so a 128 wide picture has 128
    // * 4 = 512.
    if (!stbi_write_png_to_func(sink, &bytes, img.width, img.height, 4, px.data(), img.width * 4)) {
        *error = path + ": cannot encode the picture";
        return false;
    }
    return WriteFileBytes(path, bytes, error);
}

namespace {

// The game's textures: stored, so that loading them is a copy (pngwriter.h).
bool WriteTexturePng(const std::string& path, const Image& img, std::string* error) {
    return WriteFileBytes(path, WritePngStored(img.width, img.height, img.Bytes(4)), error);
}

// The length test must come first: sizes are unsigned, so for "a" and ".bmp" 1 - 4 would wrap to a
// huge offset and compare would throw.
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The sizes the game asks its texture cache for (pictures are cut, never scaled, to them).
const std::map<std::string, std::pair<int, int>>& FixedSizes() {
    // Built once on first use and constant afterwards. Keys are paths relative to the data folder,
    // without a locale/<code>/ prefix, so a translated picture is looked up under the path of the
    // picture it replaces.
    static const std::map<std::string, std::pair<int, int>> kSizes = [] {
        std::map<std::string, std::pair<int, int>> m = {
            {"texture/Effect/Shadow.png", {128, 128}},         {"texture/Effect/BoxShadow.png", {128, 128}},
            {"texture/Effect/Depth.bmp", {128, 128}},          {"texture/Effect/Wind.bmp", {128, 128}},
            {"texture/Tittle/TittleBack.png", {640, 480}},     {"texture/Tittle/PleaseClick.png", {256, 64}},
            {"texture/Tittle/C_ToBeContinued.png", {256, 32}},  {"texture/Screen/Paused.png", {512, 128}},
        };
        // Adds Dust_00.png to Dust_04.png.
        for (int i = 0; i < 5; ++i) m["texture/Effect/Dust_0" + std::to_string(i) + ".png"] = {256, 256};
        // One picture per letter, Chara_S.png to Chara_h.png; the letter's case is part of the
        // file name.
        for (const char* c = "SilverMoth"; *c; ++c)
            m[std::string("texture/Tittle/Chara/Chara_") + *c + ".png"] = {128, 128};
        return m;
    }();
    return kSizes;
}

// One generation into one folder. Steps don't stop at the first failure: they add to problems_ and
// carry on, so a single run reports as much as it can, and success means that list stayed empty.
class Generator {
public:
    explicit Generator(std::string dir) : dir_(std::move(dir)) {}

    // The order matters. Meshes and Rooms come before AtlasesOut because building the meshes is
    // what makes the atlas pictures, and ManifestMatches comes last because it needs the finished
    // set of written paths.
    bool Run() {
        Meshes();
        Rooms();
        AtlasesOut();
        TexturesOut();
        LanguagesOut();
        FontsRead();
        SoundsOut();
        ManifestMatches();
        for (const std::string& p : problems_) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
        // The two counts don't overlap: language files and the glyph atlas are counted apart and
        // never enter written_.
        if (problems_.empty())
            std::printf("assetgen: wrote %zu files into %s\n", written_.size() + size_t(languageFiles_), dir_.c_str());
        return problems_.empty();
    }

private:
    void Problem(const std::string& s) { problems_.push_back(s); }

    // The path is recorded even when the write failed, so ManifestMatches doesn't report the same
    // file a second time as not written.
    void Write(const std::string& rel, const std::string& bytes) {
        std::string err;
        if (!WriteFileBytes(dir_ + "/" + rel, bytes, &err)) Problem(err);
        written_.insert(rel);
    }

    // A mesh with issues is still written; the problems make the run fail, but the file is there
    // to look at.
    void MeshOut(const std::string& rel, const Mesh& m, bool collision) {
        std::vector<std::string> issues;
        CheckMesh(m, &issues);
        // An open part is accepted in a mesh that is only drawn. One open part is enough to fail a
        // collision mesh, and the label tells which.
        if (collision)
            for (const MeshPart& p : m.parts)
                if (!p.closed)
                    issues.push_back("part '" + p.label + "' is open; collision shapes must be closed");
        for (const std::string& i : issues) Problem(rel + ": " + i);
        // The name given to the X writer is the bare file name: "xfile/player/Head.x" gives
        // "Head".
        Write(rel, WriteX(m, std::filesystem::path(rel).stem().string()));
    }

    void Meshes() {
        // Calling build() also feeds the atlas pictures that AtlasesOut writes later.
        for (const MeshAsset& a : ModelMeshes()) MeshOut(a.path, a.build(), a.collision);
    }

    void Rooms() {
        std::vector<RoomOutput> rooms;
        std::string err;
        // When this fails no room is written at all, not even those already in the list.
        if (!BuildRooms(&rooms, &err)) {
            Problem(err);
            return;
        }
        for (const RoomOutput& r : rooms) {
            MeshOut(r.displayPath, r.display, false);
            MeshOut(r.collisionPath, r.collision, true);
        }
    }

    // The merged meshes' atlas pictures, made while the meshes were built.
    void AtlasesOut() {
        for (const std::string& p : AtlasProblems()) Problem(p);
        for (const auto& [path, picture] : AtlasPictures()) {
            std::string err;
            // Goes past Write because the picture needs encoding first, so the path has to be
            // recorded by hand below.
            if (!WriteTexturePng(dir_ + "/" + path, picture, &err)) Problem(err);
            written_.insert(path);
        }
    }

    void TexturesOut() {
        for (const TextureAsset& t : Textures()) {
            Image img = t.build();
            // Most textures may have whatever size they are built at; only a path in the table is
            // held to one. A TittleBack.png built at 640 x 512 would be reported, yet still
            // written.
            auto fixed = FixedSizes().find(t.path);
            if (fixed != FixedSizes().end() &&
                (img.width != fixed->second.first || img.height != fixed->second.second))
                Problem(std::string(t.path) + ": the game loads it at " +
                        std::to_string(fixed->second.first) + " x " + std::to_string(fixed->second.second));
            std::string path = t.path;
            // The extension picks the format: BMP gets three channels and so loses alpha, anything
            // else becomes a PNG with four.
            if (EndsWith(path, ".bmp")) {
                Write(path, WriteBmp24(img.width, img.height, img.Bytes(3)));
            } else {
                std::string err;
                if (!WriteTexturePng(dir_ + "/" + path, img, &err)) Problem(err);
                written_.insert(path);
            }
        }
    }

    // The glyph atlas of every character of every catalogue, and the title pictures with words
    // drawn again in each language, into locale/<code>/. They follow the catalogues of the po
    // folder, so they are outside the manifest's fixed list.
    void LanguagesOut() {
        std::vector<std::string> poProblems;
        const std::vector<PoFile> catalogues = ReadPoFolder(PoFolder(), &poProblems);
        for (const std::string& p : poProblems) Problem(p);
        // Repeats are harmless here: GlyphAtlas collects the codes in a set, so a letter used by
        // several languages is drawn once.
        std::vector<int> characters;
        for (const PoFile& po : catalogues) {
            const std::vector<int> codes = CodePoints(po.allText);
            characters.insert(characters.end(), codes.begin(), codes.end());
        }
        std::string table;
        int glyphs = 0;
        const Image atlas = GlyphAtlas(characters, kGlyphPixelHeight, &table, &glyphs);
        std::string err;
        if (!WriteTexturePng(dir_ + "/font/Glyphs.png", atlas, &err)) Problem(err);
        if (!WriteFileBytes(dir_ + "/font/Glyphs.txt", table, &err)) Problem(err);
        // Glyphs.png and Glyphs.txt. They are counted even if a write failed, as the total is
        // printed only for a run without problems.
        languageFiles_ += 2;
        for (const PoFile& po : catalogues) {
            // The atlas took its characters from allText, but the pictures use translations, which
            // leaves out messages whose key carries a context.
            for (const TextureAsset& t : LocalisedTitleTextures(po.translations)) {
                const Image img = t.build();
                const std::string path = "locale/" + po.code + "/" + t.path;
                // Looked up without the locale prefix, so each translated picture must match the
                // size of the untranslated one.
                auto fixed = FixedSizes().find(t.path);
                if (fixed != FixedSizes().end() &&
                    (img.width != fixed->second.first || img.height != fixed->second.second))
                    Problem(path + ": the game loads it at " + std::to_string(fixed->second.first) + " x " +
                            std::to_string(fixed->second.second));
                if (!WriteTexturePng(dir_ + "/" + path, img, &err)) Problem(err);
                ++languageFiles_;
            }
        }
    }

    // The same font problem can be listed more than once; the set lets each through once, in
    // first-seen order.
    void FontsRead() {
        std::set<std::string> seen;
        for (const std::string& f : FontProblems())
            if (seen.insert(f).second) Problem(f);
    }

    void SoundsOut() {
        for (const SoundAsset& s : Sounds()) {
            // The generator knows a sound by id only; the game's table supplies its file name and
            // whether it is positional or loops. Without an entry there is no path to write to, so
            // the sound is skipped.
            const GameSound* g = FindGameSound(s.id);
            if (!g) {
                Problem("sound id " + std::to_string(s.id) + ": not an id the game loads");
                continue;
            }
            const std::string path = g->fileName;
            std::vector<int16_t> pcm = s.build();
            if (g->positional && s.channels != 1) Problem(path + ": positional sounds must be mono");
            if (pcm.empty()) Problem(path + ": no samples");
            // CheckEnds reads the first and last frames, and with no samples frames - 1 would wrap
            // round.
            if (!pcm.empty()) CheckEnds(path, pcm, s.channels, g->loop);
            Write(path, WriteWav16(pcm, s.channels, 44100));
        }
    }

    // A loop's last sample must run into its first as smoothly as its neighbours run into
    // each other; a one-shot must start and end at silence.
    void CheckEnds(const std::string& path, const std::vector<int16_t>& pcm, int channels, bool loop) {
        // Samples are interleaved, so a frame is one sample per channel. In stereo, frame 2 of
        // channel 1 is pcm[2 * 2 + 1] = pcm[5].
        size_t frames = pcm.size() / size_t(channels);
        for (int c = 0; c < channels; ++c) {
            auto at = [&](size_t i) { return int(pcm[i * size_t(channels) + size_t(c)]); };
            if (!loop) {
                // Silence allows up to 64 either way, about 0.2% of the 16-bit range.
                if (std::abs(at(0)) > 64 || std::abs(at(frames - 1)) > 64)
                    Problem(path + ": a one-shot must start and end at silence");
                continue;
            }
            double sum = 0;
            int biggest = 0;
            for (size_t i = 1; i < frames; ++i) {
                int d = std::abs(at(i) - at(i - 1));
                sum += d;
                biggest = std::max(biggest, d);
            }
            // The seam is the step from the last sample back to the first. It must be no larger
            // than the biggest step inside the loop, nor than 8 times the mean step plus 16. With
            // a mean of 10 the limit is 96, so a seam of 100 fails even if the loop has a step of
            // 120 elsewhere. The 16 gives quiet loops some room.
            int seam = std::abs(at(0) - at(frames - 1));
            double mean = sum / double(frames - 1);
            if (seam > biggest || seam > 8 * mean + 16)
                Problem(path + ": the loop jumps by " + std::to_string(seam) +
                        " where it joins (typical step " + std::to_string(int(mean)) + ")");
        }
    }

    // Compares both ways: a file written but not listed is a problem, and so is one listed but not
    // written. Paths are compared as plain strings, so spelling and case must agree.
    void ManifestMatches() {
        std::set<std::string> listed;
        for (const ManifestEntry& e : kManifest) listed.insert(e.path);
        for (const GameSound& g : kGameSounds) listed.insert(g.fileName);
        for (const std::string& w : written_)
            if (!listed.count(w)) Problem(w + ": written but missing from manifest.h and the game's sounds");
        for (const std::string& l : listed)
            if (!written_.count(l)) Problem(l + ": listed in manifest.h or the game's sounds but not written");
    }

    // Drawn text is made at this height: 24 pixels reads well on the 640 x 480 menus.
    static constexpr float kGlyphPixelHeight = 24;

    std::string dir_;
    // Paths relative to dir_, with forward slashes, as the manifest spells them.
    std::set<std::string> written_;
    int languageFiles_ = 0;
    std::vector<std::string> problems_;
};

// Returns the exit status for a bad command line, 2, so callers can return it directly; failed
// work gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out DIR [--rooms DIR] [--po DIR] [--report]\n"
                 "       assetgen --preview DIR [--rooms DIR]\n"
                 "       assetgen --render-mesh FILE.x OUT.png\n"
                 "       assetgen --render-pose stand|fan|walk|jump|fly OUT.png\n"
                 "       assetgen --icons DIR ID\n");
    return 2;
}

int RenderMeshFile(const std::string& file, const std::string& out) {
    Mesh m;
    std::string err;
    if (!ReadXForPreview(file, &m, &err)) {
        std::fprintf(stderr, "assetgen: %s\n", err.c_str());
        return 1;
    }
    // A merged mesh draws from its atlas, which exists once the meshes have been merged again.
    bool atlas = false;
    // A material that names a texture TextureByName can't find is taken to use an atlas.
    for (const Material& mt : m.materials)
        atlas = atlas || (!mt.texture.empty() && !TextureByName(mt.texture));
    if (atlas) {
        // The built meshes are thrown away: the call is made for the atlas pictures it leaves
        // behind. The rooms' error is ignored too, since the file asked for may not need them.
        for (const MeshAsset& a : ModelMeshes()) a.build();
        std::vector<RoomOutput> rooms;
        std::string ignored;
        BuildRooms(&rooms, &ignored);
    }
    Image img = RenderViews({{&m, Mat4{}}}, TextureByName, 320);
    if (!WritePng(out, img, &err)) {
        std::fprintf(stderr, "assetgen: %s\n", err.c_str());
        return 1;
    }
    return 0;
}

// The items point into storage, which owns the meshes, so storage must stay alive and unchanged
// until RenderViews returns.
int RenderPose(const std::string& pose, const std::string& out) {
    std::vector<RenderItem> items;
    std::vector<Mesh> storage;
    if (!PlayerPose(pose, &items, &storage)) {
        std::fprintf(stderr, "assetgen: unknown pose '%s' (stand, fan, walk, jump, fly)\n", pose.c_str());
        return 2;
    }
    Image img = RenderViews(items, TextureByName, 320);
    std::string err;
    if (!WritePng(out, img, &err)) {
        std::fprintf(stderr, "assetgen: %s\n", err.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace ag

int main(int argc, char** argv) {
    std::string out, preview;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop doesn't read the
        // value as an option. Returns false when the option is last.
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        if (a == "--out") {
            if (!value(&out)) return ag::Usage();
        } else if (a == "--preview") {
            if (!value(&preview)) return ag::Usage();
        } else if (a == "--report") {
            report = true;
        } else if (a == "--rooms") {
            // Written straight into the shared folder setting, which is read later when the rooms
            // are built.
            if (!value(&ag::RoomsFolder())) return ag::Usage();
        } else if (a == "--po") {
            if (!value(&ag::PoFolder())) return ag::Usage();
        } else if (a == "--render-mesh" && i + 2 < argc) {
            // This mode and the two below act at once and end the program, so --rooms or --po must
            // stand before them to count. With too few arguments the test fails and the usage text
            // is printed.
            return ag::RenderMeshFile(argv[i + 1], argv[i + 2]);
        } else if (a == "--icons" && i + 2 < argc) {
            std::string err;
            if (ag::WriteIcons(argv[i + 1], argv[i + 2], &err)) return 0;
            std::fprintf(stderr, "assetgen: %s\n", err.c_str());
            return 1;
        } else if (a == "--render-pose" && i + 2 < argc) {
            return ag::RenderPose(argv[i + 1], argv[i + 2]);
        } else {
            return ag::Usage();
        }
    }
    if (out.empty() && preview.empty()) return ag::Usage();
    // With only --preview nothing is generated and ok is true.
    bool ok = out.empty() || ag::Generator(out).Run();
    // Printed even after a failed run, when the merge report may help to explain it.
    if (report)
        for (const std::string& line : ag::AtlasReports()) std::printf("assetgen: %s\n", line.c_str());
    // A failed generation skips the preview when both were asked for.
    if (!ok) return 1;
    if (!preview.empty()) {
        std::string err;
        if (!ag::WritePreview(preview, &err)) {
            std::fprintf(stderr, "assetgen: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
