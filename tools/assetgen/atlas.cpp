// The generator's use of material merging (atlas.h): every drawn mesh of the model table and every
// room shell is merged under the scene's light, its atlas picture kept here until main.cpp writes
// it beside the other textures. A mesh that would not get fewer materials is written as it was.

#include "optimise.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "assetgen.h"
#include "atlas.h"

namespace ag {

std::map<std::string, Image>& AtlasPictures() {
    static std::map<std::string, Image> pictures;
    return pictures;
}

std::vector<std::string>& AtlasProblems() {
    static std::vector<std::string> problems;
    return problems;
}

std::vector<std::string>& AtlasReports() {
    static std::vector<std::string> reports;
    return reports;
}

std::string AtlasPathFor(const std::string& meshPath) {
    std::filesystem::path p(meshPath);
    std::string folder = p.parent_path().filename().string();
    return "texture/Atlas/" + folder + "/" + p.stem().string() + ".png";
}

namespace {

// The mesh without the materials no face uses.
Mesh WithoutUnusedMaterials(const Mesh& m) {
    std::vector<uint32_t> index(m.materials.size(), UINT32_MAX);
    Mesh out = m;
    out.materials.clear();
    for (const Face& f : m.faces) {
        if (f.material >= m.materials.size()) return m;  // CheckMesh says what is wrong
        if (index[f.material] != UINT32_MAX) continue;
        index[f.material] = 0;
    }
    for (size_t i = 0; i < m.materials.size(); ++i)
        if (index[i] != UINT32_MAX) {
            index[i] = uint32_t(out.materials.size());
            out.materials.push_back(m.materials[i]);
        }
    for (Face& f : out.faces) f.material = index[f.material];
    return out;
}

double SurfaceArea(const Mesh& m) {
    double area = 0;
    for (const Face& f : m.faces) {
        const Vec3 &a = m.vertices[f.a].p, &b = m.vertices[f.b].p, &c = m.vertices[f.c].p;
        area += 0.5 * Length(Cross(b - a, c - a));
    }
    return area;
}

// What merging must not change: the mesh's bounds and surface (cut faces cover what the face
// did), and every corner of a merged face must point inside the atlas.
bool SameShape(const Mesh& before, const Mesh& after, const std::string& atlasPath, std::string* error) {
    Vec3 lo0, hi0, lo1, hi1;
    MeshBounds(before, &lo0, &hi0);
    MeshBounds(after, &lo1, &hi1);
    if (Length(lo0 - lo1) > 1e-5f || Length(hi0 - hi1) > 1e-5f) {
        *error = "merging the materials moved the mesh's bounds";
        return false;
    }
    double a0 = SurfaceArea(before), a1 = SurfaceArea(after);
    if (std::fabs(a0 - a1) > 1e-4 * std::max(1.0, a0)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "merging the materials changed the surface from %.4f to %.4f", a0, a1);
        *error = buf;
        return false;
    }
    for (const Face& f : after.faces) {
        if (after.materials[f.material].texture != atlasPath) continue;
        for (uint32_t i : {f.a, f.b, f.c}) {
            const Vertex& v = after.vertices[i];
            if (!(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1)) {
                *error = "a merged corner points outside its atlas";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool MergeForGame(const std::string& meshPath, const Mesh& raw, float tilt, Mesh* out, std::string* error) {
    Mesh used = WithoutUnusedMaterials(raw);
    *out = used;
    if (used.materials.size() < 2) return true;
    AtlasSettings settings;
    settings.toLight = -SceneLightDirection();
    settings.tilt = tilt;
    Mesh merged;
    Image picture;
    MergeReport report;
    std::string atlasPath = AtlasPathFor(meshPath);
    if (!MergeMaterials(used, atlasPath, TextureByName, settings, &merged, &picture, &report, error)) {
        *error = meshPath + ": " + *error;
        return false;
    }
    if (!SameShape(used, merged, atlasPath, error)) {
        *error = meshPath + ": " + *error;
        return false;
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s: %zu materials -> %zu, colours within %.1f%%, atlas %d x %d",
                  meshPath.c_str(), raw.materials.size(), report.materialsAfter, report.worstError * 100,
                  report.atlasWidth, report.atlasHeight);
    if (report.materialsAfter >= used.materials.size()) {
        AtlasReports().push_back(meshPath + ": " + std::to_string(used.materials.size()) +
                                 " materials, none merge");
        return true;
    }
    AtlasReports().push_back(line);
    *out = std::move(merged);
    AtlasPictures()[atlasPath] = std::move(picture);
    return true;
}

std::vector<MeshAsset> WithAtlases(std::vector<MeshAsset> raw) {
    for (MeshAsset& a : raw) {
        std::string path = a.path;
        std::function<Mesh()> build = a.build;
        float tilt = a.tilt;
        a.build = [path, build, tilt] {
            static std::map<std::string, Mesh> cache;
            auto it = cache.find(path);
            if (it != cache.end()) return it->second;
            Mesh merged;
            std::string error;
            if (!MergeForGame(path, build(), tilt, &merged, &error)) {
                AtlasProblems().push_back(error);
                merged = build();
            }
            return cache[path] = merged;
        };
    }
    return raw;
}

}  // namespace ag
