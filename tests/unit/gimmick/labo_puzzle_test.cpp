// The laboratory's puzzle read from the shipped room file with the generated meshes: a player on
// the gallery facing the rusty fan blows it to full speed, the fan switches on once, and the gate
// in the north doorway (driven by the fan's name) opens and rises 5.2, clearing the doorway.
#include <gtest/gtest.h>

#include <filesystem>

#include "field/field_parser.h"
#include "gimmick/gimmick_fan.h"
#include "gimmick/gimmick_gate.h"
#include "resource/data_folder.h"
#include "unit/gimmick/gimmick_fixture.h"

namespace {

class LaboPuzzleTest : public GimmickFixture {};

template <typename T>
T* First() {
    for (CObjectBase* o : CObjectManager::Instance()->objects) {
        if (auto* t = dynamic_cast<T*>(o)) return t;
    }
    return nullptr;
}

TEST_F(LaboPuzzleTest, BlowingTheFanFromTheGalleryOpensTheGate) {
    const std::filesystem::path data = SM_DATA_DIR;
    if (!std::filesystem::exists(data / "xfile/Object/Gate.x")) GTEST_SKIP() << "no generated data in " << data;
    FallingPlayer* player = AddPlayer({0, 0.7f, -12}, false);
    player->falls = false;
    const std::string old = DataFolder();
    SetDataFolder(data.string());
    testing::internal::CaptureStderr();
    ReadFieldFile(&directX, std::string(SM_SOURCE_DIR) + "/data/Field/Labo.txt", nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    SetDataFolder(old);
    EXPECT_EQ(said.find("\"fan\""), std::string::npos) << said;
    EXPECT_EQ(said.find("\"gate\""), std::string::npos) << said;
    CGimmickFan* fan = First<CGimmickFan>();
    CGimmickGate* gate = First<CGimmickGate>();
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(fan->driveName, gate->ondriveName);
    // On the gallery (top 3.4) between the fan and the west wall, facing east into the fan.
    player->position = D3DXVECTOR3(-17, 4.1f, -14);
    D3DXMatrixRotationY(&player->bodyRotation, 90 * kDegToRad);
    handFan.isBlowing = 1;
    const float closed = gate->position.y;
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 151; ++frame) Frame();
    EXPECT_EQ(fan->sent, 1);
    EXPECT_EQ(gate->flg1, 1);
    for (int frame = 0; frame < 200; ++frame) Frame();
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(gate->position.y - closed, 5.2f, 1e-3);
    EXPECT_EQ(gate->isRising, 1);
}

}  // namespace
