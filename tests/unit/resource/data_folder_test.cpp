// The data folder: what a data file's name resolves to, and the loaders that open data files (the
// mesh cache with its material textures, the texture cache, the sound loader) finding their files
// inside the folder while the working directory is elsewhere, keyed on the names as given.
#include "resource/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sound_manager.h"
#include "platform/clock.h"
#include "platform/sound_null.h"
#include "resource_fixture.h"
#include "unit/audio/wave_bytes.h"

namespace {

TEST(DataPathTest, NamesResolveInsideTheFolder) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    } const cases[] = {
        {"/games/moth", "xfile/Object/Book.x", "/games/moth/xfile/Object/Book.x"},
        {"/games/moth/", "sound/Click_00.wav", "/games/moth/sound/Click_00.wav"},
        {"relative/data", "Field/Labo.txt", "relative/data/Field/Labo.txt"},
        {"", "texture/White.bmp", "texture/White.bmp"},       // no folder: the working directory
        {"/games/moth", "/tmp/elsewhere.x", "/tmp/elsewhere.x"},  // an absolute name stays
        {"/games/moth", "", ""},                                // no name never names the folder
    };
    for (const Case& c : cases) {
        SetDataFolder(c.folder);
        EXPECT_EQ(DataPath(c.name), c.path) << "folder \"" << c.folder << "\", name \"" << c.name << "\"";
    }
    SetDataFolder("");
}

class DataFolderTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        ASSERT_NE(std::filesystem::current_path(), dir);  // the folder is found without entering it
        for (const char* sub : {"xfile/Object", "texture/Model", "sound"}) std::filesystem::create_directories(dir / sub);
        SetDataFolder(dir.string());
        CSoundManager::ResetForTests();
        CSoundManager::Instance()->Init(&sound);
    }
    void TearDown() override {
        CSoundManager::ResetForTests();
        SetDataFolder("");
        ResourceTest::TearDown();
    }

    std::unique_ptr<IClock> clock = CreateVirtualClock();
    CSoundDeviceNull sound{clock.get()};
};

// A mesh whose one material names its texture relative to the data folder, as generated meshes do.
const char kTexturedTriangle[] =
    "xof 0303txt 0032\n"
    "Mesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n"
    " MeshMaterialList {\n 1;\n 1;\n 0;;\n"
    "  Material { 1;1;1;1;; 8; 0;0;0;; 0;0;0;; TextureFilename { \"texture/Model/Wood.png\"; } }\n"
    " }\n}\n";

TEST_F(DataFolderTest, LoadersOpenTheirNamesInsideTheFolderAndKeyOnTheNames) {
    WriteText("xfile/Object/Book.x", kTexturedTriangle);
    WritePicture("texture/Model/Wood.png", 4, 2);
    WriteText("sound/Click_00.wav", wavebytes::MonoWave(800));

    testing::internal::CaptureStderr();
    CMeshData* mesh = CMeshManager::Instance()->GetMesh(&directX, "xfile/Object/Book.x");
    CSoundBase* click = CSoundManager::Instance()->Load(0, SoundId::Click, nullptr, "sound/Click_00.wav");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_TRUE(mesh->loaded);
    EXPECT_EQ(mesh->fileName, "xfile/Object/Book.x");
    ASSERT_EQ(mesh->textures.size(), 1u);
    // The material's texture came from the folder too, under the name the material gives.
    EXPECT_NE(mesh->textures[0]->texture, 0u);
    EXPECT_EQ(mesh->textures[0]->width, 4);
    EXPECT_EQ(CTextureManager::Instance()->GetTextureEx(&directX, 8, 8, "texture/Model/Wood.png"), mesh->textures[0]);
    EXPECT_EQ(CTextureManager::Instance()->Count(), 1u);
    ASSERT_NE(click, nullptr);
    EXPECT_NE(click->buffer, 0u);
}

TEST_F(DataFolderTest, AMissingFileIsReportedWhereItWasLookedFor) {
    testing::internal::CaptureStderr();
    CMeshManager::Instance()->GetMesh(&directX, "xfile/Object/Cage.x");
    CTextureManager::Instance()->GetTexture(&directX, "texture/Model/Rust.png");
    CSoundManager::Instance()->Load(1, SoundId::Gate, nullptr, "sound/Gate_Open.wav");
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* name : {"xfile/Object/Cage.x", "texture/Model/Rust.png", "sound/Gate_Open.wav"})
        EXPECT_NE(said.find((dir / name).string() + ": "), std::string::npos) << name << " in:\n" << said;
}

}  // namespace
