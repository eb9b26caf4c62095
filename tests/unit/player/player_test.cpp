// The player object itself: what Init loads and registers, how the nine parts are drawn, the
// fan-holding pose, what a dust pile sees of the player, and the motion controller's choice of
// state with the one line it prints for each change.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "anime/anime_sets.h"
#include "audio/sound_manager.h"
#include "draw/camera.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "object/object_manager.h"
#include "platform/render_recorder.h"
#include "platform/services.h"
#include "player/anime_controller.h"
#include "player/player.h"
#include "player/player_shadow.h"
#include "resource/mesh_manager.h"
#include "unit/field/mesh_dir.h"

namespace {

// Indexed by part number: the Init test compares partMeshes[part] with kPartFiles[part], so this
// order has to stay in step with PlayerPart.
const char* const kPartFiles[PART_COUNT] = {
    "xfile/player/Head.x",      "xfile/player/Body.x",  "xfile/player/LeftArm.x",
    "xfile/player/RightArm.x",  "xfile/player/LeftHand.x", "xfile/player/RightHand.x",
    "xfile/player/Waist.x",     "xfile/player/LeftShoes.x", "xfile/player/RightShoes.x",
};

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// D3DX matrices work on row vectors, so the translation sits in the fourth row, m[3][0] to
// m[3][2].
D3DXVECTOR3 Origin(const D3DXMATRIX& m) { return D3DXVECTOR3(m.m[3][0], m.m[3][1], m.m[3][2]); }

// getline drops the line end, and a final newline adds no empty entry. Empty output gives an empty
// vector, which is what a step with nothing to print compares against.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Fixture around one player built without Init. The object, mesh and sound managers are shared by
// the whole process, so they are reset around the tests; a test that needs meshes calls Init
// itself, and one that needs only the motion logic calls Controller().
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The managers are reset before the player is made, so it does not start among objects,
        // meshes or voices left by an earlier test.
        CObjectManager::Instance()->ResetForTests();
        CMeshManager::Instance()->Reset();
        CSoundManager::ResetForTests();
        directX_.device = &renderDevice_;
        context_.directX = &directX_;
        player_ = std::make_unique<CPlayer>();
    }
    void TearDown() override {
        // The player goes first, while the mesh manager has not yet been reset under it. The
        // object manager is left to the next SetUp.
        player_.reset();
        CSoundManager::ResetForTests();
        CMeshManager::Instance()->Reset();
    }

    // The controller on its own, without the meshes and sounds of Init.
    CAnimeController& Controller() {
        // Built on the first call and reused afterwards, so a test can call this repeatedly and
        // keep the same sets. Only the player pointer is filled in; the controller's device, which
        // Init also sets, is not.
        if (!player_->motion) {
            player_->motion = std::make_unique<CAnimeController>();
            player_->motion->player = player_.get();
            player_->motion->CreateSets();
        }
        return *player_->motion;
    }

    // directX_ points to this recorder and context_ points to directX_. Members are destroyed in
    // reverse order, so each outlives what refers to it.
    CRenderDeviceRecorder renderDevice_;
    CDirectX directX_;
    SceneContext context_;
    std::unique_ptr<CPlayer> player_;
};

TEST_F(PlayerTest, StartsAboveTheOriginAsKindZero) {
    EXPECT_EQ(player_->kind, Kind::Player);
    EXPECT_EQ(player_->position, D3DXVECTOR3(0, 2.7f, 0));
    EXPECT_EQ(player_->rotation.y, 0.0f);
}

