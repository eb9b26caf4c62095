// The data folder: what a data file's name resolves to, and the loaders that open data files (the
// mesh cache with its material textures, the texture cache, the sound loader) finding their files
// inside the folder while the working directory is elsewhere, keyed on the names as given.
#include "resource/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sound_manager.h"
#include "platform/clock.h"
#include "platform/file_read.h"
#include "platform/sound_null.h"
#include "resource/data_report.h"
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
        {"/games/moth", "./texture/White.bmp", "/games/moth/./texture/White.bmp"},
        {"/games/moth", "xfile/../texture/a.png", "/games/moth/xfile/../texture/a.png"},  // back down inside
        {"/games/moth", "texture//Model/b.png", "/games/moth/texture//Model/b.png"},
        {"/games/moth", "texture/Möbel.png", "/games/moth/texture/Möbel.png"},  // UTF-8 is not a control byte
        {"/games/moth", "texture/..hidden/a.png", "/games/moth/texture/..hidden/a.png"},
        {"", "texture/White.bmp", "texture/White.bmp"},        // no folder: the working directory
        {"", "/tmp/fixture/a.x", "/tmp/fixture/a.x"},          // and names as a test gives them
        {"", "../fixtures/a.x", "../fixtures/a.x"},
        {"/games/moth", "", ""},                                // no name never names the folder
    };
    for (const Case& c : cases) {
        SetDataFolder(c.folder);
        testing::internal::CaptureStderr();
        std::string path = "unchanged";
        EXPECT_TRUE(DataPath(c.name, &path)) << c.name;
        EXPECT_EQ(path, c.path) << "folder \"" << c.folder << "\", name \"" << c.name << "\"";
        EXPECT_EQ(DataPath(c.name), c.path) << "folder \"" << c.folder << "\", name \"" << c.name << "\"";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    }
    SetDataFolder("");
}

// A name from a data file that would open something outside the data folder, or that the system
// would cut short at a NUL, opens nothing: it is said, at the place of the line that named it,
// with the name masked so that its bytes cannot reach the terminal.
TEST(DataPathTest, NamesThatLeaveTheFolderOrHoldControlBytesAreRefusedAtTheLineThatNamedThem) {
    using namespace std::string_literals;
    struct Case {
        const char* folder;
        std::string name;
        const char* shown;
        const char* why;
    } const cases[] = {
        {"/games/moth", "../../etc/passwd", "../../etc/passwd", "leads out of the data folder"},
        {"/games/moth", "..", "..", "leads out of the data folder"},
        {"/games/moth", "xfile/../../x.x", "xfile/../../x.x", "leads out of the data folder"},
        {"/games/moth", "./../moth/x.x", "./../moth/x.x", "leads out of the data folder"},
        {"/games/moth", "/etc/passwd", "/etc/passwd", "is absolute (data files are named inside the data folder)"},
        {"/games/moth", "//etc/passwd", "//etc/passwd", "is absolute (data files are named inside the data folder)"},
        {"/games/moth", "xfile/Object/Book.x\0../../x"s, "xfile/Object/Book.x?../../x", "holds the control byte 0x00"},
        {"/games/moth", "sound/\x1b[2Jclick.wav", "sound/?[2Jclick.wav", "holds the control byte 0x1B"},
        {"/games/moth", "texture/a\x7f.png", "texture/a?.png", "holds the control byte 0x7F"},
        {"/games/moth", "Field/Labo.txt\r", "Field/Labo.txt?", "holds the control byte 0x0D"},
        {"", "xfile/Book.x\0.png"s, "xfile/Book.x?.png", "holds the control byte 0x00"},  // with no folder too
    };
    for (const Case& c : cases) {
        SetDataFolder(c.folder);
        EXPECT_EQ(DataNameProblem(c.name), c.why) << c.shown;
        testing::internal::CaptureStderr();
        std::string path = "unchanged";
        {
            const DataReportScope here("Field/Labo.txt", 7);
            EXPECT_FALSE(DataPath(c.name, &path)) << c.shown;
        }
        EXPECT_EQ(path, "") << c.shown;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Field/Labo.txt:7: the data file name \""s + c.shown + "\" " + c.why + "; it is not read\n");
        const int before = DataProblemCount();
        testing::internal::CaptureStderr();
        EXPECT_EQ(DataPath(c.name), "") << c.shown;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(DataProblemCount(), before + 1) << c.shown;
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

// Every loader holds its names to the folder: a room line naming a mesh or a sound outside it,
// and a mesh naming a texture outside it, open nothing there, though the files exist. The mesh's
// own texture name is the X file's problem and is said with the X file's name.
TEST_F(DataFolderTest, NamesFromDataFilesThatLeaveTheFolderOpenNothing) {
    using namespace std::string_literals;
    const std::filesystem::path data = dir / "data";
    for (const char* sub : {"xfile/Object", "texture"}) std::filesystem::create_directories(data / sub);
    SetDataFolder(data.string());
    WriteText("secret.x", kTexturedTriangle);  // beside the data folder, not in it
    WritePicture("secret.png", 2, 2);
    WriteText("secret.wav", wavebytes::MonoWave(800));
    std::string material(kTexturedTriangle);
    material.replace(material.find("texture/Model/Wood.png"), std::string("texture/Model/Wood.png").size(),
                     "../secret.png");
    WriteText("data/xfile/Object/Escape.x", material);

    testing::internal::CaptureStderr();
    CMeshData* outside;
    CMeshData* cut;
    CMeshData* escape;
    CSoundBase* sound;
    {
        const DataReportScope here("Field/Labo.txt", 12);
        outside = CMeshManager::Instance()->GetMesh(&directX, "../secret.x");
        cut = CMeshManager::Instance()->GetMesh(&directX, "xfile/Object/Escape.x\0"s + "../../secret.x");
        escape = CMeshManager::Instance()->GetMesh(&directX, "xfile/Object/Escape.x");
        sound = CSoundManager::Instance()->Load(0, SoundId::Click, nullptr, (dir / "secret.wav").string());
    }
    CTextureData* texture = CTextureManager::Instance()->GetTexture(&directX, "../secret.png");
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(outside->loaded);
    EXPECT_FALSE(cut->loaded);  // not Escape.x, cut short at the NUL
    ASSERT_TRUE(escape->loaded);
    ASSERT_EQ(escape->textures.size(), 1u);
    EXPECT_EQ(escape->textures[0]->texture, 0u);
    EXPECT_EQ(texture->texture, 0u);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->buffer, 0u);
    const std::string escapePath = (data / "xfile/Object/Escape.x").string();
    for (const std::string& line : {
             "Field/Labo.txt:12: the data file name \"../secret.x\" leads out of the data folder; it is not read\n"s,
             "Field/Labo.txt:12: the data file name \"xfile/Object/Escape.x?../../secret.x\" holds the control byte "
             "0x00; it is not read\n"s,
             "Field/Labo.txt:12: " + escapePath +
                 ": the texture name \"../secret.png\" leads out of the data folder; the material has no texture\n",
             "Field/Labo.txt:12: the data file name \"" + Printable((dir / "secret.wav").string()) +
                 "\" is absolute (data files are named inside the data folder); it is not read\n",
             "the data file name \"../secret.png\" leads out of the data folder; it is not read\n"s,
         }) {
        EXPECT_NE(said.find(line), std::string::npos) << line << "in:\n" << said;
    }
    EXPECT_EQ(said.find("secret.x:"), std::string::npos) << said;  // nothing read it
    EXPECT_EQ(said.find("(empty file name)"), std::string::npos) << said;  // nor tried to
}

}  // namespace
