/*
 * Loads the nine part meshes, the sounds and the motion player, then runs and draws the character.
 * In a normal frame the control steps hand results on through members: steering sets the heading
 * and moving flags, later steps change the position, and either the fan pose or the running motion
 * supplies the part matrices. While lock is 1 the body only falls and animates.
 */
#include "player/player.h"

#include <string>

#include "audio/sound_manager.h"
#include "draw/directx.h"
#include "draw/scene_context.h"
#include "player/anime_controller.h"
#include "player/player_camera.h"
#include "player/player_fan.h"
#include "player/player_shadow.h"
#include "resource/mesh_manager.h"


namespace {

// Pose index order.
constexpr const char* kPartFiles[PART_COUNT] = {
    "xfile/player/Head.x",     "xfile/player/Body.x",  "xfile/player/LeftArm.x",
    "xfile/player/RightArm.x", "xfile/player/LeftHand.x", "xfile/player/RightHand.x",
    "xfile/player/Waist.x",    "xfile/player/LeftShoes.x", "xfile/player/RightShoes.x",
};

// The order the sounds are registered in; ids as the control steps play them.
constexpr int kSounds[] = {SoundId::Jump, SoundId::Walk, SoundId::FanSwitch, SoundId::Glide, SoundId::Fan};

// Body first: the other parts are placed in the body's frame.
constexpr PlayerPart kDrawOrder[PART_COUNT] = {
    PART_BODY,        PART_HEAD,  PART_LEFT_ARM,   PART_LEFT_HAND, PART_RIGHT_ARM,
    PART_RIGHT_HAND,  PART_WAIST, PART_LEFT_SHOES, PART_RIGHT_SHOES,
};

constexpr float kTerminalFall = -0.7f;

}  // namespace

CPlayer::CPlayer() {
    kind = Kind::Player;
    position = D3DXVECTOR3(0, 2.7f, 0);
    rotation.y = 0;
}

CPlayer::~CPlayer() = default;

void CPlayer::Init(CDirectX* directX) {
    for (int part = 0; part < PART_COUNT; ++part) {
        partMeshes[part] = CMeshManager::Instance()->GetMesh(directX, kPartFiles[part]);
    }
    motion = std::make_unique<CAnimeController>();
    motion->device = directX;
    motion->player = this;
    motion->CreateSets();
    for (int id : kSounds) CSoundManager::Instance()->Load(1, id, this, GameSoundFile(id));
    device = directX;
}

void CPlayer::CreateShadow(CDirectX* directX) {
    shadow = std::make_unique<CPlayerShadow>();
    shadow->Init(directX);
    shadow->player = this;
}

// This table, kPartFiles and the PlayerPart enum must keep one order, or a mesh is drawn with
// another part's matrix. The part must lie in 0 to PART_COUNT - 1.
D3DXMATRIX& CPlayer::PartPose(int part) {
    D3DXMATRIX* poses[PART_COUNT] = {&headPose,     &bodyPose,      &leftArmPose,
                                     &rightArmPose, &leftHandPose,  &rightHandPose,
                                     &waistPose,    &leftShoesPose, &rightShoesPose};
    return *poses[part];
}

void CPlayer::Update() {
    // Cleared ahead of the lock test, so a frame under an event reports no walk.
    walkedThisFrame = false;
    if (lock == 1) {
        FallUnderEvent();
        return;
    }
    SteerInput();
    FanInput();
    JumpInput();
    GlideInput();
    MoveStep();
    // SteerInput leaves bodyRotation alone during a glide or with the fan out; rebuilding it here
    // keeps it in step with rotation.y for Draw.
    D3DXMatrixRotationY(&bodyRotation, rotation.y * kDegToRad);
    if (isFanOn || isFanRaising) {
        PoseWithFan();
    } else if (motion) {
        motion->Update();
    }
    OnNearPlayer();
    HandFlagsToCamera();
}

// An event has the controls: the body still falls and keeps its motion going, and the camera
// keeps the flags it had.
void CPlayer::FallUnderEvent() {
    // The position moves before gravity acts: from rest the first frame moves 0, the second 0.012
    // down.
    position.y += verticalSpeed;
    verticalSpeed -= gravity;
    if (verticalSpeed <= kTerminalFall) verticalSpeed = kTerminalFall;
    if (motion) motion->Update();
}

void CPlayer::HandFlagsToCamera() {
    if (camera) {
        camera->playerMoving = isMoving;
        camera->playerForward = isForwardInput;
    }
    // SteerInput sets isMoving but never clears it, so without this reset one key press would keep
    // the player walking.
    isMoving = false;
    isForwardInput = false;
}

bool CPlayer::IsFanBlowing() const { return fan && fan->isBlowing == 1; }

D3DXVECTOR3 CPlayer::BodyFacing() const {
    const D3DXVECTOR3 ahead(0, 0, 1);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &ahead, &bodyRotation);
    return out;
}

void CPlayer::Draw(SceneContext* context) {
    if (!context || !context->directX || !context->directX->device) return;
    IRenderDevice* renderDevice = context->directX->device;
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, position.x, position.y, position.z);
    // The turn comes before the move; the other way round, the body would swing about the world
    // origin.
    const D3DXMATRIX base = bodyRotation * move;
    for (PlayerPart part : kDrawOrder) {
        renderDevice->SetTransform(D3DTS_WORLD, PartPose(part) * base);
        if (partMeshes[part]) partMeshes[part]->Draw(renderDevice);
    }
}