TEST_F(PlayerTest, InitLoadsThePartsInPoseOrderAndRegistersTheFiveSounds) {
    TempMeshDir meshes("player_init", {kPartFiles[0]});
    for (const char* file : kPartFiles) meshes.Add(file);
    // What Init prints is caught and thrown away, to keep it out of the test log.
    testing::internal::CaptureStdout();
    player_->Init(&directX_);
    testing::internal::GetCapturedStdout();
    for (int part = 0; part < PART_COUNT; ++part) {
        ASSERT_NE(player_->partMeshes[part], nullptr) << part;
        EXPECT_EQ(player_->partMeshes[part]->fileName, kPartFiles[part]);
        EXPECT_TRUE(player_->partMeshes[part]->loaded);
    }
    EXPECT_EQ(player_->device, &directX_);
    ASSERT_NE(player_->motion, nullptr);
    EXPECT_EQ(player_->motion->player, player_.get());
    EXPECT_EQ(player_->motion->device, &directX_);

    const std::vector<SoundVoice>& voices = CSoundManager::Instance()->Voices();
    // Sound ids in the order of registration, which is not numeric order: voice 0 must carry id 3,
    // voice 1 id 2 and so on. The size is asserted first because the loop indexes this array by
    // voice number.
    const int ids[] = {3, 2, 5, 6, 4};
    ASSERT_EQ(voices.size(), 5u);
    for (size_t i = 0; i < voices.size(); ++i) {
        EXPECT_EQ(voices[i].sound->id, ids[i]);
        EXPECT_TRUE(voices[i].sound->IsPositional());
        EXPECT_EQ(voices[i].attachedObject, player_.get());
    }
}

TEST_F(PlayerTest, CreateShadowGivesTheShadowItsOwner) {
    // Init has not run here: the shadow is made from the device passed in alone.
    player_->CreateShadow(&directX_);
    ASSERT_NE(player_->shadow, nullptr);
    EXPECT_EQ(player_->shadow->player, player_.get());
    EXPECT_EQ(player_->shadow->kind, Kind::PlayerShadow);
}

TEST_F(PlayerTest, DrawsTheNinePartsBodyFirstPlacedByPoseRotationAndPosition) {
    TempMeshDir meshes("player_draw", {kPartFiles[0]});
    for (const char* file : kPartFiles) meshes.Add(file);
    testing::internal::CaptureStdout();
    player_->Init(&directX_);
    testing::internal::GetCapturedStdout();
    // Gives each part its own offset, so a part drawn with another part's pose is noticed. Part 7,
    // for instance, is shifted by 0.7 along X and must end up at z = 5 - 0.7 = 4.3.
    for (int part = 0; part < PART_COUNT; ++part) player_->PartPose(part) = Translation(0.1f * part, 0, 0);
    player_->position = D3DXVECTOR3(3, 4, 5);
    D3DXMatrixRotationY(&player_->bodyRotation, 90 * kDegToRad);
    player_->Draw(&context_);

    // The drawing order differs from the part numbering, as each arm is followed by its hand. The
    // expected offset below therefore comes from the part number, not from the position in the
    // list of records.
    const PlayerPart order[PART_COUNT] = {PART_BODY,      PART_HEAD,       PART_LEFT_ARM,
                                          PART_LEFT_HAND, PART_RIGHT_ARM,  PART_RIGHT_HAND,
                                          PART_WAIST,     PART_LEFT_SHOES, PART_RIGHT_SHOES};
    ASSERT_EQ(renderDevice_.records.size(), 9u);
    for (int i = 0; i < PART_COUNT; ++i) {
        const DrawRecord& record = renderDevice_.records[i];
        const PlayerPart part = order[i];
        SCOPED_TRACE(kPartFiles[part]);
        EXPECT_EQ(record.mesh, player_->partMeshes[part]->mesh);
        // The pose's +X offset is turned to -Z by the 90 degree yaw, then moved to the position.
        const D3DXVECTOR3 at = Origin(record.state.world);
        EXPECT_NEAR(at.x, 3.0f, 1e-5f);
        EXPECT_NEAR(at.y, 4.0f, 1e-5f);
        EXPECT_NEAR(at.z, 5.0f - 0.1f * static_cast<int>(part), 1e-5f);
    }
}

