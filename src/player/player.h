// CPlayer: the character the user steers, a world object of kind 0 made once by the game
// scene and kept across room changes. Nine part meshes placed by nine part matrices that
// come from the running motion set or, while the fan is out, from the fan-holding pose.
// Collision (CPlayerCollision) writes groundDistance and stands it on floors; dust piles slow
// it; gimmicks carry it by writing `position`; events lock and walk it.
//
// The control steps (SteerInput ... PoseWithFan) live in player_control.cpp.
#pragma once

#include <memory>

#include "object/object_base.h"
#include "object/scenery.h"
#include "platform/d3dx_math.h"

class CDirectX;
class CPlayerCamera;
class CPlayerFan;
class CPlayerShadow;
class CAnimeController;

// Pose index order of the nine parts, everywhere they are listed as an array.
enum PlayerPart { PART_HEAD, PART_BODY, PART_LEFT_ARM, PART_RIGHT_ARM, PART_LEFT_HAND, PART_RIGHT_HAND, PART_WAIST,
                  PART_LEFT_SHOES, PART_RIGHT_SHOES, PART_COUNT };

class CPlayer : public CObjectBase, public IDustTarget {
public:
    CPlayer();
    ~CPlayer() override;

    void Init(CDirectX* directX);
    void CreateShadow(CDirectX* directX);
    void Update() override;
    void Draw(SceneContext* context) override;

    // Control and movement, once per frame in this order.
    void SteerInput();
    void FanInput();
    void JumpInput();
    void GlideInput();
    void MoveStep();
    void SpawnDust();
    void PoseWithFan();

    // The part matrix of a pose index.
    D3DXMATRIX& PartPose(int part);

    // What a dust pile asks of the player.
    bool IsFanBlowing() const override;
    D3DXVECTOR3 BodyFacing() const override;
    bool IsAirborne() const override { return isAirborne; }
    bool IsGliding() const override { return isGliding; }
    bool WalkedThisFrame() const override { return walkedThisFrame; }
    void SetSlowed() override { isSlowed = true; }

    CDirectX* device = nullptr;
    bool isMoving = false;
    bool isForwardInput = false;
    float moveSpeed = 0;
    float maxMoveSpeed = 0.12f;
    float moveAccel = 0.004f;
    bool isSlowed = false;
    bool isAirborne = false;
    float jumpSpeed = 0.2f;
    float verticalSpeed = 0;
    float gravity = 0.012f;
    bool jumpKeyHeld = false;
    bool isFanOn = false;
    bool isFanRaising = false;
    bool isGliding = false;
    // Set when a glide ends in the air; cleared on landing (the collision response) and when an
    // event takes the character over.
    bool glideSpent = false;
    float glideSpeed = 0;
    float glideMaxSpeed = 0.1f;
    float glideAccel = 0.002f;
    int glideFrame = 0;
    int glideRiseFrames = 15;
    D3DXMATRIX bodyRotation;
    D3DXMATRIX bodyPose;
    float headPitch = 0, headYaw = 0;
    D3DXMATRIX headPose;
    D3DXMATRIX waistPose;
    D3DXMATRIX leftArmPose;
    float rightArmPitch = 0, rightArmRoll = 0;
    D3DXMATRIX rightArmPose;
    D3DXMATRIX leftHandPose;
    D3DXMATRIX rightHandPose;
    D3DXMATRIX leftShoesPose;
    D3DXMATRIX rightShoesPose;
    CMeshData* partMeshes[PART_COUNT] = {};
    int cursorX = 0, cursorY = 0;
    CPlayerCamera* camera = nullptr;
    CPlayerFan* fan = nullptr;
    std::unique_ptr<CAnimeController> motion;
    int dustCounter = 0;
    std::unique_ptr<CPlayerShadow> shadow;
    float groundDistance = 0;

    // Set by MoveStep when a move key moved the player this frame; kept until the next frame's
    // control steps, so the dust piles that update after the player can still see the walk
    // (isMoving itself is handed to the camera and cleared at the end of Update).
    bool walkedThisFrame = false;

private:
    void FallUnderEvent();
    void HandFlagsToCamera();
};
