// The mesh cache: one read per exact file name, materials and textures per subset, the face
// normals made once, broken files left without a mesh and never read again.
#include "resource/mesh_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "resource/texture_manager.h"
#include "resource_fixture.h"

namespace {

// These tests load small text meshes through the cache into a recorder device and check both sides
// of the result: the vertex, index and normal data kept in the entry, and the buffer and draw
// records on the device. The path runs from a file name through GetMesh to an entry, then through
// Draw to one record per material subset. The caches and the recorder are shared through the
// fixture, which empties the caches around each case, so counts start from zero. Messages on
// stderr and stdout are part of the checked behaviour, hence the captures around the calls.
const char kTriangle[] =
    "xof 0303txt 0032\n"
    "Mesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n";

// Three materials: a texture that loads, one that is missing, none at all. The faces give
// materials 2, 0, 1, 0.
std::string ThreeMaterials(const std::string& goodTexture, const std::string& missingTexture) {
    // The list after the material count gives one material index per face: face 0 uses material 2,
    // faces 1 and 3 use material 0, face 2 uses material 1. The order is deliberately unsorted, so
    // a loader that kept the file order would fail the subset checks. Each material also has its
    // emissive in a different channel, which lets a test tell them apart by the sum.
    return "xof 0303txt 0032\n"
           "Mesh {\n 5;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;,\n 1;1;0;,\n 2;0;0;;\n"
           " 4;\n 3;0,1,2;,\n 3;1,3,2;,\n 3;1,4,3;,\n 3;0,2,4;;\n"
           " MeshMaterialList {\n 3;\n 4;\n 2,\n 0,\n 1,\n 0;;\n"
           "  Material { 1;0;0;1;; 8; 0.5;0.5;0.5;; 0.1;0;0;; TextureFilename { \"" +
           goodTexture +
           "\"; } }\n"
           "  Material { 0;1;0;1;; 1; 0;0;0;; 0;0.2;0;; TextureFilename { \"" +
           missingTexture +
           "\"; } }\n"
           "  Material { 0;0;1;0.5;; 1; 0;0;0;; 0;0;0.3;; }\n"
           " }\n}\n";
}

using MeshCacheTest = ResourceTest;

TEST_F(MeshCacheTest, SharedByExactNameAndReadOnce) {
    const std::string path = WriteText("Tri.x", kTriangle);
    CMeshData* first = CMeshManager::Instance()->GetMesh(&directX, path);
    ASSERT_TRUE(first->loaded);
    EXPECT_EQ(first->fileName, path);
    EXPECT_EQ(first->FaceCount(), 1u);
    std::filesystem::remove(path);
    // Gone from the disk, still served from the cache.
    EXPECT_EQ(CMeshManager::Instance()->GetMesh(&directX, path), first);
    EXPECT_TRUE(first->loaded);
    // The second lookup must not upload again, so one buffer is alive after two calls.
    EXPECT_EQ(recorder.LiveMeshBufferCount(), 1u);
    // A name that differs only in case is another file.
    testing::internal::CaptureStderr();
    // Tri.x has already been deleted, so this name finds no file even on a file system that
    // ignores case.
    CMeshData* other = CMeshManager::Instance()->GetMesh(&directX, PathOf("TRI.x"));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(other, first);
    EXPECT_FALSE(other->loaded);
    // The failed name keeps an entry of its own and is counted with the loaded one.
    EXPECT_EQ(CMeshManager::Instance()->Count(), 2u);
}

TEST_F(MeshCacheTest, DrawSetsEachSubsetsMaterialAndTexture) {
    const std::string good = WritePicture("Good.png", 4, 2);
    const std::string missing = PathOf("Missing.png");
    const std::string path = WriteText("Three.x", ThreeMaterials(good, missing));
    testing::internal::CaptureStderr();
    CMeshData* mesh = CMeshManager::Instance()->GetMesh(&directX, path);
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(mesh->loaded);
    // Only the missing texture is reported, once; the material without a texture is not an error.
    EXPECT_EQ(messages.rfind(missing + ": ", 0), 0u) << messages;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;

    ASSERT_EQ(mesh->materialCount, 3u);
    ASSERT_EQ(mesh->textures.size(), 3u);
    EXPECT_NE(mesh->textures[0]->texture, 0u);
    // Comparing pointers shows that the mesh holds the texture cache's own entry for the name, not
    // a second load of the picture.
    EXPECT_EQ(mesh->textures[0], CTextureManager::Instance()->GetTexture(&directX, good));
    EXPECT_EQ(mesh->textures[1]->texture, 0u);
    // A material without a texture gets the entry of the empty name. The list therefore has an
    // entry for each material, and Draw can index it by subset.
    EXPECT_EQ(mesh->textures[2], CTextureManager::Instance()->GetTexture(&directX, ""));
    EXPECT_EQ(mesh->textures[2]->texture, 0u);

    // The device buffer holds the faces grouped by material, one subset per material.
    const MeshBufferData* buffer = recorder.MeshBuffer(mesh->mesh);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->subsets.size(), 3u);
    // Sorting the face materials 2, 0, 1, 0 gives 0, 0, 1, 2: material 0 starts at face 0 with two
    // faces, material 1 at face 2 and material 2 at face 3 with one each.
    const uint32_t starts[3] = {0, 2, 3}, counts[3] = {2, 1, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buffer->subsets[i].faceStart, starts[i]) << i;
        EXPECT_EQ(buffer->subsets[i].faceCount, counts[i]) << i;
    }
    // The mesh's own index copy must be in the same grouped order as the device's, so a face
    // number means the same triangle in both.
    EXPECT_EQ(buffer->indices, mesh->indices);

    mesh->Draw(&recorder);
    ASSERT_EQ(recorder.records.size(), 3u);
    // Each material has just one emissive channel above zero, so the sum of the three equals that
    // channel exactly and can be compared without a tolerance.
    const float diffuseRed[3] = {1, 0, 0}, emissive[3] = {0.1f, 0.2f, 0.3f};
    for (uint32_t i = 0; i < 3; ++i) {
        const DrawRecord& draw = recorder.records[i];
        EXPECT_EQ(draw.kind, DrawRecord::Kind::MeshSubset);
        EXPECT_EQ(draw.mesh, mesh->mesh);
        EXPECT_EQ(draw.subset, i);
        EXPECT_EQ(draw.state.texture, mesh->textures[i]->texture) << i;
        const D3DMATERIAL9& m = draw.state.material;
        EXPECT_EQ(m.Diffuse.r, diffuseRed[i]) << i;
        EXPECT_EQ(m.Emissive.r + m.Emissive.g + m.Emissive.b, emissive[i]) << i;
        // The file format has no ambient colour for a material; the loader is expected to fill it
        // from the diffuse colour, alpha included.
        EXPECT_TRUE(m.Ambient.r == m.Diffuse.r && m.Ambient.g == m.Diffuse.g && m.Ambient.b == m.Diffuse.b &&
                    m.Ambient.a == m.Diffuse.a)
            << i;
    }
    EXPECT_EQ(recorder.records[0].state.material.Power, 8.0f);
    EXPECT_EQ(recorder.records[2].state.material.Diffuse.a, 0.5f);
}