TEST_F(PlayerTest, FanPoseSwingsTheRightHandForwardAndUpAndTurnsTheHead) {
    player_->PoseWithFan();
    const D3DXVECTOR3 hanging = Origin(player_->rightHandPose);
    EXPECT_NEAR(hanging.x, 0.43f, 1e-5f);
    EXPECT_NEAR(hanging.y, -0.3f, 1e-5f);
    EXPECT_NEAR(hanging.z, 0.14f, 1e-5f);

    // The numbers agree with a swing about a point at height 0.02 and z 0. The hanging hand is
    // 0.32 below that point and 0.14 ahead of it; a pitch of -90 puts it 0.14 above and 0.32
    // ahead, which gives y 0.16 and z 0.32.
    player_->rightArmPitch = -90;
    player_->PoseWithFan();
    const D3DXVECTOR3 raised = Origin(player_->rightHandPose);
    EXPECT_NEAR(raised.x, 0.43f, 1e-5f);
    EXPECT_NEAR(raised.y, 0.16f, 1e-5f);
    EXPECT_NEAR(raised.z, 0.32f, 1e-5f);

    // The head sits 0.42 above the body and looks where headYaw turns it.
    player_->headYaw = 90;
    player_->PoseWithFan();
    const D3DXVECTOR3 head = Origin(player_->headPose);
    EXPECT_NEAR(head.y, 0.34f, 1e-5f);
    D3DXVECTOR3 ahead(0, 0, 1), looks;
    // TransformNormal ignores the translation, so only the turn counts: a yaw of 90 degrees takes
    // +Z to +X.
    D3DXVec3TransformNormal(&looks, &ahead, &player_->headPose);
    EXPECT_NEAR(looks.x, 1.0f, 1e-5f);
    // The shoes hang on the waist, the waist on the body.
    EXPECT_NEAR(Origin(player_->leftShoesPose).y, -0.08f - 0.16f - 0.45f, 1e-5f);
    EXPECT_NEAR(Origin(player_->rightShoesPose).x, 0.18f, 1e-5f);
}

TEST_F(PlayerTest, DustPileSeesTheWalkUntilThePlayersNextUpdate) {
    // SetUp reset the manager before the player was built; this reset comes after it, so the test
    // goes on with an empty manager.
    CObjectManager::Instance()->ResetForTests();
    // Called for its side effect: the player has a motion controller before Update runs, without
    // Init.
    Controller();
    IDustTarget& target = *player_;
    player_->isMoving = true;  // as SteerInput leaves it for a held key
    player_->MoveStep();
    EXPECT_TRUE(target.WalkedThisFrame());
    // WalkedThisFrame must not simply return isMoving. The player clears that flag at the end of
    // its update, and a dust pile asking afterwards still has to learn of the step.
    player_->isMoving = false;  // the end of the player's update
    EXPECT_TRUE(target.WalkedThisFrame());
    player_->Update();  // no key held now
    EXPECT_FALSE(target.WalkedThisFrame());

    target.SetSlowed();
    EXPECT_EQ(player_->isSlowed, 1);
    // Player rotation is in degrees, and 90 faces +X, the same sense as headYaw. The facing is
    // read after an Update.
    player_->rotation.y = 90;
    player_->Update();
    const D3DXVECTOR3 facing = target.BodyFacing();
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
}

TEST_F(PlayerTest, ControllerChoosesTheStateFromTheFlags) {
    struct Case {
        int moving, airborne, gliding, fanOn;
        AnimeState state;
    } cases[] = {
        {0, 0, 0, 0, ANIME_FREE},     {1, 0, 0, 0, ANIME_MOVE},    {1, 0, 0, 1, ANIME_FAN_MOVE},
        {0, 1, 0, 0, ANIME_JUMP},     {1, 1, 0, 0, ANIME_JUMP},    {0, 1, 1, 0, ANIME_FLY},
        {0, 0, 0, 1, ANIME_FAN},      {0, 1, 0, 1, ANIME_JUMP},    {0, 1, 1, 1, ANIME_FREE},
    };
    CAnimeController& controller = Controller();
    // SelectState is asked directly, without Update, and each case sets all four flags, so no case
    // depends on the one before. The table fixes the precedence: being airborne beats both walking
    // and the fan, and gliding with the fan on gives the free state, not the flying one.
    for (const Case& c : cases) {
        player_->isMoving = c.moving;
        player_->isAirborne = c.airborne;
        player_->isGliding = c.gliding;
        player_->isFanOn = c.fanOn;
        EXPECT_EQ(controller.SelectState(), c.state)
            << "moving " << c.moving << " airborne " << c.airborne << " gliding " << c.gliding
            << " fan " << c.fanOn;
    }
}

