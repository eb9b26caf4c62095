// CMotionBase: one key pose of the player's nine body parts and the blend toward it. A motion
// set (CAnimeBase, anime/anime_base.h) owns its motions, makes their key poses once, captures
// the body's pose whenever a motion (re)starts and calls Blend once a frame; the player's
// CAnimeController then copies `currentPose` into the player's part matrices.
//
// Every pose array lists the parts in pose index order (PlayerPart in player/player.h):
// head, body, leftArm, rightArm, leftHand, rightHand, waist, leftShoes, rightShoes. Each
// matrix is a complete placement in the body frame (rotation and translation, no scale).
#pragma once

#include <array>
#include <memory>

#include "platform/d3dx_math.h"

class CPlayer;

constexpr int kPosePartCount = 9;
using PoseArray = std::array<D3DXMATRIX, kPosePartCount>;

class CMotionBase {
public:
    CMotionBase() = default;
    virtual ~CMotionBase();
    CMotionBase(const CMotionBase&) = delete;
    CMotionBase& operator=(const CMotionBase&) = delete;

    // Writes the motion's key pose into targetPose; called once, after CreatePoses.
    virtual void MakePose() = 0;

    // Makes whichever of startPose, targetPose, currentPose is missing, as nine identities.
    void CreatePoses();
    // The player's nine part matrices become the pose this motion blends from.
    void CaptureStart(CPlayer* player);
    // Starts from a pose already at hand: the one the set has just blended and the controller
    // is about to give the player. Also shows it until the first blend, so the frame of a change
    // never shows what this motion blended the last time it ran (nine identities, the first time).
    void StartFrom(const PoseArray& pose);
    // currentPose = startPose blended toward targetPose by t: rotations by quaternion slerp,
    // translations linearly, every part on its own.
    void Blend(float t);

    std::unique_ptr<PoseArray> targetPose;
    std::unique_ptr<PoseArray> startPose;
    std::unique_ptr<PoseArray> currentPose;
};