// Each case goes through the same steps: a first load that fails with one message, a second load
// after the file has become good, then Draw and CreateNormal on the empty entry. All of them must
// leave the entry as it was.
TEST_F(MeshCacheTest, BrokenFilesLeaveAnEmptyEntryThatIsNotRetried) {
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no file at all, or a folder
        const char* reason;
        bool folder = false;
    };
    const Case cases[] = {
        {"missing", nullptr, "file not found"},
        {"folder", nullptr, "is a folder, not a file", true},
        {"truncated", "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;", ":6: file ends"},
        {"binary", "xof 0303bin 0032\1\2\3\4", "binary"},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf(std::string(c.what) + ".x");
        if (c.contents) WriteText(std::string(c.what) + ".x", c.contents);
        if (c.folder) std::filesystem::create_directory(path);
        testing::internal::CaptureStderr();
        CMeshData* mesh = CMeshManager::Instance()->GetMesh(&directX, path);
        const std::string messages = testing::internal::GetCapturedStderr();
        // Only the colon is matched here, without a space, because the truncated case continues
        // with a line number where others continue with the reason.
        EXPECT_EQ(messages.rfind(path + ":", 0), 0u) << c.what << ": " << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << c.what << ": " << messages;
        EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << c.what;
        EXPECT_FALSE(mesh->loaded);
        EXPECT_EQ(mesh->mesh, 0u);
        EXPECT_EQ(mesh->FaceCount(), 0u);

        // A good file in its place later changes nothing: the name is not read again.
        std::filesystem::remove(path);
        // The path has to be cleared before this write: in the folder case a directory stands
        // there, and a file could not be created under its name.
        WriteText(std::string(c.what) + ".x", kTriangle);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CMeshManager::Instance()->GetMesh(&directX, path), mesh);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(mesh->loaded);

        recorder.ClearRecords();
        mesh->Draw(&recorder);
        EXPECT_TRUE(recorder.records.empty()) << c.what;
        testing::internal::CaptureStdout();
        // The banner belongs to real work only, so a mesh without faces must print nothing.
        mesh->CreateNormal();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_TRUE(mesh->faceNormals.empty());
    }
    EXPECT_EQ(recorder.LiveMeshBufferCount(), 0u);
}