TEST_F(PlayerTest, EachStateChangePrintsOneLineAndTheFanStatesNothing) {
    struct Step {
        int moving, airborne, gliding, fanOn;
        std::vector<std::string> printed;
    } steps[] = {
        {0, 0, 0, 0, {}},  // staying in the first state
        {1, 0, 0, 0, {"モーションをMOVEに切り替えをしました"}},
        {1, 0, 0, 0, {}},
        {1, 0, 0, 1, {}},  // walking with the fan up: no set of its own
        {1, 0, 0, 0, {"モーションをMOVEに切り替えをしました"}},
        {0, 1, 0, 0, {"モーションをJUMPに切り替えをしました"}},
        {0, 1, 1, 0, {"モーションをFlyに切り替えをしました", "Flyを初期化しました"}},
        {0, 0, 0, 1, {"Flyを初期化しました"}},  // the controller is silent; the kept set restarts
        {0, 0, 0, 0, {"モーションをFREEに切り替えをしました"}},
    };
    CAnimeController& controller = Controller();
    // All steps run on one controller, so each expected output depends on the step before it:
    // moving prints a line in the second step and nothing in the third. Inserting or reordering
    // steps changes what the later ones must print.
    for (const Step& step : steps) {
        player_->isMoving = step.moving;
        player_->isAirborne = step.airborne;
        player_->isGliding = step.gliding;
        player_->isFanOn = step.fanOn;
        testing::internal::CaptureStdout();
        controller.Update();
        EXPECT_EQ(Lines(testing::internal::GetCapturedStdout()), step.printed)
            << "moving " << step.moving << " airborne " << step.airborne << " gliding " << step.gliding
            << " fan " << step.fanOn;
    }
}

TEST_F(PlayerTest, ChosenSetRestartsOnEveryChangeAlsoBackFromAFanState) {
    CAnimeController& controller = Controller();
    testing::internal::CaptureStdout();
    player_->isMoving = true;
    // The flag stays set, so only the first of these updates changes the state and the rest let
    // the set run on to its second motion. Without that progress a restart could not be told from
    // no change.
    for (int i = 0; i < 8; ++i) controller.Update();  // past the left stride's 6 frames
    ASSERT_EQ(controller.current, controller.moveAnime.get());
    ASSERT_EQ(controller.moveAnime->motionIndex, 2);
    // Turning the fan on and off again makes two state changes, yet both keep moveAnime as the
    // current set, so comparing the pointer alone would miss the restart.
    for (int fanOn : {1, 0}) {
        player_->isFanOn = fanOn;
        controller.Update();
        EXPECT_EQ(controller.current, controller.moveAnime.get()) << "fan " << fanOn;
        EXPECT_EQ(controller.moveAnime->motionIndex, 1) << "fan " << fanOn;  // the left stride again
        // One update's worth of progress: the update that notices the change also advances the
        // restarted set.
        EXPECT_FLOAT_EQ(controller.moveAnime->frameCount, 0.2f) << "fan " << fanOn;
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(PlayerTest, ControllerGivesThePlayerTheBlendedPoseByPart) {
    CAnimeController& controller = Controller();
    // The standing set reaches its breathing-in pose in its sixth frame.
    for (int i = 0; i < 6; ++i) controller.Update();
    // The other parts follow the body, so their heights add to its -0.04: the head is at -0.04 +
    // 0.42 = 0.38 and the waist at -0.04 - 0.2 = -0.24.
    EXPECT_NEAR(Origin(player_->bodyPose).y, -0.04f, 1e-5f);
    EXPECT_NEAR(Origin(player_->headPose).y, -0.04f + 0.42f, 1e-5f);
    EXPECT_NEAR(Origin(player_->waistPose).y, -0.04f - 0.2f, 1e-5f);
    EXPECT_NEAR(Origin(player_->leftShoesPose).x, -0.18f, 1e-5f);
    EXPECT_NEAR(Origin(player_->rightShoesPose).x, 0.18f, 1e-5f);
    // The hands and the arm are only checked to be well out on their own side, which catches
    // swapped left and right without fixing the exact pose.
    EXPECT_LT(Origin(player_->leftHandPose).x, -0.3f);
    EXPECT_GT(Origin(player_->rightHandPose).x, 0.3f);
    EXPECT_GT(Origin(player_->rightArmPose).x, 0.1f);
}

}  // namespace