TEST_F(MeshCacheTest, CreateNormalOnceWithZeroForDegenerateFaces) {
    // Face 0 lies in z = 0 with the winding (0,0,0) (0,1,0) (1,0,0); face 1 has two equal corners.
    const std::string path =
        WriteText("Normals.x",
                  "xof 0303txt 0032\nMesh {\n 4;\n 0;0;0;,\n 0;2;0;,\n 3;0;0;,\n 5;5;5;;\n"
                  " 2;\n 3;0,1,2;,\n 3;3,3,0;;\n}\n");
    CMeshData* mesh = CMeshManager::Instance()->GetMesh(&directX, path);
    ASSERT_TRUE(mesh->loaded);
    // Loading does not compute the normals; they exist only after CreateNormal.
    EXPECT_TRUE(mesh->faceNormals.empty());
    const std::string rule(48, '=');
    testing::internal::CaptureStdout();
    // The second call must neither print the banner again nor append to the list, which would
    // otherwise hold four normals for two faces.
    mesh->CreateNormal();
    mesh->CreateNormal();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), rule + "\nCreate Normal\n" + rule + "\n");
    ASSERT_EQ(mesh->faceNormals.size(), 2u);
    // cross((0,2,0), (3,0,0)) points down z, and is made unit length.
    EXPECT_EQ(mesh->faceNormals[0], D3DXVECTOR3(0, 0, -1));
    // Face 1 uses corners 3, 3, 0, so one edge has no length and the cross product is zero. The
    // normal has to stay zero instead of turning into NaN from a division by its length.
    EXPECT_EQ(mesh->faceNormals[1], D3DXVECTOR3(0, 0, 0));
}

TEST_F(MeshCacheTest, ReleaseAllReportsEveryLoadedEntry) {
    const std::string a = WriteText("A.x", kTriangle), b = WriteText("B.x", kTriangle);
    testing::internal::CaptureStderr();
    // The missing file puts a third entry in the cache that never loaded, which the release must
    // drop without reporting.
    for (const std::string& name : {a, b, PathOf("Missing.x")})
        CMeshManager::Instance()->GetMesh(&directX, name);
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStdout();
    CMeshManager::Instance()->ReleaseAll();
    // One line each for A and B, and none for the missing file.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "通過\n通過\n");
    EXPECT_EQ(CMeshManager::Instance()->Count(), 0u);
}

TEST_F(MeshCacheTest, WithoutADeviceTheCollisionCopyStillLoads) {
    const std::string path = WriteText("Tri.x", kTriangle);
    testing::internal::CaptureStderr();
    // A null device skips the upload only. The file is still read without a message, and the
    // vertices remain for use on the CPU, while the buffer handle stays 0 and Draw has nothing to
    // submit.
    CMeshData* mesh = CMeshManager::Instance()->GetMesh(nullptr, path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(mesh->loaded);
    EXPECT_EQ(mesh->mesh, 0u);
    EXPECT_EQ(mesh->vertices.size(), 3u);
    mesh->Draw(&recorder);
    EXPECT_TRUE(recorder.records.empty());
}

}  // namespace
